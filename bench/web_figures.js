// The browser build's figures, in one run on this machine: bytes sent
// gzipped, navigation to the first drawn frame on a fresh profile, the
// page's script time per frame and the update rate. Headless Chromium with
// software WebGL, the build served on 127.0.0.1, real time.
// Usage: node bench/web_figures.js WEB_BUILD_DIR (bench/web.sh sets NODE_PATH)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {LaunchBrowser, ScratchDirectory} = require('../tests/web/support/browser');
const {GamePage, ServeDirectory, Sleep} = require('../tests/web/support/game_page');
const {StartGame, WaitForTitle} = require('../tests/web/support/play');

const FIRST_FRAME_ROUNDS = 7;
const SCRIPT_WINDOW_MS = 10000;
const UPDATE_WINDOW_MS = 14000;
// The prompt shows on ticks 4 to 6 of every 7.
const TICKS_PER_BLINK = 7;

// Notes the time of the page's first WebGL draw and counts the frames the
// game draws (each starts by clearing the canvas). While samplePrompt is set,
// it also notes, for every frame the game hands to the browser (it waits on
// a timer then), whether the frame shows the title's prompt: window
// vxFrameRecord.prompt holds [time, shown] pairs.
function RecordFrames() {
  const record = {firstDrawMs: null, frames: 0, samplePrompt: false, prompt: []};
  window.vxFrameRecord = record;
  let drawn = null;
  for (const context of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = context.prototype[name];
      context.prototype[name] = function (...args) {
        if (record.firstDrawMs === null) record.firstDrawMs = performance.now();
        drawn = this;
        return draw.apply(this, args);
      };
    }
    const clear = context.prototype.clear;
    context.prototype.clear = function (...args) {
      ++record.frames;
      return clear.apply(this, args);
    };
  }
  // The prompt's band, rows 328 to 360 from the top of the 480-row canvas.
  const band = {x: 0, y: 480 - 360, width: 240, height: 32};
  const pixels = new Uint8Array(band.width * band.height * 4);
  const white = () => {
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] === 255 && pixels[i + 1] === 255 && pixels[i + 2] === 255) return true;
    }
    return false;
  };
  const setTimer = window.setTimeout;
  window.setTimeout = function (...args) {
    if (record.samplePrompt && drawn) {
      drawn.readPixels(band.x, band.y, band.width, band.height, drawn.RGBA, drawn.UNSIGNED_BYTE, pixels);
      record.prompt.push([performance.now(), white()]);
    }
    drawn = null;
    return setTimer.apply(this, args);
  };
}

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function TransferSizes(directory) {
  const sizes = {};
  for (const name of fs.readdirSync(directory)) {
    if (!/\.(js|wasm|data|html)$/.test(name)) continue;
    const bytes = fs.readFileSync(path.join(directory, name));
    sizes[name] = {raw: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
  }
  return sizes;
}

// Navigation start to the first draw call, in a new browser on a fresh profile.
async function FirstFrameMs(scratch, url, round) {
  const browser = await LaunchBrowser(scratch, `fresh-${round}`);
  try {
    const game = await GamePage.Open(browser, url, {beforeLoad: [RecordFrames]});
    const firstDraw = await game.WaitInPage('a drawn frame', () => window.vxFrameRecord.firstDrawMs);
    const timings = await game.Evaluate(() => {
      const resources = {};
      for (const entry of performance.getEntriesByType('resource')) {
        resources[entry.name.split('/').pop()] = Math.round(entry.responseEnd);
      }
      return resources;
    });
    return {firstDraw, timings};
  } finally {
    await browser.close();
  }
}

async function ScriptMsPerFrame(game) {
  const session = await game.page.createCDPSession();
  await session.send('Performance.enable');
  const script = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
  const frames = () => game.Evaluate(() => window.vxFrameRecord.frames);
  const [scriptBefore, framesBefore] = [await script(), await frames()];
  await Sleep(SCRIPT_WINDOW_MS);
  const [scriptAfter, framesAfter] = [await script(), await frames()];
  const frameCount = framesAfter - framesBefore;
  return {
    msPerFrame: ((scriptAfter - scriptBefore) * 1000) / frameCount,
    framesPerSecond: (frameCount * 1000) / SCRIPT_WINDOW_MS,
  };
}

// Updates a second, from the prompt's blinks on the title: each time it
// appears, 7 updates have passed.
async function UpdatesPerSecond(game) {
  await game.Evaluate(() => {
    window.vxFrameRecord.samplePrompt = true;
  });
  await Sleep(UPDATE_WINDOW_MS);
  const samples = await game.Evaluate(() => {
    window.vxFrameRecord.samplePrompt = false;
    return window.vxFrameRecord.prompt;
  });
  const appearances = samples.filter(([, shown], i) => shown && i > 0 && !samples[i - 1][1]).map(([at]) => at);
  const blinks = appearances.length - 1;
  return (blinks * TICKS_PER_BLINK * 1000) / (appearances[blinks] - appearances[0]);
}

async function Measure(directory) {
  const scratch = new ScratchDirectory();
  const server = await ServeDirectory(directory);
  try {
    const sizes = TransferSizes(directory);
    const rounds = [];
    for (let round = 0; round < FIRST_FRAME_ROUNDS; ++round) rounds.push(await FirstFrameMs(scratch, server.url, round));
    const browser = await LaunchBrowser(scratch, 'steady');
    const game = await GamePage.Open(browser, server.url, {beforeLoad: [RecordFrames]});
    await WaitForTitle(game);
    const title = await ScriptMsPerFrame(game);
    const updates = await UpdatesPerSecond(game);
    await StartGame(game);
    const play = await ScriptMsPerFrame(game);
    await browser.close();
    return {sizes, rounds, title, play, updates, problems: game.problems};
  } finally {
    await server.close();
    scratch.Remove();
  }
}

function Report({sizes, rounds, title, play, updates, problems}) {
  const kb = (bytes) => (bytes / 1024).toFixed(1);
  let total = 0;
  for (const [name, {raw, gzip}] of Object.entries(sizes)) {
    console.log(`${name}: ${kb(raw)} KiB, gzipped ${kb(gzip)} KiB`);
    if (!name.endsWith('.html')) total += gzip;
  }
  const firstDraws = rounds.map((round) => round.firstDraw);
  console.log(`transfer, gzipped .wasm + .js + .data: ${kb(total)} KiB (aim <= 400 KB)`);
  console.log(`navigation to first drawn frame, fresh profile, median of ${rounds.length}: ` +
    `${Median(firstDraws).toFixed(0)} ms (all: ${firstDraws.map((ms) => ms.toFixed(0)).join(' ')}; aim <= 1500)`);
  console.log(`resources loaded by (ms after navigation), first round: ${JSON.stringify(rounds[0].timings)}`);
  for (const [name, figures] of [['title', title], ['play', play]]) {
    console.log(`script per frame, ${name}: ${figures.msPerFrame.toFixed(2)} ms at ` +
      `${figures.framesPerSecond.toFixed(1)} frames/s (aim <= 2 ms)`);
  }
  console.log(`updates per second (title prompt's blinks over ${UPDATE_WINDOW_MS / 1000} s): ${updates.toFixed(2)} (aim 12)`);
  if (problems.length) console.log(`page problems: ${problems.join('; ')}`);
}

if (process.argv.length !== 3) {
  console.error('usage: node bench/web_figures.js WEB_BUILD_DIR');
  process.exit(2);
}
Measure(path.resolve(process.argv[2])).then(Report, (error) => {
  console.error(error);
  process.exit(1);
});
