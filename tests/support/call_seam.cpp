/*
 * Receives the calls that the linker's --wrap redirects. Each __wrap_ function logs a line naming
 * the call and its path, counts it, may end the process, and otherwise hands the call to its
 * __real_ counterpart. StopBeforeCall resets the shared limit, filter, count and log, and
 * ChangingCalls reads that log.
 */
#include "tests/support/call_seam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* bytes, size_t count);
int __real_fsync(int fd);
int __real_fchmod(int fd, mode_t mode);
int __real_link(const char* from, const char* to);
int __real_rename(const char* from, const char* to);
int __real_remove(const char* path);
int __real_mkdir(const char* path, mode_t mode);
}

namespace {

// 0 never stops the process, since calls_made is at least 1 when compared.
int stop_at = 0;
int calls_made = 0;
// Empty for every changing call.
std::string counted_function;

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

std::string PathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    // readlink does not end the text with a null, so length bounds the copy; "?" when the link
    // cannot be read.
    ssize_t length = readlink(link, path, sizeof path - 1);
    return length < 0 ? std::string("?") : std::string(path, static_cast<size_t>(length));
}

// Descriptors of the terminal, pipes and the like are no files on disk.
bool IsFile(int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
}

void Changing(const std::string& call) {
    // With a filter, only lines starting with that name and a space count, so "write" matches
    // "write /a". Uncounted calls are still logged.
    bool counted = counted_function.empty() || call.rfind(counted_function + " ", 0) == 0;
    // _exit comes before the log entry and the real call, and skips exit handlers and stdio
    // flushing, as a kill would.
    if (counted && ++calls_made == stop_at) _exit(STOPPED_BEFORE_CALL);
    Log().push_back(call);
}

}  // namespace

void StopBeforeCall(int n, const std::string& function) {
    stop_at = n;
    counted_function = function;
    calls_made = 0;
    Log().clear();
}

const std::vector<std::string>& ChangingCalls() { return Log(); }

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode argument is passed only with these flags, so only then is it read.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    // Opens that only read are neither logged nor counted.
    if (flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) Changing(std::string("open ") + path);
    return __real_open(path, flags, mode);
}

ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
    // Writes to terminals and pipes, such as test output, leave the count and log alone.
    if (IsFile(fd)) Changing("write " + PathOf(fd));
    return __real_write(fd, bytes, count);
}

int __wrap_fsync(int fd) {
    Changing("fsync " + PathOf(fd));
    return __real_fsync(fd);
}

int __wrap_fchmod(int fd, mode_t mode) {
    Changing("fchmod " + PathOf(fd));
    return __real_fchmod(fd, mode);
}

int __wrap_link(const char* from, const char* to) {
    Changing(std::string("link ") + from + " " + to);
    return __real_link(from, to);
}

int __wrap_rename(const char* from, const char* to) {
    Changing(std::string("rename ") + from + " " + to);
    return __real_rename(from, to);
}

int __wrap_remove(const char* path) {
    Changing(std::string("remove ") + path);
    return __real_remove(path);
}

int __wrap_mkdir(const char* path, mode_t mode) {
    Changing(std::string("mkdir ") + path);
    return __real_mkdir(path, mode);
}
}
