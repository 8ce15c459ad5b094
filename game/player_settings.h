// The player's settings for this run: read from
// "$XDG_CONFIG_HOME/vorblin-tessels/settings.conf" at start, put into effect
// on the audio device and the window, and written back whole, through a
// durable replacement, whenever one changes. A file that cannot be read means
// the defaults; one that cannot be written means the settings last only this
// run, which one line on standard output says (once).
#pragma once

#include "game/settings.h"

extern Settings playerSettings;

// Reads the file, printing each of the reader's messages as one line.
void InitPlayerSettingsGlobals();
// Puts the sound and full-screen settings into effect; needs the audio
// device and the window.
void ApplyPlayerSettings();
// Makes these the player's settings: puts them into effect and writes the
// file, when they differ from the current ones.
void ChangePlayerSettings(const Settings& settings);
// The key bound to an action (game/settings.h); what the rules read.
int BoundKey(int action);
// Records a switch of the full screen that the host made by its own keys
// (F11, Alt+Enter), so that the next run starts the way this one ended.
void FollowFullScreen();
