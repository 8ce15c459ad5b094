#include "game/player_settings.h"

#include <cstdio>
#include <string>

#include "audio/audio_device.h"
#include "host/directory.h"
#include "host/file_replacement.h"
#include "host/game.h"
#include "runtime/error.h"

Settings playerSettings;

namespace {

constexpr char32_t CONFIG_DIRECTORY[] = U"talvex://config/";
constexpr char32_t SETTINGS_FILE[] = U"talvex://config/settings.conf";
// Far beyond any file the game writes; a larger one is read only this far.
constexpr size_t MAX_SETTINGS_BYTES = 1 << 16;

// The window's state as last seen, so that only the host's own switches are
// recorded: a full screen the monitor refused must not overwrite the wish.
bool windowFullScreen = false;
bool unsavedReported = false;

// The file may hold any bytes, and a message quotes them.
void PrintLine(const std::string& line) {
    Print(String::DecodeBytes(reinterpret_cast<const unsigned char*>(line.data()),
                              static_cast<int>(line.size())));
}

std::string FileSystemPath(const char32_t* name) { return vx_game->ResolvePath(String(name)).To8Bit(); }

std::string ReadSettingsText() {
    std::string path = FileSystemPath(SETTINGS_FILE);
    if (path.empty()) return std::string();
    // stdio rather than a file stream: the browser's build would otherwise
    // carry the whole stream library for this one read.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::string();
    std::string text(MAX_SETTINGS_BYTES, '\0');
    text.resize(std::fread(text.data(), 1, MAX_SETTINGS_BYTES, file));
    std::fclose(file);
    return text;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// The directory is made by the first change, never by reading, so a player
// who changes nothing leaves nothing behind.
bool WriteSettingsFile(const std::string& text) {
    std::string path = FileSystemPath(SETTINGS_FILE);
    if (path.empty() || !MakeDirectories(FileSystemPath(CONFIG_DIRECTORY))) return false;
    VxFileReplacement replacement;
    std::string temporary = replacement.Add(path);
    if (temporary.empty() || !WriteWhole(temporary, text)) return false;
    return replacement.Commit() < 0;
}

void SavePlayerSettings() {
    if (WriteSettingsFile(SettingsText(playerSettings)) || unsavedReported) return;
    unsavedReported = true;
    std::string path = FileSystemPath(SETTINGS_FILE);
    if (path.empty()) path = "settings.conf (neither XDG_CONFIG_HOME nor HOME is set)";
    PrintLine("Settings not saved: cannot write " + path + "; they last only this run");
}

void ApplySound() {
    if (!audio_device) return;
    audio_device->SetMasterVolume(playerSettings.mute ? 0.0f : playerSettings.volume / float(MAX_VOLUME));
}

}  // namespace

void InitPlayerSettingsGlobals() {
    ParsedSettings parsed = ParseSettings(ReadSettingsText());
    for (const std::string& message : parsed.messages) PrintLine(message);
    playerSettings = parsed.settings;
    windowFullScreen = false;
    unsavedReported = false;
}

void ApplyPlayerSettings() {
    ApplySound();
    vx_game->SetFullScreen(playerSettings.fullscreen);
    windowFullScreen = vx_game->FullScreen();
}

void ChangePlayerSettings(const Settings& settings) {
    if (settings == playerSettings) return;
    bool full_screen_changed = settings.fullscreen != playerSettings.fullscreen;
    playerSettings = settings;
    ApplySound();
    if (full_screen_changed) {
        vx_game->SetFullScreen(settings.fullscreen);
        windowFullScreen = vx_game->FullScreen();
    }
    SavePlayerSettings();
}

int BoundKey(int action) { return playerSettings.keys[action]; }

void FollowFullScreen() {
    bool now = vx_game->FullScreen();
    if (now == windowFullScreen) return;
    windowFullScreen = now;
    Settings changed = playerSettings;
    changed.fullscreen = now;
    ChangePlayerSettings(changed);
}
