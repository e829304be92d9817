// Fractions, symbols and line breaks inside underlines, overlines and strike-throughs through the
// shell with the reference host, with real key presses and clicks: the block's application text after
// a focus loss and the system clipboard hold what the user did. A fraction made inside a decoration
// is one selected unit that typing, Delete, Enter, cut and copy act on; a symbol inserted after
// another goes beside it without a page error; an outside paste over the line break of an empty line
// inside a format keeps its text; a cut of lines ending with an empty one carries that line break.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

const multiline = [ '--style', 'Multiline' ];
const ctrl = (key) => ({key, ctrl : true});
const shiftLeft = (n) => Array(n).fill({key : 'ArrowLeft', shift : true});

// Runs the script in the multi-line shell; fails on a command error, a page error or "OnError".
async function run(script) {
    const {status, output, stderr} = await runShell([...script, {print : 'events'} ], multiline);
    assert.equal(status, 0, stderr);
    const [events] = printed(output, 'events');
    const errors = events.filter((e) => e.type === 'OnError').map((e) => e.data);
    assert.deepEqual(errors, [], 'the page reported no error');
    return output;
}

const commit = [ {focus : false}, {print : 'applicationText'} ];
const applicationText = (output) => printed(output, 'applicationText').at(-1);

const KINDS = [ 'stacked', 'tolerance', 'small', 'diagonal', 'inline' ];
const DECORATIONS = [
    [ '<u>', '</u>' ], [ '<u:double>', '</u>' ], [ '<o>', '</o>' ], [ '<s>', '</s>' ],
    [ '<s:double>', '</s>' ]
];

describe('a fraction made inside a decoration is one selected unit', () => {
    test('the issue\'s steps: in a double strike-through, "F" typed over the new fraction replaces it',
         async () => {
             const output = await run([
                 {call : 'SetApplicationText', lines : [ '<s:double>B</s>' ]}, {focus : true}, {key : 'End'},
                 {type : '1/x'}, ...shiftLeft(3), {call : 'ApplyFraction', type : 2}, {type : 'F'}, ...commit
             ]);
             assert.deepEqual(applicationText(output), [ '<s:double>BF</s>' ]);
         });

    for (const [open, close] of DECORATIONS) {
        test(`the issue's steps: a fraction made in ${open}${close} on an empty line is copied`, async () => {
            const output = await run([
                {call : 'SetApplicationText', lines : [ '' ]}, {focus : true},
                {call : 'InsertAroundCursorPosition', lines : [ `${open}${close}` ]}, {type : 'O'},
                {type : '3/x'}, ...shiftLeft(3), {call : 'ApplyFraction', type : 3}, ctrl('c'),
                {print : 'clipboard'}, ...commit
            ]);
            assert.deepEqual(printed(output, 'clipboard'), [ '3/x' ]);
            assert.deepEqual(applicationText(output), [ `${open}O<%diagonal:3|x>${close}` ]);
        });
    }

    // The typed parts hold markup characters and an accent; the text around them a character
    // outside the basic plane. Each decoration meets each kind, each action each of both.
    const TYPED = '<$/é';
    const FRACTION = (kind) => `<%${KINDS[kind]}:$<$$|é>`;
    const BEFORE = 'B$$$<😀';
    const actions = [
        [ 'typing', [ {type : 'F'} ], (o, c) => [`${o}${BEFORE}F${c}`], '' ],
        [ 'Delete', [ {key : 'Delete'} ], (o, c) => [`${o}${BEFORE}${c}`], '' ],
        // Every decoration continues on the new line and holds the line break, as every format does
        // (docs/markup.md): written across the lines.
        [ 'Enter', [ {key : 'Enter'} ], (o, c) => [`${o}${BEFORE}`, c], '' ],
        [ 'Ctrl+X', [ ctrl('x') ], (o, c) => [`${o}${BEFORE}${c}`], TYPED ],
        [ 'Ctrl+C', [ ctrl('c') ], (o, c, kind) => [`${o}${BEFORE}${FRACTION(kind)}${c}`], TYPED ],
    ];
    DECORATIONS.forEach(([ open, close ], d) => {
        KINDS.forEach((kindName, kind) => {
            const [name, keys, lines, clipboard] = actions[(d + kind) % actions.length];
            test(`${open} with a ${kindName} fraction: ${name} acts on the whole fraction`, async () => {
                const output = await run([
                    {clipboard : ''}, {call : 'SetApplicationText', lines : [ `${open}${BEFORE}${close}` ]},
                    {focus : true}, {key : 'End'}, {type : TYPED}, ...shiftLeft(TYPED.length),
                    {call : 'ApplyFraction', type : kind}, ...keys, {print : 'clipboard'}, ...commit
                ]);
                assert.deepEqual(applicationText(output), lines(open, close, kind));
                assert.deepEqual(printed(output, 'clipboard'), [ clipboard ]);
            });
        });
    });
});

describe('a symbol inserted after an element inside a decoration goes beside it', () => {
    test('the issue\'s steps: a symbol after a symbol in a double underline is inserted, no page error',
         async () => {
             const output = await run([
                 {
                     call : 'SetApplicationText',
                     lines : [ '<h:2><u></u></h><u>', '<u:double></u><s></s></u><i>O</i>', '' ]
                 },
                 {focus : true}, {call : 'InsertAroundCursorPosition', lines : [ '<u:double></u>' ]},
                 {call : 'InsertAtCursorPosition', lines : [ '<#sym>' ]}, {key : 'Delete'},
                 {call : 'InsertAtCursorPosition', lines : [ '<#deg>' ]},
                 {js : 'document.querySelectorAll("non-editable non-editable").length'}, ...commit
             ]);
             assert.deepEqual(jsResults(output), [ 0 ]);
             const text = applicationText(output);
             assert.ok(text.at(-1).includes('<u:double><#sym><#deg></u>'), JSON.stringify(text));
         });

    const firsts = [ '<#sym>', '<%stacked:1|2>', '<@N|$$$<é😀>' ];
    DECORATIONS.forEach(([ open, close ], d) => {
        const first = firsts[d % firsts.length];
        test(`${open}: ${first}, Delete at the line's end, then <#deg> is its neighbour`, async () => {
            const output = await run([
                {call : 'SetApplicationText', lines : [ 'x$$$<é😀$>', `<i>O${open}a${close}</i>`, '' ]},
                {focus : true},
                // To the end of the second line, from wherever the caret was put.
                {key : 'ArrowUp'}, {key : 'ArrowUp'}, {key : 'ArrowDown'}, {key : 'End'},
                {call : 'InsertAtCursorPosition', lines : [ first ]}, {key : 'Delete'},
                {call : 'InsertAtCursorPosition', lines : [ '<#deg>' ]}, ...commit
            ]);
            assert.deepEqual(applicationText(output),
                             [ 'x$$$<é😀$>', `<i>O${open}a${first}<#deg>${close}</i>` ]);
        });
    });
});

// The page point a little right of the start of line k (0-based), at half its height, for a text
// whose first line holds text.
const linePoint = (k) => ({
    js : `(function () {
        var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (var n = walker.nextNode(); n; n = walker.nextNode()) {
            if (!n.data.replace(/\\u200B/g, '')) continue;
            var range = document.createRange();
            range.selectNodeContents(n);
            var box = range.getBoundingClientRect();
            return [box.left + 3, box.top + box.height * (${k} + 0.5)];
        }
        return null;
    })()`
});

async function pointOf(lines, k) {
    const {status, output, stderr} =
        await runShell([ {call : 'SetApplicationText', lines}, linePoint(k) ], multiline);
    assert.equal(status, 0, stderr);
    const [point] = jsResults(output);
    assert.ok(Array.isArray(point), 'the line is in the page');
    return point;
}

describe('an outside paste onto an empty line inside a format keeps its text', () => {
    const OUTSIDE = 'P$<é😀>';
    const written = 'P$$$<é😀$>';
    for (const [open, close] of [[ '<s>', '</s>' ], [ '<s:double>', '</s>' ], [ '<s><b>', '</b></s>' ],
                                 [ '<u:double>', '</u>' ], [ '<b>', '</b>' ]]) {
        const lines = [ `${open}a$$$<é😀`, '', close ];
        test(`a double click selects the line break of the empty last line of ${open}; the paste replaces it`,
             async () => {
                 const [x, y] = await pointOf(lines, 1);
                 const output = await run([
                     {call : 'SetApplicationText', lines}, {focus : true}, {mouse : 'click', x, y},
                     {mouse : 'click', x, y}, {js : 'document.getSelection().type'}, {clipboard : OUTSIDE},
                     ctrl('v'), {print : 'uncommittedText'}, ...commit
                 ]);
                 assert.deepEqual(jsResults(output), [ 'Range' ]);
                 assert.deepEqual(applicationText(output), [ `${open}a$$$<é😀`, `${close}${written}` ]);
                 assert.deepEqual(printed(output, 'uncommittedText'), [ applicationText(output) ]);
             });
        test(`Shift+ArrowRight selects the line break of the empty last line of ${
                 open}; the paste replaces it`,
             async () => {
                 const output = await run([
                     {call : 'SetApplicationText', lines}, {focus : true}, {key : 'ArrowUp'},
                     {key : 'ArrowUp'}, {key : 'ArrowDown'}, {key : 'Home'},
                     {key : 'ArrowRight', shift : true}, {clipboard : OUTSIDE}, ctrl('v'), ...commit
                 ]);
                 assert.deepEqual(applicationText(output), [ `${open}a$$$<é😀`, `${close}${written}` ]);
             });
    }
});

describe('a cut of a selection ending with a line break carries it, and its paste brings it back', () => {
    const texts = [
        [ [ '%', '' ], '%\n' ],
        [ [ '<s>a$$$<é😀</s>', '' ], 'a$<é😀\n' ],
        [ [ '<s:double>%', '</s>' ], '%\n' ],
        [ [ 'a', '', '' ], 'a\n\n' ],
        [ [ '', '' ], '\n' ],
        [ [ '<u>é</u><%stacked:1|2>', '<o>😀</o>', '' ], 'é1/2\n😀\n' ],
    ];
    for (const [lines, clipboard] of texts) {
        test(`select-all, Ctrl+X and Ctrl+V of ${JSON.stringify(lines)}`, async () => {
            const output = await run([
                {call : 'SetApplicationText', lines}, {focus : true}, ctrl('a'), ctrl('x'),
                {print : 'clipboard'}, {print : 'uncommittedText'}, ctrl('v'), ...commit
            ]);
            assert.deepEqual(printed(output, 'clipboard'), [ clipboard ]);
            assert.deepEqual(printed(output, 'uncommittedText'), [ [ '' ] ]);
            assert.deepEqual(applicationText(output), lines);
        });
    }
});

describe('a drag from the text into the middle of a fraction takes the fraction whole', () => {
    // The points of the first character and of the fraction's drawing, a third of its height down.
    const points = {
        js : `(function () {
            var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            var range = document.createRange();
            var first = walker.nextNode();
            range.setStart(first, 0);
            range.setEnd(first, 1);
            var a = range.getBoundingClientRect();
            var f = document.querySelector('non-editable').getBoundingClientRect();
            return [[a.left + 1, (a.top + a.bottom) / 2], [f.left + f.width / 2, f.top + f.height / 3]];
        })()`
    };
    KINDS.forEach((kindName, kind) => {
        const [open, close] = [ [ '', '' ], [ '<s>', '</s>' ], [ '<u:double>', '</u>' ] ][kind % 3];
        const key = kind % 2 ? 'Backspace' : 'Delete';
        const lines = [ `${open}a$$$<<%${kindName}:1|2>é😀${close}` ];
        test(`${key} after a drag into a ${kindName} fraction${open ? ' in ' + open : ''}`, async () => {
            const {status, output : located, stderr} =
                await runShell([ {call : 'SetApplicationText', lines}, points ], multiline);
            assert.equal(status, 0, stderr);
            const [[ from, to ]] = jsResults(located);
            const output = await run([
                {call : 'SetApplicationText', lines}, {focus : true}, {drag : {from, to}}, {key}, ...commit
            ]);
            assert.deepEqual(applicationText(output), [ `${open}é😀${close}` ]);
        });
    });
});

describe('a character outside the basic plane typed over a fraction made inside a format', () => {
    // Qt WebEngine delivers the character with a key that carries none, and the browser inserted it
    // itself over the selected fraction: inside bold or a colour the character went with the fraction.
    const FORMATS =
        [ [ '<b>', '</b>' ], [ '<c:180>', '</c>' ], [ '<i>', '</i>' ], [ '<u>', '</u>' ], [ '', '' ] ];
    FORMATS.forEach(([ open, close ], f) => {
        const kind = f % KINDS.length;
        test(`${open || 'no format'} with a ${KINDS[kind]} fraction: 𝔸 replaces it`, async () => {
            const output = await run([
                {call : 'SetApplicationText', lines : [ `G${open}91é/35${close}` ]}, {focus : true},
                {key : 'End', ctrl : true}, ...shiftLeft(6), {call : 'ApplyFraction', type : kind},
                {print : 'uncommittedText'}, {type : '𝔸'}, ...commit
            ]);
            assert.deepEqual(printed(output, 'uncommittedText')[0],
                             [ `G${open}<%${KINDS[kind]}:91é|35>${close}` ]);
            assert.deepEqual(applicationText(output), [ `G${open}𝔸${close}` ]);
        });
    });
});
