// Pausing a running game. While paused nothing advances (no tick, no fall, no
// settling) and the well is hidden, so a pause is never a free look at the
// stack; the game's sounds wait with it. Resuming counts 3, 2, 1 over the
// frozen well for about a second, then play goes on from the very update at
// which it stopped: a paused game ends exactly as the same game played
// straight through.
#pragma once

// Updates the countdown lasts: at 12 updates a second, about one second.
constexpr int COUNTDOWN_UPDATES = 12;

enum class PauseState { RUNNING, PAUSED, COUNTING_DOWN };

extern PauseState pauseState;
// Updates left in the countdown, COUNTDOWN_UPDATES down to 1.
extern int countdownUpdates;

void InitPauseGlobals();
// The one reader of the pause keys, for this update: Escape; P while no name
// is being typed (a name takes letters); Start on the pad.
bool PauseKeyHit();
// One update of the pause, ahead of the rules' tick: a pause key pauses a
// running game, resumes a paused one (through the countdown) and stops a
// countdown again. Whether the rules' tick runs in this update; the update
// that ends the countdown runs it, so no frame comes between.
bool PauseUpdate();
// Pauses a game in play, with its sounds; a pause or countdown already on
// stays (or goes back to) paused. Nothing happens on the title screen.
void PauseGame();
// Paused or counting down: frames must not settle the well or let the piece fall.
bool GameFrozen();
// Paused: the well and the piece are not drawn.
bool WellHidden();
// Over the background: "paused" and the keys that resume, or the countdown's
// number over the well. Draws nothing while running.
void DrawPause();
