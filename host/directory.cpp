#include "host/directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A directory that exists already counts as made. A parent that cannot be
// flushed (one the player may only pass through) only means the new entry
// reaches the disk later.
bool MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0) return errno == EEXIST;
    SyncDirectory(DirectoryOf(path));
    return true;
}

}  // namespace

// Directories that exist already are passed over whatever their owner, so a
// missing one can be made below a read-only one such as /home.
bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!MakeDirectory(path.substr(0, slash))) return false;
    }
    if (path.back() != '/' && !MakeDirectory(path)) return false;
    return IsDirectory(path);
}

std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncDirectory(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}
