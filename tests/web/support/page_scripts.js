// Scripts that run in the page before its own (GamePage.Open's beforeLoad).
// Each stands in for something a headless browser on this machine lacks, or
// records what the page does with a browser interface, at the narrowest seam.
'use strict';

// Keeps every audio context the page makes and counts the sounds it starts
// and stops, in window.vxAudioRecord.
function RecordAudio() {
  const record = {contexts: [], started: 0, stopped: 0};
  window.vxAudioRecord = record;
  const Original = window.AudioContext;
  class RecordedAudioContext extends Original {
    constructor(...args) {
      super(...args);
      record.contexts.push(this);
    }
  }
  window.AudioContext = RecordedAudioContext;
  if (window.webkitAudioContext) window.webkitAudioContext = RecordedAudioContext;
  const source = AudioBufferSourceNode.prototype;
  const {start, stop} = source;
  source.start = function (...args) {
    ++record.started;
    return start.apply(this, args);
  };
  source.stop = function (...args) {
    ++record.stopped;
    return stop.apply(this, args);
  };
}

// The states of the recorded audio contexts, in the order they were made.
function AudioContextStates() {
  return window.vxAudioRecord.contexts.map((context) => context.state);
}

// A pad with the standard mapping in the first slot of navigator.getGamepads,
// connected from the start; window.vxTestPad.Set(button, down) presses and
// releases its buttons (0 A, 9 Start, 12-15 the d-pad up, down, left, right).
function SupplyGamepad() {
  const button = (down) => ({pressed: down, touched: down, value: down ? 1 : 0});
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)',
    index: 0,
    connected: true,
    mapping: 'standard',
    timestamp: performance.now(),
    axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => button(false)),
  };
  navigator.getGamepads = () => [pad, null, null, null];
  window.vxTestPad = {
    Set(index, down) {
      pad.buttons[index] = button(down);
      pad.timestamp = performance.now();
    },
  };
  window.addEventListener('load', () => {
    const connected = new Event('gamepadconnected');
    connected.gamepad = pad;
    window.dispatchEvent(connected);
  });
}

// Lets window.vxTestHide(hidden) tell the page that its tab was hidden or
// shown, as the browser does when another tab comes to the front, while the
// browser itself keeps running the page's frames and timers at full speed:
// whatever the game does while hidden is then its own doing.
function ControlVisibility() {
  let hidden = false;
  Object.defineProperty(document, 'hidden', {get: () => hidden});
  Object.defineProperty(document, 'visibilityState', {get: () => (hidden ? 'hidden' : 'visible')});
  window.vxTestHide = (hide) => {
    hidden = hide;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

// Every file that the page's IndexedDB databases hold, as {key: text}: the
// saved files that the game keeps there.
async function StoredFiles() {
  const request = (operation) =>
    new Promise((resolve, reject) => {
      operation.onsuccess = () => resolve(operation.result);
      operation.onerror = () => reject(operation.error);
    });
  const files = {};
  for (const {name} of await indexedDB.databases()) {
    const database = await request(indexedDB.open(name));
    for (const storeName of database.objectStoreNames) {
      const store = database.transaction(storeName, 'readonly').objectStore(storeName);
      const keys = await request(store.getAllKeys());
      const values = await request(store.getAll());
      keys.forEach((key, i) => {
        const contents = values[i] && values[i].contents;
        if (contents && ArrayBuffer.isView(contents)) {
          const bytes = new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
          files[String(key)] = new TextDecoder().decode(bytes);
        }
      });
    }
    database.close();
  }
  return files;
}

module.exports = {RecordAudio, AudioContextStates, SupplyGamepad, ControlVisibility, StoredFiles};
