// A whole game in the browser with real key events, to game over; the name
// typed after it saves the score in the browser's storage, and the table
// shows it after a reload and after a restart of the browser on the same
// profile. The page reports no error on its console all the while.
'use strict';

const assert = require('assert/strict');
const {test} = require('node:test');
const {Sleep} = require('./support/game_page');
const {StoredFiles} = require('./support/page_scripts');
const {PlayToGameOver, ScoredPoints, StartGame, WaitForTitle} = require('./support/play');
const {WithScenario} = require('./support/scenario');
const {InkIn, REGIONS} = require('./support/screens');

const NAME = 'abc';
const SAVE_TIMEOUT_MS = 5000;
const NAME_ATTEMPTS = 3;
// Longer than an update (1/12 s).
const KEY_GAP_MS = 250;
const GAMES = 3;

// Plays games until one ends with points (a game can end without a cleared
// line); resolves to the first frame of play, whose well is empty.
async function PlayAScoringGame(game) {
  for (let round = 0; round < GAMES; ++round) {
    const {title, emptyWell} = await StartGame(game);
    const over = await PlayToGameOver(game, title);
    if (ScoredPoints(over, emptyWell)) return emptyWell;
  }
  throw new Error(`none of ${GAMES} games scored a point`);
}

// The shape of the table's first entry on a newly loaded title screen.
async function FirstEntryInk(game, emptyWell) {
  return InkIn(await WaitForTitle(game), emptyWell, REGIONS.tableFirstEntry);
}

// The names file that the page's storage holds, or null.
async function SavedNames(game) {
  const files = await game.Evaluate(StoredFiles);
  const key = Object.keys(files).find((name) => name.endsWith('/score_names.dat'));
  return key ? files[key] : null;
}

// Whether the names file in the page's storage starts with the name, polled
// for a while: the entry waits for the well to settle, and the storage is
// written asynchronously.
async function NameSaved(game, name) {
  const deadline = Date.now() + SAVE_TIMEOUT_MS;
  while (Date.now() < deadline) {
    if (((await SavedNames(game)) || '').startsWith(name)) return true;
    await Sleep(200);
  }
  return false;
}

// Types the name and Enter, a key per update: the game takes one character
// per update and drops the others of that update. A busy machine can still
// run two updates in one frame, so a name that did not arrive whole is
// erased and typed again.
async function EnterName(game, name) {
  for (let attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    for (let i = 0; i < name.length; ++i) await game.Press('Backspace', {delay: KEY_GAP_MS});
    await game.page.keyboard.type(name, {delay: KEY_GAP_MS});
    await game.Press('Enter');
    if (await NameSaved(game, name)) return;
  }
  throw new Error(`"${name}" was never saved; stored: ${JSON.stringify(await game.Evaluate(StoredFiles))}`);
}

test('a scored game saved under a name stays on the table after a reload and a browser restart', async () => {
  await WithScenario(async (scenario) => {
    const browser = await scenario.Launch('player');
    const game = await scenario.OpenGame(browser);
    await WaitForTitle(game);
    const emptyWell = await PlayAScoringGame(game);
    await EnterName(game, NAME);
    assert.deepEqual(game.problems, []);

    await game.Reload();
    const reloaded = await FirstEntryInk(game, emptyWell);
    assert.match(await SavedNames(game), new RegExp(`^${NAME}`));

    const fresh = await scenario.Play();
    const notices = game.consoleLines.filter((line) => /not (read|saved)/i.test(line));
    assert.notEqual(await FirstEntryInk(fresh, emptyWell), reloaded, `the reloaded table looks empty; ${notices}`);

    await scenario.CloseBrowser(browser);
    const restarted = await scenario.OpenGame(await scenario.Launch('player'));
    assert.equal(await FirstEntryInk(restarted, emptyWell), reloaded);
    assert.deepEqual([...game.problems, ...restarted.problems], []);
  });
});
