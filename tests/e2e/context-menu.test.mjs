// The editor's context menu and tooltips through the shell, as a user gets them with the pointer:
// a right click opens the host's menu (Qt's QMenu, headless too) with the block's items, picking an
// item runs it on the system clipboard and the page, and "Edit Reference..." of the reference host
// rewrites the reference through the block's update path.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

const multiline = [ '--style', 'Multiline' ];
const standard = [
    {label : 'Undo', enabled : false}, {label : 'Redo', enabled : false}, {separator : true},
    {label : 'Cut', enabled : false}, {label : 'Copy', enabled : false}, {label : 'Paste', enabled : false},
    {label : 'Delete', enabled : false}, {separator : true}, {label : 'Select All', enabled : true}
];
const menus = (output) => output.filter((o) => 'contextmenu' in o).map((o) => o.contextmenu);
const picks = (output) => output.filter((o) => 'menu' in o);
const enabled = (items, labels) =>
    items.map((i) => (i.separator ? i : {label : i.label, enabled : labels.includes(i.label)}));
// The page point in the middle of the first element the selector finds.
const middleOf = (selector) => ({
    js : `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();` +
             ' return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()'
});
const selectedText = {
    js : 'window.getSelection().toString().replace(/\\u00a0/g, " ")'
};

test('the menu at the caret lists the standard items; Select All and Copy work from it', async () => {
    const {status, output, stderr} = await runShell(
        [
            {clipboard : ''}, {type : 'ab'}, {key : 'Enter'}, {type : 'cd'}, {contextmenu : true},
            {menu : 'Select All'}, selectedText, {contextmenu : true}, {menu : 'Copy'}, {print : 'clipboard'},
            {contextmenu : true}
        ],
        multiline);
    assert.equal(status, 0, stderr);
    const [atCaret, onRange, withClipboard] = menus(output);
    // No element under the pointer: the reference host adds nothing, the menu starts with Undo (the
    // typing can be undone).
    assert.deepEqual(atCaret, enabled(standard, [ 'Undo', 'Select All' ]));
    assert.deepEqual(jsResults(output), [ 'ab\ncd' ]);
    assert.deepEqual(onRange, enabled(standard, [ 'Undo', 'Cut', 'Copy', 'Delete', 'Select All' ]));
    assert.deepEqual(printed(output, 'clipboard'), [ 'ab\ncd' ]);
    assert.deepEqual(withClipboard,
                     enabled(standard, [ 'Undo', 'Cut', 'Copy', 'Paste', 'Delete', 'Select All' ]));
    assert.deepEqual(picks(output).map((p) => p.menu), [ 'Select All', 'Copy' ]);
});

test('cut, delete and paste through the menu on the system clipboard; paste follows the clipboard alone',
     async () => {
         const text = ' a  <b> & "q" é😀𝐀 ';
         const {status, output, stderr} = await runShell([
             {clipboard : ''}, {type : text}, {print : 'uncommittedText'}, {key : 'a', ctrl : true},
             {contextmenu : true}, {menu : 'Cut'}, {print : 'clipboard'}, {print : 'uncommittedText'},
             {contextmenu : true}, {menu : 'Paste'}, {print : 'uncommittedText'}, {key : 'a', ctrl : true},
             {contextmenu : true}, {menu : 'Delete'}, {print : 'uncommittedText'}, {clipboard : 'x\r\ny'},
             {contextmenu : true}
         ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'clipboard'), [ text ]);
         const [typed, afterCut, afterPaste, afterDelete] = printed(output, 'uncommittedText');
         assert.deepEqual(afterCut, [ '' ]);
         // Pasted back within the editor: the same line, markup characters and all.
         assert.deepEqual(afterPaste, typed);
         assert.equal(afterDelete.join(''), '');
         const [, caretWithText, , outsideText] = menus(output);
         assert.deepEqual(caretWithText, enabled(standard, [ 'Undo', 'Paste', 'Select All' ]));
         assert.deepEqual(outsideText, enabled(standard, [ 'Undo', 'Paste', 'Select All' ]));
     });

test('picking an item that is not there, is disabled or with no menu open fails the command', async () => {
    const cases = [
        {name : 'no menu open', script : [ {menu : 'Copy'} ], error : /no context menu is open/},
        {
            name : 'an unknown item',
            script : [ {contextmenu : true}, {menu : 'Paste Special'} ],
            error : /no item "Paste Special" \(it has Undo, Redo, Cut, Copy, Paste, Delete, Select All\)/
        },
        // A new object's dialog opens with everything selected: a typed character leaves a caret.
        {
            name : 'a disabled item',
            script : [ {clipboard : ''}, {type : 'x'}, {contextmenu : true}, {menu : 'Cut'} ],
            error : /"Cut" is disabled/
        },
        {
            name : 'a picked menu is closed',
            script : [ {contextmenu : true}, {menu : 'Select All'}, {menu : 'Copy'} ],
            error : /no context menu is open/
        },
    ];
    for (const c of cases) {
        const {status, output} = await runShell(c.script);
        assert.equal(status, 1, c.name);
        const errors = output.filter((o) => 'error' in o).map((o) => o.error);
        assert.equal(errors.length, 1, c.name);
        assert.match(errors[0], c.error, c.name);
    }
});

// A line with a reference between texts, as the notes application would hold it.
const note = [ 'Länge: <@Maß|5 mm> end' ];

test(
    'a reference element gets "Edit Reference..." first; a tooltip names it, shown after its delay',
    async () => {
        const measured = await runShell(
            [
                {call : 'SetApplicationText', lines : note}, middleOf('non-editable[reftexttype="Reference"]')
            ],
            multiline);
        assert.equal(measured.status, 0, measured.stderr);
        const [at] = jsResults(measured.output);
        const {status, output, stderr} = await runShell(
            [
                {clipboard : ''}, {call : 'SetApplicationText', lines : note}, {hover : at},
                {print : 'tooltip'}, {hover : {x : at.x, y : at.y + 200}}, {print : 'tooltip'},
                {contextmenu : at}, {contextmenu : {x : 2, y : at.y + 200}}
            ],
            multiline);
        assert.equal(status, 0, stderr);
        assert.deepEqual(printed(output, 'tooltip'), [
            {shown : true, text : 'Reference Maß\n5 mm', visible : true, visibleText : 'Reference Maß\n5 mm'},
            {shown : false, text : null, visible : false, visibleText : null}
        ]);
        const [onReference, elsewhere] = menus(output);
        assert.deepEqual(onReference,
                         [ {label : 'Edit Reference...', enabled : true}, {separator : true}, ...standard ]);
        assert.deepEqual(elsewhere, standard);
    });

test('a tooltip shows the tags of a reference\'s name and value as text, never as rich text', async () => {
    // Name and value as the markup writes "<", ">" and a double quote.
    const tagged = [ 'x <@$<b$>Bold$</b$>$<img src=$qfile:///nowhere/x.png$q$>|$<i$>v$</i$> mm> y' ];
    const measured = await runShell(
        [ {call : 'SetApplicationText', lines : tagged}, middleOf('non-editable[reftexttype="Reference"]') ],
        multiline);
    assert.equal(measured.status, 0, measured.stderr);
    const [at] = jsResults(measured.output);
    const {status, output, stderr} = await runShell(
        [ {call : 'SetApplicationText', lines : tagged}, {hover : at}, {print : 'tooltip'} ], multiline);
    assert.equal(status, 0, stderr);
    const text = 'Reference <b>Bold</b><img src="file:///nowhere/x.png">\n<i>v</i> mm';
    assert.deepEqual(printed(output, 'tooltip'),
                     [ {shown : true, text, visible : true, visibleText : text} ]);
});

test('"Edit Reference..." rewrites the element in the page and the committed application text', async () => {
    const measured = await runShell(
        [ {call : 'SetApplicationText', lines : note}, middleOf('non-editable[reftexttype="Reference"]') ],
        multiline);
    assert.equal(measured.status, 0, measured.stderr);
    const [at] = jsResults(measured.output);
    const value = ' 7  <mm> & "q" $ 😀𝐀 ';
    const {status, output, stderr} = await runShell(
        [
            {call : 'SetApplicationText', lines : note}, {contextmenu : at},
            {menu : 'Edit Reference...', answer : value}, {
                js :
                    'document.querySelector(\'non-editable[reftexttype="Reference"]\').textContent.replace(/\\u00a0/g, " ")'
            },
            {focus : false}, {print : 'applicationText'}, {print : 'builder'}, {contextmenu : at},
            {menu : 'Edit Reference...'}, {focus : false}, {print : 'applicationText'}
        ],
        multiline);
    assert.equal(status, 0, stderr);
    const [edited, cancelled] = picks(output);
    assert.deepEqual(edited.prompts, [ {title : 'Edit Reference Maß', value : '5 mm'} ]);
    // The page shows the new value exactly; the markup carries it escaped.
    assert.deepEqual(jsResults(output), [ value ]);
    const expected = [ 'Länge: <@Maß| 7  $<mm$> & $qq$q $$ 😀𝐀 > end' ];
    const [committed, afterCancel] = printed(output, 'applicationText');
    assert.deepEqual(committed, expected);
    assert.deepEqual(printed(output, 'builder'), [ expected ]);
    // Without an answer the prompt is cancelled and nothing changes.
    assert.deepEqual(cancelled.prompts, [ {title : 'Edit Reference Maß', value : ' 7  <mm> & "q" $ 😀𝐀 '} ]);
    assert.deepEqual(afterCancel, expected);
});

test('unreadable context-menu, menu and hover lines stop the script with exit 2', async () => {
    const cases = [
        [ '{"contextmenu": false}', /"contextmenu" needs true/],
        [ '{"contextmenu": {"x": 1}}', /"contextmenu" needs \{"x": number, "y": number\}/],
        [ '{"contextmenu": {"x": 1, "y": "2"}}', /"contextmenu" needs/],
        [ '{"contextmenu": {"x": 1, "y": 2, "z": 3}}', /unexpected key "z"/],
        [ '{"hover": true}', /"hover" needs/],
        [ '{"menu": 3}', /"menu" must be a text/],
        [ '{"menu": "Copy", "answer": null}', /"answer" must be a text/],
        [ '{"menu": "Copy", "at": 1}', /unexpected key "at"/],
        [ '{"print": "menu"}', /unknown print "menu"/],
    ];
    for (const [line, why] of cases) {
        const {status, output} = await runShell([ line, {js : '"never"'} ]);
        assert.equal(status, 2, line);
        assert.equal(output.length, 1, line);
        assert.match(output[0].error, /^script line 1: /, line);
        assert.match(output[0].error, why, line);
    }
});

test('copy and paste through the menu keep formats, symbols and references within the editor; text from ' +
         'outside is pasted literally, line by line',
     async () => {
         const line = '<b>fett</b> $<x$> <#dia> <@Maß|5>';
         const {status, output, stderr} = await runShell(
             [
                 {call : 'SetApplicationText', lines : [ line ]}, {key : 'a', ctrl : true},
                 {contextmenu : true}, {menu : 'Copy'}, {print : 'clipboard'}, {key : 'ArrowRight'},
                 {contextmenu : true}, {menu : 'Paste'}, {focus : false}, {print : 'applicationText'},
                 {clipboard : ' <b>$\r\n "q" 😀'}, {focus : true}, {key : 'ArrowRight'}, {contextmenu : true},
                 {menu : 'Paste'}, {focus : false}, {print : 'applicationText'}
             ],
             multiline);
         assert.equal(status, 0, stderr);
         // Other programs get the text as a reader sees it.
         assert.deepEqual(printed(output, 'clipboard'), [ 'fett <x> ⌀ 5' ]);
         const [copied, outside] = printed(output, 'applicationText');
         assert.deepEqual(copied, [ line + line ]);
         assert.deepEqual(outside, [ line + line + ' $<b$>$$', ' "q" 😀' ]);
     });
