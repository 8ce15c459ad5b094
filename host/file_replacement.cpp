#include "host/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/platform.h"

namespace {

// More links in a row than any real set-up has: a loop.
constexpr int MAX_LINK_HOPS = 40;

std::string directory_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of symbolic links leads to, whether that file exists yet
// or not; empty for a loop or an unreadable link.
std::string follow_links(std::string path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(static_cast<size_t>(status.st_size) + 1, '\0');
        ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : directory_of(path) + "/" + target;
    }
    return std::string();
}

// An empty file at path, created or truncated.
bool create_empty(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return close(fd) == 0;
}

// fsync needs a descriptor, and the caller has closed its file; any
// descriptor of the file flushes the same data.
bool sync_path(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

}  // namespace

VxFileReplacement::~VxFileReplacement() {
    if (!committed_) RemoveTemporaries();
}

std::string VxFileReplacement::Add(const std::string& path) {
    Entry entry{follow_links(path), std::string(), false, 0};
    if (entry.target.empty()) return std::string();
    struct stat status;
    if (stat(entry.target.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode) || faccessat(AT_FDCWD, entry.target.c_str(), W_OK, AT_EACCESS) != 0) {
            return std::string();
        }
        entry.existed = true;
        entry.mode = status.st_mode & 07777;
    }
    entry.temporary = entry.target + ".tmp";
    if (!create_empty(entry.temporary)) return std::string();
    entries_.push_back(entry);
    return entry.temporary;
}

int VxFileReplacement::Commit() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!Prepare(entries_[i])) {
            RemoveTemporaries();
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (Place(entries_[i])) continue;
        for (size_t j = i; j-- > 0;) TakeBack(entries_[j]);
        RemoveTemporaries();
        return static_cast<int>(i);
    }
    committed_ = true;
    // The temporaries' names now hold the old contents, or nothing.
    for (const Entry& entry : entries_) {
        if (entry.exchanged) std::remove(entry.temporary.c_str());
    }
    SyncDirectories();
    return PersistSavedFiles() ? -1 : 0;
}

// A rename may reach the disk before the data it names: the data goes first.
bool VxFileReplacement::Prepare(const Entry& entry) const {
    if (!sync_path(entry.temporary, O_RDONLY)) return false;
    return !entry.existed || chmod(entry.temporary.c_str(), entry.mode) == 0;
}

// Swapping names keeps the old file under the temporary's name until every
// file of the group is in place, so a later failure can still swap it back.
// A file system that cannot swap gets a plain rename: the one case where a
// later failure leaves this file new.
bool VxFileReplacement::Place(Entry& entry) {
    const char* temporary = entry.temporary.c_str();
    const char* target = entry.target.c_str();
    if (entry.existed && ExchangeFiles(temporary, target)) {
        entry.placed = entry.exchanged = true;
        return true;
    }
    if (entry.existed && errno != EINVAL && errno != ENOSYS) return false;
    entry.placed = std::rename(temporary, target) == 0;
    return entry.placed;
}

void VxFileReplacement::TakeBack(Entry& entry) {
    if (entry.exchanged) {
        ExchangeFiles(entry.temporary.c_str(), entry.target.c_str());
    } else if (entry.placed && !entry.existed) {
        std::rename(entry.target.c_str(), entry.temporary.c_str());
    }
    entry.placed = entry.exchanged = false;
}

void VxFileReplacement::RemoveTemporaries() {
    for (const Entry& entry : entries_) std::remove(entry.temporary.c_str());
    entries_.clear();
}

// The files are in place whatever this finds: a directory that cannot be
// flushed only means the renames reach the disk later.
void VxFileReplacement::SyncDirectories() const {
    for (const Entry& entry : entries_) sync_path(directory_of(entry.target), O_RDONLY | O_DIRECTORY);
}
