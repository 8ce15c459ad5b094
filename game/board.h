// The game's module state: the well, the falling piece and the counters that
// the rules, the screens and the score table share. The application class has
// no fields; everything the game remembers lives here.
//
// The well is 7 columns of 14 rows, one wider and one deeper than the played
// 6 by 13: column 6 and row 13 are never written and stay 0, so a line test
// or a landing test that starts at the right or bottom edge reads an empty
// neighbour instead of leaving the arrays.
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

constexpr int WELL_COLUMNS = 6;
constexpr int WELL_ROWS = 13;
// The highest tile kind a cell can hold; pieces only ever bring kinds 1 to 5.
constexpr int TILE_KINDS = 6;
constexpr int PIECE_KINDS = 5;

// Indexed [column][row]; row 0 is the top.
extern gc_root<Array<Array<int>>> board;
extern int pieceColumn;
// Row of the bottom tile; the middle and top tiles sit one and two rows higher
// and may lie above the well.
extern int pieceRow;
extern int pieceBottom;
extern int pieceMiddle;
extern int pieceTop;
// Cycles 0 to 6, one step per update; drives the fall, the blinking and the
// tile animation.
extern int tick;
extern int waitingForStart;
extern int enteringName;
extern String playerName;
// The character that the pad offers for the name's next place, shown after
// the name; 0 while it offers none (game/pad_name_entry.h).
extern int offeredNameChar;
extern int score;
// The score that a name entered now belongs to, once the game that ended is
// over for good: name entry may outlast it (a new game can start before
// Enter). Until then its well still settles on the title screen, earning
// points, and the score on screen is the one that counts.
extern int finishedScore;
// Not reset between games: the bonus counts triples across games.
extern int clearsSinceBonus;
extern int birdsClock;

// Gives the state above its program-start values.
void InitBoardGlobals();
// A new empty 7 by 14 well.
Array<Array<int>> NewWell();
// Draws the three kinds of the next piece, never all equal; leaves its place alone.
void NewPiece();
