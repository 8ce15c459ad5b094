// Making the directories that saved files go in.
#pragma once

#include <string>

// Makes the directory at this file-system path and every missing one above
// it, each private to its owner as the freedesktop base directories ask (a
// trailing "/" is allowed). True when the directory exists afterwards.
bool MakeDirectories(const std::string& path);
