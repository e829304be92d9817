// A format applied at the caret, pressed for real on the reference host's HTML: it is pending until it
// holds text, it carries the text typed next (also after Backspace or Delete beside it), the page
// never reports it while it is empty, and a format the host set that holds no text is reported as
// gone. The bodies and the format specifications are the reference host's (wysiwyg-markup), applied
// as the native wrap command applies them.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {lacks, launchBrowser, openEditorPage, pageToolPath, setBody} from './harness.mjs';

function markupToolPath() {
    return process.env.WYSIWYG_MARKUP_TOOL ||
           path.join(path.dirname(path.dirname(pageToolPath())), 'reference-host', 'wysiwyg-markup');
}

// The tool's answers for each text (an array of lines), cached by text.
const answers = new Map();
function generate(texts) {
    const missing = texts.filter((lines) => !answers.has(JSON.stringify(lines)));
    if (missing.length > 0) {
        const tool = markupToolPath();
        assert.ok(fs.existsSync(tool), `the markup tool ${tool} is built`);
        const input = missing.map((lines) => JSON.stringify({lines})).join('\n') + '\n';
        const run = spawnSync(tool, [], {input, encoding : 'utf8'});
        assert.equal(run.status, 0, run.stderr);
        run.stdout.trim().split('\n').forEach((line, i) =>
                                                  answers.set(JSON.stringify(missing[i]), JSON.parse(line)));
    }
    return texts.map((lines) => answers.get(JSON.stringify(lines)));
}
const answer = (lines) => generate([ lines ])[0];

let browser = null;
let editor = null;
let page = null;
before(async () => {
    browser = await launchBrowser();
    editor = await openEditorPage(browser, {});
    page = editor.page;
});
after(async () => {
    await editor?.close();
    await browser?.close();
});

const settle = () =>
    page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

// Types one character as a key press; a character outside the basic plane as the Qt host delivers it
// where the browser's key events cannot carry it (a key press without text, then the commit).
async function typeCharacter(ch) {
    if (ch.codePointAt(0) > 0xFFFF && lacks('key-text-outside-bmp')) {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send('Input.dispatchKeyEvent', {type : 'rawKeyDown', key : 'Unidentified'});
        await cdp.send('Input.insertText', {text : ch});
        await cdp.send('Input.dispatchKeyEvent', {type : 'keyUp', key : ch});
        await cdp.detach();
    } else {
        await page.keyboard.type(ch);
    }
    await settle();
}

const translation = () => page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
// The messages whose text the block takes as its own.
const changeEvents =
    new Set([ 'OnKeystroke', 'OnInsertElementAroundText', 'OnInsertElementAtCursorPosition' ]);
const messagesWithText = (events) => events.filter((e) => changeEvents.has(e.eventType) && e.eventData &&
                                                          Array.isArray(e.eventData.MbdJsonText));

// Runs the steps on a fresh editor body and answers the page's lines at the end. Steps:
// {set: lines} the host's body for the lines, then the focus (the caret at the end, as the page puts it);
// {key: name} a key press; {type: text} typed character by character; {format: markup} the format
// applied at the selection; {blur: true} the focus moves out.
// After every step: no page error and no "OnError", the last reported lines equal the page's own
// translation, and no report holds a format that holds no text.
// A point of the layout: {unit, at} a part of the width of the unit-th drawn element's box, {text,
// char, at} a part of the width of a character of the first text that starts with text.
const pointOf = (where) => page.evaluate((w) => {
    let r;
    if (w.unit !== undefined) {
        r = document.querySelectorAll('non-editable')[w.unit].getBoundingClientRect();
    } else {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        let n = walker.nextNode();
        while (n && !n.data.replace(/\u00A0/g, ' ').startsWith(w.text))
            n = walker.nextNode();
        const range = document.createRange();
        range.setStart(n, w.char);
        range.setEnd(n, w.char + 1);
        r = range.getBoundingClientRect();
    }
    return {x : r.left + (r.right - r.left) * w.at, y : (r.top + r.bottom) / 2};
}, where);

async function run(steps) {
    const start = (await editor.events()).length;
    for (const step of steps) {
        if (step.set) {
            await setBody(page, answer(step.set).body);
            await page.evaluate(() => {
                ConfigureMultilinePresentation();
                document.body.focus();
            });
        } else if (step.key) {
            await page.keyboard.press(step.key);
        } else if (step.type) {
            for (const ch of step.type)
                await typeCharacter(ch);
        } else if (step.format) {
            const spec = answer([ step.format ]).specification;
            assert.ok(spec, `a specification for ${step.format}`);
            await page.evaluate((s) => InsertElementAroundText([ s ]), spec);
        } else if (step.blur) {
            await page.evaluate(() => document.body.blur());
        } else if (step.drag) {
            const [from, to] = await Promise.all(step.drag.map(pointOf));
            await page.mouse.move(from.x, from.y);
            await page.mouse.down();
            await page.mouse.move(to.x, to.y, {steps : 8});
            await page.mouse.up();
        }
        await settle();
        const events = (await editor.events()).slice(start);
        const where = JSON.stringify(step);
        assert.deepEqual(editor.errors.map(String), [], `page errors after ${where}`);
        assert.deepEqual(events.filter((e) => e.eventType === 'OnError').map((e) => e.eventData), [], where);
        const reports = messagesWithText(events);
        const lines = await translation();
        if (reports.length > 0)
            assert.deepEqual(reports[reports.length - 1].eventData.MbdJsonText, lines,
                             `the last report is the page's text after ${where}`);
        for (const r of reports)
            assert.deepEqual(r.eventData.MbdJsonText, answer(r.eventData.MbdJsonText).text,
                             `a report holds a format that holds no text after ${where}`);
    }
    return translation();
}

describe('a format applied at the caret survives Backspace and the keys after it', () => {
    const cases = [
        {
            name : 'the issue\'s steps: format at the caret, "9", Backspace, "x"',
            steps : [
                {set : [ 'abc def' ]}, {key : 'Home'}, {key : 'ArrowRight'}, {format : '<b></b>'},
                {type : '9'}, {key : 'Backspace'}, {type : 'x'}
            ],
            lines : [ 'a<b>x</b>bc def' ],
        },
        {
            name : 'a space typed after Backspace in the format, with markup characters around',
            steps : [
                {set : [ '$$$<é $$$>😀' ]}, {key : 'Home'}, {key : 'ArrowRight'}, {key : 'ArrowRight'},
                {format : '<u:double></u>'}, {type : 'é'}, {key : 'Backspace'}, {type : ' $<'}
            ],
            lines : [ '$$$<<u:double> $$$<</u>é $$$>😀' ],
        },
        {
            name :
                'nested formats over two lines: italic at the caret in bold, a character outside the BMP, Backspace, more text',
            steps : [
                {set : [ '<b>a$$', 'b</b>c' ]}, {key : 'ArrowUp'}, {key : 'End'}, {format : '<i></i>'},
                {type : '😀'}, {key : 'Backspace'}, {type : '>x'}
            ],
            lines : [ '<b>a$$<i>$>x</i>', 'b</b>c' ],
        },
        {
            name :
                'Backspace over the last character of the host\'s format keeps the format for the next character',
            steps : [
                {set : [ 'a<s>é</s> $$def' ]}, {key : 'Home'}, {key : 'ArrowRight'}, {key : 'ArrowRight'},
                {key : 'Backspace'}, {type : 'z'}
            ],
            lines : [ 'a<s>z</s> $$def' ],
        },
        {
            name : 'Backspace over the only character of a bold line keeps the line and the bold',
            steps : [ {set : [ 'a', '<b>𝐀</b>' ]}, {key : 'End'}, {key : 'Backspace'}, {type : 'y'} ],
            lines : [ 'a', '<b>y</b>' ],
        },
        {
            name : 'Backspace over the only character of an underline\'s second line, then typing again',
            steps : [ {set : [ '<u>a$$', '😀</u>' ]}, {key : 'End'}, {key : 'Backspace'}, {type : 'c'} ],
            lines : [ '<u>a$$', 'c</u>' ],
        },
        // The format keeps holding the emptied line's line break when the caret leaves, an underline
        // (drawn as one piece per line) as bold does.
        ...[[ '<u>', '</u>' ], [ '<b>', '</b>' ]].map(
            ([ open, close ]) => ({
                name : `Backspace over the only character of ${open}'s second line, then ArrowUp`,
                steps : [
                    {set : [ `${open}a$$`, `😀${close}` ]}, {key : 'End'}, {key : 'Backspace'},
                    {key : 'ArrowUp'}
                ],
                lines : [ `${open}a$$`, close ],
            })),
        {
            name :
                'Delete at the end of a plain text over the one character of the format after it, then typing',
            steps : [
                {set : [ 'é$$<i>9</i>cd' ]}, {key : 'Home'}, {key : 'ArrowRight'}, {key : 'ArrowRight'},
                {key : 'Delete'}, {type : '<'}
            ],
            lines : [ 'é$$$<cd' ],
        },
        {
            name : 'Delete at a line\'s start over a formatted first character, then typing there',
            steps :
                [ {set : [ 'x', '<b>9</b>abc <i>d</i>' ]}, {key : 'Home'}, {key : 'Delete'}, {type : 'z<'} ],
            lines : [ 'x', '<b>z$<</b>abc <i>d</i>' ],
        },
        {
            // The browser still calls the caret a range afterwards.
            name :
                'a drag from a drawing at the text\'s start into the third line, Delete, then a format at the caret',
            steps : [
                {set : [ '<#times>', '', 'ab$< cd' ]},
                {drag : [ {unit : 0, at : 0.2}, {text : 'ab', char : 1, at : 0.7} ]}, {key : 'Delete'},
                {format : '<i></i>'}, {type : 'X😀'}
            ],
            lines : [ '<i>X😀</i>$< cd' ],
        },
        {
            // The page draws the overline as a piece on each line; the range starts between the first
            // piece and the line break.
            name : 'Shift+ArrowUp from inside an overline across its line break, then typing over the range',
            steps : [
                {set : [ '$$ <f:DejaVu Sans><b><o>p', '4S<#sprof>h😀</o></b></f>' ]}, {key : 'ArrowLeft'},
                {key : 'ArrowLeft'}, {key : 'Shift+ArrowUp'}, {type : '<é'}
            ],
            lines : [ '$$ <f:DejaVu Sans><b><o>p$<éh😀</o></b></f>' ],
        },
        {
            name : 'select-all, Backspace, then typing at the line\'s start after a format at the caret',
            steps : [
                {set : [ '<u>ab</u>', '<b>é😀</b>' ]}, {key : 'Control+a'}, {key : 'Backspace'}, {type : 'pq'},
                {key : 'Home'}, {format : '<b></b>'}, {type : '1'}, {key : 'Backspace'}, {type : '$'}
            ],
            lines : [ '<b>$$</b>pq' ],
        },
    ];
    for (const c of cases)
        test(c.name, async () => assert.deepEqual(await run(c.steps), c.lines));
});

describe('Backspace and Delete beside a format applied at the caret', () => {
    const cases = [
        {
            name :
                'the issue\'s steps: Delete twice before an empty italic deletes the line break, then the next character',
            steps : [
                {set : [ '<u>', '</u><s><i></i></s>' ]}, {key : 'Control+a'}, {key : 'Delete'},
                {format : '<s></s>'}, {type : 'X'}, {key : 'Enter'}, {format : '<i></i>'}, {type : '6'},
                {key : 'ArrowUp'}, {format : '<i></i>'}, {key : 'Delete'}, {key : 'Delete'}
            ],
            lines : [ '<s>X</s>' ],
        },
        {
            name : 'the same, then the pending italic carries the typed text',
            steps : [
                {set : [ '<u>', '</u><s><i></i></s>' ]}, {key : 'Control+a'}, {key : 'Delete'},
                {format : '<s></s>'}, {type : 'X'}, {key : 'Enter'}, {format : '<i></i>'}, {type : '6'},
                {key : 'ArrowUp'}, {format : '<i></i>'}, {key : 'Delete'}, {key : 'Delete'}, {type : 'é'}
            ],
            lines : [ '<s>X<i>é</i></s>' ],
        },
        {
            name : 'Backspace removes the character outside the BMP before the pending format',
            steps :
                [ {set : [ 'a😀' ]}, {key : 'End'}, {format : '<u></u>'}, {key : 'Backspace'}, {type : 'x'} ],
            lines : [ 'a<u>x</u>' ],
        },
        {
            name : 'Backspace at a line\'s start joins the lines and keeps the format pending',
            steps : [
                {set : [ '$$ab', '<c:24>cd</c>' ]}, {key : 'Home'}, {format : '<o></o>'}, {key : 'Backspace'},
                {type : 'x'}
            ],
            lines : [ '$$ab<c:24><o>x</o>cd</c>' ],
        },
        {
            name : 'Delete removes a symbol after the pending format whole',
            steps : [
                {set : [ 'a<#deg>b' ]}, {key : 'Home'}, {key : 'ArrowRight'}, {format : '<i></i>'},
                {key : 'Delete'}, {type : 'x'}
            ],
            lines : [ 'a<i>x</i>b' ],
        },
        {
            name :
                'Delete at the end of the text and Backspace at its start change nothing and keep the format',
            steps : [
                {set : [ 'é$<' ]}, {key : 'End'}, {format : '<s></s>'}, {key : 'Delete'}, {type : 'y'},
                {key : 'Home'}, {format : '<sup></sup>'}, {key : 'Backspace'}, {type : '>'}
            ],
            lines : [ '<sup>$></sup>é$<<s>y</s>' ],
        },
    ];
    for (const c of cases)
        test(c.name, async () => assert.deepEqual(await run(c.steps), c.lines));
});

describe('a format that holds no text is no part of the text', () => {
    test(
        'the issue\'s steps: a format applied at the end, ArrowLeft and a focus loss leave the text as it was',
        async () => {
            const start = (await editor.events()).length;
            const lines = await run([
                {set : [ 'abc' ]}, {key : 'End'}, {format : '<u></u>'}, {key : 'ArrowLeft'}, {blur : true}
            ]);
            assert.deepEqual(lines, [ 'abc' ]);
            const inserted = (await editor.events())
                                 .slice(start)
                                 .filter((e) => e.eventType === 'OnInsertElementAroundText');
            assert.equal(inserted.length, 1);
            assert.deepEqual(inserted[0].eventData.MbdJsonText, [ 'abc' ]);
        });

    test('a pending format is not reported across a line break, and is once it holds text', async () => {
        assert.deepEqual(
            await run([ {set : [ '<b>a$<</b>' ]}, {key : 'End'}, {format : '<u></u>'}, {key : 'Enter'} ]),
            [ '<b>a$<', '</b>' ]);
        assert.deepEqual(await run([ {type : 'c'} ]), [ '<b>a$<', '<u>c</u></b>' ]);
    });

    test('empty formats the host sets are reported gone, line breaks kept', async () => {
        const cases = [
            {lines : [ 'abc<u></u>', '<b><i></i></b>x😀' ], expected : [ 'abc', 'x😀' ]},
            {lines : [ '<u>', '</u>' ], expected : [ '', '' ]},
            {lines : [ '<s:double>$$<sup></sup></s>' ], expected : [ '<s:double>$$</s>' ]},
        ];
        for (const c of cases) {
            const start = (await editor.events()).length;
            assert.deepEqual(await run([ {set : c.lines} ]), c.expected);
            const reports = (await editor.events()).slice(start).filter((e) => e.eventType === 'OnKeystroke');
            assert.ok(reports.length > 0, `the page reported the text of ${JSON.stringify(c.lines)}`);
            assert.deepEqual(reports[reports.length - 1].eventData.MbdJsonText, c.expected);
            assert.deepEqual(answer(c.lines).text, c.expected, 'the host reads its text back the same');
        }
    });

    test('text typed on the lines of a format the host set that holds only line breaks takes no format',
         async () => {
             const cases = [
                 {
                     lines : [ 'ab', '<sup>', '<h:0.7><sub>', '</sub></h></sup>' ],
                     keys : [ 'ArrowDown' ],
                     expected : [ 'ab', '$$x😀', '', '' ]
                 },
                 {
                     lines : [ '<u>é', '</u><s>', '</s>' ],
                     keys : [ 'ArrowDown', 'ArrowDown' ],
                     expected : [ '<u>é', '</u>', '$$x😀' ]
                 },
             ];
             for (const c of cases) {
                 const steps = [ {set : c.lines}, ...c.keys.map((key) => ({key})), {type : '$x😀'} ];
                 assert.deepEqual(await run(steps), c.expected, JSON.stringify(c.lines));
             }
         });

    // Enter carries a format applied at the caret onto the new line; ArrowUp or ArrowDown take the
    // caret out of it while it holds only line breaks, so that it is gone.
    test('a format at the caret carried across Enter twice is gone after arrow keys that move the caret',
         async () => {
             const cases = [
                 {keys : [ 'ArrowUp' ], expected : [ 'x$<', '$$Z😀', '' ]},
                 {keys : [ 'ArrowUp', 'ArrowDown' ], expected : [ 'x$<', '', '$$Z😀' ]},
                 {keys : [ 'ArrowUp', 'ArrowUp' ], expected : [ '$$Z😀x$<', '', '' ]},
                 {keys : [ 'ArrowLeft' ], expected : [ 'x$<', '$$Z😀', '' ]},
                 // On the last line ArrowDown leaves the caret where it was, in the format.
                 {keys : [ 'ArrowDown' ], expected : [ 'x$<<u:double><i>', '', '$$Z😀</i></u>' ]},
             ];
             for (const c of cases) {
                 const steps = [
                     {set : [ 'x$<' ]}, {key : 'End'}, {format : '<u:double></u>'}, {format : '<i></i>'},
                     {key : 'Enter'}, {key : 'Enter'}, ...c.keys.map((key) => ({key})), {type : '$Z😀'}
                 ];
                 assert.deepEqual(await run(steps), c.expected, JSON.stringify(c.keys));
             }
         });

    test('a format holding text the host sets is kept and not reported', async () => {
        const lines = [ '<u>', '𝐀</u><i><#dia></i>' ];
        const start = (await editor.events()).length;
        assert.deepEqual(await run([ {set : lines} ]), lines);
        const changes = (await editor.events()).slice(start).filter((e) => e.eventType === 'OnKeystroke');
        assert.deepEqual(changes.map((e) => e.eventData.MbdJsonText), []);
    });
});

describe('Enter at the end of a format\'s text', () => {
    // Every format continues on the new line alike: it holds the line break and closes there, typing
    // there only adds the character, Backspace takes it back, and leaving the empty line (ArrowDown
    // onto the line after) keeps the text so.
    const FORMATS = [
        [ '<u>', '</u>' ], [ '<u:double>', '</u>' ], [ '<o>', '</o>' ], [ '<s>', '</s>' ],
        [ '<s:double>', '</s>' ], [ '<b>', '</b>' ], [ '<i>', '</i>' ], [ '<sup>', '</sup>' ],
        [ '<c:36>', '</c>' ], [ '<h:1.5>', '</h>' ], [ '<f:DejaVu Serif>', '</f>' ]
    ];
    for (const [open, close] of FORMATS) {
        test(`${open}: Enter, typing, Backspace and ArrowDown`, async () => {
            const head = `${open}a$$$<é😀`;
            assert.deepEqual(
                await run([ {set : [ `${head}${close}`, 'cd' ]}, {key : 'ArrowUp'}, {key : 'End'} ]),
                [ `${head}${close}`, 'cd' ]);
            assert.deepEqual(await run([ {key : 'Enter'} ]), [ head, close, 'cd' ]);
            assert.deepEqual(await run([ {type : 'x$'} ]), [ head, `x$$${close}`, 'cd' ]);
            assert.deepEqual(await run([ {key : 'Backspace'}, {key : 'Backspace'} ]), [ head, close, 'cd' ]);
            assert.deepEqual(await run([ {key : 'ArrowDown'} ]), [ head, close, 'cd' ]);
        });
    }
});

describe('a format applied at the caret is gone once the caret leaves it empty', () => {
    // A strike-through holds its text in a span of its own, which the clean-up took for text: the
    // format stayed behind where the caret had left it, and the text typed there later went into it.
    for (const code of ['<s></s>', '<s:double></s>', '<u></u>', '<b></b>']) {
        test(`${code}: ArrowLeft, typing, End and typing again`, async () => {
            assert.deepEqual(await run([ {set : [ '😀', ' a$<' ]}, {format : code}, {key : 'ArrowLeft'} ]),
                             [ '😀', ' a$<' ]);
            assert.deepEqual(await run([ {type : 'y'}, {key : 'End'}, {type : 'z'} ]), [ '😀', ' ay$<z' ]);
        });
    }
});
