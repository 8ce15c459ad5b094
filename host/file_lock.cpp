#include "host/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// A save holds the lock for a few flushes; a holder that keeps it longer is
// stopped or hung, and waiting on would freeze this game with it.
constexpr int LOCK_ATTEMPTS = 500;
constexpr long LOCK_RETRY_NS = 10 * 1000 * 1000;

bool TakeLock(int fd) {
    for (int attempt = 0; attempt < LOCK_ATTEMPTS; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        const timespec pause{0, LOCK_RETRY_NS};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

// Opened for reading alone when it may not be written: flock needs no more.
VxFileLock::VxFileLock(const std::string& path, bool create) {
    int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.c_str(), flags | (create ? O_CREAT : 0), 0666);
    if (fd < 0) return;
    if (TakeLock(fd)) {
        fd_ = fd;
    } else {
        close(fd);
    }
}

VxFileLock::~VxFileLock() {
    if (fd_ >= 0) close(fd_);
}
