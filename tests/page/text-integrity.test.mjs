// Text integrity under real key presses: what the host sets and what the user types comes back
// exactly. Spaces the browser would collapse (leading, trailing, runs) are kept, Backspace and Delete
// remove whole characters (never half of a surrogate pair, never a character on the wrong side of
// the caret), lines join where they should, and an arrow key never spends a press crossing the
// invisible placeholder character. Each case checks the last reported MbdJsonText and the page's own
// translation, which must agree.
import { describe } from 'node:test';
import assert from 'node:assert/strict';

import { setBody } from './harness.mjs';
import { ZWSP as Z, editingTest, useEditingPage } from './editing-fixtures.mjs';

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
        if (typeof step === 'string') await ctx.press(step);
        else await ctx.type(step.type);
    }
}

const translation = () => ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));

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
            data.MbdJsonText.forEach((line) => assert.ok(line.isWellFormed(), `well-formed: ${JSON.stringify(line)}`));
    }
}

async function assertLines(expected) {
    assert.deepEqual(await lastReported(), expected, 'last reported lines');
    assert.deepEqual(await translation(), expected, "page's translation");
    await assertReportsReadable();
    assert.equal(await ctx.page.evaluate(() => document.body.lastChild.nodeName), 'BR', 'the body ends with its line break');
}

describe('spaces the host sets are kept while editing', () => {
    // lines: the host's display text; steps: the keys; expected: the MBD lines afterwards ("$", "<"
    // and ">" typed or shown are written with a "$" in front).
    const cases = [
        { name: 'typing at the end of a line after a trailing space', lines: ['DIA '], steps: ['End', { type: 'X' }],
            expected: ['DIA X'] },
        { name: 'typing at the start of a line before a leading space', lines: [' k'], steps: ['Home', { type: '(' }],
            expected: ['( k'] },
        { name: 'Backspace in a run of spaces removes one space', lines: ['a   b'], steps: ['End', 'ArrowLeft', 'Backspace'],
            expected: ['a  b'] },
        { name: 'Delete in a run of spaces removes one space', lines: ['a   b'], steps: ['Home', 'ArrowRight', 'Delete'],
            expected: ['a  b'] },
        { name: 'a dollar sign and a trailing space, then "<" typed at the end', lines: ['$ '], steps: ['End', { type: '<' }],
            expected: ['$$ $<'] },
        { name: 'accents and leading and trailing runs', lines: ['  é ü  '], steps: ['End', { type: 'x' }, 'Home', { type: 'y' }],
            expected: ['y  é ü  x'] },
        { name: 'characters outside the basic plane beside a run of spaces', lines: ['😀   𝐀'],
            steps: ['End', 'ArrowLeft', 'Backspace', 'Home', { type: '>' }],
            expected: ['$>😀  𝐀'] },
        { name: 'on the second line, after a line of markup characters', lines: ['1 < 2 & 3 > 0', '  x'],
            steps: ['Home', { type: 'é$' }], expected: ['1 $< 2 & 3 $> 0', 'é$$  x'] },
    ];
    for (const keptSpaces of [false, true]) {
        for (const c of cases) {
            t(`${c.name} (spaces from the host as ${keptSpaces ? 'no-break spaces' : 'plain spaces'})`, async () => {
                await loadBody(bodyOf(c.lines, keptSpaces));
                await run(c.steps);
                await assertLines(c.expected);
            });
        }
    }

    t('End goes past a trailing space', async () => {
        await loadBody(bodyOf(['DIA '], false));
        await run(['Home', 'End']);
        const before = await ctx.page.evaluate(() => {
            const selection = document.getSelection();
            return WYSIWYG.Translator.GetMBDText(document.body, selection.focusNode, selection.focusOffset, true);
        });
        assert.deepEqual(before, ['DIA ']);
    });

    t('loading a body with spaces to keep is no edit: nothing is reported', async () => {
        await loadBody(bodyOf(['  a  b  ', ' '], false));
        assert.deepEqual(await translation(), ['  a  b  ', ' ']);
        assert.equal((await ctx.events('OnKeystroke')).length, 0);
    });
});

describe('spaces the user types and line breaks beside spaces', () => {
    const cases = [
        { name: 'leading, trailing and runs of typed spaces', steps: [{ type: '  x  ' }, 'End', { type: 'y' }],
            expected: ['  x  y'] },
        { name: 'two spaces typed after "$" at the end of a line', steps: [{ type: '$' }, { type: ' ' }, { type: ' ' }],
            expected: ['$$  '] },
        { name: 'Enter after a space keeps the space at the end of the line',
            lines: ['ab cd'], steps: ['End', 'ArrowLeft', 'ArrowLeft', 'Enter', 'ArrowLeft', { type: 'X' }],
            expected: ['ab X', 'cd'] },
        { name: 'Enter before a space keeps the space at the start of the new line',
            lines: ['ab cd'], steps: ['End', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Enter', 'Home', { type: 'X' }],
            expected: ['ab', 'X cd'] },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await loadBody(bodyOf(c.lines || [''], false));
            await run(c.steps);
            await assertLines(c.expected);
        });
    }
});

describe('Backspace and Delete beside the placeholder of a new line', () => {
    // After Enter the new line holds the placeholder; a character typed without a key the page sees
    // (here: one playwright inserts as text, as an input method does) stays beside it.
    const cases = [
        { name: 'Delete at the end of the new line keeps its character', steps: [{ type: 'x' }, 'Enter', { type: 'é' }, 'Delete'],
            expected: ['x', 'é'] },
        { name: 'Backspace at the start of the new line joins the lines',
            steps: [{ type: 'x' }, 'Enter', { type: 'ü' }, 'ArrowLeft', 'Backspace'], expected: ['xü'] },
        { name: 'Backspace at the end of the new line removes its character',
            steps: [{ type: 'x' }, 'Enter', { type: 'ü' }, 'Backspace'], expected: ['x', ''] },
        { name: 'Delete at the start of the new line removes its character',
            steps: [{ type: 'x' }, 'Enter', { type: 'ü' }, 'ArrowLeft', 'Delete'], expected: ['x', ''] },
        { name: 'with a non-basic-plane character, Backspace at the start joins the lines',
            steps: [{ type: '$' }, 'Enter', { type: '𝐀' }, 'ArrowLeft', 'Backspace'], expected: ['$$𝐀'] },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await loadBody(bodyOf([''], false));
            await run(c.steps);
            await assertLines(c.expected);
        });
    }
});

describe('Backspace and Delete remove whole characters', () => {
    // body: the host's body (placeholders written as they come); steps; expected MBD lines.
    const cases = [
        { name: 'Backspace after a surrogate pair beside a placeholder', body: `x<br>😀${Z}<br>`, steps: ['End', 'Backspace'],
            expected: ['x', ''] },
        { name: 'Backspace after a surrogate pair followed by a placeholder, with text before',
            body: `x<br>a 😀${Z}<br>`, steps: ['End', 'Backspace'], expected: ['x', 'a '] },
        { name: 'Delete before a surrogate pair after a placeholder', body: `x<br>${Z}😀cd<br>`, steps: ['End', 'Home', 'Delete'],
            expected: ['x', 'cd'] },
        { name: 'Backspace after a combining sequence beside a placeholder', body: `x<br>${E_ACUTE}${Z}<br>`,
            steps: ['End', 'Backspace'], expected: ['x', ''] },
        { name: 'Delete before a combining sequence after a placeholder', body: `x<br>${Z}${E_ACUTE}b<br>`,
            steps: ['End', 'Home', 'Delete'], expected: ['x', 'b'] },
        { name: 'Backspace after a flag beside a placeholder', body: `$<br>${FLAG}${Z}<br>`, steps: ['End', 'Backspace'],
            expected: ['$$', ''] },
        { name: 'Delete before a family emoji after a placeholder', body: `a<br>${Z}${FAMILY}&lt;<br>`,
            steps: ['End', 'Home', 'Delete'], expected: ['a', '$<'] },
        { name: 'Backspace after a family emoji in plain text', body: `a ${FAMILY}<br>`, steps: ['End', 'Backspace'],
            expected: ['a '] },
        { name: 'Delete before a flag in plain text', body: `${FLAG}b<br>`, steps: ['End', 'Home', 'Delete'],
            expected: ['b'] },
        { name: 'Delete before a combining sequence in plain text', body: `${E_ACUTE}b<br>`, steps: ['End', 'Home', 'Delete'],
            expected: ['b'] },
        { name: 'Backspace after a surrogate pair in plain text', body: 'a😀<br>', steps: ['End', 'Backspace'],
            expected: ['a'] },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await loadBody(c.body);
            await run(c.steps);
            await assertLines(c.expected);
        });
    }

    t('a lone surrogate in the body is reported as U+FFFD, and the report stays readable', async () => {
        await loadBody('a\uD83Db<br>');
        await run(['End', { type: 'c' }]);
        await assertLines(['a\uFFFDbc']);
    });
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
        await loadBody(bodyOf(['p', ''], false));
        await run(['Home', 'End', 'Enter']);
        assert.equal(await caretLine(), 1);
        await run(['ArrowRight']);
        assert.equal(await caretLine(), 2);
        await run([{ type: 'q' }]);
        await assertLines(['p', '', 'q']);
    });

    t('ArrowLeft from the end of a placeholder line goes to the line above at once', async () => {
        await loadBody(bodyOf(['😀', 'r'], false));
        // End on the new line puts the caret after its placeholder.
        await run(['ArrowUp', 'End', 'Enter', 'End']);
        assert.equal(await caretLine(), 1);
        await run(['ArrowLeft']);
        assert.equal(await caretLine(), 0);
        await run([{ type: 'q' }]);
        await assertLines(['😀q', '', 'r']);
    });

    t('Shift+ArrowRight over a new empty line selects its line break at once', async () => {
        await loadBody(bodyOf(['p', 'r'], false));
        await run(['ArrowUp', 'End', 'Enter', 'Shift+ArrowRight', { type: 'é$' }]);
        await assertLines(['p', 'é$$r']);
    });
});

describe('which spaces the page holds as no-break spaces', () => {
    // Spaces HTML would collapse become U+00A0; a single space between two characters stays, so
    // that the line can wrap there.
    const cases = [
        ['a b', 'a b'],
        [' a', `${NBSP}a`],
        ['a ', `a${NBSP}`],
        ['a   b', `a${NBSP}${NBSP}${NBSP}b`],
        [`a${NBSP} b`, `a${NBSP}${NBSP}b`],
        ['😀 𝐀 $ < & é', '😀 𝐀 $ < & é'],
        ['é  😀', `é${NBSP}${NBSP}😀`],
        [' ', NBSP],
        ['', ''],
    ];
    t('KeepSpacesOfString', async () => {
        const got = await ctx.page.evaluate((texts) => texts.map((text) => WYSIWYG.NodeManagement.KeepSpacesOfString(text)),
            cases.map(([text]) => text));
        assert.deepEqual(got, cases.map(([, kept]) => kept));
    });
});
