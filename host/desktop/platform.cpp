// The desktop's side of host/platform.h: Linux paths and processes, GLFW's
// own event loop and focus.
#include "host/platform.h"

#include <GLFW/glfw3.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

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

// $<variable>/vorblin-tessels/, or ~/<home_relative>/vorblin-tessels/;
// empty when neither variable gives a place.
String PlayerDirectory(const char* variable, const char* home_relative) {
    std::string base;
    if (const char* xdg_home = AbsoluteFromEnvironment(variable)) {
        base = xdg_home;
    } else if (const char* home = AbsoluteFromEnvironment("HOME")) {
        base = std::string(home) + "/" + home_relative;
    } else {
        return String();
    }
    return String::From8Bit((base + "/" + PLAYER_DIRECTORY_NAME + "/").c_str());
}

// An installation reaches its data through a link into the shared tree that
// the package manager keeps; a build tree's data directory is a plain one.
bool IsInstalledData(const String& data_directory) {
    std::string path = data_directory.To8Bit();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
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

// A system-wide installation never takes what a player saves, whoever the
// player is (root may write it, but the package manager owns it); a build
// tree can, and keeps everything beside the executable as it always has.
String SavedFilesDirectory(const String& data_directory) {
    if (!IsInstalledData(data_directory) && access(data_directory.To8Bit().c_str(), W_OK) == 0) {
        return data_directory;
    }
    return PlayerDirectory("XDG_DATA_HOME", ".local/share");
}

// Read from the environment each time, like the other XDG places a player
// may move while the game is not running.
String SettingsDirectory() { return PlayerDirectory("XDG_CONFIG_HOME", ".config"); }

// The file replacement has already flushed every file and directory.
bool PersistSavedFiles() { return true; }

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

static_assert(GLFW_GAMEPAD_BUTTON_GUIDE == 8 && GLFW_GAMEPAD_BUTTON_LEFT_THUMB == 9 &&
                  GLFW_GAMEPAD_BUTTON_DPAD_UP == 11 && GLFW_GAMEPAD_BUTTON_DPAD_LEFT == 14 &&
                  GLFW_GAMEPAD_AXIS_LEFT_TRIGGER == 4,
              "GAMEPAD_LAYOUT numbers GLFW's gamepad buttons and axes");

const JoystickReader glfw_joystick_reader = {glfwJoystickPresent, glfwJoystickIsGamepad, glfwGetGamepadState,
                                             glfwGetJoystickAxes, glfwGetJoystickButtons};

bool ReadMappedGamepad(const JoystickReader& reader, int jid, Array<float> x, Array<float> y, Array<float> z,
                       Array<bool> buttons) {
    GLFWgamepadstate pad;
    if (!reader.is_gamepad(jid) || !reader.gamepad_state(jid, &pad)) return false;
    JoystickState state{pad.axes, GLFW_GAMEPAD_AXIS_LAST + 1, pad.buttons, GLFW_GAMEPAD_BUTTON_LAST + 1};
    ApplyJoystickLayout(GAMEPAD_LAYOUT, state, x, y, z, buttons);
    return true;
}

bool AddGamepadMappings(const char* text) { return glfwUpdateGamepadMappings(text) == GLFW_TRUE; }

// GLFW reports a pad's buttons as the pad numbers them.
const JoystickLayout& PlatformJoystickLayout(int axis_count, int button_count) {
    return ChooseJoystickLayout(axis_count, button_count);
}

bool WindowActive(GLFWwindow* window) { return glfwGetWindowAttrib(window, GLFW_FOCUSED); }
