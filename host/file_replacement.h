// Replacing files whole and durably: one file, or a group whose members must
// never mix old and new contents.
//
// Each new content goes to a temporary file beside the file it replaces,
// beside a symbolic link's target rather than the link, so the link stays and
// its target gets the content. Once every temporary is complete it is
// flushed to disk, given the old file's permissions, and takes the file's
// place by a rename; the directory is flushed after. A file that exists but
// may not be written (or is no regular file) is left alone, as opening it for
// writing would fail.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class VxFileReplacement {
public:
    VxFileReplacement() = default;
    VxFileReplacement(const VxFileReplacement&) = delete;
    VxFileReplacement& operator=(const VxFileReplacement&) = delete;
    // Removes the temporaries of a replacement that was not committed.
    ~VxFileReplacement();

    // Adds the file at this file-system path and returns the path of the empty
    // temporary file that is to receive its new content: the caller writes
    // and closes it. Empty when the file may not be written or no file can be
    // made beside it.
    std::string Add(const std::string& path);
    // Puts every temporary in its file's place: all of them or none. Returns
    // -1 on success; otherwise the index, in the order of Add, of the file
    // that could not be replaced, with every file as it was before.
    //
    // In the browser the files then go to the site's storage together, in one
    // transaction (PersistSavedFiles). When the storage refuses them, Commit
    // returns 0: the stored files are all as they were, though the running
    // program already reads the new ones.
    int Commit();

private:
    struct Entry {
        std::string target;
        std::string temporary;
        bool existed;
        mode_t mode;
        // Renamed into place; `exchanged` when by swapping names with the old
        // file, which the temporary's name then holds until it is removed.
        bool placed = false;
        bool exchanged = false;
    };

    bool Prepare(const Entry& entry) const;
    bool Place(Entry& entry);
    void TakeBack(Entry& entry);
    void RemoveTemporaries();
    void SyncDirectories() const;

    std::vector<Entry> entries_;
    bool committed_ = false;
};
