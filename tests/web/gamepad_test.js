// A pad with the standard mapping, supplied through navigator.getGamepads (a
// headless browser has none): A starts a game, the d-pad moves and drops.
'use strict';

const assert = require('assert/strict');
const {test} = require('node:test');
const {Sleep} = require('./support/game_page');
const {SupplyGamepad} = require('./support/page_scripts');
const {StartGame} = require('./support/play');
const {WithScenario} = require('./support/scenario');
const {Occupied, WELL_COLUMNS, WELL_ROWS} = require('./support/screens');

const BUTTON_A = 0;
const DPAD_DOWN = 13;
const DPAD_LEFT = 14;
const DPAD_RIGHT = 15;
const BOTTOM_ROW = WELL_ROWS - 1;

function SetButton(game, button, down) {
  return game.Evaluate((index, pressed) => window.vxTestPad.Set(index, pressed), button, down);
}

async function PressButton(game, button) {
  await SetButton(game, button, true);
  await Sleep(300);
  await SetButton(game, button, false);
}

// Holds the d-pad's direction with down until a tile lands in the column's bottom cell.
async function DropInto(game, emptyWell, direction, column) {
  await SetButton(game, direction, true);
  await SetButton(game, DPAD_DOWN, true);
  try {
    await game.WaitForFrame(`a tile landed in column ${column}`, (shot) =>
      Occupied(shot, emptyWell, column, BOTTOM_ROW),
    );
  } finally {
    await SetButton(game, direction, false);
    await SetButton(game, DPAD_DOWN, false);
  }
}

test("a pad's A starts a game and its d-pad moves the piece to either wall and drops it", async () => {
  await WithScenario(async (scenario) => {
    const game = await scenario.Play({beforeLoad: [SupplyGamepad]});
    const {emptyWell} = await StartGame(game, () => PressButton(game, BUTTON_A));
    await DropInto(game, emptyWell, DPAD_LEFT, 0);
    await DropInto(game, emptyWell, DPAD_RIGHT, WELL_COLUMNS - 1);
    assert.deepEqual(game.problems, []);
  });
});
