// Name entry by pad, for a player without a keyboard. On the title screen
// after a game over, the D-pad's up and down offer the name's characters one
// after another (NAME_CHARS, wrapping round), right or A accepts the offered
// one, left or B takes the last accepted one back to change it, and Start
// saves the name as Enter does: the name on screen, offered character
// included, once it has three characters. The offered character shows after
// the name; while a game runs the pad's buttons play instead.
#pragma once

#include "runtime/text.h"

// Whether the pad's buttons type the name now: a name is being entered on the
// title screen and there is a score to save under it. With a score of 0 the
// pad starts the next game as it always did.
bool PadEntersName();
// One tick of the pad's buttons in name entry, called by NameEntryStep when
// nothing was typed: changes the offered character and the name, and returns
// the character that the keyboard's Enter gives (CHAR_ENTER) when Start saves
// the name, otherwise 0.
int PadNameEntryStep();
// The name as the score label shows it: the name entered so far, followed by
// the offered character while there is room for it.
String NameOnScreen();
