#include "game/screens.h"

#include "framework/app.h"
#include "game/assets.h"
#include "game/board.h"
#include "game/pad_name_entry.h"
#include "game/pause.h"
#include "game/rules.h"
#include "game/score_table.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "graphics/image.h"

namespace {

constexpr int UPDATE_HZ = 12;
// Everything is drawn this far right and down of the window's origin.
constexpr float ORIGIN_X = 20;
constexpr float ORIGIN_Y = 8;
constexpr int WELL_WIDTH = WELL_COLUMNS * TILE_SIZE;
constexpr int WELL_HEIGHT = WELL_ROWS * TILE_SIZE;
// The second look of a tile shows from this tick on; labels blink with it.
constexpr int SECOND_LOOK_TICK = 4;
constexpr int SECOND_LOOK_FRAMES = TILE_KINDS;

// The birds cross the background in the second half of each period.
constexpr int BIRDS_HIDDEN_MS = 6000;
constexpr int BIRDS_LAST_VISIBLE_MS = 11999;
constexpr int BIRDS_PERIOD_MS = 12000;

struct Offset {
    int x;
    int y;
};

constexpr Offset BIRD_OFFSETS[] = {
    {128, 32}, {136, 32}, {136, 40}, {120, 40}, {160, 32}, {168, 32}, {168, 40}, {152, 40},
};

bool SecondLook() { return tick >= SECOND_LOOK_TICK; }

// A missing image draws nothing, as a missing sound plays nothing.
void DrawImageIfLoaded(c_Image* image, float x, float y, int frame) {
    if (image) DrawImage(image, x, y, frame);
}

void DrawTextAt(const String& text, int x, int y) { DrawText(text, x, y, 0, 0); }

void DrawBirds() {
    if (birdsClock + BIRDS_HIDDEN_MS < ElapsedMs() && birdsClock + BIRDS_LAST_VISIBLE_MS >= ElapsedMs()) {
        for (const Offset& bird : BIRD_OFFSETS) DrawImageIfLoaded(birdSheet, 2 * tick + bird.x, bird.y, tick);
    }
    if (birdsClock + BIRDS_PERIOD_MS < ElapsedMs()) birdsClock = ElapsedMs();
}

// Horizontal lines shade from magenta at the top to light blue at the
// bottom; the vertical lines take the last shade. Each line is a rectangle
// one unit wide: the ends of a line drawn as a line sit on pixel centres,
// where GLs differ (and Mesa with the position) on whether they are drawn,
// while a rectangle's pixels are the same on every GL and at every scale.
void DrawGrid() {
    for (int i = 0; i <= WELL_ROWS; ++i) {
        SetColor(255 - 16 * i, 16 * i, 255);
        DrawRect(0, TILE_SIZE * i, WELL_WIDTH, 1);
    }
    for (int j = 0; j <= WELL_COLUMNS; ++j) DrawRect(TILE_SIZE * j, 0, 1, WELL_HEIGHT);
}

void DrawBoard() {
    for (int row = 0; row < WELL_ROWS; ++row) {
        for (int column = 0; column < WELL_COLUMNS; ++column) DrawTile(board[column][row], column, row);
    }
}

void DrawPiece() {
    DrawTile(pieceBottom, pieceColumn, pieceRow);
    DrawTile(pieceMiddle, pieceColumn, pieceRow - 1);
    DrawTile(pieceTop, pieceColumn, pieceRow - 2);
}

// During name entry the label blinks, showing the name typed so far.
void DrawScore() {
    if (enteringName == 0 || SecondLook()) DrawTextAt(String(U"score ") + NameOnScreen(), 4, 424);
    DrawTextAt(String::FromInt(score), 4, 444);
}

// Entries 1 to 9 get a leading zero so that the colons line up with entry 10.
String TableLine(int entry) {
    String number = String::FromInt(entry);
    if (entry < TABLE_ENTRIES) number = String(U"0") + number;
    return number + String(U":") + scoreNames[entry] + String(U" ") + String::FromInt(scoreValues[entry]);
}

// A new colour every title frame; the three draws advance the same sequence
// as the pieces, in the order blue, green, red.
void SetRandomColor() {
    float blue = Random();
    float green = Random();
    float red = Random();
    SetColor(255 * red, 255 * green, 255 * blue);
}

void DrawTitle() {
    DrawTextAt(String(U"IVIorblin"), 14, 16);
    DrawTextAt(String(U"  Tessels"), 12, 32);
    SetRandomColor();
    for (int entry = 1; entry <= TABLE_ENTRIES; ++entry)
        DrawTextAt(TableLine(entry), 0, 100 + 20 * (entry - 1));
    SetColor(255, 255, 255);
    if (!SecondLook()) return;
    DrawTextAt(String(U"PRESS SPACE"), -2, 320);
    DrawTextAt(String(U" TO START"), -2, 336);
}

}  // namespace

void CreateGame() {
    SetUpdateHz(UPDATE_HZ);
    NewPiece();
    LoadAssets();
    SetFont(gameFont);
    FillScoreTable();
}

void RenderFrame() {
    Transform(1, 0, 0, 1, ORIGIN_X, ORIGIN_Y);
    bool frozen = GameFrozen();
    if (!frozen) {
        ResolveBoard();
        SaveEntryWhenFinal(WellSettled);
    }
    Clear(0, 0, 0);
    DrawImageIfLoaded(backImage, 0, 0, 0);
    if (!frozen) DrawBirds();
    DrawGrid();
    SetColor(255, 255, 255);
    if (!WellHidden()) {
        DrawBoard();
        if (!frozen) FallStep();
        DrawPiece();
    }
    DrawScore();
    if (waitingForStart == 1) DrawTitle();
    DrawPause();
}

void DrawTile(int kind, int column, int row) {
    if (kind < 1 || kind > TILE_KINDS) return;
    int frame = SecondLook() ? kind - 1 + SECOND_LOOK_FRAMES : kind - 1;
    DrawImageIfLoaded(tileSheet, TILE_SIZE * column, TILE_SIZE * row, frame);
}
