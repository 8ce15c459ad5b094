// An exclusive lock on a file, so that two copies of the game never read,
// change and write the same saved files at once.
#pragma once

#include <string>

class VxFileLock {
public:
    // Waits a few seconds at most for the lock on the file at path, which
    // is made (empty) when `create` is set and it is missing. A lock that
    // another process keeps longer, or a file that cannot be opened (a
    // missing directory, a symbolic link planted there) leaves it not held.
    VxFileLock(const std::string& path, bool create);
    // Releases the lock; the file stays for the next holder.
    ~VxFileLock();
    VxFileLock(const VxFileLock&) = delete;
    VxFileLock& operator=(const VxFileLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
