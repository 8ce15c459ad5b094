// Browsers refuse sound until the page has had a key press or a click: the
// page asks for one, and the first key starts the audio context; the game's
// sounds then start.
'use strict';

const assert = require('assert/strict');
const {test} = require('node:test');
const {AudioContextStates, RecordAudio} = require('./support/page_scripts');
const {StartGame, WaitForTitle} = require('./support/play');
const {WithScenario} = require('./support/scenario');

const INVITATION = /press a key or click to play/i;

test('the first key starts the audio context and the game plays its sounds', async () => {
  await WithScenario(async (scenario) => {
    const game = await scenario.Play({beforeLoad: [RecordAudio]});
    await WaitForTitle(game);
    // The page asks once the program has opened its sound device. Until the
    // first key the test only peeks, as any other evaluation would count as
    // the player's action.
    await game.WaitToPeek('the invitation to press a key', `${INVITATION}.test(document.body.innerText)`);
    const states = await game.Peek(`(${AudioContextStates})()`);
    assert.ok(states.length > 0 && !states.includes('running'), `audio contexts ${states} before any key`);

    await StartGame(game);
    await game.WaitInPage('a running audio context', () =>
      window.vxAudioRecord.contexts.some((context) => context.state === 'running'),
    );
    // The page follows the context's state a moment later.
    const gone = (pattern) => !new RegExp(pattern, 'i').test(document.body.innerText);
    await game.WaitInPage('the invitation gone', gone, undefined, INVITATION.source);

    // Space in play turns the piece, with a sound.
    const before = await game.Evaluate(() => window.vxAudioRecord.started);
    await game.Press('Space');
    await game.WaitInPage('a sound started', (count) => window.vxAudioRecord.started > count, 5000, before);
    assert.deepEqual(game.problems, []);
  });
});
