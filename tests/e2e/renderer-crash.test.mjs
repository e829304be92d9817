// A renderer that dies loses nothing: the text typed and not yet committed comes back in the reloaded
// page, the block stays changed, and the user goes on editing where the text ends.
//
// The renderer is killed from outside (SIGKILL to the process the shell names), as a crash ends it.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {LiveShell, textFile} from './shell.mjs';

const pageLines = 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)';

async function killRenderer(shell) {
    const pid = await shell.print('renderer');
    assert.ok(pid > 0, 'the page has a renderer process');
    process.kill(pid, 'SIGKILL');
    return pid;
}

// Asks the page for its lines until it answers with the expected ones. Each ask waits until the page
// settled; a dead or reloading page answers nothing, or its text before the block gave it back. The
// bound only keeps a page that never comes back from hanging the test.
async function pageShows(shell, expected) {
    let seen = null;
    for (let attempt = 0; attempt < 50; attempt++) {
        try {
            seen = await shell.js(pageLines);
        } catch (error) {
            if (shell.failed)
                throw error;
            seen = String(error.message);
        }
        if (JSON.stringify(seen) === JSON.stringify(expected))
            return;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(seen, expected, 'the reloaded page shows the uncommitted text');
}

// host: the application text the shell starts with; typed before and after the crash; the lines
// the page shows and the block holds before the crash, and the committed text at the end.
const cases = [
    {
        name : 'abc, crash, d',
        host : [],
        before : 'abc',
        after : 'd',
        shown : [ 'abc' ],
        committed : [ 'abcd' ]
    },
    {
        name : 'markup characters and characters outside the BMP',
        host : [ '<b>Maß $$</b> $<' ],
        before : ' $ < 😀𝐀',
        after : ' >&"x',
        shown : [ '<b>Maß $$</b> $< $$ $< 😀𝐀' ],
        committed : [ '<b>Maß $$</b> $< $$ $< 😀𝐀 $>&"x' ],
    },
];

describe('a renderer crash', () => {
    for (const c of cases) {
        test(c.name, async () => {
            const args = [ '--style', 'Multiline', '--edit' ];
            if (c.host.length > 0)
                args.push('--text', textFile(c.host));
            const shell = new LiveShell(args);
            try {
                // Editing an existing object: the caret starts at the end of the text.
                shell.send({type : c.before});
                assert.deepEqual(await shell.print('uncommittedText'), c.shown);
                assert.equal(await shell.print('changed'), true);
                assert.deepEqual(await shell.print('applicationText'), c.host.length > 0 ? c.host : [ '' ]);

                const killed = await killRenderer(shell);
                await pageShows(shell, c.shown);
                assert.notEqual(await shell.print('renderer'), killed, 'a new renderer shows the page');
                assert.deepEqual(await shell.print('uncommittedText'), c.shown);
                assert.equal(await shell.print('changed'), true, 'the block is still changed');

                shell.send({type : c.after});
                shell.send({focus : false});
                assert.deepEqual(await shell.print('applicationText'), c.committed);
                const errors = (await shell.print('events')).filter((e) => e.type === 'OnError');
                assert.deepEqual(errors, []);
                assert.deepEqual(await shell.print('assertions'), []);
            } finally {
                await shell.close();
            }
        });
    }
});
