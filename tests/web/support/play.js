// Playing the game through its page with real key events, watching the
// canvas for where the game is.
'use strict';

const {Sleep} = require('./game_page');
const {IsTitle, REGIONS, ShowsPrompt} = require('./screens');

const GAME_OVER_TIMEOUT_MS = 240000;
// Held with the down arrow, each arrow stacks the pieces against its wall
// and then beside the stack, so the well fills evenly from both sides.
const PLAY_PHASES = [
  {keys: ['ArrowLeft'], ms: 3000},
  {keys: [], ms: 1000},
  {keys: ['ArrowRight'], ms: 3000},
  {keys: [], ms: 1000},
];

// Waits for the title screen with its prompt; resolves to that frame.
function WaitForTitle(game, timeoutMs) {
  return game.WaitForFrame('the title screen with its prompt', ShowsPrompt, timeoutMs);
}

// Starts a game from the title with the key (or with start(), for a pad);
// resolves to the title's frame and the first frame of play (an empty well).
async function StartGame(game, start = () => game.Press('Space')) {
  const title = await WaitForTitle(game);
  await start();
  const emptyWell = await game.WaitForFrame('a game in play', (shot) => !IsTitle(shot, title));
  return {title, emptyWell};
}

// Drops pieces with the down arrow held, left and right in turns, until the
// game is over; resolves to the frame that shows the title again.
async function PlayToGameOver(game, title) {
  const deadline = Date.now() + GAME_OVER_TIMEOUT_MS;
  await game.page.keyboard.down('ArrowDown');
  try {
    for (let phase = 0; Date.now() < deadline; phase = (phase + 1) % PLAY_PHASES.length) {
      const over = await HoldWhilePlaying(game, title, PLAY_PHASES[phase]);
      if (over) return over;
    }
  } finally {
    await game.page.keyboard.up('ArrowDown');
  }
  throw new Error(`the game was not over within ${GAME_OVER_TIMEOUT_MS} ms`);
}

// Holds the phase's keys for its time; resolves to the title's frame if the
// game ended meanwhile, to null otherwise.
async function HoldWhilePlaying(game, title, {keys, ms}) {
  for (const key of keys) await game.page.keyboard.down(key);
  try {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const shot = await game.Shot();
      if (IsTitle(shot, title)) return shot;
      await Sleep(100);
    }
    return null;
  } finally {
    for (const key of keys) await game.page.keyboard.up(key);
  }
}

// Whether the frame's score differs from the 0 that the first frame of play showed.
function ScoredPoints(shot, emptyWell) {
  return !shot.SameIn(emptyWell, REGIONS.scoreNumber);
}

module.exports = {WaitForTitle, StartGame, PlayToGameOver, ScoredPoints};
