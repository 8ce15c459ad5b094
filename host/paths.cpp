#include "host/glfw_game.h"
#include "host/platform.h"

// Resolution of "talvex://" names beside the program or in the place its
// saved files go, and opening URLs.

// Decided once, so a table read at start is saved back to the same place.
String VxGlfwGame::SavedDirectory() {
    if (saved_directory_.Length() > 0) return saved_directory_;
    saved_directory_ = SavedFilesDirectory(ResolvePath(String(U"talvex://data/")));
    return saved_directory_;
}

String VxGlfwGame::ResolvePath(const String& path) {
    if (application_directory_.Length() == 0) application_directory_ = ProgramDirectory();
    if (!path.StartsWith(String(U"talvex:"))) return path;

    const String data_prefix(U"talvex://data/");
    const String internal_prefix(U"talvex://internal/");
    const String external_prefix(U"talvex://external/");
    const String saved_prefix(U"talvex://saved/");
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
    if (path.StartsWith(saved_prefix)) {
        String directory = SavedDirectory();
        if (directory.Length() == 0) return String();
        return directory + path.Slice(saved_prefix.Length());
    }
    return String();
}

void VxGlfwGame::OpenUrl(const String& url) { OpenUrlInBrowser(url.To8Bit()); }
