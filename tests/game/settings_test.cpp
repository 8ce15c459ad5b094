// The settings file's reader and writer, and the key names it uses: what a
// file gives, what a bad line costs (its own setting only, with one message
// that names the line), and the rule that no key serves two actions.
#include "game/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/key_names.h"

namespace {

// Settings that differ from the defaults only where a case says.
Settings With(void (*change)(Settings&)) {
    Settings settings;
    change(settings);
    return settings;
}

// One file's text and everything ParseSettings must give for it; name becomes the test name.
struct ParseCase {
    const char* name;
    const char* text;
    Settings expected;
    // The start of each message, in order.
    std::vector<std::string> messages;
};

// Three rules run through these cases. A bad line costs only its own setting, which goes back to
// its default even after an earlier good line set it. Unknown names, even bytes that are not text,
// are skipped without a message. Messages are compared in the order returned, which need not be
// line order: a dropped binding is reported before the line whose key it freed.
const ParseCase PARSE_CASES[] = {
    {"EmptyFileGivesDefaults", "", Settings(), {}},
    {"EveryName",
     "volume = 3\nmute = yes\nfullscreen = yes\nleft = A\nright = D\ndrop = S\ncycle = W\npause = Tab\n",
     With([](Settings& s) {
         s.volume = 3, s.mute = true, s.fullscreen = true;
         // Letters are stored as their upper-case character codes, and named keys such as Tab as
         // their KEY_ constants.
         s.keys[ACTION_LEFT] = 'A', s.keys[ACTION_RIGHT] = 'D', s.keys[ACTION_DROP] = 'S';
         s.keys[ACTION_CYCLE] = 'W', s.keys[ACTION_PAUSE] = KEY_TAB;
     }),
     {}},
    {"CommentsBlankLinesSpacesAndCrLf",
     "# mine\r\n\r\n   volume=0   # quiet\r\n\tmute =no\r\n",
     With([](Settings& s) { s.volume = 0; }),
     {}},
    {"NamesAndValuesIgnoreCase",
     "VOLUME = 7\nMute = YES\nleft = keypad4\nright = space\ncycle = q\n",
     With([](Settings& s) {
         s.volume = 7, s.mute = true;
         // keypad4 is KEY_KEYPAD_0 + 4, and lower-case q is stored as 'Q'.
         s.keys[ACTION_LEFT] = KEY_KEYPAD_0 + 4, s.keys[ACTION_RIGHT] = KEY_SPACE, s.keys[ACTION_CYCLE] = 'Q';
     }),
     {}},
    {"UnknownNameIsIgnoredSilently",
     "colour = blue\nvolume = 4\n",
     With([](Settings& s) { s.volume = 4; }),
     {}},
    {"LaterLineForTheSameNameWins",
     "volume = 2\nvolume = 5\nleft = A\nleft = Z\n",
     With([](Settings& s) { s.volume = 5, s.keys[ACTION_LEFT] = 'Z'; }),
     {}},
    {"VolumeAboveTen", "volume = 11\n", Settings(), {"settings.conf line 1: volume must be 0 to 10"}},
    {"VolumeNegative",
     "mute = yes\nvolume = -1\n",
     With([](Settings& s) { s.mute = true; }),
     {"settings.conf line 2: volume must be 0 to 10"}},
    {"VolumeNotANumber", "volume = 5x\n", Settings(), {"settings.conf line 1: volume must be 0 to 10"}},
    {"VolumeHuge",
     "volume = 99999999999999999999\n",
     Settings(),
     {"settings.conf line 1: volume must be 0 to 10"}},
    {"BadLaterValueFallsBackToTheDefault",
     "volume = 4\nvolume = loud\n",
     Settings(),
     {"settings.conf line 2: volume must be 0 to 10"}},
    {"EmptyValue", "fullscreen =\n", Settings(), {"settings.conf line 1: fullscreen must be yes or no"}},
    {"YesNoOnly", "mute = true\n", Settings(), {"settings.conf line 1: mute must be yes or no"}},
    {"NotANameValueLine", "volume 3\n", Settings(), {"settings.conf line 1: not a \"name = value\" line"}},
    {"UnknownKeyName", "\ndrop = Hyper\n", Settings(), {"settings.conf line 2: no key is named \"Hyper\""}},
    {"FixedKeysCannotBeBound",
     "left = Enter\nright = Escape\ndrop = M\n",
     Settings(),
     {"settings.conf line 1: Enter is kept", "settings.conf line 2: Escape is kept",
      "settings.conf line 3: M is kept"}},
    {"TwoBindingsToOneKeyKeepTheFirst",
     "left = A\nright = A\n",
     With([](Settings& s) { s.keys[ACTION_LEFT] = 'A'; }),
     {"settings.conf line 2: A is already the key of left; right stays Right"}},
    {"BindingToAnotherActionsDefaultKeyIsDropped",
     "left = Space\n",
     Settings(),
     {"settings.conf line 1: Space is already the key of cycle; left stays Left"}},
    // Dropping "left = Space" gives left back its Left, which right took.
    {"ADroppedBindingsDefaultDropsTheBindingThatTookIt",
     "right = Left\nleft = Space\n",
     Settings(),
     {"settings.conf line 2: Space is already the key of cycle",
      "settings.conf line 1: Left is already the key of left"}},
    {"SwappedKeysAreNoClash",
     "left = Right\nright = Left\n",
     With([](Settings& s) { s.keys[ACTION_LEFT] = KEY_RIGHT, s.keys[ACTION_RIGHT] = KEY_LEFT; }),
     {}},
    {"NoFinalNewlineAndBinaryJunk",
     "\x01\xff\x80=\x02\nvolume = 1",
     With([](Settings& s) { s.volume = 1; }),
     {}},
};

class SettingsParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParseTest, GivesTheSettingsAndOneMessagePerBadLine) {
    const ParseCase& c = GetParam();
    ParsedSettings parsed = ParseSettings(c.text);
    // On failure the parsed settings are printed in file form, which shows every field at once.
    EXPECT_EQ(parsed.settings, c.expected) << SettingsText(parsed.settings);
    // ASSERT stops the test before the loop could index past a shorter messages list.
    ASSERT_EQ(parsed.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i)
        EXPECT_EQ(parsed.messages[i].rfind(c.messages[i], 0), 0u) << parsed.messages[i];
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsParseTest, testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsText, ReadsBackEqualWithoutMessages) {
    Settings settings = With([](Settings& s) {
        s.volume = 0, s.mute = true, s.fullscreen = true;
        s.keys[ACTION_LEFT] = KEY_KEYPAD_0 + 4, s.keys[ACTION_RIGHT] = KEY_KEYPAD_0 + 6;
        // Keypad, punctuation and function keys check that names beyond letters read back too.
        s.keys[ACTION_DROP] = KEY_APOSTROPHE, s.keys[ACTION_PAUSE] = KEY_F1 + 11;
    });
    // Both the defaults and settings with every field moved away from them must survive
    // SettingsText then ParseSettings unchanged.
    for (const Settings& written : {Settings(), settings}) {
        ParsedSettings parsed = ParseSettings(SettingsText(written));
        EXPECT_EQ(parsed.settings, written) << SettingsText(written);
        EXPECT_TRUE(parsed.messages.empty());
    }
}

TEST(SettingsText, IsOneNameValueLineEachAfterComments) {
    // The defaults appear in file order, and the leading newline requires this block to follow at
    // least one earlier line.
    EXPECT_NE(SettingsText(Settings())
                  .find("\nvolume = 10\nmute = no\nfullscreen = no\nleft = Left\n"
                        "right = Right\ndrop = Down\ncycle = Space\npause = P\n"),
              std::string::npos);
}

// Every key the host reports has at most one name, and that name gives the key back.
TEST(KeyNames, EveryNamedKeyReadsBackToItsCode) {
    int named = 0;
    // Codes from 1 to 511 are probed; a code with no name gives an empty string and is skipped.
    for (int code = 1; code < 512; ++code) {
        std::string name = KeyName(code);
        if (name.empty()) continue;
        ++named;
        // Two codes sharing one name would fail here, since the name can give back only one of
        // them.
        EXPECT_EQ(KeyCodeNamed(name), code) << name;
    }
    // 26 letters, 10 digits, the arrows, the keypad and the rest of the table.
    EXPECT_GT(named, 80);
    EXPECT_EQ(KeyCodeNamed("F11"), 0) << "the host keeps F11 for the full screen";
    EXPECT_EQ(KeyCodeNamed(""), 0);
    EXPECT_EQ(KeyCodeNamed("AB"), 0);
}

TEST(Bindings, OnlyKeysTheGameDoesNotKeepCanBeBound) {
    for (int key : {int('A'), int('0'), KEY_SPACE, KEY_TAB, KEY_KEYPAD_0, KEY_LEFT})
        EXPECT_TRUE(BindableKey(key)) << key;
    // Besides Enter, Backspace, Delete and Escape, the game keeps M, O, minus and equals, and 0
    // and 300 are not bindable at all.
    for (int key : {KEY_ENTER, KEY_BACKSPACE, KEY_DELETE, KEY_ESCAPE, int('M'), int('O'), KEY_MINUS,
                    KEY_EQUALS, 0, 300})
        EXPECT_FALSE(BindableKey(key)) << key;
}

TEST(Bindings, ActionOnKeyFindsTheOtherHolder) {
    Settings settings;
    // The third argument is the asking action and is left out of the search. Space is cycle's key
    // by default, so left finds cycle, cycle itself finds -1, and an unused Z finds -1.
    EXPECT_EQ(ActionOnKey(settings, KEY_SPACE, ACTION_LEFT), ACTION_CYCLE);
    EXPECT_EQ(ActionOnKey(settings, KEY_SPACE, ACTION_CYCLE), -1);
    EXPECT_EQ(ActionOnKey(settings, 'Z', ACTION_LEFT), -1);
}

}  // namespace
