// Making the directories that saved files go in, and flushing directories.
#pragma once

#include <string>

// Makes the directory at this file-system path and every missing one above
// it, each private to its owner as the freedesktop base directories ask (a
// trailing "/" is allowed). Each one made is flushed into its parent, so a
// file saved in it cannot outlive a power cut that loses the directory. True
// when the directory exists afterwards.
bool MakeDirectories(const std::string& path);

// The directory part of a path: "." for a bare name, "/" for one at the root.
std::string DirectoryOf(const std::string& path);

// Flushes the directory's entries (names made, renamed or removed) to disk.
// False when it cannot be opened or flushed.
bool SyncDirectory(const std::string& path);
