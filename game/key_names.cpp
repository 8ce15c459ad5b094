/*
 * Translates between key names and host key codes. A single letter or digit maps to its upper-case
 * character code. Every other name is found in one table, searched in order and matched without
 * regard to case, so "enter", "ENTER" and "Enter" give the same code.
 */
#include "game/key_names.h"

#include <cctype>

#include "host/key_codes.h"

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// Every key the host reports that is not a letter or a digit. F11 is left
// out: the host keeps it for the full screen, so the game never sees it.
constexpr NamedKey NAMED_KEYS[] = {
    {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"Enter", KEY_ENTER},
    {"Shift", KEY_SHIFT},
    {"Control", KEY_CONTROL},
    {"Escape", KEY_ESCAPE},
    {"Space", KEY_SPACE},
    {"PageUp", KEY_PAGE_UP},
    {"PageDown", KEY_PAGE_DOWN},
    {"End", KEY_END},
    {"Home", KEY_HOME},
    {"Left", KEY_LEFT},
    {"Up", KEY_UP},
    {"Right", KEY_RIGHT},
    {"Down", KEY_DOWN},
    {"Insert", KEY_INSERT},
    {"Delete", KEY_DELETE},
    {"Keypad0", KEY_KEYPAD_0},
    {"Keypad1", KEY_KEYPAD_0 + 1},
    {"Keypad2", KEY_KEYPAD_0 + 2},
    {"Keypad3", KEY_KEYPAD_0 + 3},
    {"Keypad4", KEY_KEYPAD_0 + 4},
    {"Keypad5", KEY_KEYPAD_0 + 5},
    {"Keypad6", KEY_KEYPAD_0 + 6},
    {"Keypad7", KEY_KEYPAD_0 + 7},
    {"Keypad8", KEY_KEYPAD_0 + 8},
    {"Keypad9", KEY_KEYPAD_0 + 9},
    {"KeypadMultiply", KEY_KEYPAD_MULTIPLY},
    {"KeypadAdd", KEY_KEYPAD_ADD},
    {"KeypadSubtract", KEY_KEYPAD_SUBTRACT},
    {"KeypadDecimal", KEY_KEYPAD_DECIMAL},
    {"KeypadDivide", KEY_KEYPAD_DIVIDE},
    {"F1", KEY_F1},
    {"F2", KEY_F1 + 1},
    {"F3", KEY_F1 + 2},
    {"F4", KEY_F1 + 3},
    {"F5", KEY_F1 + 4},
    {"F6", KEY_F1 + 5},
    {"F7", KEY_F1 + 6},
    {"F8", KEY_F1 + 7},
    {"F9", KEY_F1 + 8},
    {"F10", KEY_F1 + 9},
    {"F12", KEY_F1 + 11},
    {"Semicolon", KEY_SEMICOLON},
    {"Equals", KEY_EQUALS},
    {"Comma", KEY_COMMA},
    {"Minus", KEY_MINUS},
    {"Period", KEY_PERIOD},
    {"Slash", KEY_SLASH},
    {"Grave", KEY_GRAVE},
    {"LeftBracket", KEY_LEFT_BRACKET},
    {"Backslash", KEY_BACKSLASH},
    {"RightBracket", KEY_RIGHT_BRACKET},
    {"Apostrophe", KEY_APOSTROPHE},
};

// Comparing sizes first stops a prefix such as "Page" from matching "PageUp". The cast to unsigned
// char keeps bytes above 127 within the range that std::tolower accepts.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Letters and digits are their own upper-case character codes.
bool IsLetterOrDigitCode(int code) { return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'); }

}  // namespace

int KeyCodeNamed(std::string_view name) {
    // A one-character name such as "a" is upper-cased to 'A' and returns 65. A single punctuation
    // character such as ";" falls through to the table, where no one-character name exists, so it
    // returns 0.
    if (name.size() == 1) {
        int code = std::toupper(static_cast<unsigned char>(name[0]));
        if (IsLetterOrDigitCode(code)) return code;
    }
    // The first entry whose name matches wins.
    for (const NamedKey& key : NAMED_KEYS) {
        if (SameIgnoringCase(name, key.name)) return key.code;
    }
    return 0;
}

std::string KeyName(int code) {
    // Letters always come back upper case, so KeyName(KeyCodeNamed("a")) gives "A".
    if (IsLetterOrDigitCode(code)) return std::string(1, static_cast<char>(code));
    for (const NamedKey& key : NAMED_KEYS) {
        if (key.code == code) return key.name;
    }
    // Codes missing from the table, such as KEY_F1 + 10, have no name.
    return std::string();
}
