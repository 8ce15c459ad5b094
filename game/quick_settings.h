// The sound keys that work on every screen: M mutes and unmutes (not while a
// name is being typed, as a name takes letters), - and = step the volume
// down and up through 0 to 10. A change shows its new level briefly.
#pragma once

// No level is shown at start.
void InitQuickSettingsGlobals();
// One tick of the sound keys.
void QuickSettingsStep();
// Draws the level of the last change while it is shown; inside the frame's
// transform, in the current font.
void DrawSettingsNote();
