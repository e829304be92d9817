// Text integrity under real key presses: what the host sets and what the user types comes back
// exactly. Spaces the browser would collapse (leading, trailing, runs) are kept, Backspace and Delete
// remove whole characters (never half of a surrogate pair, never a character on the wrong side of
// the caret), lines join where they should, and an arrow key never spends a press crossing the
// invisible placeholder character. Each case checks the last reported MbdJsonText and the page's own
// translation, which must agree.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage, ZWSP as Z} from './editing-fixtures.mjs';
import {PAGE_PROBE_SOURCE} from './editing-model.mjs';
import {lacks, setBody} from './harness.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

const NBSP = '\u00A0';
const FAMILY = '\u{1F468}\u200D\u{1F469}\u200D\u{1F467}';
const FLAG = '\u{1F1E9}\u{1F1EA}';
const E_ACUTE = 'e\u0301';

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The body the block builds from display lines: each line escaped, the lines joined by line breaks
// and closed by one. With keptSpaces, the spaces HTML would collapse (leading, trailing, runs) come
// as U+00A0, as a builder that keeps them writes them; otherwise they come as plain spaces.
function bodyOf(lines, keptSpaces) {
    const keep = (line) => line.replace(/ (?= )|(?<= ) |^ | $/g, NBSP);
    return lines.map((line) => escapeHtml(keptSpaces ? keep(line) : line)).join('<br>') + '<br>';
}

// Loads a body as the native side does (the body-content command), with the caret where the page
// puts it (after the last text); events from before are not counted.
async function loadBody(html) {
    await ctx.load('|<br>');
    await setBody(ctx.page, html);
    await ctx.settle();
    ctx.eventMark = (await ctx.editor.events()).length;
}

// Presses the steps: a string is a key for keyboard.press, {type} types text.
async function run(steps) {
    for (const step of steps) {
        if (typeof step === 'string')
            await ctx.press(step);
        else
            await ctx.type(step.type);
    }
}

const translation = () =>
    ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));

// The MbdJsonText of the last "OnKeystroke" since the body was loaded.
async function lastReported() {
    const reports = await ctx.events('OnKeystroke');
    assert.ok(reports.length > 0, 'the edit was reported');
    return reports[reports.length - 1].eventData.MbdJsonText;
}

// Every report since the body was loaded is readable: its payload is JSON text whose lines are
// well-formed Unicode (a lone surrogate has no UTF-8 form).
async function assertReportsReadable() {
    for (const report of await ctx.events()) {
        assert.equal(typeof report.rawEventData, 'string');
        const data = JSON.parse(report.rawEventData);
        if (data.MbdJsonText)
            data.MbdJsonText.forEach(
                (line) => assert.ok(line.isWellFormed(), `well-formed: ${JSON.stringify(line)}`));
    }
}

async function assertLines(expected) {
    assert.deepEqual(await lastReported(), expected, 'last reported lines');
    assert.deepEqual(await translation(), expected, "page's translation");
    await assertReportsReadable();
    assert.equal(await ctx.page.evaluate(() => document.body.lastChild.nodeName), 'BR',
                 'the body ends with its line break');
}

describe('spaces the host sets are kept while editing', () => {
    // lines: the host's display text; steps: the keys; expected: the MBD lines afterwards ("$", "<"
    // and ">" typed or shown are written with a "$" in front).
    const cases = [
        {
            name : 'typing at the end of a line after a trailing space',
            lines : [ 'DIA ' ],
            steps : [ 'End', {type : 'X'} ],
            expected : [ 'DIA X' ]
        },
        {
            name : 'typing at the start of a line before a leading space',
            lines : [ ' k' ],
            steps : [ 'Home', {type : '('} ],
            expected : [ '( k' ]
        },
        {
            name : 'Backspace in a run of spaces removes one space',
            lines : [ 'a   b' ],
            steps : [ 'End', 'ArrowLeft', 'Backspace' ],
            expected : [ 'a  b' ]
        },
        {
            name : 'Delete in a run of spaces removes one space',
            lines : [ 'a   b' ],
            steps : [ 'Home', 'ArrowRight', 'Delete' ],
            expected : [ 'a  b' ]
        },
        {
            name : 'a dollar sign and a trailing space, then "<" typed at the end',
            lines : [ '$ ' ],
            steps : [ 'End', {type : '<'} ],
            expected : [ '$$ $<' ]
        },
        {
            name : 'accents and leading and trailing runs',
            lines : [ '  é ü  ' ],
            steps : [ 'End', {type : 'x'}, 'Home', {type : 'y'} ],
            expected : [ 'y  é ü  x' ]
        },
        {
            name : 'characters outside the basic plane beside a run of spaces',
            lines : [ '😀   𝐀' ],
            steps : [ 'End', 'ArrowLeft', 'Backspace', 'Home', {type : '>'} ],
            expected : [ '$>😀  𝐀' ]
        },
        {
            name : 'on the second line, after a line of markup characters',
            lines : [ '1 < 2 & 3 > 0', '  x' ],
            steps : [ 'Home', {type : 'é$'} ],
            expected : [ '1 $< 2 & 3 $> 0', 'é$$  x' ]
        },
    ];
    for (const keptSpaces of [false, true]) {
        for (const c of cases) {
            t(`${c.name} (spaces from the host as ${keptSpaces ? 'no-break spaces' : 'plain spaces'})`,
              async () => {
                  await loadBody(bodyOf(c.lines, keptSpaces));
                  await run(c.steps);
                  await assertLines(c.expected);
              });
        }
    }

    t('End goes past a trailing space', async () => {
        await loadBody(bodyOf([ 'DIA ' ], false));
        await run([ 'Home', 'End' ]);
        const before = await ctx.page.evaluate(() => {
            const selection = document.getSelection();
            return WYSIWYG.Translator.GetMBDText(document.body, selection.focusNode, selection.focusOffset,
                                                 true);
        });
        assert.deepEqual(before, [ 'DIA ' ]);
    });

    t('loading a body with spaces to keep is no edit: nothing is reported', async () => {
        await loadBody(bodyOf([ '  a  b  ', ' ' ], false));
        assert.deepEqual(await translation(), [ '  a  b  ', ' ' ]);
        assert.equal((await ctx.events('OnKeystroke')).length, 0);
    });
});

describe('spaces the user types and line breaks beside spaces', () => {
    const cases = [
        {
            name : 'leading, trailing and runs of typed spaces',
            steps : [ {type : '  x  '}, 'End', {type : 'y'} ],
            expected : [ '  x  y' ]
        },
        {
            name : 'two spaces typed after "$" at the end of a line',
            steps : [ {type : '$'}, {type : ' '}, {type : ' '} ],
            expected : [ '$$  ' ]
        },
        {
            name : 'Enter after a space keeps the space at the end of the line',
            lines : [ 'ab cd' ],
            steps : [ 'End', 'ArrowLeft', 'ArrowLeft', 'Enter', 'ArrowLeft', {type : 'X'} ],
            expected : [ 'ab X', 'cd' ]
        },
        {
            name : 'Enter before a space keeps the space at the start of the new line',
            lines : [ 'ab cd' ],
            steps : [ 'End', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Enter', 'Home', {type : 'X'} ],
            expected : [ 'ab', 'X cd' ]
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await loadBody(bodyOf(c.lines || [ '' ], false));
            await run(c.steps);
            await assertLines(c.expected);
        });
    }
});

describe('Backspace and Delete beside the placeholder of a new line', () => {
    // After Enter the new line holds the placeholder; a character typed without a key the page sees
    // (here: one playwright inserts as text, as an input method does) stays beside it.
    const cases = [
        {
            name : 'Delete at the end of the new line keeps its character',
            steps : [ {type : 'x'}, 'Enter', {type : 'é'}, 'Delete' ],
            expected : [ 'x', 'é' ]
        },
        {
            name : 'Backspace at the start of the new line joins the lines',
            steps : [ {type : 'x'}, 'Enter', {type : 'ü'}, 'ArrowLeft', 'Backspace' ],
            expected : [ 'xü' ]
        },
        {
            name : 'Backspace at the end of the new line removes its character',
            steps : [ {type : 'x'}, 'Enter', {type : 'ü'}, 'Backspace' ],
            expected : [ 'x', '' ]
        },
        {
            name : 'Delete at the start of the new line removes its character',
            steps : [ {type : 'x'}, 'Enter', {type : 'ü'}, 'ArrowLeft', 'Delete' ],
            expected : [ 'x', '' ]
        },
        {
            name : 'with a non-basic-plane character, Backspace at the start joins the lines',
            steps : [ {type : '$'}, 'Enter', {type : '𝐀'}, 'ArrowLeft', 'Backspace' ],
            expected : [ '$$𝐀' ]
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await loadBody(bodyOf([ '' ], false));
            await run(c.steps);
            await assertLines(c.expected);
        });
    }
});

describe('Backspace and Delete remove whole characters', () => {
    // body: the host's body (placeholders written as they come); steps; expected MBD lines.
    const cases = [
        {
            name : 'Backspace after a surrogate pair beside a placeholder',
            body : `x<br>😀${Z}<br>`,
            steps : [ 'End', 'Backspace' ],
            expected : [ 'x', '' ]
        },
        {
            name : 'Backspace after a surrogate pair followed by a placeholder, with text before',
            body : `x<br>a 😀${Z}<br>`,
            steps : [ 'End', 'Backspace' ],
            expected : [ 'x', 'a ' ]
        },
        {
            name : 'Delete before a surrogate pair after a placeholder',
            body : `x<br>${Z}😀cd<br>`,
            steps : [ 'End', 'Home', 'Delete' ],
            expected : [ 'x', 'cd' ]
        },
        {
            name : 'Backspace after a combining sequence beside a placeholder',
            body : `x<br>${E_ACUTE}${Z}<br>`,
            steps : [ 'End', 'Backspace' ],
            expected : [ 'x', '' ]
        },
        {
            name : 'Delete before a combining sequence after a placeholder',
            body : `x<br>${Z}${E_ACUTE}b<br>`,
            steps : [ 'End', 'Home', 'Delete' ],
            expected : [ 'x', 'b' ]
        },
        {
            name : 'Backspace after a flag beside a placeholder',
            body : `$<br>${FLAG}${Z}<br>`,
            steps : [ 'End', 'Backspace' ],
            expected : [ '$$', '' ]
        },
        {
            name : 'Delete before a family emoji after a placeholder',
            body : `a<br>${Z}${FAMILY}&lt;<br>`,
            steps : [ 'End', 'Home', 'Delete' ],
            expected : [ 'a', '$<' ]
        },
        {
            name : 'Backspace after a family emoji in plain text',
            body : `a ${FAMILY}<br>`,
            steps : [ 'End', 'Backspace' ],
            expected : [ 'a ' ]
        },
        {
            name : 'Delete before a flag in plain text',
            body : `${FLAG}b<br>`,
            steps : [ 'End', 'Home', 'Delete' ],
            expected : [ 'b' ]
        },
        {
            name : 'Delete before a combining sequence in plain text',
            body : `${E_ACUTE}b<br>`,
            steps : [ 'End', 'Home', 'Delete' ],
            expected : [ 'b' ]
        },
        {
            name : 'Backspace after a surrogate pair in plain text',
            body : 'a😀<br>',
            steps : [ 'End', 'Backspace' ],
            expected : [ 'a' ]
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await loadBody(c.body);
            await run(c.steps);
            await assertLines(c.expected);
        });
    }

    // A lone half of a surrogate pair is reported as U+FFFD and the report stays readable, wherever
    // the half lies in its line and in its text node; a pair whose halves lie in two text nodes of
    // one line is a pair. split: the text node is split after that many code units before the key.
    const surrogateCases = [
        {name : 'a lone high half inside a line', body : 'a\uD83Db<br>', expected : [ 'a\uFFFDbc' ]},
        {
            name : 'a lone high half ending a line that is not typed in',
            body : 'x\uD83D<br>b<br>',
            expected : [ 'x\uFFFD', 'bc' ]
        },
        {
            name : 'a lone low half starting a line that is not typed in',
            body : '\uDE00x<br>b<br>',
            expected : [ '\uFFFDx', 'bc' ]
        },
        {
            name : 'a lone low half starting the line typed in',
            body : 'x<br>\uDE00y<br>',
            expected : [ 'x', '\uFFFDyc' ]
        },
        {
            name : 'a pair split over two text nodes of a line',
            body : 'a \uD83D\uDE00 b<br>',
            split : 3,
            expected : [ 'a \uD83D\uDE00 bc' ]
        },
        {
            name : 'halves of two pairs split over two text nodes',
            body : '\uD83D\uDE00\uD83D\uDE00<br>',
            split : 3,
            expected : [ '\uD83D\uDE00\uD83D\uDE00c' ]
        },
        {
            name : 'a high half ending a text node before a low half that is not its pair',
            body : '$\uD83Dx\uDE00<br>',
            split : 2,
            expected : [ '$$\uFFFDx\uFFFDc' ]
        },
    ];
    for (const c of surrogateCases) {
        t(`${c.name} is reported as U+FFFD where it is lone`, async () => {
            await loadBody(c.body);
            if (c.split !== undefined) {
                const nodes = await ctx.page.evaluate((at) => {
                    const text = document.body.lastChild.previousSibling;
                    text.splitText(at);
                    return document.body.childNodes.length;
                }, c.split);
                assert.equal(nodes, 3, 'the line is two text nodes');
            }
            await run([ 'End', {type : 'c'} ]);
            await assertLines(c.expected);
        });
    }
});

describe('arrow keys and the placeholder of an empty line', () => {
    // The caret's line: the number of line breaks before it.
    const caretLine = () => ctx.page.evaluate(() => {
        const selection = document.getSelection();
        const range = document.createRange();
        range.setStart(document.body, 0);
        range.setEnd(selection.focusNode, selection.focusOffset);
        return range.cloneContents().querySelectorAll('br').length;
    });

    t('ArrowRight on a new empty line goes to the next line at once', async () => {
        await loadBody(bodyOf([ 'p', '' ], false));
        await run([ 'Home', 'End', 'Enter' ]);
        assert.equal(await caretLine(), 1);
        await run([ 'ArrowRight' ]);
        assert.equal(await caretLine(), 2);
        await run([ {type : 'q'} ]);
        await assertLines([ 'p', '', 'q' ]);
    });

    t('ArrowLeft from the end of a placeholder line goes to the line above at once', async () => {
        await loadBody(bodyOf([ '😀', 'r' ], false));
        // End on the new line puts the caret after its placeholder.
        await run([ 'ArrowUp', 'End', 'Enter', 'End' ]);
        assert.equal(await caretLine(), 1);
        await run([ 'ArrowLeft' ]);
        assert.equal(await caretLine(), 0);
        await run([ {type : 'q'} ]);
        await assertLines([ '😀q', '', 'r' ]);
    });

    t('Shift+ArrowRight over a new empty line selects its line break at once', async () => {
        await loadBody(bodyOf([ 'p', 'r' ], false));
        await run([ 'ArrowUp', 'End', 'Enter', 'Shift+ArrowRight', {type : 'é$'} ]);
        await assertLines([ 'p', 'é$$r' ]);
    });
});

describe('which spaces the page holds as no-break spaces', () => {
    // Spaces HTML would collapse become U+00A0; a single space between two characters stays, so
    // that the line can wrap there.
    const cases = [
        [ 'a b', 'a b' ],
        [ ' a', `${NBSP}a` ],
        [ 'a ', `a${NBSP}` ],
        [ 'a   b', `a${NBSP}${NBSP}${NBSP}b` ],
        [ `a${NBSP} b`, `a${NBSP}${NBSP}b` ],
        [ '😀 𝐀 $ < & é', '😀 𝐀 $ < & é' ],
        [ 'é  😀', `é${NBSP}${NBSP}😀` ],
        [ ' ', NBSP ],
        [ '', '' ],
    ];
    t('KeepSpacesOfString', async () => {
        const got = await ctx.page.evaluate(
            (texts) => texts.map((text) => WYSIWYG.NodeManagement.KeepSpacesOfString(text)),
            cases.map(([ text ]) => text));
        assert.deepEqual(got, cases.map(([, kept ]) => kept));
    });
});

describe('placeholders, select-all and typing over a range, key by key', () => {
    // Steps: a string is a key for keyboard.press, {type} types text with playwright, {key} presses a
    // key of another layout that carries its character as its text (its key code is none of the
    // typeable keys, as with a compose key or an input method passing a key on). lines: the host's
    // lines first (else an empty editor); selectAll: the host loads them selected. expected: the MBD
    // lines (unchanged: the keys edit nothing, so nothing is reported); selection: 'line:column' of the caret
    // or 'anchor-focus' of a range (lines from 1, columns in characters, placeholders not counted).
    const cases = [
        {
            name : 'Shift+ArrowRight at the end of a new empty line selects nothing; ArrowLeft goes up',
            steps : [ 'Enter', 'Shift+ArrowRight', 'ArrowLeft' ],
            expected : [ '', '' ],
            selection : '1:0'
        },
        {
            name : 'End on a new empty line, then ArrowLeft goes up',
            steps : [ 'Enter', 'End', 'ArrowLeft' ],
            expected : [ '', '' ],
            selection : '1:0'
        },
        {
            name : 'Shift+End on a new empty line selects nothing; Backspace joins the lines',
            steps : [ 'Enter', 'Shift+End', 'Backspace' ],
            expected : [ '' ],
            selection : '1:0'
        },
        {
            name : 'Shift+ArrowDown on the last, empty line, then Shift+ArrowLeft selects the line break',
            steps : [ 'Enter', 'Shift+ArrowDown', 'Shift+ArrowLeft', {type : '$é'} ],
            expected : [ '$$é' ],
            selection : '1:2'
        },
        {
            name : 'Delete on the last, empty line removes nothing and keeps the caret there',
            steps : [ 'Enter', 'Delete', 'Home' ],
            expected : [ '', '' ],
            selection : '2:0'
        },
        {
            name : 'Backspace joining two new empty lines keeps the caret on its line',
            steps : [ 'Enter', 'Enter', 'Backspace', 'Home', {type : '$'} ],
            expected : [ '', '$$' ],
            selection : '2:1'
        },
        {
            name : 'Delete of the only character of a new line keeps the caret on that line',
            steps : [ {type : ' '}, 'ArrowLeft', 'Enter', 'Delete', 'Home', {type : '$é'} ],
            expected : [ '', '$$é' ],
            selection : '2:2'
        },
        {
            name : 'ArrowLeft onto an empty line from the line below, then Home stays on that line',
            steps : [ 'Enter', 'Enter', {key : '🙂'}, 'ArrowLeft', 'ArrowLeft', 'Home', {type : '$'} ],
            expected : [ '', '$$', '🙂' ],
            selection : '2:1'
        },
        {
            name :
                'after a line joined by Backspace, Shift+Home and ArrowLeft go to the end of the line above',
            lines : [ '  Ж$ *I+8d ]EY    g', 'ßH([ s i' ],
            steps : [
                'Home', {type : ' '}, 'ArrowRight', 'ArrowRight', 'Backspace', 'Backspace', 'Backspace',
                'Enter', 'Backspace', 'Shift+Home', 'ArrowLeft'
            ],
            expected : [ '  Ж$$ *I+8d ]EY    g', '([ s i' ],
            selection : '1:19'
        },
        {
            name : 'Ctrl+A takes a trailing empty line',
            lines : [ '  😀/ 🙂P', '' ],
            steps : [ 'Control+a' ],
            expected : [ '  😀/ 🙂P', '' ],
            unchanged : true,
            selection : '1:0-2:0'
        },
        {
            name : 'Ctrl+A after a line typed above an empty one takes both',
            steps : [ 'Enter', 'ArrowLeft', {key : '😀'}, 'End', 'Control+a' ],
            expected : [ '😀', '' ],
            selection : '1:0-2:0'
        },
        {
            name : 'Shift+Home after Ctrl+A on empty lines keeps the whole range',
            steps : [ 'Enter', 'ArrowUp', 'Home', 'Control+a', 'Shift+Home' ],
            expected : [ '', '' ],
            selection : '1:0-2:0'
        },
        {
            name : 'typing over Ctrl+A replaces every line, the empty ones too',
            lines : [ 'a<b', '', '' ],
            steps : [ 'Control+a', {type : 'z'} ],
            expected : [ 'z' ],
            selection : '1:1'
        },
        {
            name : 'Backspace after a deleted selection removes the character before it',
            steps : [
                {type : 'ab'}, 'ArrowLeft', 'Shift+End', {type : '0'}, 'Shift+ArrowLeft', 'Delete',
                'Backspace'
            ],
            expected : [ '' ],
            selection : '1:0'
        },
        {
            name : 'a character typed on a new line by a key of another layout, then Home and "$"',
            steps : [ 'Enter', {key : 'Å'}, 'Home', {type : '$'} ],
            expected : [ '', '$$Å' ],
            selection : '2:1'
        },
        {
            name : 'Enter after a character typed over a selection starts the next line with its text',
            steps : [
                {key : 'ア'}, {type : '$'}, 'Home', 'Shift+ArrowRight', {type : '"'}, 'Enter', 'ArrowRight'
            ],
            expected : [ '"', '$$' ],
            selection : '2:1'
        },
        {
            name : 'Enter before a space left by Backspace keeps it at the start of the new line',
            steps : [
                {type : 'i'}, 'ArrowLeft', {key : '𝔸'}, {type : 'r '}, 'ArrowLeft', 'Backspace', 'Enter',
                'Delete'
            ],
            expected : [ '𝔸', 'i' ],
            selection : '2:0'
        },
        {
            name : 'Home on a new line that starts with a space goes before the space',
            steps : [ {key : '𠀋'}, 'ArrowLeft', {type : ' '}, 'Home', {key : '😀'}, 'Enter', 'Home' ],
            expected : [ '😀', ' 𠀋' ],
            selection : '2:0'
        },
        {
            name : 'deleting a selected first character keeps the space after it',
            steps :
                [ {type : 't '}, {key : '🙂'}, 'Home', 'Shift+ArrowRight', 'Delete', 'Shift+ArrowRight' ],
            expected : [ ' 🙂' ],
            selection : '1:0-1:1'
        },
        {
            name :
                'Backspace over a selected character keeps the space after it; typing goes before the space',
            steps : [ {type : ' |'}, 'Home', {key : '𝔸'}, 'Shift+ArrowLeft', 'Backspace', {key : '中'} ],
            expected : [ '中 |' ],
            selection : '1:1'
        },
        {
            name : 'a space typed over a selected space, a character before it and Backspace keep the space',
            lines : [ 'x', ' c? %   ', ' r' ],
            steps : [ 'ArrowUp', 'Home', 'Shift+ArrowRight', {type : ' '}, 'Home', {key : '€'}, 'Backspace' ],
            expected : [ 'x', ' c? %   ', ' r' ],
            selection : '2:0'
        },
        {
            name : 'Backspace on an empty editor loaded selected keeps its line break',
            selectAll : true,
            steps : [ 'Backspace' ],
            expected : [ '' ],
            selection : '1:0'
        },
        {
            name : 'Delete on an empty editor loaded selected keeps its line break',
            selectAll : true,
            steps : [ 'Delete' ],
            expected : [ '' ],
            selection : '1:0'
        },
        {
            name : 'typing over a text with empty lines loaded selected replaces it all',
            lines : [ ' é ', '', '' ],
            selectAll : true,
            steps : [ {type : '&'} ],
            expected : [ '&' ],
            selection : '1:1'
        },
    ];

    // A key carrying its character as text. Where the browser's key events cannot carry a character
    // outside the basic plane, it comes as the Qt host delivers it: a key press without text, then an
    // input-method commit.
    async function pressCharacterKey(cdp, ch) {
        if (ch.codePointAt(0) > 0xFFFF && lacks('key-text-outside-bmp')) {
            await cdp.send('Input.dispatchKeyEvent', {type : 'rawKeyDown', key : 'Unidentified'});
            await cdp.send('Input.insertText', {text : ch});
        } else {
            await cdp.send('Input.dispatchKeyEvent',
                           {type : 'keyDown', key : ch, text : ch, unmodifiedText : ch});
        }
        await cdp.send('Input.dispatchKeyEvent', {type : 'keyUp', key : ch});
        await ctx.settle();
    }

    const selection = async () => {
        const sel = await ctx.page.evaluate(() => window.__instrProbe().sel);
        const at = (p) => `${p.l + 1}:${p.c}`;
        return sel.anchor.l === sel.focus.l && sel.anchor.c === sel.focus.c
                   ? at(sel.focus)
                   : `${at(sel.anchor)}-${at(sel.focus)}`;
    };

    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load('|<br>');
            await setBody(ctx.page, bodyOf(c.lines || [ '' ], true), !!c.selectAll);
            await ctx.settle();
            ctx.eventMark = (await ctx.editor.events()).length;
            await ctx.page.evaluate(PAGE_PROBE_SOURCE);
            const cdp = await ctx.page.context().newCDPSession(ctx.page);
            for (const step of c.steps) {
                if (typeof step === 'string')
                    await ctx.press(step);
                else if (step.key)
                    await pressCharacterKey(cdp, step.key);
                else
                    await ctx.type(step.type);
            }
            await cdp.detach();
            if (c.unchanged) {
                // No edit: nothing is reported, and the text is as the host set it.
                assert.equal((await ctx.events('OnKeystroke')).length, 0);
                assert.deepEqual(await translation(), c.expected);
            } else {
                await assertLines(c.expected);
            }
            assert.equal(await selection(), c.selection, 'selection');
        });
    }
});
