// Where the game draws what, in the game's own 240x480 pixels (the window's
// at scale 1), and what a frame shows there. Everything is drawn 20 pixels
// right of and 8 below the window's origin; the well's cells are 32 pixels.
'use strict';

const GAME_WIDTH = 240;
const GAME_HEIGHT = 480;
const ORIGIN_X = 20;
const ORIGIN_Y = 8;
const TILE = 32;
const WELL_COLUMNS = 6;
const WELL_ROWS = 13;
// Where a new piece enters the well.
const PIECE_COLUMN = 3;

function Band(top, bottom) {
  return {left: 0, top, right: GAME_WIDTH, bottom};
}

const REGIONS = {
  whole: Band(0, GAME_HEIGHT),
  // "IVIorblin", drawn only on the title screen, over the well's top row; no
  // bird ever crosses it.
  titleText: Band(24, 40),
  // The ten entries of the table, in a new random colour every frame.
  table: Band(108, 328),
  tableFirstEntry: Band(108, 128),
  // "PRESS SPACE TO START", shown on every other look of the tiles.
  prompt: Band(328, 360),
  // The score's number under the well.
  scoreNumber: Band(452, 470),
};

// The title's name and the prompt are white.
const TEXT_COLOUR = 0xffffff;

// The cell's pixels inside the grid's lines.
function CellRegion(column, row) {
  const left = ORIGIN_X + TILE * column;
  const top = ORIGIN_Y + TILE * row;
  return {left: left + 1, top: top + 1, right: left + TILE, bottom: top + TILE};
}

function ShowsPrompt(shot) {
  return shot.ShowsColourIn(REGIONS.prompt, TEXT_COLOUR);
}

// Whether the frame is the title screen (also after a game over, while the
// name is typed): title is any earlier frame of it. The title's white text is
// drawn over the well, so only its own pixels tell, whatever the tiles below.
function IsTitle(shot, title) {
  let letters = 0;
  let shown = 0;
  title.ForEachIn(REGIONS.titleText, (x, y) => {
    if (title.At(x, y) !== TEXT_COLOUR) return;
    ++letters;
    if (shot.At(x, y) === TEXT_COLOUR) ++shown;
  });
  return letters > 0 && shown === letters;
}

// The region's pixels that differ from the same frame without text (an empty
// well in play), as one string of 0 and 1: the shape of the text whatever
// its colour.
function InkIn(shot, background, region) {
  let ink = '';
  shot.ForEachIn(region, (x, y) => {
    ink += shot.At(x, y) === background.At(x, y) ? '0' : '1';
  });
  return ink;
}

function Occupied(shot, emptyWell, column, row) {
  return !shot.SameIn(emptyWell, CellRegion(column, row));
}

// The lowest row of the column that holds a tile, or -1.
function LowestTileRow(shot, emptyWell, column) {
  for (let row = WELL_ROWS - 1; row >= 0; --row) {
    if (Occupied(shot, emptyWell, column, row)) return row;
  }
  return -1;
}

module.exports = {
  GAME_WIDTH,
  GAME_HEIGHT,
  WELL_COLUMNS,
  WELL_ROWS,
  PIECE_COLUMN,
  REGIONS,
  CellRegion,
  ShowsPrompt,
  IsTitle,
  InkIn,
  Occupied,
  LowestTileRow,
};
