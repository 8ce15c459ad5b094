// The options screen, reached from the title: the volume, mute, full screen
// and the key of each action, one line each. The arrows or the pad's D-pad
// choose a line, left and right (or Enter, Space, A) change it; on an action
// Enter, Space or A waits for the new key, which is refused when it serves
// another action or the game keeps it (the screen says which). Escape or B
// leaves, and every change is in effect and written at once.
#pragma once

// Starts with the screen closed.
void InitOptionsScreenGlobals();
// Whether the options screen is up instead of the game.
bool OptionsShown();
// Opens the screen on O or the pad's Back, on the title while no name is
// being typed; whether it did.
bool OpenOptionsWhenAsked();
// One tick of the screen.
void OptionsStep();
// The whole frame of the screen, at the game's own origin, in its font.
void DrawOptions();
