// The application's Create and Render hooks: loading the assets, and drawing
// one frame of the well, the piece, the score and, while waiting for a start,
// the title with the score table.
#pragma once

// Sets the update rate, prepares the first piece, loads the assets, selects
// the game's font and fills the score table.
void CreateGame();
// One frame: settles the well, draws it, lets the piece fall a row when due,
// then draws the piece and the texts. A paused game's frame changes nothing
// and hides the well. Runs inside the render pass.
void RenderFrame();
// Draws a tile of kind 1 to 6 in the animation look of the current tick; any
// other kind draws nothing.
void DrawTile(int kind, int column, int row);
