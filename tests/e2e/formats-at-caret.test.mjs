// Formats applied at the caret through the shell, the reference host and Qt WebEngine, with real key
// presses: the format is pending until it holds text and carries the text typed next, also after
// Backspace or Delete beside it; the block never holds an empty format the page does not have; the
// application text after the focus loss is the expected one.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

const format = (markup) => ({call : 'InsertAroundCursorPosition', lines : [ markup ]});
const key = (name, extra = {}) => ({key : name, ...extra});
const translation = `JSON.stringify(WYSIWYG.Translator.GetMBDText(document.body, null, 0, false))`;

// lines: the text the host sets; steps: shell commands after the focus; expected: the application
// text after the focus loss.
const cases = [
    {
        name : 'the issue\'s steps: format at the caret, "9", Backspace, "x"',
        lines : [ 'abc def' ],
        steps : [
            key('Home'), key('ArrowRight'), format('<b></b>'), {type : '9'}, key('Backspace'), {type : 'x'}
        ],
        expected : [ 'a<b>x</b>bc def' ],
    },
    {
        name : 'a space typed after Backspace in a format applied at the caret',
        lines : [ '$$$<é $$$>😀' ],
        steps : [
            key('Home'), key('ArrowRight'), key('ArrowRight'), format('<u:double></u>'), {type : 'é'},
            key('Backspace'), {type : ' $<'}
        ],
        expected : [ '$$$<<u:double> $$$<</u>é $$$>😀' ],
    },
    {
        name :
            'nested formats over two lines: italic at the caret in bold, a character outside the BMP, Backspace',
        lines : [ '<b>a$$', 'b</b>c' ],
        steps :
            [ key('ArrowUp'), key('End'), format('<i></i>'), {type : '😀'}, key('Backspace'), {type : '>x'} ],
        expected : [ '<b>a$$<i>$>x</i>', 'b</b>c' ],
    },
    {
        name : 'Backspace over the last character of the host\'s format, then typing',
        lines : [ 'a<s>é</s> $$def' ],
        steps : [ key('Home'), key('ArrowRight'), key('ArrowRight'), key('Backspace'), {type : 'z'} ],
        expected : [ 'a<s>z</s> $$def' ],
    },
    {
        name : 'Backspace over the only character of a bold line keeps the line and the bold',
        lines : [ 'a', '<b>𝐀</b>' ],
        steps : [ key('End'), key('Backspace'), {type : 'y'} ],
        expected : [ 'a', '<b>y</b>' ],
    },
    // The format keeps holding the emptied line's line break when the caret leaves, an underline as
    // bold does.
    ...[[ '<u>', '</u>' ], [ '<b>', '</b>' ]].map(
        ([ open, close ]) => ({
            name : `Backspace over the only character of ${open}'s second line, then ArrowUp`,
            lines : [ `${open}a$$`, `😀${close}` ],
            steps : [ key('End'), key('Backspace'), key('ArrowUp') ],
            expected : [ `${open}a$$`, close ],
        })),
    // Enter at the end of a format's text continues every format alike on the new line: it holds the
    // line break, closes there, and typing there only adds the character.
    ...[[ '<u>', '</u>' ], [ '<o>', '</o>' ], [ '<s:double>', '</s>' ], [ '<b>', '</b>' ],
        [ '<c:36>', '</c>' ]]
        .flatMap(
            ([ open, close ]) => [{
                name : `Enter at the end of ${open}, then ArrowDown`,
                lines : [ `${open}a$<é${close}`, 'cd' ],
                steps : [ key('ArrowUp'), key('End'), key('Enter'), key('ArrowDown') ],
                expected : [ `${open}a$<é`, close, 'cd' ],
            },
                                  {
                                      name : `Enter at the end of ${open}, then typing`,
                                      lines : [ `${open}a$<é${close}`, 'cd' ],
                                      steps : [ key('ArrowUp'), key('End'), key('Enter'), {type : 'x$'} ],
                                      expected : [ `${open}a$<é`, `x$$${close}`, 'cd' ],
                                  },
]),
    {
        name : 'Delete at the end of a plain text over the one character of the format after it, then typing',
        lines : [ 'é$$<i>9</i>cd' ],
        steps : [ key('Home'), key('ArrowRight'), key('ArrowRight'), key('Delete'), {type : '<'} ],
        expected : [ 'é$$$<cd' ],
    },
    {
        name : 'Delete at a line\'s start over a formatted first character, then typing there',
        lines : [ 'x', '<b>9</b>abc <i>d</i>' ],
        steps : [ key('Home'), key('Delete'), {type : 'z<'} ],
        expected : [ 'x', '<b>z$<</b>abc <i>d</i>' ],
    },
    {
        name : 'select-all, Backspace, then typing at the line\'s start after a format at the caret',
        lines : [ '<u>ab</u>', '<b>é😀</b>' ],
        steps : [
            key('a', {ctrl : true}), key('Backspace'), {type : 'pq'}, key('Home'), format('<b></b>'),
            {type : '1'}, key('Backspace'), {type : '$'}
        ],
        expected : [ '<b>$$</b>pq' ],
    },
    {
        name : 'the issue\'s steps: Delete twice before an empty italic',
        lines : [ '<u>', '</u><s><i></i></s>' ],
        steps : [
            key('a', {ctrl : true}), key('Delete'), format('<s></s>'), {type : 'X'}, key('Enter'),
            format('<i></i>'), {type : '6'}, key('ArrowUp'), format('<i></i>'), key('Delete'), key('Delete')
        ],
        expected : [ '<s>X</s>' ],
    },
    {
        name : 'the same, then the pending italic carries the typed text',
        lines : [ '<u>', '</u><s><i></i></s>' ],
        steps : [
            key('a', {ctrl : true}), key('Delete'), format('<s></s>'), {type : 'X'}, key('Enter'),
            format('<i></i>'), {type : '6'}, key('ArrowUp'), format('<i></i>'), key('Delete'), key('Delete'),
            {type : 'é'}
        ],
        expected : [ '<s>X<i>é</i></s>' ],
    },
    {
        name : 'Backspace at a line\'s start beside a pending format joins the lines',
        lines : [ '$$ab', '<c:24>cd</c>' ],
        steps : [ key('Home'), format('<o></o>'), key('Backspace'), {type : 'x'} ],
        expected : [ '$$ab<c:24><o>x</o>cd</c>' ],
    },
    {
        name : 'Delete removes a symbol after a pending format whole',
        lines : [ 'a<#deg>b' ],
        steps : [ key('Home'), key('ArrowRight'), format('<i></i>'), key('Delete'), {type : 'x'} ],
        expected : [ 'a<i>x</i>b' ],
    },
    {
        name : 'a pending format carries the text and the symbol inserted next at its caret',
        lines : [ 'ab' ],
        steps : [
            key('Home'), format('<i></i>'), {call : 'InsertAtCursorPosition', lines : [ '$$<#deg>' ]},
            {type : 'x'}
        ],
        expected : [ '<i>$$<#deg>x</i>ab' ],
    },
    {
        name : 'the issue\'s steps: a format applied at the end, ArrowLeft, focus loss',
        lines : [ 'abc' ],
        steps : [ key('End'), format('<u></u>'), key('ArrowLeft') ],
        expected : [ 'abc' ],
    },
    {
        name : 'a format applied at the caret and left empty across a line break',
        lines : [ '<b>a$<</b>' ],
        steps : [ key('End'), format('<u></u>'), key('Enter') ],
        expected : [ '<b>a$<', '</b>' ],
    },
    // A strike-through holds its text in a span of its own, which the clean-up took for text: the
    // format stayed where the caret had left it, and the text typed there later went into it.
    ...['<s></s>', '<s:double></s>'].map(
        (code) => ({
            name : `${code} applied at the caret is gone once the caret leaves it empty`,
            lines : [ '😀', ' a$<' ],
            steps : [
                key('End', {ctrl : true}), format(code), key('ArrowLeft'), {type : 'y'}, key('End'),
                {type : 'z'}
            ],
            expected : [ '😀', ' ay$<z' ],
        })),
    {
        name : 'empty formats the host sets are gone from the text, line breaks kept',
        lines : [ 'abc<u></u>', '<b><i></i></b>x😀', '<u>', '</u>' ],
        steps : [],
        expected : [ 'abc', 'x😀', '', '' ],
    },
];

test('formats applied at the caret give the expected application text', async () => {
    const script = [];
    for (const c of cases) {
        script.push({call : 'SetApplicationText', lines : c.lines}, {focus : true}, ...c.steps);
        // The block's copy of the text is the page's.
        script.push({js : translation}, {print : 'uncommittedText'});
        script.push({focus : false}, {print : 'applicationText'}, {print : 'events'});
    }
    const {status, output, stderr} = await runShell(script, [ '--style', 'Multiline' ]);
    assert.equal(status, 0, stderr);
    const pages = jsResults(output).map((t) => JSON.parse(t));
    const uncommitted = printed(output, 'uncommittedText');
    const committed = printed(output, 'applicationText');
    const events = printed(output, 'events');
    assert.equal(committed.length, cases.length, stderr);
    cases.forEach((c, i) => {
        assert.deepEqual(committed[i], c.expected, c.name);
        assert.deepEqual(uncommitted[i], pages[i], `${c.name}: the block holds the page's text`);
        assert.deepEqual(events[i].filter((e) => e.type === 'OnError').map((e) => e.data), [], c.name);
    });
});

// A new note starts empty with everything selected, as a new object's dialog does: a format chosen
// then (or after Ctrl+A on the empty text) holds nothing yet and carries the text typed next.
test('a format chosen on a new, empty note carries the text typed next', async () => {
    const {status, output, stderr} = await runShell(
        [
            {focus : true}, format('<b></b>'), {type : 'Z$<é'}, {focus : false}, {print : 'applicationText'},
            {call : 'SetApplicationText', lines : [ '' ]}, {focus : true}, key('a', {ctrl : true}),
            format('<u:double></u>'), {type : '😀>'}, {focus : false}, {print : 'applicationText'}
        ],
        [ '--style', 'Multiline' ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '<b>Z$$$<é</b>' ], [ '<u:double>😀$></u>' ] ]);
});
