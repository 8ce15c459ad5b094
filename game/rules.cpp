#include "game/rules.h"

#include "framework/input_device.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/pad.h"
#include "game/pad_name_entry.h"
#include "game/player_settings.h"
#include "game/score_table.h"

namespace {

// Each control is the key the player bound to its action and a fixed pad
// button.
struct Control {
    int action;
    int padButton;
};
constexpr Control MOVE_LEFT = {ACTION_LEFT, JOY_LEFT};
constexpr Control MOVE_RIGHT = {ACTION_RIGHT, JOY_RIGHT};
constexpr Control DROP = {ACTION_DROP, JOY_DOWN};
constexpr Control CYCLE = {ACTION_CYCLE, JOY_A};

constexpr int LAST_TICK = 6;
constexpr int BOTTOM_ROW = WELL_ROWS - 1;
constexpr int PLACED_COLUMN = 3;
constexpr int TRIPLE_POINTS = 100;
constexpr int BONUS_POINTS = 100;
constexpr int CLEARS_PER_BONUS = 10;

constexpr int EFFECT_CHANNEL = 1;
constexpr int EVENT_CHANNEL = 2;

// One line direction of ResolveBoard, walked over every row and over the
// columns from firstColumn to the right edge.
struct LinePass {
    int columnStep;
    int rowStep;
    int firstColumn;
};

// Pass order decides which line takes a tile that lies on two.
constexpr LinePass LINE_PASSES[] = {
    {1, 0, 0},   // horizontal
    {0, 1, 0},   // vertical
    {1, 1, 0},   // diagonal, down and right
    {-1, 1, 2},  // diagonal, down and left
};

int& Cell(int column, int row) { return board[column][row]; }

bool Held(Control control) { return IsKeyDown(BoundKey(control.action)) || PadHeld(control.padButton); }

bool Hit(Control control) { return KeyHitCount(BoundKey(control.action)) > 0 || PadHit(control.padButton); }

// A key pressed and released between two ticks is no longer down when the
// tick reads it; its hit still moves the piece once, so no tap is lost. A
// held key moves once per tick as before: it adds no hit while it stays down.
bool HeldOrTapped(Control control) { return Held(control) || Hit(control); }

// A game starts on the cycle key, or on A or Start of the pad unless those
// are typing a name.
bool StartPressed() {
    if (KeyHitCount(BoundKey(CYCLE.action)) > 0) return true;
    return !PadEntersName() && (PadHit(CYCLE.padButton) || PadHit(JOY_START));
}

// Only the bottom tile's row and the row below are tested, not the rows of
// the upper two tiles.
bool CanEnterColumn(int column) { return Cell(column, pieceRow) == 0 && Cell(column, pieceRow + 1) == 0; }

void MovePieceSideways() {
    if (HeldOrTapped(MOVE_LEFT) && pieceColumn > 0 && CanEnterColumn(pieceColumn - 1)) --pieceColumn;
    if (HeldOrTapped(MOVE_RIGHT) && pieceColumn < WELL_COLUMNS - 1 && CanEnterColumn(pieceColumn + 1))
        ++pieceColumn;
}

void PlayTick() {
    MovePieceSideways();
    if (Held(DROP)) tick = 0;
    if (Hit(CYCLE)) RotatePiece();
}

// Stores a landed tile; rows above the well are lost.
void StoreTile(int kind, int row) {
    if (row >= 0) Cell(pieceColumn, row) = kind;
}

void EndGame() {
    waitingForStart = 1;
    tick = 1;
    PlayEffect(gameOverSound, EFFECT_CHANNEL);
    playerName = String();
    offeredNameChar = 0;
    enteringName = 1;
}

void PlaceNextPiece() {
    pieceRow = 0;
    pieceColumn = PLACED_COLUMN;
    NewPiece();
    PlayEffect(spawnSound, EVENT_CHANNEL);
}

void LandPiece() {
    StoreTile(pieceBottom, pieceRow);
    StoreTile(pieceMiddle, pieceRow - 1);
    StoreTile(pieceTop, pieceRow - 2);
    if (pieceRow <= 1) EndGame();
    PlaceNextPiece();
}

// Visits the cells of rows 0 to rowEnd - 1, each row from firstColumn to the
// right edge, top row first: the order in which both the line passes and the
// gravity pass take them.
template <class Visit>
void ForEachCell(int firstColumn, int rowEnd, Visit visit) {
    for (int row = 0; row < rowEnd; ++row) {
        for (int column = firstColumn; column < WELL_COLUMNS; ++column) visit(column, row);
    }
}

// The test stops at the first neighbour that differs, so a line from the last
// column or row ends at the always-empty column 6 or row 13.
bool LineStartsAt(int column, int row, const LinePass& pass) {
    int kind = Cell(column, row);
    if (kind < 1 || kind > TILE_KINDS) return false;
    return Cell(column + pass.columnStep, row + pass.rowStep) == kind &&
           Cell(column + 2 * pass.columnStep, row + 2 * pass.rowStep) == kind;
}

void ClearLineAt(int column, int row, const LinePass& pass) {
    if (!LineStartsAt(column, row, pass)) return;
    Cell(column, row) = 0;
    Cell(column + pass.columnStep, row + pass.rowStep) = 0;
    Cell(column + 2 * pass.columnStep, row + 2 * pass.rowStep) = 0;
    score += TRIPLE_POINTS;
    ++clearsSinceBonus;
    PlayEffect(clearSound, EFFECT_CHANNEL);
}

// Each start cell is tested on the well as changed by the lines cleared before it.
void ClearLines(const LinePass& pass) {
    ForEachCell(pass.firstColumn, WELL_ROWS,
                [&pass](int column, int row) { ClearLineAt(column, row, pass); });
}

bool HasLine(const LinePass& pass) {
    bool found = false;
    ForEachCell(pass.firstColumn, WELL_ROWS,
                [&](int column, int row) { found = found || LineStartsAt(column, row, pass); });
    return found;
}

bool CanFall(int column, int row) { return Cell(column, row) != 0 && Cell(column, row + 1) == 0; }

// Rows are visited from the top, so a tile keeps falling within the pass once
// it moved, while a tile above a neighbour that falls later waits a frame.
void ApplyGravity() {
    ForEachCell(0, BOTTOM_ROW, [](int column, int row) {
        if (!CanFall(column, row)) return;
        Cell(column, row + 1) = Cell(column, row);
        Cell(column, row) = 0;
    });
}

bool AnyTileCanFall() {
    bool any = false;
    ForEachCell(0, BOTTOM_ROW, [&any](int column, int row) { any = any || CanFall(column, row); });
    return any;
}

void AwardBonus() {
    if (clearsSinceBonus < CLEARS_PER_BONUS) return;
    PlayEffect(bonusSound, EVENT_CHANNEL);
    score += BONUS_POINTS;
    clearsSinceBonus = 0;
}

}  // namespace

void UpdateTick() {
    tick = tick + 1 > LAST_TICK ? 0 : tick + 1;
    if (waitingForStart == 0) {
        PlayTick();
    } else if (StartPressed()) {
        StartNewGame();
    }
    if (enteringName == 1) NameEntryStep(WellSettled);
}

void RotatePiece() {
    int oldTop = pieceTop;
    pieceTop = pieceMiddle;
    pieceMiddle = pieceBottom;
    pieceBottom = oldTop;
    PlayEffect(rotateSound, EFFECT_CHANNEL);
}

void StartNewGame() {
    TakeEndedGameScore();
    waitingForStart = 0;
    pieceRow = 0;
    score = 0;
    board = NewWell();
}

void FallStep() {
    if (tick != 0 || waitingForStart != 0) return;
    ++pieceRow;
    if (pieceRow == BOTTOM_ROW || Cell(pieceColumn, pieceRow + 1) > 0) LandPiece();
}

void ResolveBoard() {
    for (const LinePass& pass : LINE_PASSES) ClearLines(pass);
    ApplyGravity();
    AwardBonus();
}

// A well without lines passes every line test unchanged, so no clear can
// happen; without falling tiles gravity moves nothing; and the bonus is only
// ever due after a clear, unless the count was already reached.
bool WellSettled() {
    for (const LinePass& pass : LINE_PASSES) {
        if (HasLine(pass)) return false;
    }
    return !AnyTileCanFall() && clearsSinceBonus < CLEARS_PER_BONUS;
}
