/*
 * Each sound key becomes a changed copy of playerSettings that ChangePlayerSettings applies and
 * saves, and each change restarts a tick count that DrawSettingsNote reads to show the new level.
 */
#include "game/quick_settings.h"

#include <algorithm>

#include "framework/input_device.h"
#include "game/board.h"
#include "game/player_settings.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "host/key_codes.h"

namespace {

constexpr int MUTE_KEY = 'M';
// About a second and a half at 12 ticks a second.
constexpr int NOTE_TICKS = 18;
constexpr int NOTE_X = 4;
constexpr int NOTE_Y = 400;

// Ticks the note still shows; 0 draws nothing.
int noteTicksLeft = 0;

bool Hit(int key) { return KeyHitCount(key) > 0; }

// Stepping the volume also gives back the sound that M took away.
Settings SteppedVolume(int step) {
    Settings settings = playerSettings;
    // Clamped, so = at MAX_VOLUME keeps it there, and - at 0 keeps 0 while still unmuting.
    settings.volume = std::clamp(settings.volume + step, 0, MAX_VOLUME);
    settings.mute = false;
    return settings;
}

Settings ToggledMute() {
    Settings settings = playerSettings;
    settings.mute = !settings.mute;
    return settings;
}

void Change(const Settings& settings) {
    // An unchanged copy is neither applied nor saved, but the note still shows, so a press at the
    // limit still shows the level.
    ChangePlayerSettings(settings);
    noteTicksLeft = NOTE_TICKS;
}

}  // namespace

void InitQuickSettingsGlobals() { noteTicksLeft = 0; }

void QuickSettingsStep() {
    // Counted down before the keys, so a change in this tick starts from the full NOTE_TICKS.
    if (noteTicksLeft > 0) --noteTicksLeft;
    if (Hit(MUTE_KEY) && enteringName == 0) Change(ToggledMute());
    if (Hit(KEY_MINUS)) Change(SteppedVolume(-1));
    if (Hit(KEY_EQUALS)) Change(SteppedVolume(1));
}

void DrawSettingsNote() {
    if (noteTicksLeft == 0) return;
    String text = playerSettings.mute ? String(U"sound off")
                                      : String(U"volume ") + String::FromInt(playerSettings.volume);
    DrawText(text, NOTE_X, NOTE_Y, 0, 0);
}
