// The browser draws the title screen with the desktop's pixels, also at a
// device pixel ratio of 2, where every pixel becomes a sharp 2x2 block.
'use strict';

const assert = require('assert/strict');
const {test} = require('node:test');
const {DesktopTitle} = require('./support/desktop');
const {WithScenario} = require('./support/scenario');
const {GAME_HEIGHT, GAME_WIDTH, REGIONS, ShowsPrompt} = require('./support/screens');
const {WaitForTitle} = require('./support/play');

// The table is drawn in a new random colour every frame, so the frames of
// two programs never agree there; everything else is deterministic before
// the birds first fly.
const COMPARED_REGIONS = [
  {left: 0, top: 0, right: GAME_WIDTH, bottom: REGIONS.table.top},
  {left: 0, top: REGIONS.table.bottom, right: GAME_WIDTH, bottom: GAME_HEIGHT},
];

function ExpectDesktopPixels(shot, desktop) {
  const differences = COMPARED_REGIONS.flatMap((region) => shot.DifferencesIn(desktop, region));
  assert.deepEqual(differences.slice(0, 20), [], `${differences.length} pixels differ from the desktop's`);
}

test("the title screen has the desktop's pixels", async () => {
  await WithScenario(async (scenario) => {
    const desktop = DesktopTitle(scenario.scratch.path);
    const game = await scenario.Play();
    const shot = await WaitForTitle(game);
    assert.equal(`${shot.width}x${shot.height}`, `${GAME_WIDTH}x${GAME_HEIGHT}`);
    ExpectDesktopPixels(shot, desktop);
  });
});

test('at a device pixel ratio of 2 the canvas has 480x960 pixels, each game pixel a 2x2 block', async () => {
  await WithScenario(async (scenario) => {
    const desktop = DesktopTitle(scenario.scratch.path);
    const game = await scenario.Play({viewport: {width: 800, height: 600, deviceScaleFactor: 2}});
    const canvas = await game.Evaluate(() => {
      const element = document.querySelector('canvas');
      const box = element.getBoundingClientRect();
      return {pixels: `${element.width}x${element.height}`, css: `${box.width}x${box.height}`};
    });
    assert.deepEqual(canvas, {pixels: '480x960', css: '240x480'});
    const shot = await game.WaitForFrame('the title with its prompt at twice the size', (frame) => {
      return frame.width === 480 && ShowsPrompt(frame.ShrunkBy(2));
    });
    assert.equal(shot.FirstMixedBlock(2), null, 'a game pixel (x,y) that is not one colour at twice the size');
    ExpectDesktopPixels(shot.ShrunkBy(2), desktop);
  });
});
