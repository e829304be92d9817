// Several editor blocks in one dialog (wysiwyg-host --blocks N): each has its own view, dialog item,
// macro identifier and builder property; keys reach only the focused block.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {printed, runShell, runShellProcess, tempDir} from './shell.mjs';

// Types into block 0, then into block 1 (the focus moving there commits block 0), then moves the
// focus out (committing block 1).
const typeIntoBoth = [
    {type : ' first $ 😀'},
    {block : 1},
    {focus : true},
    {type : 'second < & "x" '},
    {focus : false},
];
const first = ' first $$ 😀', second = 'second $< & "x" ';

function printBoth(what) { return [ {block : 0}, {print : what}, {block : 1}, {print : what} ]; }

test('typing reaches only the focused block, and each block commits to its own builder property',
     async () => {
         const {status, output, stderr} = await runShell(
             [
                 {type : 'a'}, ...printBoth('uncommittedText'), {block : 0}, {focus : true},
                 {key : 'Backspace'}, ...typeIntoBoth, ...printBoth('applicationText'),
                 ...printBoth('builder'), {print : 'journal'}
             ],
             [ '--blocks', '2' ]);
         assert.equal(status, 0, stderr);
         // The first key went to block 0 alone.
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'a' ], [ '' ] ]);
         assert.deepEqual(printed(output, 'applicationText'), [ [ first ], [ second ] ]);
         assert.deepEqual(printed(output, 'builder'), [ first, second ]);
         // Each block records under its own dialog item's identifier.
         const identifiers = new Set(printed(output, 'journal')[0].map((r) => r.identifier));
         assert.deepEqual([...identifiers ].sort(), [ 'WYSIWYG_HOST_TEXT', 'WYSIWYG_HOST_TEXT1' ]);
     });

test('a block the dialog does not have is refused; --blocks needs a number from 1 to 20', async () => {
    const {status, output} = await runShell([ {block : 2} ], [ '--blocks', '2' ]);
    assert.equal(status, 1);
    assert.match(output[output.length - 1].error, /there is no block 2 \(the dialog has 2\)/);
    for (const value of ['0', '21', 'two']) {
        const run = await runShellProcess([ '--offscreen', '--blocks', value ]);
        assert.equal(run.status, 2, value);
        assert.match(run.stderr, /--blocks needs a number from 1 to 20/, value);
    }
});

// What a keyboard types into both blocks: shifted characters with Shift held, as a user types them,
// so that their key records replay the same characters.
const keysIntoBoth = [
    {type : ' first '},
    {key : '$', shift : true},
    {block : 1},
    {focus : true},
    {type : 'second '},
    {key : '<', shift : true},
    {type : ' '},
    {key : '&', shift : true},
    {type : ' '},
    {key : '"', shift : true},
    {focus : false},
];

test('record then replay restores the text of both blocks', async () => {
    const journal = path.join(tempDir(), 'journal.txt');
    const recorded = await runShell([...keysIntoBoth, ...printBoth('applicationText') ],
                                    [ '--blocks', '2', '--record', journal ]);
    assert.equal(recorded.status, 0, recorded.stderr);
    const texts = [ [ ' first $$' ], [ 'second $< & "' ] ];
    assert.deepEqual(printed(recorded.output, 'applicationText'), texts);
    // Replay ends with block 1 focused and its keys typed; moving the focus out commits them.
    const replayed =
        await runShell([ {focus : false}, ...printBoth('applicationText'), {print : 'messages'} ],
                       [ '--blocks', '2', '--replay', journal ]);
    assert.equal(replayed.status, 0, replayed.stderr);
    assert.deepEqual(printed(replayed.output, 'applicationText'), texts);
    assert.deepEqual(printed(replayed.output, 'messages'), [ [] ]);
});
