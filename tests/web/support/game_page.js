// The game's page in a browser tab: loading it, its canvas as pictures, keys,
// and what the page said on its console. Waits poll the canvas in real time
// until a frame shows what they wait for; nothing sleeps for a frame to come.
'use strict';

const {DecodePng} = require('./picture');
const {ServeDirectory} = require('./server');

const POLL_MS = 50;
const LOAD_TIMEOUT_MS = 30000;

function Sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The directory that make web builds, given by the test's environment.
function WebBuildDirectory() {
  const directory = process.env.VX_WEB_DIR;
  if (!directory) throw new Error('VX_WEB_DIR must name the web build directory');
  return directory;
}

class GamePage {
  // Opens url in a new tab of the browser. Each of beforeLoad's functions
  // runs in the page before any of the page's own scripts, on every load.
  static async Open(browser, url, {viewport, beforeLoad = []} = {}) {
    const page = await browser.newPage();
    if (viewport) await page.setViewport(viewport);
    for (const script of beforeLoad) await page.evaluateOnNewDocument(script);
    const game = new GamePage(page);
    await game.Load(() => page.goto(url, {waitUntil: 'load', timeout: LOAD_TIMEOUT_MS}));
    return game;
  }

  constructor(page) {
    this.page = page;
    this.consoleLines = [];
    this.problems = [];
    page.on('console', (message) => {
      this.consoleLines.push(message.text());
      if (message.type() === 'error') this.problems.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) => this.problems.push(`request failed: ${request.url()}`));
    page.on('response', (response) => {
      if (response.status() >= 400) this.problems.push(`HTTP ${response.status()} for ${response.url()}`);
    });
  }

  // Puppeteer's own element look-ups run in the page, and each counts as the
  // player's action there, which would let the page start its sound early:
  // the canvas is found through the DevTools protocol's DOM instead.
  async Load(navigate) {
    await navigate();
    const deadline = Date.now() + LOAD_TIMEOUT_MS;
    while (!(await this.CanvasClip())) {
      if (Date.now() > deadline) throw new Error('the page shows no canvas');
      await Sleep(POLL_MS);
    }
  }

  async Session() {
    if (!this.session) this.session = await this.page.createCDPSession();
    return this.session;
  }

  // The canvas's rectangle in the page, or null while there is none.
  async CanvasClip() {
    const session = await this.Session();
    const {root} = await session.send('DOM.getDocument', {depth: 0});
    const {nodeId} = await session.send('DOM.querySelector', {nodeId: root.nodeId, selector: 'canvas'});
    if (!nodeId) return null;
    const box = await session.send('DOM.getBoxModel', {nodeId}).catch(() => null);
    if (!box) return null;
    const [left, top, right, , , bottom] = box.model.border;
    return {x: left, y: top, width: right - left, height: bottom - top};
  }

  Reload() {
    return this.Load(() => this.page.reload({waitUntil: 'load', timeout: LOAD_TIMEOUT_MS}));
  }

  // The canvas as the screen shows it, in device pixels. Taken through the
  // page, not the element: an element's screenshot first scrolls it into
  // view by an evaluation.
  async Shot() {
    const clip = await this.CanvasClip();
    return DecodePng(Buffer.from(await this.page.screenshot({type: 'png', clip})));
  }

  // The whole tab as the screen shows it, in device pixels.
  async PageShot() {
    return DecodePng(Buffer.from(await this.page.screenshot({type: 'png'})));
  }

  // Polls the canvas (or what shoot() takes) until test(picture) holds;
  // resolves to that picture.
  async WaitForFrame(what, test, timeoutMs = LOAD_TIMEOUT_MS, shoot = () => this.Shot()) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const shot = await shoot();
      if (test(shot)) return shot;
      if (Date.now() > deadline) throw new Error(`no frame showed ${what} within ${timeoutMs} ms`);
      await Sleep(POLL_MS);
    }
  }

  // Polls a function evaluated in the page until it returns a true value.
  async WaitInPage(what, pageFunction, timeoutMs = LOAD_TIMEOUT_MS, ...args) {
    try {
      const handle = await this.page.waitForFunction(pageFunction, {polling: POLL_MS, timeout: timeoutMs}, ...args);
      return await handle.jsonValue();
    } catch (error) {
      throw new Error(`the page never showed ${what}: ${error.message}`);
    }
  }

  async WaitForConsoleLine(pattern, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    while (!this.consoleLines.some((line) => pattern.test(line))) {
      if (Date.now() > deadline) throw new Error(`no console line matched ${pattern}`);
      await Sleep(POLL_MS);
    }
  }

  Press(key, options) {
    return this.page.keyboard.press(key, options);
  }

  // Holds the keys down together for ms milliseconds of real time.
  async Hold(keys, ms) {
    for (const key of keys) await this.page.keyboard.down(key);
    await Sleep(ms);
    for (const key of keys) await this.page.keyboard.up(key);
  }

  // Puppeteer runs every evaluation as if the user had acted on the page,
  // which lets it start sound; this one is no such action.
  async Peek(expression) {
    const session = await this.Session();
    const {result, exceptionDetails} = await session.send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      userGesture: false,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  }

  // Polls Peek(expression) until it is true.
  async WaitToPeek(what, expression, timeoutMs = LOAD_TIMEOUT_MS) {
    const deadline = Date.now() + timeoutMs;
    while (!(await this.Peek(expression))) {
      if (Date.now() > deadline) throw new Error(`the page never showed ${what}`);
      await Sleep(POLL_MS);
    }
  }

  Evaluate(pageFunction, ...args) {
    return this.page.evaluate(pageFunction, ...args);
  }
}

module.exports = {GamePage, ServeDirectory, WebBuildDirectory, Sleep};
