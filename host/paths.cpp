#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/glfw_game.h"

// Resolution of "talvex://" names beside the executable or in the player's
// own directories, and opening URLs.

extern char** environ;

namespace {

constexpr int EXE_PATH_BYTES = 4096;
constexpr char PLAYER_DIRECTORY_NAME[] = "vorblin-tessels";

// The directory of the running executable, without the trailing "/". Without
// it no data file can be found, so failing to read it stops the process.
String ReadApplicationDirectory() {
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

// An absolute path from the environment; relative ones are meaningless to a
// program started from a desktop menu, so they count as unset.
const char* AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

// $<variable>/vorblin-tessels/, or ~/<home_relative>/vorblin-tessels/;
// empty when neither variable gives a place, so that saving reports it
// cannot write.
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

// The rest of path after prefix, in directory; empty when there is no directory.
String InDirectory(const String& directory, const String& path, const String& prefix) {
    if (directory.Length() == 0) return String();
    return directory + path.Slice(prefix.Length());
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

// Decided once, so a table read at start is saved back to the same place. A
// system-wide installation never takes what a player saves, whoever the
// player is (root may write it, but the package manager owns it); a build
// tree can, and keeps everything beside the executable as it always has.
String VxGlfwGame::SavedDirectory() {
    if (saved_directory_.Length() > 0) return saved_directory_;
    String data_directory = ResolvePath(String(U"talvex://data/"));
    if (!IsInstalledData(data_directory) && access(data_directory.To8Bit().c_str(), W_OK) == 0) {
        saved_directory_ = data_directory;
    } else {
        saved_directory_ = PlayerDirectory("XDG_DATA_HOME", ".local/share");
    }
    return saved_directory_;
}

// Read from the environment each time, like the other XDG places a player
// may move while the game is not running.
String VxGlfwGame::ConfigDirectory() { return PlayerDirectory("XDG_CONFIG_HOME", ".config"); }

String VxGlfwGame::ResolvePath(const String& path) {
    if (application_directory_.Length() == 0) application_directory_ = ReadApplicationDirectory();
    if (!path.StartsWith(String(U"talvex:"))) return path;

    const String data_prefix(U"talvex://data/");
    const String internal_prefix(U"talvex://internal/");
    const String external_prefix(U"talvex://external/");
    const String saved_prefix(U"talvex://saved/");
    const String config_prefix(U"talvex://config/");
    if (path.StartsWith(data_prefix)) {
        return application_directory_ + String(U"/data/") + path.Slice(data_prefix.Length());
    }
    if (path.StartsWith(internal_prefix)) {
        if (internal_directory_.Length() == 0)
            internal_directory_ = application_directory_ + String(U"/internal");
        return internal_directory_ + String(U"/") + path.Slice(internal_prefix.Length());
    }
    if (path.StartsWith(external_prefix)) {
        return application_directory_ + String(U"/external/") + path.Slice(external_prefix.Length());
    }
    if (path.StartsWith(saved_prefix)) return InDirectory(SavedDirectory(), path, saved_prefix);
    if (path.StartsWith(config_prefix)) return InDirectory(ConfigDirectory(), path, config_prefix);
    return String();
}

// The URL is handed to xdg-open as its one argument and never reaches a shell,
// so quotes or semicolons in it cannot run commands.
void VxGlfwGame::OpenUrl(const String& url) {
    std::string program = "xdg-open";
    std::string argument = url.To8Bit();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}
