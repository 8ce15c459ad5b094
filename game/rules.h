// The rules: one update tick (keys, moves, game start, name entry), the fall
// step of a frame, and the settling of the well. They read and change only the
// module state of game/board.h and play sounds that may be missing, so they
// run without a window.
#pragma once

// One tick: advances tick, moves or cycles the piece or starts a game, and
// runs one step of name entry, which may ask whether the well has settled.
void UpdateTick();
// Cycles the piece's kinds: the top kind wraps to the bottom.
void RotatePiece();
// Starts a game on a fresh well with the piece already prepared; the ended
// game's score is final from this moment, as its well is gone.
void StartNewGame();
// The piece's one-row fall of a frame (only at tick 0 during a game), landing
// it when it reaches the bottom row or the top of the stack.
void FallStep();
// Clears every triple found by the four line passes, lets tiles fall one
// step, and awards the bonus; first thing in every frame.
void ResolveBoard();
// Whether the well has settled: the next ResolveBoard would clear, move and
// award nothing, so the score can rise no further until a piece lands.
bool WellSettled();
