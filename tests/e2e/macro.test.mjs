// Macro recording and replay through the host shell: a run recorded with --record is replayed with
// --replay (or the "replay" command) from the same starting text, keys typed again as key events,
// selections and context menus through the page, application text restored exactly.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {jsResults, printed, runShell, runShellProcess, tempDir, textFile, wordEnds} from './shell.mjs';

const multiline = [ '--style', 'Multiline', '--host', 'none' ];
const HEADER = '{"format":"wysiwygui-macro-journal","version":1}';
const ID = 'WYSIWYG_HOST_TEXT';

// The journal file's records, as [record, description] after its header line.
function journalRecords(file) {
    const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
    assert.equal(lines[0], HEADER);
    return lines.slice(1).map((l) => {
        const r = JSON.parse(l);
        assert.equal(r.identifier, ID);
        return [ r.record, r.description ];
    });
}

// A journal file holding the records (texts, under the shell's identifier unless given as objects).
function journalFile(records) {
    const file = path.join(tempDir(), 'journal.txt');
    const lines = records.map(
        (r) => JSON.stringify(typeof r === 'string' ? {identifier : ID, record : r, description : ''} : r));
    fs.writeFileSync(file, [ HEADER, ...lines ].join('\n') + '\n');
    return file;
}

const afterReplay = [ {focus : false}, {print : 'applicationText'}, {print : 'messages'} ];

test('typing, a selection made with keys and typing over it replay to the same application text',
     async () => {
         const dir = tempDir();
         const journal = path.join(dir, 'j.txt');
         const startLine = ' start  é😀 & "q" $<b$> ';
         const start = textFile([ startLine ]);
         const recorded = await runShell(
             [
                 {key : 'H', shift : true}, {type : 'ello'}, {key : 'Enter'}, {key : 'W', shift : true},
                 {type : 'orld'}, {key : '!', shift : true},
                 // Select "World": past the "!", then five characters back with Shift.
                 {key : 'ArrowLeft'}, ...Array(5).fill({key : 'ArrowLeft', shift : true}),
                 {js : 'document.getSelection().toString()'}, {type : 'there'}, {focus : false},
                 {print : 'applicationText'}
             ],
             [...multiline, '--text', start, '--record', journal ]);
         assert.equal(recorded.status, 0, recorded.stderr);
         assert.deepEqual(recorded.output.find((o) => 'js' in o).js, 'World');
         // Typed where the caret was: at the end of the text.
         const expected = [ startLine + 'Hello', 'there!' ];
         assert.deepEqual(printed(recorded.output, 'applicationText'), [ expected ]);

         const records = journalRecords(journal);
         assert.deepEqual(records.slice(0, 2),
                          [ [ 'APP_TEXT NUM_LINES 1', '' ], [ `APP_TEXT LINE(1) [${startLine}]`, '' ] ],
                          'the journal starts from the block\'s text, written unchanged');
         const keys = records.filter(([ r ]) => r.startsWith('KEYBOARD'));
         assert.deepEqual(
             keys.slice(0, 2),
             [ [ 'KEYBOARD 72 1 0 0 0 0', '"H" Pressed' ], [ 'KEYBOARD 69 0 0 0 0 0', '"e" Pressed' ] ]);
         assert.ok(keys.some(([ r, d ]) => r === 'KEYBOARD 49 1 0 0 0 0' && d === '"!" Pressed'),
                   'Shift+1 for "!"');
         assert.ok(keys.some(([ r ]) => r === 'KEYBOARD 13 0 0 0 0 0'), 'Enter');
         assert.equal(keys.filter(([ r ]) => r === 'KEYBOARD 37 1 0 0 0 0').length, 5,
                      'Shift+ArrowLeft five times');
         assert.equal(keys.length, 'Hello'.length + 1 + 'World!'.length + 1 + 5 + 'there'.length,
                      'one record per key');

         // The same starting text, and another one: the journal's own text is restored first.
         for (const startText of [start, textFile([ 'other', 'lines' ])]) {
             const replayed =
                 await runShell(afterReplay, [...multiline, '--text', startText, '--replay', journal ]);
             assert.equal(replayed.status, 0, replayed.stderr);
             assert.deepEqual(replayed.output[0],
                              {replay : journal, handed : records.length, failed : 0, unhandled : 0});
             assert.deepEqual(printed(replayed.output, 'applicationText'), [ expected ]);
             assert.deepEqual(printed(replayed.output, 'messages'), [ [] ], 'no replay message');
         }
     });

test('a selection made with a mouse drag is recorded and replayed; no replay message', async () => {
    // The reference host (the shell's default) on a multi-line block; Shift for the capitals and "!".
    const style = [ '--style', 'Multiline' ];
    const typing = [
        {key : 'H', shift : true}, {type : 'ello'}, {key : 'Enter'}, {key : 'W', shift : true},
        {type : 'orld'}, {key : '!', shift : true}
    ];
    // The drag's points, from the same page in a run of its own.
    const located = await runShell([...typing, {js : wordEnds('World')} ], style);
    assert.equal(located.status, 0, located.stderr);
    const [[ from, to ]] = jsResults(located.output);

    const journal = path.join(tempDir(), 'j.txt');
    const recorded = await runShell(
        [
            ...typing, {drag : {from, to}}, {js : 'document.getSelection().toString()'}, {type : 'there'},
            {focus : false}, {print : 'applicationText'}
        ],
        [...style, '--record', journal ]);
    assert.equal(recorded.status, 0, recorded.stderr);
    assert.deepEqual(jsResults(recorded.output), [ 'World' ]);
    const expected = [ 'Hello', 'there!' ];
    assert.deepEqual(printed(recorded.output, 'applicationText'), [ expected ]);
    assert.ok(journalRecords(journal).some(([ r, d ]) => r === 'SELECTION 2 0 2 5' && d === 'Range'),
              'the drag is recorded as a selection of line 2, offsets 0 to 5');

    const replayed = await runShell(afterReplay, [...style, '--replay', journal ]);
    assert.equal(replayed.status, 0, replayed.stderr);
    assert.deepEqual(printed(replayed.output, 'applicationText'), [ expected ]);
    assert.deepEqual(printed(replayed.output, 'messages'), [ [] ], 'no replay message');
});

test('letters typed with Caps Lock on replay in the case they were typed', async () => {
    // "A" and "C" without Shift come from a keyboard whose Caps Lock is on; "b" with it off.
    const journal = path.join(tempDir(), 'j.txt');
    const recorded = await runShell(
        [ {key : 'A'}, {type : 'b'}, {key : 'C'}, {focus : false}, {print : 'applicationText'} ],
        [ '--record', journal ]);
    assert.equal(recorded.status, 0, recorded.stderr);
    assert.deepEqual(printed(recorded.output, 'applicationText'), [ [ 'AbC' ] ]);
    const keys = journalRecords(journal).filter(([ r ]) => r.startsWith('KEYBOARD')).map(([ r ]) => r);
    assert.deepEqual(keys, [ 'KEYBOARD 65 0 0 0 1 0', 'KEYBOARD 66 0 0 0 0 0', 'KEYBOARD 67 0 0 0 1 0' ]);
    const replayed = await runShell(afterReplay, [ '--replay', journal ]);
    assert.equal(replayed.status, 0, replayed.stderr);
    assert.deepEqual(printed(replayed.output, 'applicationText'), [ [ 'AbC' ] ]);
    assert.deepEqual(printed(replayed.output, 'messages'), [ [] ]);
});

test('a long line with markup, spaces and characters outside the BMP comes back exactly from its chunks',
     async () => {
         const line = '  <b>$$ & "x" [y] \\ é😀𝐀 '.repeat(25) + ' \\';
         const journal = path.join(tempDir(), 'j.txt');
         const recorded = await runShell(
             [ {focus : false} ], [...multiline, '--text', textFile([ line, '' ]), '--record', journal ]);
         assert.equal(recorded.status, 0, recorded.stderr);
         // The text is recorded when the handler starts, and again once the page has loaded (it showed
         // nothing before); the first text's records up to its second line.
         const all = journalRecords(journal).map(([ r ]) => r);
         const records = all.slice(0, all.indexOf('APP_TEXT LINE(2) []') + 1);
         assert.equal(records[0], 'APP_TEXT NUM_LINES 2');
         assert.equal(records.filter((r) => r.startsWith('APP_TEXT LINE(1) ')).length, 3, 'three chunks');
         assert.equal(records[records.length - 1], 'APP_TEXT LINE(2) []');

         const replayed = await runShell(afterReplay, [...multiline, '--replay', journal ]);
         assert.equal(replayed.status, 0, replayed.stderr);
         assert.deepEqual(printed(replayed.output, 'applicationText'), [ [ line, '' ] ]);
         assert.deepEqual(printed(replayed.output, 'messages'), [ [] ]);
     });

test('the replay command: selections and context menus through the page, failures shown as messages',
     async () => {
         const journal = journalFile([
             'APP_TEXT NUM_LINES 1', 'APP_TEXT LINE(1) [abc  déf😀]', 'SELECTION 1 5 1 8', 'CONTEXT_MENU 0',
             'KEYBOARD 88 1 0 0 0 0', 'FOO 1', 'KEYBOARD 65 1 0',
             {identifier : 'SOMEONE_ELSE', record : 'KEYBOARD 65 0 0 0 0 0', description : ''}
         ]);
         const {status, output, stderr} = await runShell(
             [ {replay : journal}, {focus : false}, {print : 'applicationText'}, {print : 'messages'} ],
             multiline);
         assert.equal(status, 0, stderr);
         assert.deepEqual(output[0], {replay : journal, handed : 7, failed : 2, unhandled : 1});
         // "déf" (offsets 5 to 8) selected and typed over with "X".
         assert.deepEqual(printed(output, 'applicationText'), [ [ 'abc  X😀' ] ]);
         assert.deepEqual(printed(output, 'messages'), [ [
                              'Unable to replay Text Editor macro\nFOO 1',
                              'Unable to replay Text Editor macro\nKEYBOARD 65 1 0',
                              'No component replays the records of "SOMEONE_ELSE"\nKEYBOARD 65 0 0 0 0 0'
                          ] ]);
     });

test('journals that cannot be read are refused', async () => {
    const notJournal = textFile([ 'KEYBOARD 65 0 0 0 0 0' ]);
    const refused = await runShellProcess([ '--offscreen', '--replay', notJournal ]);
    assert.equal(refused.status, 2);
    assert.match(refused.stderr, /--replay .*line 1: not a macro journal/);
    assert.equal(refused.stdout, '');

    const missing = path.join(tempDir(), 'missing.txt');
    assert.equal((await runShellProcess([ '--offscreen', '--replay', missing ])).status, 2);
    const command = await runShell([ {replay : missing}, {print : 'applicationText'} ], multiline);
    assert.equal(command.status, 1);
    assert.match(command.output[command.output.length - 1].error,
                 /script line 1: the journal file .* cannot be read/);

    const unwritable = await runShellProcess([ '--offscreen', '--record', path.join(missing, 'j.txt') ]);
    assert.equal(unwritable.status, 2);
    assert.match(unwritable.stderr, /--record: the journal file .* cannot be written/);
});
