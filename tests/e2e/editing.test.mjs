// The editor in the real browser through the host shell: bring-up, typing, commit on focus loss,
// settings after a page load, zoom and presentation.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {jsResults, printed, runShell, sourceDir, tempDir, textFile} from './shell.mjs';

test('typing updates the uncommitted text and the changed flag; focus loss commits once', async () => {
    const {status, output, stderr} = await runShell([
        {type : 'abc'},
        {print : 'uncommittedText'},
        {print : 'changed'},
        {print : 'applicationText'},
        {print : 'dialog'},
        {focus : false},
        {print : 'applicationText'},
        {print : 'builder'},
        {print : 'changed'},
        {print : 'dialog'},
        {focus : true},
        {focus : false},
        {print : 'dialog'},
    ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'abc' ] ]);
    assert.deepEqual(printed(output, 'changed'), [ true, false ]);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '' ], [ 'abc' ] ]);
    assert.deepEqual(printed(output, 'builder'), [ 'abc' ]);
    const [before, after, again] = printed(output, 'dialog');
    assert.deepEqual(before.changes, []);
    assert.deepEqual(after.changes, [ 2 ]);
    assert.equal(after.builderWrites, before.builderWrites + 1);
    // Gaining and losing focus again without an edit tells the dialog nothing new.
    assert.deepEqual(again, after);
});

test('bring-up loads the page, its DOMContentLoaded reaches the block, and the body shows the text',
     async () => {
         const file = textFile([ 'first line', 'second & "line"' ]);
         const {status, output, stderr} = await runShell(
             [
                 {print : 'events'}, {print : 'html'}, {js : 'document.body.innerHTML'},
                 {js : 'multilinePresentation'}
             ],
             [ '--text', file, '--style', 'Multiline', '--host', 'none' ]);
         assert.equal(status, 0, stderr);
         const [events] = printed(output, 'events');
         const loaded = events.filter((e) => e.type === 'DOMContentLoaded');
         assert.equal(loaded.length, 1);
         assert.equal(loaded[0].delivered, true);
         assert.deepEqual(JSON.parse(loaded[0].data).MbdJsonText,
                          [ '' ]); // the page before the block filled it
         // Without an HTML generator the block's HTML string shows the lines as plain text (markup
         // characters as references); the page's parser keeps the quotes as characters.
         assert.deepEqual(printed(output, 'html'), [ 'first line<br>second &amp; &quot;line&quot;<br>' ]);
         const [body, multiline] = jsResults(output);
         assert.equal(body, 'first line<br>second &amp; "line"<br>');
         assert.equal(multiline, true);
     });

test('each page load gets the text settings again', async () => {
    const {status, output, stderr} = await runShell([
        {print : 'events'},
        {js : 'document.body.setAttribute("data-mark", "old"), location.reload()'},
        {print : 'events'},
        {js : 'document.body.getAttribute("data-mark")'},
    ]);
    assert.equal(status, 0, stderr);
    const [first, second] = printed(output, 'events').map((list) => list.map((e) => e.type));
    for (const types of [first, second]) {
        const loaded = types.indexOf('DOMContentLoaded');
        assert.ok(loaded >= 0, types.join());
        assert.ok(types.indexOf('OnApplySetting') >= 0, types.join());
    }
    // The reload showed the editor page again, not its base directory.
    assert.deepEqual(jsResults(output).slice(1), [ null ]);
});

test('presentation follows the style', async () => {
    for (const [style, multiline] of [[ 'KeyIn', false ], [ 'Wide', false ], [ 'Multiline', true ]]) {
        const {status, output, stderr} = await runShell(
            [ {js : 'multilinePresentation'}, {js : 'document.body.style.overflow'} ], [ '--style', style ]);
        assert.equal(status, 0, stderr);
        assert.deepEqual(jsResults(output), [ multiline, multiline ? 'auto' : 'hidden' ], style);
    }
});

test('zoom: a new object keeps the component\'s level, editing an object resets it', async () => {
    // The page sees the view's zoom in its device pixel ratio, which also holds the screen's: both
    // runs have the same screen, so their ratios agree when their zooms do.
    const create = await runShell([ {print : 'zoom'}, {js : 'window.devicePixelRatio'} ]);
    assert.equal(create.status, 0, create.stderr);
    assert.deepEqual(printed(create.output, 'zoom'), [ {key : 'wysiwyg_host_text', level : 11, factor : 1} ]);
    const edit = await runShell([ {print : 'zoom'}, {js : 'window.devicePixelRatio'} ], [ '--edit' ]);
    assert.equal(edit.status, 0, edit.stderr);
    assert.deepEqual(printed(edit.output, 'zoom'),
                     [ {key : 'WYSIWYGTextEditor_Edit', level : 11, factor : 1} ]);
    assert.equal(jsResults(edit.output).length, 1);
    assert.deepEqual(jsResults(edit.output), jsResults(create.output));
});

test('the host setting the text replaces the page body and is journaled', async () => {
    const {status, output, stderr} = await runShell(
        [
            {call : 'SetApplicationText', lines : [ 'x "y"', "it's" ]},
            {js : 'document.body.innerHTML'},
            {print : 'builder'},
            {print : 'journal'},
        ],
        [ '--style', 'Multiline', '--host', 'none' ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(jsResults(output), [ 'x "y"<br>it\'s<br>' ]);
    assert.deepEqual(printed(output, 'builder'), [ [ 'x "y"', "it's" ] ]);
    // The application text's records (the page's selection records come after them).
    const records =
        printed(output, 'journal')[0].map((r) => r.record).filter((r) => r.startsWith('APP_TEXT'));
    assert.deepEqual(records.slice(-3),
                     [ 'APP_TEXT NUM_LINES 2', 'APP_TEXT LINE(1) [x "y"]', "APP_TEXT LINE(2) [it's]" ]);
});

test('the clipboard command sets the system clipboard', async () => {
    const {status, output, stderr} =
        await runShell([ {clipboard : 'clip \u00e9 \ud83d\ude00'}, {print : 'clipboard'} ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'clipboard'), [ 'clip \u00e9 \ud83d\ude00' ]);
});

test('no assertions are reported along the way', async () => {
    const {status, output, stderr} = await runShell([
        {type : 'ab'},
        {key : 'Backspace'},
        {key : 'Home'},
        {focus : false},
        {focus : true},
        {call : 'SelectAll'},
        {print : 'uncommittedText'},
        {print : 'assertions'},
    ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'a' ] ]);
    assert.deepEqual(printed(output, 'assertions'), [ [] ]);
});

test('the sample session of the main command prints the edited note and writes a screenshot', async () => {
    const samples = path.join(sourceDir, 'apps', 'wysiwyg-host', 'samples');
    const script = fs.readFileSync(path.join(samples, 'edit.script'), 'utf8').split('\n');
    const screenshot = path.join(tempDir(), 'sample.png');
    const {status, output, stderr} = await runShell(
        script,
        [ '--style', 'Multiline', '--text', path.join(samples, 'note.txt'), '--screenshot', screenshot ]);
    assert.equal(status, 0, stderr);
    const [text] = printed(output, 'applicationText');
    assert.equal(text.length, 3);
    assert.equal(text[2], 'SURFACE FINISH Ra 1.6 UNLESS STATED - CHECKED');
    // The formatted lines went through the page and its translation unchanged.
    const note = fs.readFileSync(path.join(samples, 'note.txt'), 'utf8').split('\n');
    assert.deepEqual(text.slice(0, 2), note.slice(0, 2));
    assert.deepEqual(printed(output, 'builder'), [ text ]);
    const png = fs.readFileSync(screenshot);
    assert.deepEqual([...png.subarray(0, 8) ], [ 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a ]);
});

test('context-menu and tooltip requests reach the web event service', async () => {
    const send = (type, data) => ({
        js : `globalhostedInfo.CallHostEvent(WYSIWYG.NotificationCenter.WebContextServiceDescriptor(),
                 JSON.stringify({EventType: '${type}', EventData: JSON.stringify(${JSON.stringify(data)})}))`,
    });
    const {status, output, stderr} = await runShell([
        {print : 'events'},
        send('contextmenu', {ContextID : 'c1', MenuType : 'text', CursorX : 5, CursorY : 6}),
        send('balloontip',
             {ContextID : 'c2', TooltipType : 'symbol', ShowBalloon : true, CursorX : 5, CursorY : 6}),
        {print : 'events'},
        {print : 'assertions'},
    ]);
    assert.equal(status, 0, stderr);
    const events =
        printed(output, 'events')[1].filter((e) => e.type === 'contextmenu' || e.type === 'balloontip');
    assert.deepEqual(events.map((e) => [e.type, e.delivered, e.service.endsWith('.uitools.webevent')]),
                     [ [ 'contextmenu', true, true ], [ 'balloontip', true, true ] ]);
    assert.deepEqual(printed(output, 'assertions'), [ [] ]);
});
