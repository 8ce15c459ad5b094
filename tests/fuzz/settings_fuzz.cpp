// The settings file as the game reads it at start. Whatever the file holds,
// the settings are ones the game can use (a volume of 0 to 10, five bindable
// keys, no key on two actions), every message names a line of the file, and
// the file the game would write for them reads back equal and without a word.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/settings.h"
#include "tests/fuzz/fuzz_entry.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool usable(const Settings& settings) {
    if (settings.volume < 0 || settings.volume > MAX_VOLUME) return false;
    for (int action = 0; action < ACTION_COUNT; ++action) {
        if (!BindableKey(settings.keys[action])) return false;
        if (ActionOnKey(settings, settings.keys[action], action) >= 0) return false;
    }
    return true;
}

bool names_a_line(const std::string& message, size_t line_count) {
    const std::string prefix = "settings.conf line ";
    if (message.rfind(prefix, 0) != 0) return false;
    size_t line = std::strtoul(message.c_str() + prefix.size(), nullptr, 10);
    return line >= 1 && line <= line_count;
}

}  // namespace

int FuzzSettingsFile(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParsedSettings parsed = ParseSettings(text);
    require(usable(parsed.settings));
    size_t line_count = std::count(text.begin(), text.end(), '\n') + 1;
    for (const std::string& message : parsed.messages) require(names_a_line(message, line_count));

    ParsedSettings again = ParseSettings(SettingsText(parsed.settings));
    require(again.settings == parsed.settings && again.messages.empty());
    return 0;
}

VX_FUZZ_ENTRY(FuzzSettingsFile)
