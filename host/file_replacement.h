// Replacing files whole and durably: one file, or a group whose members must
// never mix old and new contents, whatever instant the process dies at.
//
// Each new content goes to a temporary file beside the file it replaces,
// beside a symbolic link's target rather than the link, so the link stays and
// its target gets the content. The temporary is made fresh under a name
// nobody can guess, never through a link. Once every temporary is complete it
// is given the old file's permissions, flushed to disk, and takes the file's
// place by a rename; the directory is flushed after. A file that exists but
// may not be written, whose mode lets nobody write it (root included), or
// that is no regular file is left alone.
//
// A group of several files keeps a commit record while it is in progress.
// The invariant: every temporary is named in the record before it exists, and
// every old file stays linked under a backup name from before its
// replacement until the record says "committed". So a group interrupted
// anywhere is undone by Recover while the record lacks that mark, and only
// tidied after it: the files read as wholly old or wholly new, and no
// temporary or backup is left. The record itself goes last.
//
// Groups that share a record must not run at once (VxFileLock): Recover would
// undo a group that is still in progress.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class VxFileReplacement {
public:
    // Replaces one file: its rename alone is atomic, so it needs no record.
    VxFileReplacement() = default;
    // Replaces a group of files, recorded at record_path (a file-system path)
    // while in progress; it must not exist yet (Recover removes it).
    explicit VxFileReplacement(std::string record_path);
    VxFileReplacement(const VxFileReplacement&) = delete;
    VxFileReplacement& operator=(const VxFileReplacement&) = delete;
    // Undoes a replacement that was not committed: every file as it was,
    // every temporary removed.
    ~VxFileReplacement();

    // Adds the file at this file-system path and returns the path of the empty
    // temporary file that is to receive its new content: the caller writes
    // and closes it. Empty when the file may not be written or no file can be
    // made beside it. Without a record, only one file may be added.
    std::string Add(const std::string& path);
    // As Add; but when no temporary can be made beside the file (a directory
    // the player may not write) and the file itself may be written, the file's
    // own path, for the caller to overwrite in place without the protection
    // of a replacement. One file only, without a record.
    std::string AddOrInPlace(const std::string& path);
    // Puts every temporary in its file's place: all of them or none. Returns
    // -1 on success; otherwise the index, in the order of Add, of the file
    // that could not be replaced, with every file as it was before.
    //
    // In the browser the files then go to the site's storage together, in one
    // transaction (PersistSavedFiles). When the storage refuses them, Commit
    // returns 0: the stored files are all as they were, though the running
    // program already reads the new ones.
    int Commit();

    // Finishes what a process that died in the middle of a group left at
    // record_path: undone unless the record was committed, then the record
    // removed. True when there was nothing to do or it is done; false for a
    // record that is not this user's or cannot be read, which stays.
    static bool Recover(const std::string& record_path);

    // One file of a replacement, as its record keeps it.
    struct Entry {
        std::string target;
        // Names the temporary and the backup beside the target.
        std::string suffix;
        bool existed = false;
        ino_t inode = 0;
        mode_t mode = 0;
        // Written in place by the caller: nothing to rename or remove.
        bool in_place = false;

        std::string Temporary() const;
        std::string Backup() const;
    };

private:
    bool Record(const Entry& entry);
    bool Prepare(const Entry& entry) const;
    bool Place(const Entry& entry) const;
    bool MarkCommitted();
    void Undo();
    void Finish();

    std::string record_path_;
    int record_fd_ = -1;
    std::vector<Entry> entries_;
    bool committed_ = false;
};
