// What the desktop build shows and reads, from the native helpers of this
// folder, for the browser build to equal.
'use strict';

const {execFileSync} = require('child_process');
const path = require('path');
const {ReadPpm} = require('./picture');

function Required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set (the browser tests' CMake sets it)`);
  return value;
}

// The desktop game's title frame with its prompt, captured on an X server of
// its own and written into the directory.
function DesktopTitle(directory) {
  const file = path.join(directory, 'desktop-title.ppm');
  execFileSync(Required('VX_DESKTOP_TITLE_TOOL'), [Required('VX_GAME_EXECUTABLE'), file], {
    env: {...process.env, ALSOFT_DRIVERS: 'null'},
    stdio: ['ignore', 'inherit', 'inherit'],
    timeout: 60000,
  });
  return ReadPpm(file);
}

// What the desktop's Ogg reader makes of each file of the directory:
// {name: "LENGTH CHANNELS HERTZ" or "null"}.
function DesktopSoundFiles(directory) {
  const lines = execFileSync(Required('VX_SOUND_FILES_TOOL'), [directory], {encoding: 'utf8', timeout: 60000});
  const files = {};
  for (const line of lines.trim().split('\n')) {
    const [name, ...fields] = line.split(' ');
    files[name] = fields.join(' ');
  }
  return files;
}

module.exports = {DesktopTitle, DesktopSoundFiles, Required};
