// The page's edit history, driven by real key presses: each edit one step, typing joined into words,
// undo and redo giving back text, formats and selection, and the history's bounds, its start on a body
// the native side sets and its handling of a refused edit.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {lacks, setBody} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

const Z = '\u200B';
const BOLD_SPEC = {
    tag : 'span',
    class : 'BoldFormattedText',
    style : 'font-weight:bold',
    'data-text' : '<b>',
    'data-closure' : '</b>'
};
const BOLD =
    'class="BoldFormattedText" style="font-weight:bold" data-text="&lt;b&gt;" data-closure="&lt;/b&gt;"';
const symbol = `<non-editable reftexttype="Symbol" data-text="&lt;#dia&gt;">${
    Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;
const FRACTION = '<non-editable id="new" reftexttype="Fraction" data-text="&lt;%stacked:1|2&gt;">' +
                 `${Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;

// The page's lines, its selection as text and whether the history can undo or redo.
const state = (editor) => editor.page.evaluate(() => {
    const selection = document.getSelection();
    return {
        lines : WYSIWYG.Translator.GetMBDText(document.body, null, 0, false),
        selected : selection.toString(),
        collapsed : selection.isCollapsed,
        canUndo : CanUndoEdit(),
        canRedo : CanRedoEdit()
    };
});

// The text before the caret on its line (a collapsed selection), as the macro positions count it.
const caret = (editor) => editor.page.evaluate(() => {
    const selection = document.getSelection();
    return WYSIWYG.Macro.GetSelPosition(selection.focusNode, selection.focusOffset);
});

const settle = (editor) =>
    editor.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

async function press(editor, ...keys) {
    for (const key of keys)
        await editor.page.keyboard.press(key);
    await settle(editor);
}

// Types text key by key; a character outside the basic plane arrives as Qt WebEngine's host delivers
// it there (a key without text, then an input method's commit).
async function type(editor, text) {
    for (const character of Array.from(text)) {
        if (character.codePointAt(0) > 0xFFFF && lacks('key-text-outside-bmp'))
            await editor.page.evaluate((c) => { document.execCommand('insertText', false, c); }, character);
        else
            await editor.page.keyboard.type(character);
        await settle(editor);
    }
}

// An editor with the editing keys on, its body set as the native side sets it, caret at the end.
async function withHistory(html, fn, options = {}) {
    await withEditor(options, async (editor) => {
        await editor.page.evaluate(() => ConfigureEditingKeys(true));
        await setBody(editor.page, html);
        await editor.page.focus('body');
        await settle(editor);
        await fn(editor);
    });
}

const lastReport = async (editor) => {
    const reports = (await editor.newEvents()).filter((e) => e.eventType === 'OnKeystroke');
    return reports.length ? reports[reports.length - 1].eventData : null;
};

describe('undo and redo', () => {
    test('typing, a caret move and more typing: Ctrl+Z and Ctrl+Y step through them', async () => {
        await withHistory('<br>', async (editor) => {
            await type(editor, 'abc def');
            await press(editor, 'Control+ArrowLeft');
            await type(editor, 'X');
            assert.deepEqual((await state(editor)).lines, [ 'abc Xdef' ]);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'abc def' ]);
            assert.deepEqual(await caret(editor), {line : 1, offset : 4}, 'the caret after "abc "');
            // The undo is reported as an ordinary edit, with the history's state.
            const report = await lastReport(editor);
            assert.deepEqual(report.MbdJsonText, [ 'abc def' ]);
            assert.equal(report.CanUndo, true);
            assert.equal(report.CanRedo, true);
            await press(editor, 'Control+y');
            assert.deepEqual((await state(editor)).lines, [ 'abc Xdef' ]);
            assert.deepEqual(await caret(editor), {line : 1, offset : 5});
            await press(editor, 'Control+z', 'Control+Shift+Z');
            assert.deepEqual((await state(editor)).lines, [ 'abc Xdef' ]);
            // Typing is one step per word: "abc ", then "def".
            await press(editor, 'Control+z', 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'abc ' ]);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ '' ]);
            assert.equal((await state(editor)).canUndo, false);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ '' ]);
            await press(editor, 'Control+y', 'Control+y', 'Control+y');
            assert.deepEqual((await state(editor)).lines, [ 'abc Xdef' ]);
            assert.equal((await state(editor)).canRedo, false);
            // No accelerator reaches the host for the keys the page handled.
            assert.deepEqual((await editor.newEvents()).filter((e) => e.eventType === 'OnAccelerator'), []);
        });
    });

    test('formatted text, symbols and markup characters come back exactly; a new edit drops the redo steps',
         async () => {
             const html = `<span ${BOLD}>é$&lt;</span>&gt;${symbol}x<br>`;
             await withHistory(html, async (editor) => {
                 const start = (await state(editor)).lines;
                 assert.deepEqual(start, [ '<b>é$$$<</b>$><#dia>x' ]);
                 await press(editor, 'End', 'Backspace', 'Backspace');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$>' ]);
                 await press(editor, 'Enter');
                 await type(editor, 'ü😀');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$>', 'ü😀' ]);
                 // Typing, Enter and each deletion are steps of their own.
                 await press(editor, 'Control+z');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$>', '' ]);
                 await press(editor, 'Control+z');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$>' ]);
                 await press(editor, 'Control+z');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$><#dia>' ]);
                 await press(editor, 'Control+z');
                 assert.deepEqual((await state(editor)).lines, start);
                 await press(editor, 'Control+y');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$><#dia>' ]);
                 await type(editor, '>');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$><#dia>$>' ]);
                 assert.equal((await state(editor)).canRedo, false, 'the redo steps are gone');
                 await press(editor, 'Control+z');
                 assert.deepEqual((await state(editor)).lines, [ '<b>é$$$<</b>$><#dia>' ]);
             });
         });

    test('a format applied is one step: undo removes it and keeps the selection', async () => {
        await withHistory('abc def<br>', async (editor) => {
            await press(editor, 'End', 'Control+Shift+ArrowLeft');
            assert.equal((await state(editor)).selected, 'def');
            await editor.page.evaluate((spec) => InsertElementAroundText([ spec ]), BOLD_SPEC);
            assert.deepEqual((await state(editor)).lines, [ 'abc <b>def</b>' ]);
            await press(editor, 'Control+z');
            const undone = await state(editor);
            assert.deepEqual(undone.lines, [ 'abc def' ]);
            assert.equal(undone.selected, 'def', '"def" still selected');
            await press(editor, 'Control+y');
            const redone = await state(editor);
            assert.deepEqual(redone.lines, [ 'abc <b>def</b>' ]);
            assert.equal(redone.selected, 'def');
        });
    });

    test('a fraction applied is undone to its text', async () => {
        await withHistory('<br>', async (editor) => {
            await type(editor, '1/2');
            await press(editor, 'Shift+Home');
            assert.equal((await state(editor)).selected, '1/2');
            await editor.page.evaluate(() => WYSIWYG.Fractions.FractionProcessor.ApplyFraction(0));
            await editor.page.waitForFunction(() => document.querySelector('non-editable') !== null);
            await settle(editor);
            assert.deepEqual((await state(editor)).lines, [ '<%stacked:1|2>' ]);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ '1/2' ]);
        }, {methodAnswers : {Fraction : FRACTION}});
    });

    test('typing after a pause, or after the caret moved, is a new step', async () => {
        await withHistory('<br>', async (editor) => {
            await editor.page.evaluate(() => { s_editHistoryTypingPause = 0; });
            await type(editor, 'ab');
            await editor.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 5)));
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'a' ]);
            await editor.page.evaluate(() => { s_editHistoryTypingPause = 60000; });
            await type(editor, 'cd');
            await press(editor, 'ArrowLeft', 'ArrowRight');
            await type(editor, 'e');
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'acd' ]);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'a' ]);
        });
    });

    test('the history keeps its newest steps within its bound', async () => {
        await withHistory('<br>', async (editor) => {
            await editor.page.evaluate(() => { s_editHistoryMaxSteps = 3; });
            for (const key of ['Enter', 'Enter', 'Enter', 'Enter', 'Enter'])
                await press(editor, key);
            for (let i = 0; i < 5; i++)
                await press(editor, 'Control+z');
            assert.equal((await state(editor)).lines.length, 3, 'three of the five line breaks undone');
            assert.equal(await editor.page.evaluate(() => editHistory.undo.length + editHistory.redo.length),
                         3);
        });
    });

    test('a body the native side sets starts a new history; a refused edit is not kept', async () => {
        await withHistory('<br>', async (editor) => {
            await type(editor, 'ab cd');
            // The native side refuses the text the next key makes: it drops the edit and sets its
            // last body back.
            const accepted = await editor.page.evaluate(() => document.body.innerHTML);
            await type(editor, 'x');
            await editor.page.evaluate((html) => {
                DropRejectedEdit();
                document.body.innerHTML = html;
                PostUpdateBodyInnerHTML(false);
            }, accepted);
            await settle(editor);
            assert.deepEqual((await state(editor)).lines, [ 'ab cd' ]);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'ab ' ], 'the refused "x" joins no step');
            await press(editor, 'Control+y');
            assert.deepEqual((await state(editor)).lines, [ 'ab cd' ]);
            await setBody(editor.page, 'new &lt;text&gt;<br>');
            assert.deepEqual(await state(editor), {
                lines : [ 'new $<text$>' ],
                selected : '',
                collapsed : true,
                canUndo : false,
                canRedo : false
            });
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'new $<text$>' ]);
        });
    });

    test('an undo in a long text rewrites only the lines it changed', async () => {
        const lines = Array.from({length : 200}, (_, i) => `${i} Größe &lt;Ø&gt; $ 😀`);
        await withHistory(lines.join('<br>') + '<br>', async (editor) => {
            await press(editor, 'Control+End');
            await type(editor, 'x');
            await press(editor, 'Control+Home', 'Delete');
            await editor.page.evaluate(
                () => { window.lastLine = document.body.childNodes[document.body.childNodes.length - 2]; });
            await press(editor, 'Control+z');
            const kept = await editor.page.evaluate(
                () => [document.body.childNodes[document.body.childNodes.length - 2] === window.lastLine,
                       WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)[0]]);
            assert.deepEqual(kept, [ true, '0 Größe $<Ø$> $$ 😀' ]);
            await editor.page.evaluate(() => { window.firstLine = document.body.childNodes[0]; });
            await press(editor, 'Control+z');
            const undone = await editor.page.evaluate(
                () => [document.body.childNodes[0] === window.firstLine,
                       WYSIWYG.Translator.GetMBDText(document.body, null, 0, false).slice(-1)[0]]);
            assert.deepEqual(undone, [ true, '199 Größe $<Ø$> $$ 😀' ]);
        });
    });

    test('an emptied page that the native side gives its line break back keeps its history', async () => {
        await withHistory('<br>', async (editor) => {
            await type(editor, 'a$');
            await press(editor, 'Backspace', 'Backspace');
            assert.deepEqual((await state(editor)).lines, [ '' ]);
            await editor.page.evaluate(() => KeepEditHistory());
            await setBody(editor.page, '<br>');
            assert.equal((await state(editor)).canUndo, true);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'a' ]);
            await press(editor, 'Control+z');
            assert.deepEqual((await state(editor)).lines, [ 'a$$' ]);
        });
    });

    test('with the editing keys off, Ctrl+Z and Ctrl+Y are accelerators for the host', async () => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, 'ab<br>');
            await editor.page.focus('body');
            await press(editor, 'End');
            await type(editor, 'c');
            await press(editor, 'Control+z', 'Control+y');
            assert.deepEqual((await state(editor)).lines, [ 'abc' ]);
            const accelerators = (await editor.newEvents())
                                     .filter((e) => e.eventType === 'OnAccelerator')
                                     .map((e) => e.eventData.key);
            assert.deepEqual(accelerators, [ 'Z', 'Y' ]);
            // The native side's commands still undo and redo.
            await editor.page.evaluate(() => UndoEdit());
            assert.deepEqual((await state(editor)).lines, [ 'ab' ]);
            await editor.page.evaluate(() => RedoEdit());
            assert.deepEqual((await state(editor)).lines, [ 'abc' ]);
        });
    });

    test('the context menu request says whether undo and redo are possible', async () => {
        await withHistory('ab<br>', async (editor) => {
            const menuRecord = async () => {
                await editor.page.evaluate(
                    () => ShowContextMenu(document, {button : 2, screenX : 0, screenY : 0}));
                const requests = (await editor.newEvents()).filter((e) => e.eventType === 'contextmenu');
                return JSON.parse(requests[requests.length - 1].eventData.ContextID);
            };
            let record = await menuRecord();
            assert.equal(record.UndoAvailable, false);
            assert.equal(record.RedoAvailable, false);
            await press(editor, 'End');
            await type(editor, 'c');
            record = await menuRecord();
            assert.equal(record.UndoAvailable, true);
            await press(editor, 'Control+z');
            record = await menuRecord();
            assert.equal(record.UndoAvailable, false);
            assert.equal(record.RedoAvailable, true);
        });
    });
});
