// Text integrity through the host shell and Qt WebEngine: texts the host sets and keys the user
// presses give exactly the application text they should after a focus loss. Spaces the browser
// would collapse are kept, Backspace and Delete remove whole characters on the right side of the
// caret, lines join where they should, and an arrow key does not spend a press on the invisible
// placeholder of an empty line. The host's texts hold no markup characters, so that they read the
// same whichever way the block builds its body from them.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

const Z = '\u200b';
const FLAG = '\u{1F1E9}\u{1F1EA}';

// lines: the text the host sets; steps: shell commands (a string is a key, {type} types text);
// expected: the application text after the focus loss.
const cases = [
    {
        name : 'typing after a trailing space',
        lines : [ 'DIA ' ],
        steps : [ 'End', {type : 'X'} ],
        expected : [ 'DIA X' ]
    },
    {
        name : 'typing before a leading space',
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
        name : 'accents beside leading and trailing runs',
        lines : [ '  é ü  ' ],
        steps : [ 'End', {type : '$'}, 'Home', {type : '<'} ],
        expected : [ '$<  é ü  $$' ]
    },
    {
        name : 'characters outside the basic plane beside a run of spaces',
        lines : [ '😀   𝐀' ],
        steps : [ 'End', 'ArrowLeft', 'Backspace', 'End', {type : ' '} ],
        expected : [ '😀  𝐀 ' ]
    },
    {
        name : 'Delete at the end of a new line keeps its character',
        lines : [ '' ],
        steps : [ {type : 'x'}, 'Enter', {type : 'é'}, 'Delete' ],
        expected : [ 'x', 'é' ]
    },
    {
        name : 'Backspace at the start of a new line joins the lines',
        lines : [ '' ],
        steps : [ {type : 'x'}, 'Enter', {type : 'ü'}, 'ArrowLeft', 'Backspace' ],
        expected : [ 'xü' ]
    },
    {
        name : 'Backspace after a surrogate pair beside a placeholder',
        lines : [ 'x', `😀${Z}` ],
        steps : [ 'End', 'Backspace' ],
        expected : [ 'x', '' ]
    },
    {
        // The block leaves a U+200B of the host's text out of the body, so Chromium deletes here:
        // Backspace takes the last code point of the sequence, never half a character.
        name : 'Backspace after a combining sequence takes its last code point',
        lines : [ 'x', `e\u0301${Z}` ],
        steps : [ 'End', 'Backspace' ],
        expected : [ 'x', 'e' ]
    },
    {
        name : 'Delete before a flag after a placeholder',
        lines : [ 'x', `${Z}${FLAG}é` ],
        steps : [ 'End', 'Home', 'Delete' ],
        expected : [ 'x', 'é' ]
    },
    {
        name : 'ArrowRight on a new empty line goes to the next line at once',
        lines : [ 'p', '' ],
        steps : [ 'Enter', 'ArrowRight', {type : 'q'} ],
        expected : [ 'p', '', 'q' ]
    },
];

const command = (step) => (typeof step === 'string' ? {key : step} : step);
const translation = {
    js : 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)'
};

// All cases in one session: each gives the view the focus, sets its text, presses its keys and
// loses the focus again, which commits the text.
test('texts set and edited come back exactly', async () => {
    const script = [];
    for (const c of cases) {
        script.push({focus : true}, {call : 'SetApplicationText', lines : c.lines}, ...c.steps.map(command),
                    translation, {focus : false}, {print : 'applicationText'}, {print : 'uncommittedText'});
    }
    script.push({print : 'assertions'});
    // The bare block: its body shows a U+200B of the host's text as the page's own placeholder, which
    // these cases are about (the reference host keeps such a character as an element of its own).
    const {status, output, stderr} = await runShell(script, [ '--style', 'Multiline', '--host', 'none' ]);
    assert.equal(status, 0, JSON.stringify(output.filter((o) => 'error' in o)) + '\n' + stderr);
    const committed = printed(output, 'applicationText');
    const uncommitted = printed(output, 'uncommittedText');
    const translated = jsResults(output);
    // The committed text, the block's uncommitted text (the page's last report reached the block:
    // host and page agree) and the page's own translation, for every case at once.
    assert.deepEqual(
        cases.map((c, i) => ({
                      case : c.name,
                      committed : committed[i],
                      uncommitted : uncommitted[i],
                      translated : translated[i]
                  })),
        cases.map(
            (c) => (
                {case : c.name, committed : c.expected, uncommitted : c.expected, translated : c.expected})));
    assert.deepEqual(printed(output, 'assertions'), [ [] ]);
});
