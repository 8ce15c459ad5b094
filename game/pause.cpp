#include "game/pause.h"

#include <cctype>
#include <string>

#include "audio/audio_device.h"
#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/key_names.h"
#include "game/pad.h"
#include "game/player_settings.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "host/key_codes.h"
#include "runtime/text.h"

PauseState pauseState = PauseState::RUNNING;
int countdownUpdates = 0;

namespace {

// Each number of the countdown shows for a third of it.
constexpr int UPDATES_PER_NUMBER = COUNTDOWN_UPDATES / 3;

// The middle of the well, in the frame's units.
constexpr float WELL_CENTRE_X = WELL_COLUMNS * TILE_SIZE / 2;
constexpr float WELL_CENTRE_Y = WELL_ROWS * TILE_SIZE / 2;
constexpr float TITLE_SCALE = 2;
constexpr float NUMBER_SCALE = 4;
constexpr int LINE_HEIGHT = 16;

// Names the keys that PauseKeyHit reads, for the paused screen, in the
// capitals of the screen's other key names.
String ResumeKeysText() {
    std::string bound = KeyName(BoundKey(ACTION_PAUSE));
    for (char& c : bound) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return String(U"ESC, ") + String::From8Bit(bound.c_str()) + String(U" OR START");
}

// An unplugged pad stops a game in play as a pause key would, but never
// resumes one: the player may be reaching for the cable.
bool PadLost() { return KeyHitCount(KEY_JOYSTICK_LOST) > 0; }

// The game's own channels only ever play one-shot effects, and the game
// pauses none of them for any other reason, so every paused channel is ours.
void PauseSounds() {
    if (!audio_device.get()) return;
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) audio_device->PauseChannel(channel);
}

void ResumeSounds() {
    if (!audio_device.get()) return;
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) audio_device->ResumeChannel(channel);
}

void StartCountdown() {
    pauseState = PauseState::COUNTING_DOWN;
    countdownUpdates = COUNTDOWN_UPDATES;
}

// The update that ends the countdown runs the rules' tick at once.
bool CountDown() {
    if (--countdownUpdates > 0) return false;
    pauseState = PauseState::RUNNING;
    ResumeSounds();
    return true;
}

// Centred on (x, y), enlarged by scale.
void DrawCentred(const String& text, float x, float y, float scale) {
    PushMatrix();
    Translate(x, y);
    Scale(scale, scale);
    DrawText(text, 0, 0, 0.5f, 0.5f);
    PopMatrix();
}

void DrawPaused() {
    DrawCentred(String(U"paused"), WELL_CENTRE_X, WELL_CENTRE_Y - 2 * LINE_HEIGHT, TITLE_SCALE);
    DrawCentred(ResumeKeysText(), WELL_CENTRE_X, WELL_CENTRE_Y + LINE_HEIGHT, 1);
    DrawCentred(String(U"TO RESUME"), WELL_CENTRE_X, WELL_CENTRE_Y + 2 * LINE_HEIGHT, 1);
}

void DrawCountdown() {
    int number = (countdownUpdates + UPDATES_PER_NUMBER - 1) / UPDATES_PER_NUMBER;
    DrawCentred(String::FromInt(number), WELL_CENTRE_X, WELL_CENTRE_Y, NUMBER_SCALE);
}

}  // namespace

void InitPauseGlobals() {
    pauseState = PauseState::RUNNING;
    countdownUpdates = 0;
}

bool PauseKeyHit() {
    if (KeyHitCount(KEY_ESCAPE) > 0) return true;
    if (enteringName == 0 && KeyHitCount(BoundKey(ACTION_PAUSE)) > 0) return true;
    return PadHit(JOY_START);
}

bool PauseUpdate() {
    switch (pauseState) {
        case PauseState::RUNNING:
            if (waitingForStart == 1 || !(PauseKeyHit() || PadLost())) return true;
            PauseGame();
            return false;
        case PauseState::PAUSED:
            if (PauseKeyHit()) StartCountdown();
            return false;
        case PauseState::COUNTING_DOWN:
            if (PauseKeyHit() || PadLost()) {
                pauseState = PauseState::PAUSED;
                return false;
            }
            return CountDown();
    }
    return true;
}

void PauseGame() {
    if (waitingForStart == 1) return;
    if (pauseState == PauseState::RUNNING) PauseSounds();
    pauseState = PauseState::PAUSED;
}

bool GameFrozen() { return pauseState != PauseState::RUNNING; }

bool WellHidden() { return pauseState == PauseState::PAUSED; }

void DrawPause() {
    if (pauseState == PauseState::PAUSED) DrawPaused();
    if (pauseState == PauseState::COUNTING_DOWN) DrawCountdown();
}
