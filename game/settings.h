// The player's settings and their file: sound, full screen and the keys of
// the five bindable actions. The file is plain text a person can edit, one
// "name = value" a line, with "#" comments and blank lines:
//
//   volume = 0 to 10        mute = yes or no        fullscreen = yes or no
//   left, right, drop, cycle, pause = a key name (game/key_names.h)
//
// Reading never fails: an unknown name is ignored, any other bad line leaves
// its setting at the default and gives one message naming the line. No key
// serves two actions: of two bindings to one key, the later one is dropped
// (with a message) and its action keeps its default key. This file is pure:
// text in, settings and messages out, and back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/key_codes.h"

enum Action {
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_DROP,
    ACTION_CYCLE,
    ACTION_PAUSE,
    ACTION_COUNT,
};

constexpr int MAX_VOLUME = 10;
constexpr int DEFAULT_KEYS[ACTION_COUNT] = {KEY_LEFT, KEY_RIGHT, KEY_DOWN, KEY_SPACE, 'P'};

struct Settings {
    int volume = MAX_VOLUME;
    bool mute = false;
    bool fullscreen = false;
    // Indexed by Action; never two actions on one key.
    int keys[ACTION_COUNT] = {DEFAULT_KEYS[0], DEFAULT_KEYS[1], DEFAULT_KEYS[2], DEFAULT_KEYS[3],
                              DEFAULT_KEYS[4]};
    bool operator==(const Settings&) const = default;
};

struct ParsedSettings {
    Settings settings;
    // One line of text each, in the order of the file.
    std::vector<std::string> messages;
};

// The action's name in the file: "left", "right", "drop", "cycle" or "pause".
const char* ActionName(int action);
// Whether a player may bind the key: it has a name, and the game does not
// keep it for name entry, pausing, the sound or the options screen.
bool BindableKey(int key);
// The action other than `except` bound to key, or -1 when there is none.
int ActionOnKey(const Settings& settings, int key, int except);

ParsedSettings ParseSettings(std::string_view text);
// The whole file for these settings, which ParseSettings reads back equal.
std::string SettingsText(const Settings& settings);
