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
// One tick of name entry's input, given the character typed in this tick (0
// for none). A typed character withdraws the pad's offer and is the result;
// otherwise the pad's buttons change the offer and the name, and the result is
// the character of the keyboard's Enter (CHAR_ENTER) when Start saves the
// name, or 0.
int PadNameEntryStep(int typed);
// The name as the score label shows it: the name entered so far, followed by
// the offered character while there is room for it.
String NameOnScreen();
