// Debian's own Chromium, headless with software WebGL, one fresh profile per
// scenario in a scratch directory that goes with the scenario. Reusing a
// profile directory is a browser restart: its IndexedDB is still there.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = '/usr/bin/chromium';
// The machine has no network: without the last five, Chromium keeps trying
// its own services and floods the log with refused connections.
const CHROMIUM_FLAGS = [
  '--headless=new',
  '--no-sandbox',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

// A directory of the scenario's own for profiles and Chromium's temporary
// files; Remove() deletes it with everything in it.
class ScratchDirectory {
  constructor() {
    this.path = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), 'vx-web-'));
  }

  // A subdirectory, made when missing; the same name gives the same directory.
  Sub(name) {
    const sub = path.join(this.path, name);
    fs.mkdirSync(sub, {recursive: true});
    return sub;
  }

  Remove() {
    fs.rmSync(this.path, {recursive: true, force: true});
  }
}

// Starts Chromium on the profile directory. windowSize [width, height] sets
// the window, and with it the screen that full screen fills; a page then
// takes the window's size instead of puppeteer's fixed 800x600 viewport.
async function LaunchBrowser(scratch, profile, {windowSize} = {}) {
  const args = [...CHROMIUM_FLAGS];
  if (windowSize) args.push(`--window-size=${windowSize.join(',')}`, `--screen-info={${windowSize.join('x')}}`);
  const home = scratch.Sub('home');
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: scratch.Sub(profile),
    args,
    defaultViewport: windowSize ? null : {width: 800, height: 600},
    // Whatever Chromium writes outside the profile stays in the scratch directory.
    env: {...process.env, HOME: home, TMPDIR: home, XDG_CONFIG_HOME: home, XDG_CACHE_HOME: home},
  });
}

module.exports = {ScratchDirectory, LaunchBrowser};
