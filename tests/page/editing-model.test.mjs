// The random-editing instrument itself, without a browser: the model's expectations for known
// reproductions, the generator's determinism and exclusions, and the shrinker on an editor with a
// planted fault.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {
    bodyHtmlOfLines,
    checkStep,
    classesOf,
    EditingModel,
    excludedClasses,
    generateOps,
    runOps,
    shrink
} from './editing-model.mjs';

const type = (text) => [...text].map((ch) => ({k : 'type', ch, cls : 'ascii'}));
const key = (name, shift = false) => ({k : 'key', key : name, ...(shift ? {shift} : {})});
const host = (...lines) => ({k : 'host', lines});

describe('the model', () => {
    // ops from an empty editor; lines: the MBD text expected afterwards; caret: [line, column].
    const cases = [
        {
            name : 'a space before typed text stays',
            ops : [ host('DIA '), key('End'), ...type('X') ],
            lines : [ 'DIA X' ],
            caret : [ 0, 5 ]
        },
        {
            name : 'typing at a line start keeps the leading space',
            ops : [ host(' k'), key('Home'), ...type('(') ],
            lines : [ '( k' ],
            caret : [ 0, 1 ]
        },
        {
            name : 'Backspace removes one space of a run',
            ops : [ host('a   b'), key('End'), key('ArrowLeft'), key('Backspace') ],
            lines : [ 'a  b' ],
            caret : [ 0, 3 ]
        },
        {
            name : 'Delete at the end of the last line deletes nothing',
            ops : [...type('x'), key('Enter'), {k : 'type', ch : 'é', cls : 'nonascii'}, key('Delete') ],
            lines : [ 'x', 'é' ],
            caret : [ 1, 1 ]
        },
        {
            name : 'Backspace at a line start joins the lines',
            ops : [
                ...type('x'), key('Enter'), {k : 'type', ch : 'ü', cls : 'nonascii'}, key('ArrowLeft'),
                key('Backspace')
            ],
            lines : [ 'xü' ],
            caret : [ 0, 1 ]
        },
        {
            name : 'Backspace removes a whole character outside the BMP',
            ops : [ host('x', '😀'), key('End'), key('Backspace') ],
            lines : [ 'x', '' ],
            caret : [ 1, 0 ]
        },
        {
            name : 'ArrowRight from a line end reaches the next, empty, line',
            ops : [ host('p', ''), key('Enter'), key('ArrowRight') ],
            lines : [ 'p', '', '' ],
            caret : [ 2, 0 ]
        },
        {
            name : 'markup characters are escaped, quotes and ampersands are not',
            ops : type('$<a & "b">'),
            lines : [ '$$$<a & "b"$>' ],
            caret : [ 0, 10 ]
        },
        {
            name : 'Shift+ArrowLeft across a line end, then typing, joins the lines',
            ops : [...type('ab'), key('Enter'), key('ArrowLeft', true), ...type('-') ],
            lines : [ 'ab-' ],
            caret : [ 0, 3 ]
        },
        {
            name : 'Ctrl+A and typing replace everything',
            ops : [ host('one', '', 'three 𝐀'), {k : 'selectAll'}, ...type('z') ],
            lines : [ 'z' ],
            caret : [ 0, 1 ]
        },
        {
            name : 'the host text puts the caret after the last line with text',
            ops : [ host('ab', '', '') ],
            lines : [ 'ab', '', '' ],
            caret : [ 0, 2 ]
        },
        {
            name : 'Shift+Home selects to the line start; Delete removes it',
            ops : [...type('abc'), key('ArrowLeft'), key('Home', true), key('Delete') ],
            lines : [ 'c' ],
            caret : [ 0, 0 ]
        },
    ];
    for (const c of cases) {
        test(c.name, () => {
            const model = new EditingModel();
            for (const op of c.ops)
                assert.equal(model.apply(op), true);
            assert.deepEqual(model.mbd, c.lines);
            assert.deepEqual(
                model.selection,
                {anchor : {l : c.caret[0], c : c.caret[1]}, focus : {l : c.caret[0], c : c.caret[1]}});
        });
    }

    test('after ArrowUp and ArrowDown the model does not claim to know the caret', () => {
        const model = new EditingModel();
        model.apply(host('ab', 'cd'));
        assert.equal(model.apply(key('ArrowUp')), false);
        assert.deepEqual(model.mbd, [ 'ab', 'cd' ]);
    });

    test('the body of host lines keeps every space and turns markup into text', () => {
        assert.equal(bodyHtmlOfLines([ ' a  <b>&"', '' ]), '\u00A0a\u00A0\u00A0&lt;b&gt;&amp;&quot;<br><br>');
        assert.equal(bodyHtmlOfLines([ ' a b  c ' ], {plainInnerSpaces : true}),
                     '\u00A0a b\u00A0\u00A0c\u00A0<br>');
    });

    test('a step fails on a selection splitting a surrogate pair even when the caret is not known', () => {
        const model = new EditingModel();
        model.apply(host('😀'));
        const state = {
            errors : [],
            reported : [ '😀' ],
            mbd : [ '😀' ],
            br : true,
            html : '',
            sel : {anchor : {l : 0, c : 0.5}, focus : {l : 0, c : 0.5}}
        };
        assert.equal(checkStep(model, state, false).kind, 'caret');
        state.sel = {anchor : {l : 0, c : 1}, focus : {l : 0, c : 1}};
        assert.equal(checkStep(model, state, false), null);
        state.reported = [ '' ];
        assert.equal(checkStep(model, state, false).kind, 'report');
    });
});

describe('the generator', () => {
    test('the same seed gives the same operations, another seed others', () => {
        assert.deepEqual(generateOps(5, 300), generateOps(5, 300));
        assert.notDeepEqual(generateOps(5, 300), generateOps(6, 300));
    });

    test('every class occurs, and an excluded class never does', () => {
        const seen = new Set(generateOps(3, 3000).flatMap(classesOf));
        for (const c of ['ascii', 'markup', 'space', 'nonascii', 'nonbmp', 'enter', 'backspace', 'delete',
                         'arrows', 'vertical', 'homeend', 'shift', 'selectall', 'host', 'nul', 'altgr'])
            assert.ok(seen.has(c), c);
        const excluded = new Set([ 'nonbmp', 'shift', 'host' ]);
        const ops = generateOps(3, 3000, excluded);
        assert.equal(ops.length, 3000);
        assert.deepEqual(ops.flatMap(classesOf).filter((c) => excluded.has(c)), []);
        // Host texts carry non-BMP characters of their own only when that class is in.
        assert.ok(generateOps(3, 3000).some((op) => op.k === 'host' &&
                                                    /[\u{10000}-\u{10FFFF}]/u.test(op.lines.join(''))));
    });

    test('WYSIWYG_RANDOM_EXCLUDE names classes, optionally for one driver', () => {
        assert.deepEqual([...excludedClasses('shell', 'space, nonbmp-shell,altgr-page') ],
                         [ 'space', 'nonbmp' ]);
        assert.deepEqual([...excludedClasses('page', 'space, nonbmp-shell,altgr-page') ],
                         [ 'space', 'altgr' ]);
        assert.throws(() => excludedClasses('page', 'spaces'), /unknown class "spaces"/);
    });
});

// An editor that is the model itself, with one planted fault: Delete at the end of the last line
// deletes the character before the caret.
class FaultyEditor {
    async reset() {
        this.model = new EditingModel();
        this.replays = (this.replays || 0) + 1;
        return this.probe();
    }
    async perform(op) {
        const m = this.model;
        const atEnd =
            m.collapsed && m.focus.l === m.lines.length - 1 && m.focus.c === m.lines[m.focus.l].length;
        if (op.k === 'key' && op.key === 'Delete' && atEnd && m.focus.c > 0)
            m.apply(key('Backspace'));
        else
            m.apply(op);
    }
    async probe() {
        const m = this.model;
        return {errors : [], reported : m.mbd, mbd : m.mbd, br : true, html : '', sel : m.selection};
    }
}

describe('the shrinker', () => {
    test('cuts a long failing run down to the operations the fault needs', async () => {
        const editor = new FaultyEditor();
        const ops = [
            ...type('pq r'), key('Enter'), host('a  b', 'c'), key('Home'), ...type('xé'), key('End'),
            key('ArrowLeft'), key('ArrowRight'), key('Delete'), ...type('zz')
        ];
        const failure = await runOps(editor, ops);
        assert.equal(failure.kind, 'lines');
        assert.equal(failure.index, ops.length - 3);
        const shrunk = await shrink(editor, ops, failure);
        // One typed character and Delete; the host text alone would do too.
        assert.ok(shrunk.ops.length <= 2, JSON.stringify(shrunk.ops));
        assert.ok(shrunk.ops.some((op) => op.k === 'key' && op.key === 'Delete'));
        assert.equal((await runOps(editor, shrunk.ops)).kind, 'lines');
        // No single operation can go.
        for (let i = 0; i < shrunk.ops.length; i++) {
            const fewer = shrunk.ops.filter((_, k) => k !== i);
            assert.equal(fewer.length === 0 ? null : await runOps(editor, fewer), null);
        }
    });
});
