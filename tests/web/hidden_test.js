// A hidden tab suspends the game: nothing moves, no sound starts and the page
// costs next to no CPU while it is hidden. As after any focus loss, the game
// then waits, paused, for the player's resume key, and goes on from where it
// stopped.
'use strict';

const assert = require('assert/strict');
const {test} = require('node:test');
const {Sleep} = require('./support/game_page');
const {ControlVisibility, RecordAudio} = require('./support/page_scripts');
const {StartGame} = require('./support/play');
const {WithScenario} = require('./support/scenario');
const {LowestTileRow, PIECE_COLUMN} = require('./support/screens');

const HIDDEN_MS = 3000;
// A piece falls a row every 7 updates, 12 a second: in play the piece would
// fall 5 rows while hidden. A game that keeps its loop running while hidden
// (a busy wait) spends the whole time in script.
const MOST_SCRIPT_SECONDS_HIDDEN = 0.3;
// The paused screen and the countdown after the resume key are drawn where
// the piece's column runs below its row: only once the game runs again does
// the column show the piece as its lowest tile. The countdown takes a second.
const RESUME_TIMEOUT_MS = 5000;

async function ScriptSeconds(session) {
  const {metrics} = await session.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'ScriptDuration').value;
}

// Resumes the paused game; resolves to the row where the piece shows again,
// which is at most `atMost` unless it fell while the game was away.
async function ResumeAtRow(game, emptyWell, atMost) {
  await game.Press('Escape');
  const shot = await game.WaitForFrame(
    `the game going on with its piece at row ${atMost} or above`,
    (frame) => {
      const row = LowestTileRow(frame, emptyWell, PIECE_COLUMN);
      return row >= 0 && row <= atMost;
    },
    RESUME_TIMEOUT_MS,
  );
  return LowestTileRow(shot, emptyWell, PIECE_COLUMN);
}

async function WaitForPieceRow(game, emptyWell, atLeast) {
  const shot = await game.WaitForFrame(`the piece at row ${atLeast} or below`, (frame) => {
    return LowestTileRow(frame, emptyWell, PIECE_COLUMN) >= atLeast;
  });
  return LowestTileRow(shot, emptyWell, PIECE_COLUMN);
}

test('a hidden tab stops the game, its sounds and its script; the resume key takes the game on from where it was', async () => {
  await WithScenario(async (scenario) => {
    const game = await scenario.Play({beforeLoad: [ControlVisibility, RecordAudio]});
    const {emptyWell} = await StartGame(game);
    const session = await game.page.createCDPSession();
    await session.send('Performance.enable');
    const rowBefore = await WaitForPieceRow(game, emptyWell, 2);

    await game.Evaluate(() => window.vxTestHide(true));
    const startedBefore = await game.Evaluate(() => window.vxAudioRecord.started);
    const scriptBefore = await ScriptSeconds(session);
    await Sleep(HIDDEN_MS);
    const hiddenScript = (await ScriptSeconds(session)) - scriptBefore;
    const startedHidden = await game.Evaluate(() => window.vxAudioRecord.started);
    await game.Evaluate(() => window.vxTestHide(false));

    assert.ok(hiddenScript < MOST_SCRIPT_SECONDS_HIDDEN, `${hiddenScript} s of script in ${HIDDEN_MS} ms hidden`);
    assert.equal(startedHidden, startedBefore, 'sounds started while hidden');
    const rowAfter = await ResumeAtRow(game, emptyWell, rowBefore + 1);
    await WaitForPieceRow(game, emptyWell, rowAfter + 2);
    assert.deepEqual(game.problems, []);
  });
});

test("the browser's own hiding of a tab for another one suspends the game and gives it back", async () => {
  await WithScenario(async (scenario) => {
    const browser = await scenario.Launch();
    const game = await scenario.OpenGame(browser);
    const {emptyWell} = await StartGame(game);
    const rowBefore = await WaitForPieceRow(game, emptyWell, 2);

    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await game.Evaluate(() => document.visibilityState), 'hidden');
    await Sleep(HIDDEN_MS);
    await game.page.bringToFront();
    const rowAfter = await ResumeAtRow(game, emptyWell, rowBefore + 1);
    await WaitForPieceRow(game, emptyWell, rowAfter + 2);
    assert.deepEqual(game.problems, []);
  });
});
