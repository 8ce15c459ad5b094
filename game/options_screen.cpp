/*
 * Runs the options screen: a list of lines for volume, mute, full screen and one per action, each
 * changed through ChangePlayerSettings. OpenOptionsWhenAsked opens it from the title screen. While
 * it is shown, OptionsStep either moves between lines and changes the chosen one, or, once an
 * action line was chosen, waits across ticks for a keyboard key and tries to bind it. DrawOptions
 * draws from the same module state: shown, chosenLine, awaitingKey and the two refusal strings.
 */
#include "game/options_screen.h"

#include <algorithm>
#include <string>

#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/key_names.h"
#include "game/pad.h"
#include "game/player_settings.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "host/key_codes.h"

namespace {

constexpr int OPEN_KEY = 'O';
constexpr float ORIGIN_X = 20;
constexpr float ORIGIN_Y = 8;
constexpr int FIRST_LINE_Y = 80;
constexpr int LINE_HEIGHT = 24;
constexpr int LABEL_X = 4;
// Leaves room for the longest key name, KeypadSubtract, inside the window.
constexpr int VALUE_X = 100;
constexpr int MARKER_X = -10;
constexpr int HINT_Y = 300;
constexpr int MESSAGE_Y = 376;
// The grid's top shade marks the chosen line; the rest is white.
constexpr int CHOSEN_COLOUR = 0xFF00FF;
constexpr int TEXT_COLOUR = 0xFFFFFF;

enum Line {
    LINE_VOLUME,
    LINE_MUTE,
    LINE_FULL_SCREEN,
    LINE_FIRST_ACTION,
    // The action lines follow the three setting lines, so line n holds action n - 3.
    LINE_COUNT = LINE_FIRST_ACTION + ACTION_COUNT
};

bool shown = false;
int chosenLine = LINE_VOLUME;
// The chosen action's new key is awaited.
bool awaitingKey = false;
// Why the last key was refused, on two lines so that the longest key name
// fits; empty when none was.
std::string refusedKey;
std::string refusal;

bool Hit(int key) { return KeyHitCount(key) > 0; }
bool UpHit() { return Hit(KEY_UP) || PadHit(JOY_UP); }
bool DownHit() { return Hit(KEY_DOWN) || PadHit(JOY_DOWN); }
bool LeftHit() { return Hit(KEY_LEFT) || PadHit(JOY_LEFT); }
bool RightHit() { return Hit(KEY_RIGHT) || PadHit(JOY_RIGHT); }
bool ChooseHit() { return Hit(KEY_ENTER) || Hit(KEY_SPACE) || PadHit(JOY_A); }
bool BackHit() { return Hit(KEY_ESCAPE) || PadHit(JOY_B); }

int ChosenAction() { return chosenLine - LINE_FIRST_ACTION; }

// The first keyboard key pressed in this tick, or 0.
int PressedKey() {
    // Only codes below 256 are scanned, so pad buttons are never bound. When several keys are hit
    // in one tick, the lowest code wins.
    for (int key = 1; key < c_InputDevice::KEY_JOY0; ++key) {
        if (Hit(key)) return key;
    }
    return 0;
}

void ChangeVolume(int step) {
    Settings settings = playerSettings;
    // Stepping past either end leaves the volume at 0 or MAX_VOLUME.
    settings.volume = std::clamp(settings.volume + step, 0, MAX_VOLUME);
    ChangePlayerSettings(settings);
}

// The member pointer lets mute and full screen share one routine: copy the settings, flip the one
// flag, and submit the whole copy.
void Toggle(bool Settings::*flag) {
    Settings settings = playerSettings;
    settings.*flag = !(settings.*flag);
    ChangePlayerSettings(settings);
}

// The clash rule of the settings file: a key serves one action only.
void Bind(int key) {
    int action = ChosenAction();
    int holder = ActionOnKey(playerSettings, key, action);
    // A key with no name is reported as "that key / cannot be bound", and a named key that
    // BindableKey refuses as "is fixed". Only a bindable key that no other action holds is stored
    // in the chosen action's place.
    if (!BindableKey(key)) {
        refusedKey = KeyName(key).empty() ? std::string("that key") : KeyName(key);
        refusal = KeyName(key).empty() ? std::string("cannot be bound") : std::string("is fixed");
    } else if (holder >= 0) {
        refusedKey = KeyName(key);
        refusal = std::string("is ") + ActionName(holder) + "'s key";
    } else {
        Settings settings = playerSettings;
        settings.keys[action] = key;
        ChangePlayerSettings(settings);
    }
}

void AwaitKey() {
    // Pad B stops waiting and keeps the old key. Escape does the same below, because it is never
    // passed to Bind.
    if (PadHit(JOY_B)) {
        awaitingKey = false;
        return;
    }
    int key = PressedKey();
    // With no key hit this tick, the screen keeps waiting into the next tick.
    if (key == 0) return;
    awaitingKey = false;
    if (key != KEY_ESCAPE) Bind(key);
}

void ChangeChosenLine(int step) {
    switch (chosenLine) {
        case LINE_VOLUME:
            return ChangeVolume(step);
        case LINE_MUTE:
            return Toggle(&Settings::mute);
        case LINE_FULL_SCREEN:
            return Toggle(&Settings::fullscreen);
        default:
            // Choosing an action line clears any earlier refusal and starts waiting for the new
            // key.
            refusal.clear();
            awaitingKey = true;
    }
}

void MoveChoice(int step) {
    chosenLine = (chosenLine + step + LINE_COUNT) % LINE_COUNT;
    refusal.clear();
}

void ChooseStep() {
    // The else-if chain acts on at most one hit per tick, and Back comes first. Enter on the
    // volume line raises it by 1.
    if (BackHit()) {
        shown = false;
    } else if (UpHit()) {
        MoveChoice(-1);
    } else if (DownHit()) {
        MoveChoice(1);
    } else if (LeftHit()) {
        if (chosenLine < LINE_FIRST_ACTION) ChangeChosenLine(-1);
    } else if (RightHit()) {
        if (chosenLine < LINE_FIRST_ACTION) ChangeChosenLine(1);
    } else if (ChooseHit()) {
        ChangeChosenLine(1);
    }
}

const char32_t* YesNo(bool value) { return value ? U"yes" : U"no"; }

String LineLabel(int line) {
    if (line == LINE_VOLUME) return String(U"volume");
    if (line == LINE_MUTE) return String(U"mute");
    if (line == LINE_FULL_SCREEN) return String(U"full screen");
    return String::From8Bit(ActionName(line - LINE_FIRST_ACTION));
}

String LineValue(int line) {
    if (line == LINE_VOLUME) return String::FromInt(playerSettings.volume);
    if (line == LINE_MUTE) return String(YesNo(playerSettings.mute));
    if (line == LINE_FULL_SCREEN) return String(YesNo(playerSettings.fullscreen));
    // While waiting, the chosen action line shows the prompt instead of its current key.
    if (awaitingKey && line == chosenLine) return String(U"press a key");
    // A bound key that has no name shows as a blank value.
    return String::From8Bit(KeyName(BoundKey(line - LINE_FIRST_ACTION)).c_str());
}

void DrawTextAt(const String& text, int x, int y) { DrawText(text, x, y, 0, 0); }

void DrawOptionLine(int line) {
    int y = FIRST_LINE_Y + LINE_HEIGHT * line;
    SetColor(line == chosenLine ? CHOSEN_COLOUR : TEXT_COLOUR);
    // The marker at x = -10 sits left of the labels; after the transform to origin x = 20, it
    // lands at screen x = 10.
    if (line == chosenLine) DrawTextAt(String(U">"), MARKER_X, y);
    DrawTextAt(LineLabel(line), LABEL_X, y);
    DrawTextAt(LineValue(line), VALUE_X, y);
}

void DrawHints() {
    SetColor(TEXT_COLOUR);
    if (awaitingKey) {
        DrawTextAt(String(U"press the new key"), LABEL_X, HINT_Y);
        DrawTextAt(String(U"esc: keep the old"), LABEL_X, HINT_Y + 16);
    } else {
        DrawTextAt(String(U"up down: choose"), LABEL_X, HINT_Y);
        DrawTextAt(String(U"enter left right:"), LABEL_X, HINT_Y + 16);
        DrawTextAt(String(U"  change"), LABEL_X, HINT_Y + 32);
        DrawTextAt(String(U"esc: back"), LABEL_X, HINT_Y + 48);
    }
    // The two message lines appear only while refusal holds text.
    if (refusal.empty()) return;
    DrawTextAt(String::From8Bit(refusedKey.c_str()), LABEL_X, MESSAGE_Y);
    DrawTextAt(String::From8Bit(refusal.c_str()), LABEL_X, MESSAGE_Y + 16);
}

}  // namespace

void InitOptionsScreenGlobals() {
    shown = false;
    chosenLine = LINE_VOLUME;
    awaitingKey = false;
    refusal.clear();
}

bool OptionsShown() { return shown; }

bool OpenOptionsWhenAsked() {
    // The screen opens only on the title screen waiting for a start, never during name entry, and
    // only on the O key or pad Back.
    if (shown || waitingForStart == 0 || enteringName == 1) return false;
    if (!Hit(OPEN_KEY) && !PadHit(JOY_BACK)) return false;
    // Each opening starts again on the volume line, with no refusal and no key awaited.
    InitOptionsScreenGlobals();
    shown = true;
    return true;
}

void OptionsStep() {
    if (awaitingKey) {
        AwaitKey();
    } else {
        ChooseStep();
    }
}

void DrawOptions() {
    // The translation by (20, 8) applies to everything drawn after it, including the option lines
    // and hints.
    Transform(1, 0, 0, 1, ORIGIN_X, ORIGIN_Y);
    Clear(0, 0, 0);
    // The background is drawn only when its image loaded.
    if (backImage) DrawImage(backImage, 0, 0, 0);
    SetColor(TEXT_COLOUR);
    DrawTextAt(String(U"OPTIONS"), 14, 16);
    for (int line = 0; line < LINE_COUNT; ++line) DrawOptionLine(line);
    DrawHints();
}
