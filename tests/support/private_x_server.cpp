/*
 * Starts a private Xvfb server and points DISPLAY at it for the object's life. At the end it stops
 * the server and puts the old value back. The server writes its chosen display number to a pipe it
 * inherits. MergeResources then loads X resources into that server by running xrdb on a temporary
 * file.
 */
#include "tests/support/private_x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// The display number Xvfb reports through -displayfd once it accepts clients.
int read_display_number(int fd) {
    std::string digits;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') digits += c;
    // Gives -1 when the pipe ends before any digit, as when the server exits.
    return digits.empty() ? -1 : std::stoi(digits);
}

// Runs the program found on PATH with stdin from the file (or /dev/null) and
// stderr discarded; its pid, or -1.
pid_t spawn(std::vector<std::string> args, const char* input) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

// -noreset: the server would otherwise reset, dropping its resources, each
// time its last client leaves.
PrivateXServer::PrivateXServer(const std::string& screen_size) {
    if (const char* display = getenv("DISPLAY")) previous_display_ = display;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", screen_size + "x24",
                       "-nolisten", "tcp", "-noreset"},
                      "/dev/null");
    // Closing the parent's write end lets the read reach end of file if Xvfb dies without writing.
    close(pipe_fds[1]);
    int number = pid > 0 ? read_display_number(pipe_fds[0]) : -1;
    close(pipe_fds[0]);
    // A server that started but reported no display is stopped and reaped; pid_ stays -1 and
    // DISPLAY is unchanged.
    if (number < 0 && pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (number < 0) return;
    pid_ = pid;
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (previous_display_.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", previous_display_.c_str(), 1);
    }
}

bool PrivateXServer::MergeResources(const std::string& lines) {
    char path[] = "/tmp/vx-resources-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return false;
    bool written = write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    close(fd);
    // xrdb reads the file on standard input and finds the server through DISPLAY.
    pid_t pid = written ? spawn({"xrdb", "-merge"}, path) : -1;
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    unlink(path);
    // True only when xrdb ran and exited with 0.
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
