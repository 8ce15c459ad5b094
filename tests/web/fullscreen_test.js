// F11 and Alt+Enter switch the page to full screen through the browser's
// Fullscreen API, the game at the largest whole scale in the middle of
// black, and back to its 240x480 canvas.
'use strict';

const assert = require('assert/strict');
const {test} = require('node:test');
const {DesktopTitle} = require('./support/desktop');
const {WaitForTitle} = require('./support/play');
const {WithScenario} = require('./support/scenario');
const {GAME_HEIGHT, GAME_WIDTH, REGIONS, ShowsPrompt} = require('./support/screens');

const SCREEN = [1920, 1080];
// Twice the game's size is the largest that fits, from (720, 60).
const SCALE = 2;
const AREA = {left: 720, top: 60, right: 720 + SCALE * GAME_WIDTH, bottom: 60 + SCALE * GAME_HEIGHT};
const BLACK = 0x000000;

const KEY_SETS = [
  {name: 'F11', keys: ['F11']},
  {name: 'Alt+Enter', keys: ['Alt', 'Enter']},
];

async function PressTogether(game, keys) {
  for (const key of keys) await game.page.keyboard.down(key);
  for (const key of [...keys].reverse()) await game.page.keyboard.up(key);
}

function CanvasBox(game) {
  return game.Evaluate(() => {
    const box = document.querySelector('canvas').getBoundingClientRect();
    return `${box.width}x${box.height}`;
  });
}

// Every screen pixel outside the game's area is black.
function BlackAround(shot) {
  const bands = [
    {left: 0, top: 0, right: shot.width, bottom: AREA.top},
    {left: 0, top: AREA.bottom, right: shot.width, bottom: shot.height},
    {left: 0, top: AREA.top, right: AREA.left, bottom: AREA.bottom},
    {left: AREA.right, top: AREA.top, right: shot.width, bottom: AREA.bottom},
  ];
  return bands.every((band) => shot.AllColourIn(band, BLACK));
}

// The game's area of a full-screen picture, still at its scale.
function GameArea(shot) {
  return shot.width === SCREEN[0] && shot.height === SCREEN[1] ? shot.Cropped(AREA) : null;
}

for (const {name, keys} of KEY_SETS) {
  test(`${name} shows the game at twice its size in the middle of a black screen, and back`, async () => {
    await WithScenario(async (scenario) => {
      const desktop = DesktopTitle(scenario.scratch.path);
      const game = await scenario.Play({windowSize: SCREEN});
      await WaitForTitle(game);

      await PressTogether(game, keys);
      await game.WaitInPage('full screen', () => document.fullscreenElement !== null);
      const screen = await game.WaitForFrame(
        'the title at twice its size in the middle of a black screen',
        (shot) => {
          const area = GameArea(shot);
          return area !== null && BlackAround(shot) && ShowsPrompt(area.ShrunkBy(SCALE));
        },
        10000,
        () => game.PageShot(),
      );
      assert.equal(GameArea(screen).FirstMixedBlock(SCALE), null, 'a game pixel (x,y) that is not one colour');
      const area = GameArea(screen).ShrunkBy(SCALE);
      for (const region of [{...REGIONS.whole, bottom: REGIONS.table.top}, {...REGIONS.whole, top: REGIONS.table.bottom}]) {
        assert.deepEqual(area.DifferencesIn(desktop, region).slice(0, 20), []);
      }

      await PressTogether(game, keys);
      await game.WaitInPage('the page out of full screen', () => document.fullscreenElement === null);
      assert.equal(await CanvasBox(game), `${GAME_WIDTH}x${GAME_HEIGHT}`);
      await WaitForTitle(game);
      assert.deepEqual(game.problems, []);
    });
  });
}
