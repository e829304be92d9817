// Input methods through the host shell: Qt input-method events delivered to the view as engines on
// Linux deliver them (compositions with key releases, commits without a key press). The application
// text after a focus loss holds what the user committed, never a composition still open.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

const cases = [
    {
        name : 'a commit with no key press (a compose key) is committed',
        script : [ {type : 'a b'}, {ime : {commit : 'é'}} ],
        lines : [ 'a bé' ],
    },
    {
        name : 'a character outside the basic plane committed by an engine is committed',
        script : [ {type : '$<'}, {ime : {commit : '😀'}}, {type : '>&'} ],
        lines : [ '$$$<😀$>&' ],
    },
    {
        name : 'key releases during a composition do not report the composition',
        script : [
            {ime : {preedit : 'に', release : 'n'}},
            {ime : {preedit : 'にh', release : 'h'}},
            {print : 'uncommittedText'},
            {ime : {commit : 'にほ', release : 'Enter'}},
        ],
        uncommitted : [ [ '' ] ],
        lines : [ 'にほ' ],
    },
    {
        name : 'a space released during a composition leaves it whole: the commit lands once',
        script : [
            {type : 'ab cd'},
            {ime : {preedit : 'にほん', release : 'Spacebar'}},
            {ime : {preedit : '日本', release : 'Spacebar'}},
            {ime : {commit : '日本', release : 'Enter'}},
        ],
        lines : [ 'ab cd日本' ],
    },
    {
        name : 'a composition open when the focus leaves is committed with the text',
        script : [ {type : 'x y'}, {ime : {preedit : 'にほ', release : 'h'}} ],
        lines : [ 'x yにほ' ],
    },
];

// The caret rests on an element's inner edge beside it, so the engine composes inside the element's
// own text; a strike-through rebuilds its pieces on every change. Neither may end the composition
// early (each of its states would stay in the text, and the page would stop reporting).
const composing = [
    {preedit : 'に', release : 'n'},
    {preedit : 'にほ', release : 'h'},
    {preedit : 'にほん', release : 'n'},
].map((ime) => ({ime}));
for (const [where, text, keys, lines] of [
         [ 'after a fraction', 'a<%stacked:1|2>b', [ 'End', 'ArrowLeft' ], 'a<%stacked:1|2>日本zb' ],
         [ 'before a symbol', '<#deg>b', [ 'Home' ], '日本z<#deg>b' ],
         [ 'after a reference', 'a<@N|$$$<é😀>b', [ 'End', 'ArrowLeft' ], 'a<@N|$$$<é😀>日本zb' ],
         [ 'inside a strike-through', '<s>a$$$<é😀</s>', [ 'End', 'ArrowLeft' ], '<s>a$$$<é日本z😀</s>' ],
         [
             'after a fraction inside a strike-through', '<s:double>a<%tolerance:1|2>b</s>',
             [ 'End', 'ArrowLeft' ], '<s:double>a<%tolerance:1|2>日本zb</s>'
         ],
]) {
    cases.push({
        name : `a composition ${where} is committed whole, once, and typing goes on after it`,
        script : [
            {call : 'SetApplicationText', lines : [ text ]}, {focus : true}, ...keys.map((key) => ({key})),
            ...composing, {print : 'uncommittedText'}, {ime : {commit : '日本', release : 'Enter'}},
            {type : 'z'}
        ],
        uncommitted : [ [ text ] ],
        lines : [ lines ],
    });
}

for (const c of cases) {
    test(c.name, async () => {
        const {status, output, stderr} =
            await runShell([...c.script, {focus : false}, {print : 'applicationText'}, {print : 'builder'} ]);
        assert.equal(status, 0, stderr);
        if (c.uncommitted)
            assert.deepEqual(printed(output, 'uncommittedText'), c.uncommitted);
        assert.deepEqual(printed(output, 'applicationText'), [ c.lines ]);
        assert.deepEqual(printed(output, 'builder'), [ c.lines[0] ]);
    });
}

// An engine that takes a key for the composition may still let the key itself through to the view:
// the key is the composition's, and neither the text nor the composition changes; the commit then
// lands alone. Each key is pressed while the composition is open, in the multi-line presentation
// where Enter would make a line.
for (const key of [{key : 'Enter'}, {key : 'Enter', shift : true}, {key : 'Backspace'}, {key : 'Delete'},
                   {key : 'Tab'}, {key : 'x'}, {key : '4', shift : true}]) {
    test(`a key let through during a composition edits nothing: ${JSON.stringify(key)}`, async () => {
        const {status, output, stderr} = await runShell(
            [
                {call : 'SetApplicationText', lines : [ '<b>a$$$<</b>é😀', 'c' ]},
                {focus : true},
                {key : 'ArrowUp'},
                {key : 'End'},
                {ime : {preedit : 'にほ'}},
                key,
                {js : 'document.body.textContent'},
                {print : 'uncommittedText'},
                {ime : {commit : '日本', release : 'Enter'}},
                {focus : false},
                {print : 'applicationText'},
            ],
            [ '--style', 'Multiline' ]);
        assert.equal(status, 0, stderr);
        assert.deepEqual(jsResults(output), [ 'a$<é😀にほc' ]);
        assert.deepEqual(printed(output, 'uncommittedText'), [ [ '<b>a$$$<</b>é😀', 'c' ] ]);
        assert.deepEqual(printed(output, 'applicationText'), [ [ '<b>a$$$<</b>é😀日本', 'c' ] ]);
    });
}

test('unreadable input-method commands name the line', async () => {
    for (const line of ['{"ime": {}}', '{"ime": "x"}', '{"ime": {"commit": 1}}',
                        '{"ime": {"commit": "a", "release": "NoSuchKey"}}',
                        '{"ime": {"commit": "a", "other": true}}']) {
        const {status, output} = await runShell([ line ]);
        assert.equal(status, 2, line);
        const errors = output.filter((o) => 'error' in o);
        assert.equal(errors.length, 1, line);
        assert.equal(errors[0].line, 1, line);
    }
});
