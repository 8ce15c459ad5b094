// The desktop's side of host/platform.h: Linux paths and processes, GLFW's
// own event loop and focus.
#include "host/platform.h"

#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/joystick.h"

extern char** environ;

namespace {

constexpr int EXE_PATH_BYTES = 4096;
constexpr char PLAYER_DIRECTORY_NAME[] = "vorblin-tessels";

// An absolute path from the environment; relative ones are meaningless to a
// program started from a desktop menu, so they count as unset.
const char* AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

// $XDG_DATA_HOME/vorblin-tessels, or ~/.local/share/vorblin-tessels; empty
// when neither variable gives a place.
String PlayerDirectory() {
    std::string base;
    if (const char* data_home = AbsoluteFromEnvironment("XDG_DATA_HOME")) {
        base = data_home;
    } else if (const char* home = AbsoluteFromEnvironment("HOME")) {
        base = std::string(home) + "/.local/share";
    } else {
        return String();
    }
    return String::From8Bit((base + "/" + PLAYER_DIRECTORY_NAME + "/").c_str());
}

}  // namespace

String ProgramDirectory() {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/%i/exe", static_cast<int>(getpid()));
    char target[EXE_PATH_BYTES];
    ssize_t count = readlink(link, target, sizeof target);
    if (count < 0 || count >= EXE_PATH_BYTES) std::abort();
    String path = String::From8Bit(target, static_cast<int>(count));
    int slash = path.FindLast(String(U"/"));
    if (slash < 0) std::abort();
    return path.Slice(0, slash);
}

// A system-wide installation cannot take what a player saves; a build tree
// can, and keeps everything beside the executable as it always has.
String SavedFilesDirectory(const String& data_directory) {
    if (access(data_directory.To8Bit().c_str(), W_OK) == 0) return data_directory;
    return PlayerDirectory();
}

// The file replacement has already flushed every file and directory.
bool PersistSavedFiles() { return true; }

bool ExchangeFiles(const char* first, const char* second) {
    return renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE) == 0;
}

// The URL is handed to xdg-open as its one argument and never reaches a shell,
// so quotes or semicolons in it cannot run commands.
void OpenUrlInBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Sleeps the whole duration even when signals interrupt the sleep.
void WaitBetweenFrames(double seconds) {
    if (seconds <= 0) return;
    timespec request;
    request.tv_sec = static_cast<time_t>(std::floor(seconds));
    request.tv_nsec = static_cast<long>((seconds - std::trunc(seconds)) * 1e9);
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

void PollWindowEvents() { glfwPollEvents(); }

void WaitForWindowEvents() { glfwWaitEvents(); }

// GLFW reports a pad's buttons as the pad numbers them.
const JoystickLayout& PlatformJoystickLayout(int axis_count, int button_count) {
    return ChooseJoystickLayout(axis_count, button_count);
}

bool WindowActive(GLFWwindow* window) { return glfwGetWindowAttrib(window, GLFW_FOCUSED); }
