// One scenario's world: the web build served on 127.0.0.1, a scratch
// directory for its profiles, and the browsers it started. End() closes and
// removes them all, whatever the scenario's outcome.
'use strict';

const {LaunchBrowser, ScratchDirectory} = require('./browser');
const {GamePage, ServeDirectory, WebBuildDirectory} = require('./game_page');

class Scenario {
  static async Start() {
    const scenario = new Scenario();
    scenario.server = await ServeDirectory(WebBuildDirectory());
    return scenario;
  }

  constructor() {
    this.scratch = new ScratchDirectory();
    this.browsers = [];
  }

  get url() {
    return this.server.url;
  }

  // A browser on the named profile of this scenario: a new name is a fresh
  // profile, a name used before a restart of that browser.
  async Launch(profile = 'profile', options = {}) {
    const browser = await LaunchBrowser(this.scratch, profile, options);
    this.browsers.push(browser);
    return browser;
  }

  OpenGame(browser, options = {}) {
    return GamePage.Open(browser, this.url, options);
  }

  // Launches a browser on a fresh profile and opens the game in it.
  async Play(options = {}) {
    const browser = await this.Launch(`profile-${this.browsers.length}`, options);
    return this.OpenGame(browser, options);
  }

  async CloseBrowser(browser) {
    this.browsers = this.browsers.filter((open) => open !== browser);
    await browser.close();
  }

  async End() {
    for (const browser of this.browsers) await browser.close().catch(() => {});
    if (this.server) await this.server.close();
    this.scratch.Remove();
  }
}

// Runs body(scenario) in a new scenario and ends it afterwards.
async function WithScenario(body) {
  const scenario = await Scenario.Start();
  try {
    await body(scenario);
  } finally {
    await scenario.End();
  }
}

module.exports = {Scenario, WithScenario};
