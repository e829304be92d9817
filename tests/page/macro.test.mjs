// WYSIWYG.Macro: the "MacroRecord" reports of real key presses and mouse selections, positions by line
// and offset, and the replay of selections and context menus the native side asks for.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {lacks, setBody} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

const Z = '\u200B';
const symbol = `<non-editable id="sym" reftexttype="Symbol" data-text="&lt;#dia&gt;" ` +
               `oncontextmenu="NotifyContextMenu(event, this)">${Z}<svg width="10" height="10"></svg>${
                   Z}</non-editable>`;

// Lets the page's selection events run.
const settle = (editor) => editor.page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 20))));

// The records sent since `from`.
const recordsSince = async (editor, from) => (await editor.macroRecords()).slice(from);

// Sets the body, focuses it and forgets the records made so far.
async function start(editor, html) {
    await setBody(editor.page, html);
    await editor.page.focus('body');
    await settle(editor);
    return (await editor.macroRecords()).length;
}

// The client box of characters [from, to) of the body's text node number `index`.
const textBox = (editor, index, from, to) => editor.page.evaluate(([ i, f, t ]) => {
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode())
        texts.push(walker.currentNode);
    const range = document.createRange();
    range.setStart(texts[i], f);
    range.setEnd(texts[i], t);
    const r = range.getBoundingClientRect();
    return {x : r.x, y : r.y, width : r.width, height : r.height};
}, [ index, from, to ]);

const keyboardFields = [ 'keyCode', 'keyName', 'shiftKey', 'ctrlKey', 'altKey', 'capsLock', 'numLock' ];
const selectionFields =
    [ 'selectionType', 'anchorLine', 'offsetInAnchorLine', 'focusLine', 'offsetInFocusLine' ];

describe('recording', () => {
    test('every key pressed in the body is one KEYBOARD record with its modifiers, Shift itself included',
         async () => {
             await withEditor({}, async (editor) => {
                 const from = await start(editor, 'ab<br>');
                 await editor.page.keyboard.press('Shift+KeyA');
                 await editor.page.keyboard.press('Enter');
                 await editor.page.keyboard.press('Control+Alt+KeyB');
                 await settle(editor);
                 const records = await recordsSince(editor, from);
                 for (const r of records) {
                     assert.equal(r.name, 'KEYBOARD');
                     assert.deepEqual(Object.keys(r.fields), keyboardFields, 'fields in the record order');
                 }
                 const keys = records.map((r) => [r.fields.keyCode, r.fields.keyName, r.fields.shiftKey,
                                                  r.fields.ctrlKey, r.fields.altKey, r.fields.capsLock]);
                 assert.deepEqual(keys, [
                     [ 16, 'Shift', true, false, false, false ],
                     [ 65, 'A', true, false, false, false ],
                     [ 13, 'Enter', false, false, false, false ],
                     [ 17, 'Control', false, true, false, false ],
                     [ 18, 'Alt', false, true, true, false ],
                     [ 66, 'b', false, true, true, false ],
                 ]);
                 assert.ok(records.every((r) => typeof r.fields.numLock === 'boolean'));
             });
         });

    // Where the engine's key events carry no lock state (lacks('key-lock-state'), Qt WebEngine) the key
    // itself tells; elsewhere the event's own state counts, which the test's keys leave off.
    test('Caps Lock and Num Lock are recorded from what the key typed where key events carry no lock state',
         async () => {
             await withEditor({}, async (editor) => {
                 const from = await start(editor, '$&lt;é😀<br>');
                 // "A" without Shift and "b" with Shift: typed with Caps Lock on; "c": off.
                 await editor.page.keyboard.press('A');
                 await editor.page.keyboard.press('Shift+b');
                 await editor.page.keyboard.press('c');
                 await editor.page.keyboard.press('Shift+Digit4');
                 // The keypad's 7 with Num Lock off, then with it on (sent as the browser's own input,
                 // since the keyboard of the test tools has no Num Lock).
                 await editor.page.keyboard.press('Numpad7');
                 const cdp = await editor.page.context().newCDPSession(editor.page);
                 for (const type of ['keyDown', 'keyUp'])
                     await cdp.send('Input.dispatchKeyEvent', {
                         type,
                         key : '7',
                         code : 'Numpad7',
                         windowsVirtualKeyCode : 103,
                         text : type === 'keyDown' ? '7' : undefined,
                     });
                 await settle(editor);
                 const records = await recordsSince(editor, from);
                 const locks = records.filter((r) => r.fields.keyCode !== 16)
                                   .map((r) => [r.fields.keyName, r.fields.capsLock, r.fields.numLock]);
                 const inferred = !!lacks('key-lock-state');
                 assert.deepEqual(locks, [
                     [ 'A', inferred, false ],
                     [ 'b', inferred, false ],
                     [ 'c', false, false ],
                     [ '$', false, false ],
                     [ 'Home', false, false ],
                     [ '7', false, inferred ],
                 ]);
             });
         });

    test('a selection made with keys is not recorded: replaying the keys makes it again', async () => {
        await withEditor({}, async (editor) => {
            const from = await start(editor, 'a b&lt;c<br>');
            await editor.page.keyboard.press('Home');
            await editor.page.keyboard.press('Shift+ArrowRight');
            await editor.page.keyboard.press('Shift+ArrowRight');
            await settle(editor);
            assert.equal(await editor.page.evaluate(() => document.getSelection().toString()), 'a ');
            const records = await recordsSince(editor, from);
            assert.deepEqual(records.map((r) => [r.name, r.fields.keyCode]), [
                [ 'KEYBOARD', 36 ], [ 'KEYBOARD', 16 ], [ 'KEYBOARD', 39 ], [ 'KEYBOARD', 16 ],
                [ 'KEYBOARD', 39 ]
            ]);
        });
    });

    test('a mouse drag records its selection changes as lines and offsets; a key then stops the recording',
         async () => {
             await withEditor({}, async (editor) => {
                 const from = await start(editor, 'first<br> é😀 second $&lt;x&gt;<br>');
                 // From the start of "second" (after " é😀 ", five code units) to the end of its "d".
                 const box = await textBox(editor, 1, 5, 11);
                 const y = box.y + box.height / 2;
                 await editor.page.mouse.move(box.x + 1, y);
                 await editor.page.mouse.down();
                 await editor.page.mouse.move(box.x + box.width / 2, y, {steps : 3});
                 await editor.page.mouse.move(box.x + box.width - 1, y, {steps : 3});
                 await editor.page.mouse.up();
                 await settle(editor);
                 assert.equal(await editor.page.evaluate(() => document.getSelection().toString()), 'second');
                 const records = await recordsSince(editor, from);
                 assert.ok(records.length >= 2, 'the drag reports as it goes');
                 for (const r of records) {
                     assert.equal(r.name, 'SELECTION');
                     assert.deepEqual(Object.keys(r.fields), selectionFields, 'fields in the record order');
                 }
                 assert.deepEqual(records[records.length - 1].fields, {
                     selectionType : 'Range',
                     anchorLine : 2,
                     offsetInAnchorLine : 5,
                     focusLine : 2,
                     offsetInFocusLine : 11
                 });

                 const afterDrag = (await editor.macroRecords()).length;
                 await editor.page.keyboard.press('ArrowLeft');
                 await editor.page.evaluate(
                     () => document.getSelection().collapse(document.body.firstChild, 4));
                 await settle(editor);
                 assert.deepEqual((await recordsSince(editor, afterDrag)).map((r) => r.name), [ 'KEYBOARD' ]);

                 // A mouse press records again.
                 const text = await textBox(editor, 0, 1, 2);
                 await editor.page.mouse.click(text.x + text.width - 1, text.y + text.height / 2);
                 await settle(editor);
                 const afterClick = await recordsSince(editor, afterDrag + 1);
                 assert.ok(afterClick.length >= 1);
                 assert.deepEqual(afterClick[afterClick.length - 1].fields, {
                     selectionType : 'Caret',
                     anchorLine : 1,
                     offsetInAnchorLine : 2,
                     focusLine : 1,
                     offsetInFocusLine : 2
                 });
             });
         });
});

// A body and a selection point in it: in the first text node whose text is `text`, at `offset`, or in
// the body at the child offset `body`. Replaying the position gives the same point, or `replayed`.
const positionCases = [
    {
        name : 'after "c" on the second line',
        html : 'ab<br>cd<br>',
        text : 'cd',
        offset : 1,
        position : [ 2, 1 ]
    },
    {name : 'the end of the first line', html : 'ab<br>cd<br>', text : 'ab', offset : 2, position : [ 1, 2 ]},
    {
        name : 'the start of the second line',
        html : 'ab<br>cd<br>',
        text : 'cd',
        offset : 0,
        position : [ 2, 0 ]
    },
    {
        name : 'a placeholder before the text counts',
        html : `<span class="BoldFormattedText" style="font-weight: 700;">${Z}</span>x<br>`,
        text : 'x',
        offset : 0,
        position : [ 1, 1 ],
        // An offset at the end of a text is found as that end, not as the start of the next text.
        replayed : [ Z, 1 ]
    },
    {
        name : 'no-break spaces, characters outside the BMP and a symbol\'s placeholders count',
        html : `\u00A0é😀${symbol}z<br>`,
        text : 'z',
        offset : 1,
        position : [ 1, 7 ]
    },
    {
        name : 'a line break inside a format element',
        html : '<span class="BoldFormattedText" style="font-weight: 700;">ab<br></span>cd<br>',
        text : 'cd',
        offset : 1,
        position : [ 2, 1 ]
    },
    {
        name : 'a caret on an empty line, as a child offset',
        html : 'ab<br><br>cd<br>',
        body : 2,
        position : [ 2, 0 ]
    },
    {name : 'a caret at the body\'s start', html : '<br>', body : 0, position : [ 1, 0 ]},
];

describe('positions by line and offset', () => {
    test('a selection point gives its line and offset, and replaying them gives the point back', async () => {
        await withEditor({}, async (editor) => {
            for (const c of positionCases) {
                const got = await editor.page.evaluate((k) => {
                    // The fixture as written: no clean-up of the body.
                    document.body.innerHTML = k.html;
                    let node = document.body, offset = k.body;
                    if (k.text !== undefined) {
                        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                        while (walker.nextNode() && walker.currentNode.data !== k.text) {
                        }
                        node = walker.currentNode;
                        offset = k.offset;
                    }
                    const p = WYSIWYG.Macro.GetSelPosition(node, offset);
                    document.getSelection().removeAllRanges();
                    WYSIWYG.Macro.ReplaySelectionMacro(p.line, p.offset, p.line, p.offset);
                    const s = document.getSelection();
                    return {
                        position : [ p.line, p.offset ],
                        samePoint : s.rangeCount === 1 && s.anchorNode === node &&
                                        s.anchorOffset === offset && s.isCollapsed,
                        found :
                            [ s.anchorNode && (s.anchorNode.data || s.anchorNode.nodeName), s.anchorOffset ]
                    };
                }, c);
                assert.deepEqual(got.position, c.position, c.name);
                if (c.replayed)
                    assert.deepEqual(got.found, c.replayed, c.name);
                else
                    assert.ok(got.samePoint, `${c.name}: replayed at ${JSON.stringify(got.found)}`);
            }
        });
    });

    test('replaying positions: ranges, an offset beyond the line, and lines the body does not have',
         async () => {
             await withEditor({}, async (editor) => {
                 await setBody(editor.page, 'ab<br>cd<br>');
                 const got = await editor.page.evaluate(() => {
                     const label = () => {
                         const s = document.getSelection();
                         const name = (n) => n ? (n.nodeType === Node.TEXT_NODE ? n.data : n.nodeName) : null;
                         return [ name(s.anchorNode), s.anchorOffset, name(s.focusNode), s.focusOffset ];
                     };
                     const out = {};
                     WYSIWYG.Macro.ReplaySelectionMacro(2, 2, 1, 1);
                     out.backwards = label();
                     // The search goes on past the line's break when the offset is longer than the line.
                     WYSIWYG.Macro.ReplaySelectionMacro(1, 4, 1, 4);
                     out.beyond = label();
                     document.getSelection().collapse(document.body.firstChild, 1);
                     WYSIWYG.Macro.ReplaySelectionMacro(3, 0, 3, 0);
                     out.lineThree = label();
                     WYSIWYG.Macro.ReplaySelectionMacro(1, 0, 5, 0);
                     out.focusMissing = label();
                     WYSIWYG.Macro.ReplaySelectionMacro(1, 9, 1, 9);
                     out.offsetMissing = label();
                     return out;
                 });
                 assert.deepEqual(got.backwards, [ 'cd', 2, 'ab', 1 ]);
                 assert.deepEqual(got.beyond, [ 'cd', 2, 'cd', 2 ]);
                 // The body "ab", BR, "cd", BR has three lines, the last one empty: it is the body's end.
                 assert.deepEqual(got.lineThree, [ 'BODY', 4, 'BODY', 4 ]);
                 assert.deepEqual(got.focusMissing, [ 'BODY', 4, 'BODY', 4 ],
                                  'nothing changes when a point is missing');
                 assert.deepEqual(got.offsetMissing, [ 'BODY', 4, 'BODY', 4 ]);
             });
         });

    test('replaying line 3 in a body with only one line break does nothing', async () => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, 'ab<br>');
            const got = await editor.page.evaluate(() => {
                document.getSelection().collapse(document.body.firstChild, 1);
                WYSIWYG.Macro.ReplaySelectionMacro(3, 0, 3, 0);
                const s = document.getSelection();
                return [ s.anchorNode.data, s.anchorOffset, WYSIWYG.Macro.GetSelData(3, 0) ];
            });
            assert.deepEqual(got, [ 'ab', 1, null ]);
        });
    });
});

describe('replaying context menus', () => {
    // The context-menu requests to the host's web event service since `from`, with the event's target.
    async function menus(editor, from) {
        return (await editor.events())
            .slice(from)
            .filter((e) => e.service === 'webContext' && e.eventType === 'contextmenu')
            .map((e) => JSON.parse(e.eventData.ContextID));
    }

    test('on the selected symbol when asked for the selection, otherwise on the document', async () => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, `a ${symbol}b<br>`);
            await editor.page.evaluate(() => {
                window.menuTargets = [];
                document.addEventListener('contextmenu', (e) => window.menuTargets.push([
                    e.target === document ? 'document' : e.target.id, e.button, e.bubbles, e.cancelable
                ]),
                                          true);
                const sym = document.getElementById('sym');
                // A range that starts at the symbol and holds it alone.
                document.getSelection().setBaseAndExtent(document.body.firstChild, 2, sym.nextSibling, 0);
                return sym.id;
            });
            const from = (await editor.events()).length;
            await editor.page.evaluate(() => WYSIWYG.Macro.ReplayContextMenuMacro(true));
            await editor.page.evaluate(() => WYSIWYG.Macro.ReplayContextMenuMacro(false));
            // Anything but exactly true is the document.
            await editor.page.evaluate(() => WYSIWYG.Macro.ReplayContextMenuMacro(1));
            await settle(editor);
            assert.deepEqual(
                await editor.page.evaluate(() => window.menuTargets),
                [ [ 'sym', 2, true, true ], [ 'document', 2, true, true ], [ 'document', 2, true, true ] ]);
            const requests = await menus(editor, from);
            assert.equal(requests.length, 3);
            assert.equal(requests[0].HtmlElementData.ClassName, 'Symbol');
            assert.equal(requests[1].HtmlElementData, undefined);
            assert.equal(requests[2].HtmlElementData, undefined);
        });
    });

    test('with a caret, asked for the selection, on the document', async () => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, `a ${symbol}b<br>`);
            const from = (await editor.events()).length;
            await editor.page.evaluate(() => {
                document.getSelection().collapse(document.body.firstChild, 2);
                WYSIWYG.Macro.ReplayContextMenuMacro(true);
            });
            await settle(editor);
            const requests = await menus(editor, from);
            assert.equal(requests.length, 1);
            assert.equal(requests[0].HtmlElementData, undefined);
        });
    });
});
