// Undo, redo and the word-wise keys through the host shell, with the reference host (which lets the
// editor handle them) and with the bare block (which reports them as accelerators): real key presses,
// the context menu, the block's operations, the application text the builder gets, and recorded
// sessions replayed to the same text.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {jsResults, LiveShell, printed, runShell, tempDir, textFile} from './shell.mjs';

const reference = [ '--style', 'Multiline', '--host', 'reference' ];
const ctrl = (key, shift = false) => ({key, ctrl : true, shift});
// The caret's line and offset (as the macro journal counts them) and the selected text.
const caret = {
    js : '(function () { var s = document.getSelection(); ' +
             'var p = WYSIWYG.Macro.GetSelPosition(s.focusNode, s.focusOffset); ' +
             'return [p.line, p.offset, s.toString()]; })()'
};

test('typing, a word move, undo and redo: the text, the caret and what the host is told', async () => {
    const run = await runShell(
        [
            {focus : true},
            {type : 'abc def'},
            ctrl('ArrowLeft'),
            {type : 'X'},
            {print : 'uncommittedText'},
            {print : 'history'},
            ctrl('z'),
            {print : 'uncommittedText'},
            caret,
            {print : 'history'},
            ctrl('y'),
            {print : 'uncommittedText'},
            caret,
            ctrl('z'),
            ctrl('Z', true),
            {print : 'uncommittedText'},
            {focus : false},
            {print : 'applicationText'},
            {print : 'changed'},
            {print : 'builder'},
            {print : 'events'}
        ],
        reference);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(printed(run.output, 'uncommittedText'),
                     [ [ 'abc Xdef' ], [ 'abc def' ], [ 'abc Xdef' ], [ 'abc Xdef' ] ]);
    assert.deepEqual(jsResults(run.output), [ [ 1, 4, '' ], [ 1, 5, '' ] ],
                     'the caret after "abc ", then after "X"');
    assert.deepEqual(printed(run.output, 'history'),
                     [ {canUndo : true, canRedo : false}, {canUndo : true, canRedo : true} ]);
    assert.deepEqual(printed(run.output, 'applicationText'), [ [ 'abc Xdef' ] ]);
    assert.deepEqual(printed(run.output, 'builder'), [ [ 'abc Xdef' ] ]);
    const events = printed(run.output, 'events')[0];
    assert.deepEqual(events.filter((e) => e.type === 'OnAccelerator'), [], 'no accelerator for the host');
});

test('a format applied and undone: no bold, and the word still selected', async () => {
    const run = await runShell(
        [
            {focus : true}, {type : 'abc def'}, ctrl('ArrowLeft', true), caret,
            {call : 'InsertAroundCursorPosition', lines : [ '<b>' ]}, {print : 'uncommittedText'}, ctrl('z'),
            {print : 'uncommittedText'}, caret, ctrl('y'), {print : 'uncommittedText'}
        ],
        reference);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(printed(run.output, 'uncommittedText'),
                     [ [ 'abc <b>def</b>' ], [ 'abc def' ], [ 'abc <b>def</b>' ] ]);
    assert.deepEqual(jsResults(run.output).map((r) => r[2]), [ 'def', 'def' ], '"def" still selected');
});

test('a fraction applied and undone gives the text "1/2" back; the context menu\'s Undo does the same',
     async () => {
         const run = await runShell(
             [
                 {focus : true}, {type : 'a 1/2'}, {key : 'ArrowLeft', shift : true},
                 {key : 'ArrowLeft', shift : true}, {key : 'ArrowLeft', shift : true},
                 {call : 'ApplyFraction', type : 0}, {print : 'uncommittedText'}, ctrl('z'),
                 {print : 'uncommittedText'}, ctrl('y'), {print : 'uncommittedText'}, {contextmenu : true},
                 {menu : 'Undo'}, {print : 'uncommittedText'}, {contextmenu : true}, {menu : 'Redo'},
                 {print : 'uncommittedText'}
             ],
             reference);
         assert.equal(run.status, 0, run.stderr);
         const texts = printed(run.output, 'uncommittedText');
         assert.equal(texts.length, 5);
         assert.match(texts[0][0], /^a <%[^>]*1\|2>$/, 'a fraction');
         assert.deepEqual(texts[1], [ 'a 1/2' ]);
         assert.deepEqual(texts[2], texts[0]);
         assert.deepEqual(texts[3], [ 'a 1/2' ], 'the menu\'s Undo');
         assert.deepEqual(texts[4], texts[0], 'the menu\'s Redo');
         const menus = run.output.filter((o) => 'contextmenu' in o).map((o) => o.contextmenu);
         const first = (menu) => menu.filter((i) => i.label).slice(0, 2);
         assert.deepEqual(first(menus[0]),
                          [ {label : 'Undo', enabled : true}, {label : 'Redo', enabled : false} ]);
         assert.deepEqual(first(menus[1]),
                          [ {label : 'Undo', enabled : true}, {label : 'Redo', enabled : true} ]);
     });

test(
    'text with markup characters, accents and characters outside the BMP comes back exactly; a text the host sets starts anew',
    async () => {
        const start = textFile([ '<b>$<é</b> 😀$$' ]);
        const run = await runShell(
            [
                {focus : true},
                ctrl('End'),
                {type : ' <x> & "ü" 𝐀'},
                ctrl('Backspace'),
                ctrl('Backspace'),
                {print : 'uncommittedText'},
                ctrl('z'),
                ctrl('z'),
                {print : 'uncommittedText'},
                // Typing is one step per word: " ", "<x> ", "& ", '"ü" ' and "𝐀".
                ctrl('z'),
                {print : 'uncommittedText'},
                ctrl('z'),
                ctrl('z'),
                ctrl('z'),
                ctrl('z'),
                {print : 'uncommittedText'},
                {print : 'history'},
                {call : 'SetApplicationText', lines : [ 'new $> text' ]},
                {print : 'history'},
                ctrl('z'),
                {print : 'uncommittedText'}
            ],
            [...reference, '--text', start ]);
        assert.equal(run.status, 0, run.stderr);
        assert.deepEqual(printed(run.output, 'uncommittedText'), [
            [ '<b>$<é</b> 😀$$ $<x$> & "ü' ], [ '<b>$<é</b> 😀$$ $<x$> & "ü" 𝐀' ],
            [ '<b>$<é</b> 😀$$ $<x$> & "ü" ' ], [ '<b>$<é</b> 😀$$' ], [ 'new $> text' ]
        ]);
        assert.deepEqual(printed(run.output, 'history'),
                         [ {canUndo : false, canRedo : true}, {canUndo : false, canRedo : false} ]);
    });

test('a cut of every line and deletions that empty the text are undone like any edit', async () => {
    const run = await runShell(
        [
            {focus : true}, {clipboard : ''}, {type : 'ab $<'}, ctrl('a'), ctrl('x'),
            {print : 'uncommittedText'}, {print : 'clipboard'}, ctrl('z'), {print : 'uncommittedText'},
            {key : 'End'}, ...Array(5).fill({key : 'Backspace'}), {print : 'uncommittedText'}, ctrl('z'),
            ctrl('z'), {print : 'uncommittedText'}
        ],
        reference);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(printed(run.output, 'uncommittedText'), [ [ '' ], [ 'ab $$$<' ], [ '' ], [ 'ab' ] ]);
    assert.deepEqual(printed(run.output, 'clipboard'), [ 'ab $<' ]);
});

test('a reference edited through the host\'s "Edit Reference..." is one step', async () => {
    const note = [ 'Länge: <@Maß|5 mm> end' ];
    const middle = {
        js : '(() => { const r = document.querySelector(\'non-editable[reftexttype="Reference"]\')' +
                 '.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()'
    };
    const measured = await runShell([ {call : 'SetApplicationText', lines : note}, middle ], reference);
    assert.equal(measured.status, 0, measured.stderr);
    const [at] = jsResults(measured.output);
    const run = await runShell(
        [
            {call : 'SetApplicationText', lines : note}, {contextmenu : at},
            {menu : 'Edit Reference...', answer : '7 <mm> 😀'}, {print : 'uncommittedText'}, {focus : true},
            ctrl('z'), {print : 'uncommittedText'}, ctrl('y'), {print : 'uncommittedText'}
        ],
        reference);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(printed(run.output, 'uncommittedText'), [
        [ 'Länge: <@Maß|7 $<mm$> 😀> end' ], [ 'Länge: <@Maß|5 mm> end' ], [ 'Länge: <@Maß|7 $<mm$> 😀> end' ]
    ]);
});

test('with the bare block Ctrl+Z and the word-wise keys are reported to the host as before', async () => {
    const run = await runShell(
        [
            {focus : true}, {type : 'abc def'}, ctrl('z'), ctrl('ArrowLeft'), {type : 'X'},
            {print : 'uncommittedText'}, {print : 'events'}
        ],
        [ '--style', 'Multiline', '--host', 'none' ]);
    assert.equal(run.status, 0, run.stderr);
    assert.deepEqual(printed(run.output, 'uncommittedText'), [ [ 'abc defX' ] ]);
    const accelerators = printed(run.output, 'events')[0]
                             .filter((e) => e.type === 'OnAccelerator')
                             .map((e) => JSON.parse(e.data))
                             .filter((a) => a.ctrlKey);
    assert.deepEqual(accelerators.map((a) => a.code), [ 'KeyZ', 'ArrowLeft' ]);
});

test('a recording of typing and word-wise keys replays to the same text and selection', async () => {
    const dir = tempDir();
    const journal = path.join(dir, 'journal.txt');
    const start = textFile([ 'one <b>two</b> <#dia> three' ]);
    const script = [
        {focus : true}, ctrl('End'), {type : ' Hello World!'}, ctrl('ArrowLeft'), ctrl('ArrowLeft'),
        ctrl('ArrowLeft'), ctrl('Backspace'), ctrl('ArrowRight', true), ctrl('Home'), ctrl('Delete'),
        ctrl('End', true), caret, ctrl('z'), ctrl('ArrowRight'), ctrl('ArrowRight', true), caret
    ];
    const recorded = await runShell([...script, {focus : false}, {print : 'applicationText'} ],
                                    [...reference, '--text', start, '--record', journal ]);
    assert.equal(recorded.status, 0, recorded.stderr);
    const text = printed(recorded.output, 'applicationText');
    assert.equal(text.length, 1);
    assert.match(text[0][0], /Hello World!$/);
    assert.ok(fs.readFileSync(journal, 'utf8').includes('KEYBOARD'));

    const replayed = await runShell([ caret, {focus : false}, {print : 'applicationText'} ],
                                    [...reference, '--text', start, '--replay', journal ]);
    assert.equal(replayed.status, 0, replayed.stderr);
    const replay = replayed.output.find((o) => 'replay' in o || 'handed' in o);
    assert.ok(replay, JSON.stringify(replayed.output));
    assert.equal(replay.failed, 0);
    assert.deepEqual(printed(replayed.output, 'applicationText'), text);
    assert.deepEqual(jsResults(replayed.output)[0], jsResults(recorded.output)[1], 'the same selection');
});

test('typed characters that need Shift are typed with it: a recording replays "Hello World!" exactly',
     async () => {
         const dir = tempDir();
         const journal = path.join(dir, 'journal.txt');
         const start = textFile([ '' ]);
         const recorded = await runShell(
             [ {focus : true}, {type : 'Hello World! $<A>?'}, {focus : false} ],
             [ '--style', 'Multiline', '--host', 'none', '--text', start, '--record', journal ]);
         assert.equal(recorded.status, 0, recorded.stderr);
         const keys = fs.readFileSync(journal, 'utf8')
                          .split('\n')
                          .filter((l) => l.includes('KEYBOARD'))
                          .map((l) => JSON.parse(l).record);
         assert.ok(keys.length > 0);
         assert.ok(keys.every((k) => !/"capsLock":true/.test(k)), 'no Caps Lock recorded');
         const replayed = await runShell(
             [ {focus : false}, {print : 'applicationText'} ],
             [ '--style', 'Multiline', '--host', 'none', '--text', start, '--replay', journal ]);
         assert.equal(replayed.status, 0, replayed.stderr);
         assert.deepEqual(printed(replayed.output, 'applicationText'), [ [ 'Hello World! $$$<A$>?' ] ]);
     });

test('a page loaded again after its renderer died starts with an empty history and keeps the text',
     async () => {
         const shell = new LiveShell(reference);
         try {
             shell.send({type : 'ab <cd>'});
             assert.deepEqual(await shell.print('history'), {canUndo : true, canRedo : false});
             const pid = await shell.print('renderer');
             assert.ok(pid > 0);
             process.kill(pid, 'SIGKILL');
             // The reloaded page shows the uncommitted text again.
             let shown = null;
             for (let attempt = 0; attempt < 50; attempt++) {
                 shown = await shell.js('WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)')
                             .catch(() => null);
                 if (JSON.stringify(shown) === JSON.stringify([ 'ab $<cd$>' ]) &&
                     (await shell.print('renderer')) !== pid)
                     break;
                 await new Promise((resolve) => setTimeout(resolve, 100));
             }
             assert.deepEqual(shown, [ 'ab $<cd$>' ]);
             assert.deepEqual(await shell.print('history'), {canUndo : false, canRedo : false});
             shell.send({focus : true});
             shell.send({key : 'z', ctrl : true});
             assert.deepEqual(await shell.print('uncommittedText'), [ 'ab $<cd$>' ]);
             shell.send({type : '!'});
             shell.send({key : 'z', ctrl : true});
             assert.deepEqual(await shell.print('uncommittedText'), [ 'ab $<cd$>' ]);
         } finally {
             await shell.close();
         }
     });
