// The word-wise keys in the page, pressed for real: Ctrl+Left/Right to word starts (elements count as
// one word), with Shift extending, Ctrl+Home/End, and Ctrl+Backspace/Delete through the page's own
// deletion.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {setBody} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

const Z = '\u200B';
const BOLD =
    'class="BoldFormattedText" style="font-weight:bold" data-text="&lt;b&gt;" data-closure="&lt;/b&gt;"';
const symbol = `<non-editable reftexttype="Symbol" data-text="&lt;#dia&gt;">${
    Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;
const fraction = `<non-editable reftexttype="Fraction" data-text="&lt;%stacked:1|2&gt;">${
    Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;

const settle = (editor) =>
    editor.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

async function press(editor, ...keys) {
    for (const key of keys)
        await editor.page.keyboard.press(key);
    await settle(editor);
}

// The line's text before the caret (elements as their markup) and the selected text.
const where = (editor) => editor.page.evaluate(() => {
    const selection = document.getSelection();
    const range = document.createRange();
    range.setStart(document.body, 0);
    range.setEnd(selection.focusNode, selection.focusOffset);
    const holder = document.createElement('span');
    holder.appendChild(range.cloneContents());
    const before = WYSIWYG.Translator.GetMBDText(holder, null, 0, false);
    // The macro positions count the line; a line with nothing before the caret translates to none.
    const line = WYSIWYG.Macro.GetSelPosition(selection.focusNode, selection.focusOffset).line;
    return {line, before : before.length === line ? before[line - 1] : '', selected : selection.toString()};
});

const lines = (editor) =>
    editor.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));

async function withWords(html, fn) {
    await withEditor({}, async (editor) => {
        await editor.page.evaluate(() => ConfigureEditingKeys(true));
        await setBody(editor.page, html);
        await editor.page.focus('body');
        await press(editor, 'Control+Home');
        await fn(editor);
        const accelerators = (await editor.newEvents()).filter((e) => e.eventType === 'OnAccelerator');
        assert.deepEqual(accelerators.map((e) => e.eventData), [], 'the page handled the keys itself');
    });
}

describe('word-wise keys', () => {
    test('Ctrl+Right and Ctrl+Left stop at word starts; an element is one word; lines are crossed',
         async () => {
             await withWords(`café crème, <span ${BOLD}>$&lt;b</span>${symbol}${fraction} 😀x<br>2nd line<br>`,
                             async (editor) => {
                                 const stops = [];
                                 for (let i = 0; i < 10; i++) {
                                     await press(editor, 'Control+ArrowRight');
                                     stops.push((await where(editor)).before);
                                 }
                                 // A run of marks is one word, the bold "b" another (the text before a
                                 // caret at the bold word's start holds no empty bold).
                                 assert.deepEqual(stops, [
                                     'café ', 'café crème', 'café crème, ', 'café crème, <b>$$$<</b>',
                                     'café crème, <b>$$$<b</b>', 'café crème, <b>$$$<b</b><#dia>',
                                     'café crème, <b>$$$<b</b><#dia><%stacked:1|2> ',
                                     'café crème, <b>$$$<b</b><#dia><%stacked:1|2> 😀',
                                     'café crème, <b>$$$<b</b><#dia><%stacked:1|2> 😀x', ''
                                 ]);
                                 assert.equal((await where(editor)).line, 2, 'on the next line');
                                 // From a line's start to the last word start of the line above.
                                 const back = [];
                                 for (let i = 0; i < 3; i++) {
                                     await press(editor, 'Control+ArrowLeft');
                                     back.push((await where(editor)).before);
                                 }
                                 assert.deepEqual(back, [
                                     'café crème, <b>$$$<b</b><#dia><%stacked:1|2> 😀',
                                     'café crème, <b>$$$<b</b><#dia><%stacked:1|2> ',
                                     'café crème, <b>$$$<b</b><#dia>'
                                 ]);
                             });
         });

    test('words follow the browser\'s segmentation', async () => {
        await withWords('日本語のテキストです。 Ωμέγα δύο<br>', async (editor) => {
            const expected = await editor.page.evaluate(() => {
                const text = '日本語のテキストです。 Ωμέγα δύο';
                const out = [];
                for (const s of new Intl.Segmenter(undefined, {granularity : 'word'}).segment(text))
                    if (!/^\s+$/.test(s.segment) && s.index > 0)
                        out.push(text.substring(0, s.index));
                out.push(text);
                return out;
            });
            const stops = [];
            for (let i = 0; i < expected.length; i++) {
                await press(editor, 'Control+ArrowRight');
                stops.push((await where(editor)).before);
            }
            assert.deepEqual(stops, expected);
            assert.ok(expected.includes('日本語のテキストです。 Ωμέγα '));
        });
    });

    test('Shift extends the selection by words and to the text\'s ends', async () => {
        await withWords('ab cd ef<br>gh ij<br>', async (editor) => {
            await press(editor, 'Control+ArrowRight', 'Control+Shift+ArrowRight', 'Control+Shift+ArrowRight');
            assert.equal((await where(editor)).selected, 'cd ef');
            await press(editor, 'Control+Shift+ArrowLeft');
            assert.equal((await where(editor)).selected, 'cd ');
            await press(editor, 'Control+Shift+End');
            assert.equal((await where(editor)).selected, 'cd ef\ngh ij');
            await press(editor, 'Control+End');
            assert.deepEqual(await where(editor), {line : 2, before : 'gh ij', selected : ''});
            await press(editor, 'Control+Shift+Home');
            assert.equal((await where(editor)).selected, 'ab cd ef\ngh ij');
            await press(editor, 'Control+Home');
            assert.deepEqual(await where(editor), {line : 1, before : '', selected : ''});
        });
    });

    test('Ctrl+Backspace and Ctrl+Delete delete to the word\'s edge, an element whole, one undo step each',
         async () => {
             await withWords(`ab $&lt;cd ${symbol}é😀 ef<br>gh<br>`, async (editor) => {
                 await press(editor, 'Control+ArrowRight', 'Control+Delete');
                 assert.deepEqual(await lines(editor), [ 'ab cd <#dia>é😀 ef', 'gh' ], 'the marks "$<"');
                 await press(editor, 'Control+Delete');
                 assert.deepEqual(await lines(editor), [ 'ab <#dia>é😀 ef', 'gh' ]);
                 await press(editor, 'Control+Delete');
                 assert.deepEqual(await lines(editor), [ 'ab é😀 ef', 'gh' ], 'the symbol whole');
                 await press(editor, 'End', 'Control+Backspace');
                 assert.deepEqual(await lines(editor), [ 'ab é😀 ', 'gh' ]);
                 await press(editor, 'Control+Backspace', 'Control+Backspace');
                 assert.deepEqual(await lines(editor), [ 'ab ', 'gh' ]);
                 assert.deepEqual(await where(editor), {line : 1, before : 'ab ', selected : ''});
                 // At the line's end Ctrl+Delete joins the lines, as Delete does.
                 await press(editor, 'Control+Delete');
                 assert.deepEqual(await lines(editor), [ 'ab gh' ]);
                 // Each deletion is one step.
                 await press(editor, 'Control+z', 'Control+z', 'Control+z', 'Control+z');
                 assert.deepEqual(await lines(editor), [ 'ab é😀 ef', 'gh' ]);
                 await press(editor, 'Control+z');
                 assert.deepEqual(await lines(editor), [ 'ab <#dia>é😀 ef', 'gh' ]);
                 await press(editor, 'Control+z', 'Control+z');
                 assert.deepEqual(await lines(editor), [ 'ab $$$<cd <#dia>é😀 ef', 'gh' ]);
             });
         });

    test('the keys are recorded for the macro journal with their modifiers', async () => {
        await withWords('ab cd<br>', async (editor) => {
            await press(editor, 'Control+Shift+ArrowRight', 'Control+Backspace');
            const keys = (await editor.macroRecords())
                             .filter((r) => r.name === 'KEYBOARD' && r.fields.ctrlKey &&
                                            ![16, 17].includes(r.fields.keyCode))
                             .map((r) => [r.fields.keyCode, r.fields.shiftKey]);
            assert.deepEqual(keys.slice(-2), [ [ 39, true ], [ 8, false ] ]);
            assert.deepEqual(await lines(editor), [ 'cd' ]);
        });
    });

    test('Ctrl+End, and ArrowDown to the last line, show the last line\'s fraction whole, not only the caret',
         async () => {
             // A drawing reaching further below the line's text than the caret does, on the last line.
             const tall = `<non-editable reftexttype="Fraction" data-text="&lt;%stacked:1|4&gt;">${
                 Z}<svg width="12" height="40" style="vertical-align:-20px"></svg>${Z}</non-editable>`;
             await withWords(`${'x<br>'.repeat(80)}last ${tall} end<br>`, async (editor) => {
                 // How far the drawing's bottom lies below the visible area (0: it shows whole).
                 const hidden = () => editor.page.evaluate(() => {
                     const bottom = document.querySelector('svg').getBoundingClientRect().bottom;
                     return Math.max(0, Math.ceil(bottom - document.documentElement.clientHeight));
                 });
                 assert.ok((await hidden()) > 0, 'the fraction starts out of view');
                 await press(editor, 'Control+End');
                 assert.deepEqual((await where(editor)).line, 81);
                 assert.equal(await hidden(), 0, 'after Ctrl+End');
                 await press(editor, 'ArrowUp');
                 await editor.page.evaluate(() => window.scrollTo(0, 0));
                 await press(editor, 'ArrowDown');
                 assert.deepEqual((await where(editor)).line, 81);
                 assert.equal(await hidden(), 0, 'after ArrowDown');
             });
         });
});
