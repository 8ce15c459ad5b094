#include "game/settings.h"

#include <algorithm>
#include <cctype>

#include "game/key_names.h"

namespace {

constexpr const char* ACTION_NAMES[ACTION_COUNT] = {"left", "right", "drop", "cycle", "pause"};
// Name entry, Escape (the second pause key), and the quick keys of the sound
// and the options screen.
constexpr int FIXED_KEYS[] = {KEY_ENTER, KEY_BACKSPACE, KEY_DELETE, KEY_ESCAPE,
                              'M',       'O',           KEY_MINUS,  KEY_EQUALS};
// A line's value is quoted in a message only this far: the file may hold anything.
constexpr size_t QUOTED_VALUE_LENGTH = 24;
// Key codes run from 1 to 511.
constexpr int KEY_CODE_LIMIT = 512;

// One "name = value" line; line is counted from 1.
struct Line {
    int line;
    std::string_view name;
    std::string_view value;
};

// A binding from the file, not yet checked against the others.
struct Binding {
    int key = 0;
    int line = 0;
};

struct Reader {
    ParsedSettings parsed;
    Binding bindings[ACTION_COUNT];
};

std::string_view Trimmed(std::string_view text) {
    size_t first = 0, end = text.size();
    while (first < end && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (end > first && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(first, end - first);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Quoted(std::string_view value) {
    std::string quoted = "\"";
    quoted += value.substr(0, QUOTED_VALUE_LENGTH);
    if (value.size() > QUOTED_VALUE_LENGTH) quoted += "...";
    return quoted + "\"";
}

void Report(Reader& reader, int line, const std::string& text) {
    reader.parsed.messages.push_back("settings.conf line " + std::to_string(line) + ": " + text);
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

void ReadVolume(Reader& reader, const Line& line) {
    const std::string_view& value = line.value;
    bool digits = !value.empty() && value.size() <= 2 &&
                  std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    int volume = digits ? std::stoi(std::string(value)) : -1;
    if (volume >= 0 && volume <= MAX_VOLUME) {
        reader.parsed.settings.volume = volume;
        return;
    }
    reader.parsed.settings.volume = Settings().volume;
    Report(reader, line.line,
           "volume must be 0 to 10, not " + Quoted(value) + "; using " + std::to_string(Settings().volume));
}

// yes or no into flag; anything else leaves the default.
void ReadYesNo(Reader& reader, const Line& line, bool Settings::*flag) {
    if (SameIgnoringCase(line.value, "yes") || SameIgnoringCase(line.value, "no")) {
        reader.parsed.settings.*flag = SameIgnoringCase(line.value, "yes");
        return;
    }
    bool fallback = Settings().*flag;
    reader.parsed.settings.*flag = fallback;
    Report(reader, line.line,
           std::string(line.name) + " must be yes or no, not " + Quoted(line.value) + "; using " +
               YesNo(fallback));
}

void ReadBinding(Reader& reader, const Line& line, int action) {
    int key = KeyCodeNamed(line.value);
    std::string keeps = std::string("; ") + ActionName(action) + " stays " + KeyName(DEFAULT_KEYS[action]);
    reader.bindings[action] = Binding{};
    if (key == 0) {
        Report(reader, line.line, "no key is named " + Quoted(line.value) + keeps);
    } else if (!BindableKey(key)) {
        Report(reader, line.line, KeyName(key) + " is kept for its own use" + keeps);
    } else {
        reader.bindings[action] = {key, line.line};
    }
}

int ActionNamed(std::string_view name) {
    for (int action = 0; action < ACTION_COUNT; ++action) {
        if (SameIgnoringCase(name, ACTION_NAMES[action])) return action;
    }
    return -1;
}

// Unknown names are skipped without a word: a newer game's file may carry them.
void ReadSetting(Reader& reader, const Line& line) {
    if (SameIgnoringCase(line.name, "volume")) return ReadVolume(reader, line);
    if (SameIgnoringCase(line.name, "mute")) return ReadYesNo(reader, line, &Settings::mute);
    if (SameIgnoringCase(line.name, "fullscreen")) return ReadYesNo(reader, line, &Settings::fullscreen);
    int action = ActionNamed(line.name);
    if (action >= 0) ReadBinding(reader, line, action);
}

void ReadLine(Reader& reader, int number, std::string_view text) {
    text = Trimmed(text.substr(0, text.find('#')));
    if (text.empty()) return;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        Report(reader, number, "not a \"name = value\" line; ignored");
        return;
    }
    ReadSetting(reader, {number, Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1))});
}

// The actions in the order of their bindings' lines; those without one last.
std::vector<int> ActionsInLineOrder(const Reader& reader) {
    std::vector<int> order;
    for (int action = 0; action < ACTION_COUNT; ++action) order.push_back(action);
    std::stable_sort(order.begin(), order.end(), [&reader](int a, int b) {
        int line_a = reader.bindings[a].line, line_b = reader.bindings[b].line;
        return line_a != 0 && (line_b == 0 || line_a < line_b);
    });
    return order;
}

// One pass over the bindings in line order against the keys already held:
// first the default keys of the actions without a binding, then each kept
// binding. Returns whether it dropped one; a dropped binding gives its action
// its default key, which may clash with a binding kept in this pass, so the
// passes repeat until one drops nothing.
bool DropOneClash(Reader& reader) {
    int holder[KEY_CODE_LIMIT];
    std::fill(std::begin(holder), std::end(holder), -1);
    for (int action = 0; action < ACTION_COUNT; ++action) {
        if (reader.bindings[action].line == 0) holder[DEFAULT_KEYS[action]] = action;
    }
    for (int action : ActionsInLineOrder(reader)) {
        Binding& binding = reader.bindings[action];
        if (binding.line == 0) continue;
        if (holder[binding.key] < 0) {
            holder[binding.key] = action;
            continue;
        }
        Report(reader, binding.line,
               KeyName(binding.key) + " is already the key of " + ActionName(holder[binding.key]) + "; " +
                   ActionName(action) + " stays " + KeyName(DEFAULT_KEYS[action]));
        binding = Binding{};
        return true;
    }
    return false;
}

void ApplyBindings(Reader& reader) {
    while (DropOneClash(reader)) {
    }
    for (int action = 0; action < ACTION_COUNT; ++action) {
        const Binding& binding = reader.bindings[action];
        reader.parsed.settings.keys[action] = binding.line != 0 ? binding.key : DEFAULT_KEYS[action];
    }
}

}  // namespace

const char* ActionName(int action) { return ACTION_NAMES[action]; }

bool BindableKey(int key) {
    if (KeyName(key).empty()) return false;
    return std::find(std::begin(FIXED_KEYS), std::end(FIXED_KEYS), key) == std::end(FIXED_KEYS);
}

int ActionOnKey(const Settings& settings, int key, int except) {
    for (int action = 0; action < ACTION_COUNT; ++action) {
        if (action != except && settings.keys[action] == key) return action;
    }
    return -1;
}

ParsedSettings ParseSettings(std::string_view text) {
    Reader reader;
    int number = 1;
    for (size_t start = 0; start <= text.size(); ++number) {
        size_t end = std::min(text.find('\n', start), text.size());
        ReadLine(reader, number, text.substr(start, end - start));
        start = end + 1;
    }
    ApplyBindings(reader);
    return reader.parsed;
}

std::string SettingsText(const Settings& settings) {
    std::string text =
        "# Vorblin Tessels settings, rewritten whole by the game when a setting changes.\n"
        "# volume: 0 to 10; mute, fullscreen: yes or no; the keys: names as README lists them.\n";
    text += "volume = " + std::to_string(settings.volume) + "\n";
    text += std::string("mute = ") + YesNo(settings.mute) + "\n";
    text += std::string("fullscreen = ") + YesNo(settings.fullscreen) + "\n";
    for (int action = 0; action < ACTION_COUNT; ++action)
        text += std::string(ActionName(action)) + " = " + KeyName(settings.keys[action]) + "\n";
    return text;
}
