// The browser build reads every Ogg file of the fuzz corpus as the desktop
// does: the same length, channels and rate for a valid file, null for one
// it refuses, and never hangs the page. The program's module offers the Ogg
// reader to the page for this: Module.vxDescribeOggFile(bytes) answers
// "LENGTH CHANNELS HERTZ" or "null".
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const {DesktopSoundFiles, Required} = require('./support/desktop');
const {WaitForTitle} = require('./support/play');
const {WithScenario} = require('./support/scenario');

const FILE_TIMEOUT_MS = 10000;

// Has the program's Ogg reader read the bytes in the page.
function DescribeInPage(game, name, bytes) {
  const described = game.Evaluate((content) => Module.vxDescribeOggFile(new Uint8Array(content)), [...bytes]);
  const hang = new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error(`${name} took over ${FILE_TIMEOUT_MS} ms`)), FILE_TIMEOUT_MS).unref();
  });
  return Promise.race([described, hang]);
}

test('every Ogg file of the fuzz corpus reads as on the desktop, without hanging the page', async () => {
  const corpus = Required('VX_OGG_CORPUS');
  const desktop = DesktopSoundFiles(corpus);
  assert.ok(Object.values(desktop).includes('null'), 'the corpus has no file the desktop refuses');
  await WithScenario(async (scenario) => {
    const game = await scenario.Play();
    await WaitForTitle(game);
    const browser = {};
    for (const name of Object.keys(desktop)) {
      browser[name] = await DescribeInPage(game, name, fs.readFileSync(path.join(corpus, name)));
    }
    assert.deepEqual(browser, desktop);
    await WaitForTitle(game);
    assert.deepEqual(game.problems, []);
  });
});
