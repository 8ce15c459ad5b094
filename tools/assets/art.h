// The game's pictures, each painted from code alone: no input files, no
// randomness other than fixed-seed sequences, so every run gives the same
// pixels.
#pragma once

#include "tools/assets/canvas.h"

// 12 tile frames of 32 x 32 in one row: the first look of kinds 1 to 6, then
// their second look.
Canvas MakeTileSheet();

// The first look of tile kind 1 to 6 at (x, y) of a tile `size` pixels wide,
// for pictures other than the sheet.
Colour TileColour(int kind, float size, float x, float y);

// The program's icon, size x size pixels: four of the game's tiles on the
// well's dark ground, framed in the colours of its grid lines.
Canvas MakeIcon(int size);

// 7 bird frames of 8 x 8 in one row, the wings beating from up to down.
Canvas MakeBirdSheet();

// The 192 x 416 backdrop of the well.
Canvas MakeBackground();

// The game font: one row of 92 borderless cells, characters 32 to 123.
Canvas MakeGameFont();

// The default font: one row of 96 cells with a 1-pixel clear border,
// characters 32 to 127.
Canvas MakeDefaultFont();
