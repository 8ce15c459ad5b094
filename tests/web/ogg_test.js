// The browser build reads every Ogg file of the fuzz corpus as the desktop
// does: the same length, channels and rate for a valid file, null for a
// crafted one, and never hangs the page. The page's module exports the
// loader's probe for this: vx_describe_sound_file(path) answers
// "LENGTH CHANNELS HERTZ" or "null" for a file of its virtual file system.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const {DesktopSoundFiles, Required} = require('./support/desktop');
const {WaitForTitle} = require('./support/play');
const {WithScenario} = require('./support/scenario');

const FILE_TIMEOUT_MS = 10000;

// Writes the bytes into the page's virtual file system and has its loader read them.
function DescribeInPage(game, name, bytes) {
  const described = game.Evaluate(
    (file, content) => {
      const target = `/vx-corpus-${file}`;
      Module.FS.writeFile(target, new Uint8Array(content));
      return Module.ccall('vx_describe_sound_file', 'string', ['string'], [target]);
    },
    name,
    [...bytes],
  );
  const hang = new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error(`${name} took over ${FILE_TIMEOUT_MS} ms`)), FILE_TIMEOUT_MS).unref();
  });
  return Promise.race([described, hang]);
}

test("every Ogg file of the fuzz corpus reads as on the desktop, crafted ones as null", async () => {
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
