/*
 * Defines the game's shared state, its reset to start values, and the makers of a new well and a
 * new piece.
 */
#include "game/board.h"

#include "framework/app.h"

gc_root<Array<Array<int>>> board;
int pieceColumn = 3;
int pieceRow = -1;
int pieceBottom = 1;
int pieceMiddle = 1;
int pieceTop = 1;
int tick = 0;
int waitingForStart = 1;
int enteringName = 0;
String playerName;
int offeredNameChar = 0;
int score = 0;
int finishedScore = 0;
int clearsSinceBonus = 0;
int birdsClock = 0;

namespace {

// The result is Random() scaled by 5, plus 1, truncated. For example, a draw of 0.5 gives int(3.5)
// = 3.
int RandomKind() { return static_cast<int>(Random() * PIECE_KINDS + 1); }

}  // namespace

void InitBoardGlobals() {
    board = NewWell();
    pieceColumn = 3;
    pieceRow = -1;
    pieceBottom = pieceMiddle = pieceTop = 1;
    tick = 0;
    waitingForStart = 1;
    enteringName = 0;
    playerName = String();
    offeredNameChar = 0;
    score = 0;
    finishedScore = 0;
    clearsSinceBonus = 0;
    birdsClock = 0;
}

// The extra column and row give the 7 by 14 well whose edge cells are never written.
Array<Array<int>> NewWell() { return c_Array2D::Create(WELL_COLUMNS + 1, WELL_ROWS + 1); }

void NewPiece() {
    do {
        // Three separate statements: the draws must happen bottom, middle, top.
        pieceBottom = RandomKind();
        pieceMiddle = RandomKind();
        pieceTop = RandomKind();
    } while (pieceBottom == pieceMiddle && pieceMiddle == pieceTop);
}
