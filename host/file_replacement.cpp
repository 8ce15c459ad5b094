#include "host/file_replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "host/directory.h"
#include "host/platform.h"
#include "runtime/assertion.h"

namespace {

// More links in a row than any real set-up has: a loop.
constexpr int MAX_LINK_HOPS = 40;
constexpr int SUFFIX_LENGTH = 12;
constexpr char SUFFIX_CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr char TEMPORARY_EXTENSION[] = ".tmp";
constexpr char BACKUP_EXTENSION[] = ".old";
// A record names a handful of files; anything longer is not one of ours.
constexpr size_t MAX_RECORD_BYTES = 65536;
constexpr char ENTRY_MARK[] = "E";
constexpr char COMMITTED_MARK[] = "C";
constexpr int ENTRY_FIELDS = 4;

// The path a chain of symbolic links leads to, whether that file exists yet
// or not; empty for a loop or an unreadable link.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(static_cast<size_t>(status.st_size) + 1, '\0');
        ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    return std::string();
}

// Twelve random characters: about 62 bits, so nobody can plant a file or a
// link at the name beforehand.
std::string RandomSuffix() {
    unsigned char bytes[SUFFIX_LENGTH];
    if (getentropy(bytes, sizeof bytes) != 0) return std::string();
    std::string suffix;
    for (unsigned char byte : bytes) suffix += SUFFIX_CHARS[byte % (sizeof SUFFIX_CHARS - 1)];
    return suffix;
}

bool ValidSuffix(const std::string& suffix) {
    if (suffix.size() != SUFFIX_LENGTH) return false;
    for (char c : suffix) {
        if (std::string(SUFFIX_CHARS).find(c) == std::string::npos) return false;
    }
    return true;
}

// Root may rename over any file; anyone else, in a directory with the
// sticky bit, only over a file that is theirs or in a directory that is.
bool StickyDirectoryForbids(const std::string& target, const struct stat& file) {
    struct stat directory;
    if (stat(DirectoryOf(target).c_str(), &directory) != 0) return true;
    uid_t user = geteuid();
    return (directory.st_mode & S_ISVTX) && user != 0 && file.st_uid != user && directory.st_uid != user;
}

// Fills in what the entry needs to know of the file now at its target; false
// when the file is there but must be left alone. The write bits are asked
// first: root passes every access check, but a file that nobody may write
// was made read-only on purpose.
bool InspectTarget(VxFileReplacement::Entry& entry) {
    struct stat status;
    if (stat(entry.target.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISREG(status.st_mode) || (status.st_mode & 0222) == 0) return false;
    if (faccessat(AT_FDCWD, entry.target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    if (StickyDirectoryForbids(entry.target, status)) return false;
    entry.existed = true;
    entry.inode = status.st_ino;
    entry.mode = status.st_mode & 07777;
    return true;
}

// A new empty file, never an existing one nor through a link.
bool CreateExclusive(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return close(fd) == 0;
}

bool IsFile(const std::string& path, ino_t* inode) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return false;
    if (inode) *inode = status.st_ino;
    return true;
}

// Puts the old file back where the new one may already stand. An old file is
// known by its inode, which stays in use (under the target's name or the
// backup's) for as long as the record lasts; a file that did not exist is
// known to have been placed when its temporary has gone and the target is
// there.
void RollBack(const VxFileReplacement::Entry& entry) {
    if (entry.in_place) return;
    ino_t now = 0;
    bool present = IsFile(entry.target, &now);
    if (!entry.existed) {
        if (present && !IsFile(entry.Temporary(), nullptr)) std::remove(entry.target.c_str());
        return;
    }
    ino_t kept = 0;
    if ((!present || now != entry.inode) && IsFile(entry.Backup(), &kept) && kept == entry.inode) {
        std::rename(entry.Backup().c_str(), entry.target.c_str());
    }
}

void RemoveLeftovers(const VxFileReplacement::Entry& entry) {
    if (entry.in_place) return;
    std::remove(entry.Temporary().c_str());
    std::remove(entry.Backup().c_str());
}

// The files are in place whatever this finds: a directory that cannot be
// flushed only means the renames reach the disk later.
void SyncDirectories(const std::vector<VxFileReplacement::Entry>& entries) {
    std::set<std::string> directories;
    for (const VxFileReplacement::Entry& entry : entries) directories.insert(DirectoryOf(entry.target));
    for (const std::string& directory : directories) SyncDirectory(directory);
}

// fsync needs a descriptor, and the caller has closed its file; any
// descriptor of the file flushes the same data.
bool SyncFile(const std::string& path, bool set_mode, mode_t mode) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = (!set_mode || fchmod(fd, mode) == 0) && fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

bool WriteAll(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// One entry as NUL-ended fields, written by one call so that a process that
// dies meanwhile leaves it whole or missing: the mark, the target, the
// suffix, the old file's inode (empty when there was none).
std::string EncodeEntry(const VxFileReplacement::Entry& entry) {
    std::string inode = entry.existed ? std::to_string(entry.inode) : std::string();
    const std::string fields[ENTRY_FIELDS] = {ENTRY_MARK, entry.target, entry.suffix, inode};
    std::string bytes;
    for (const std::string& field : fields) bytes += field + '\0';
    return bytes;
}

// The NUL-ended fields of a record; a last field without its NUL was cut
// short and is dropped.
std::vector<std::string> SplitFields(const std::string& bytes) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool DecodeInode(const std::string& text, VxFileReplacement::Entry& entry) {
    entry.existed = !text.empty();
    if (!entry.existed) return true;
    if (text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    entry.inode = static_cast<ino_t>(std::strtoull(text.c_str(), nullptr, 10));
    return errno == 0;
}

bool DecodeEntry(const std::vector<std::string>& fields, size_t at, VxFileReplacement::Entry& entry) {
    if (fields[at] != ENTRY_MARK || at + ENTRY_FIELDS > fields.size()) return false;
    entry.target = fields[at + 1];
    entry.suffix = fields[at + 2];
    return !entry.target.empty() && ValidSuffix(entry.suffix) && DecodeInode(fields[at + 3], entry);
}

// The entries up to the first that is not whole. Nothing moves before the
// whole record is flushed, so what follows a damaged entry (a power cut
// during an append) never moved.
void ParseRecord(const std::string& bytes, std::vector<VxFileReplacement::Entry>& entries, bool& committed) {
    std::vector<std::string> fields = SplitFields(bytes);
    committed = false;
    for (size_t i = 0; i < fields.size();) {
        VxFileReplacement::Entry entry;
        if (fields[i] == COMMITTED_MARK) {
            committed = true;
            ++i;
        } else if (DecodeEntry(fields, i, entry)) {
            entries.push_back(entry);
            i += ENTRY_FIELDS;
        } else {
            return;
        }
    }
}

// The record's bytes, when it is a regular file of this user's: only this
// user's own game can have written it.
bool ReadRecord(int fd, std::string& bytes) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) return false;
    if (static_cast<size_t>(status.st_size) > MAX_RECORD_BYTES) return false;
    bytes.resize(static_cast<size_t>(status.st_size));
    return read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void RemoveRecord(const std::string& record_path) {
    std::remove(record_path.c_str());
    SyncDirectory(DirectoryOf(record_path));
}

}  // namespace

std::string VxFileReplacement::Entry::Temporary() const {
    return target + "." + suffix + TEMPORARY_EXTENSION;
}

std::string VxFileReplacement::Entry::Backup() const { return target + "." + suffix + BACKUP_EXTENSION; }

VxFileReplacement::VxFileReplacement(std::string record_path) : record_path_(std::move(record_path)) {}

VxFileReplacement::~VxFileReplacement() {
    if (!committed_) Undo();
}

std::string VxFileReplacement::Add(const std::string& path) {
    VX_ASSERT(!record_path_.empty() || entries_.empty());
    Entry entry;
    entry.target = FollowLinks(path);
    entry.suffix = RandomSuffix();
    if (entry.target.empty() || entry.suffix.empty() || !InspectTarget(entry)) return std::string();
    if (!Record(entry) || !CreateExclusive(entry.Temporary())) return std::string();
    entries_.push_back(entry);
    return entry.Temporary();
}

std::string VxFileReplacement::AddOrInPlace(const std::string& path) {
    VX_ASSERT(record_path_.empty() && entries_.empty());
    std::string temporary = Add(path);
    if (!temporary.empty()) return temporary;
    Entry entry;
    entry.target = FollowLinks(path);
    if (entry.target.empty() || !InspectTarget(entry) || !entry.existed) return std::string();
    entry.in_place = true;
    entries_.push_back(entry);
    return entry.target;
}

// The record is made by the group's first Add, exclusively: one that is
// already there belongs to an unfinished group that Recover has to settle.
bool VxFileReplacement::Record(const Entry& entry) {
    if (record_path_.empty()) return true;
    if (record_fd_ < 0) {
        int flags = O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        record_fd_ = open(record_path_.c_str(), flags, 0600);
        if (record_fd_ < 0) return false;
    }
    return WriteAll(record_fd_, EncodeEntry(entry));
}

int VxFileReplacement::Commit() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (Prepare(entries_[i])) continue;
        Undo();
        return static_cast<int>(i);
    }
    // Every name the group may leave behind is on disk before any file moves.
    if (record_fd_ >= 0 && (fsync(record_fd_) != 0 || !SyncDirectory(DirectoryOf(record_path_)))) {
        Undo();
        return 0;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (Place(entries_[i])) continue;
        Undo();
        return static_cast<int>(i);
    }
    SyncDirectories(entries_);
    if (!MarkCommitted()) {
        Undo();
        return 0;
    }
    committed_ = true;
    Finish();
    // Where the files live in a browser's storage, they are only safe once
    // the storage has taken them.
    return PersistSavedFiles() ? -1 : 0;
}

// A rename may reach the disk before the data it names, so the data goes
// first, with the mode the file will keep.
bool VxFileReplacement::Prepare(const Entry& entry) const {
    const std::string& path = entry.in_place ? entry.target : entry.Temporary();
    return SyncFile(path, entry.existed && !entry.in_place, entry.mode);
}

// In a group the old file keeps a second name until the group is committed,
// so that it can be put back.
bool VxFileReplacement::Place(const Entry& entry) const {
    if (entry.in_place) return true;
    if (!record_path_.empty() && entry.existed && link(entry.target.c_str(), entry.Backup().c_str()) != 0) {
        return false;
    }
    return std::rename(entry.Temporary().c_str(), entry.target.c_str()) == 0;
}

// The moment the group becomes the new one: from here on Recover keeps it.
// Once the mark is written, a failed flush cannot take it back (a later
// Recover would read it), so only a failed write undoes the group.
bool VxFileReplacement::MarkCommitted() {
    if (record_fd_ < 0) return true;
    if (!WriteAll(record_fd_, std::string(COMMITTED_MARK) + '\0')) return false;
    fsync(record_fd_);
    return true;
}

void VxFileReplacement::Undo() {
    for (size_t i = entries_.size(); i-- > 0;) RollBack(entries_[i]);
    for (const Entry& entry : entries_) RemoveLeftovers(entry);
    SyncDirectories(entries_);
    entries_.clear();
    if (record_fd_ >= 0) {
        close(record_fd_);
        record_fd_ = -1;
        RemoveRecord(record_path_);
    }
}

void VxFileReplacement::Finish() {
    for (const Entry& entry : entries_) RemoveLeftovers(entry);
    if (record_fd_ >= 0) {
        SyncDirectories(entries_);
        close(record_fd_);
        record_fd_ = -1;
        RemoveRecord(record_path_);
    } else {
        SyncDirectories(entries_);
    }
}

bool VxFileReplacement::Recover(const std::string& record_path) {
    int fd = open(record_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    std::string bytes;
    bool read = ReadRecord(fd, bytes);
    close(fd);
    if (!read) return false;
    std::vector<Entry> entries;
    bool committed = false;
    ParseRecord(bytes, entries, committed);
    if (!committed) {
        for (size_t i = entries.size(); i-- > 0;) RollBack(entries[i]);
    }
    for (const Entry& entry : entries) RemoveLeftovers(entry);
    SyncDirectories(entries);
    RemoveRecord(record_path);
    return true;
}
