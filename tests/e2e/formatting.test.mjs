// Formats through the shell with the reference host: the host's generator turns a markup code into a
// format specification, the block sends the wrap command, and the page's text comes back in the host's
// markup.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {fontFaceProbe, fontFacesExpected} from '../page/font-face-probe.mjs';

import {jsResults, printed, runShell} from './shell.mjs';

const boldTexts =
    `JSON.stringify([...document.querySelectorAll('span.BoldFormattedText')].map((s) => s.textContent))`;
const selectLast = [ {focus : true}, {key : 'End'}, {key : 'ArrowLeft', shift : true} ];
const commit = [ {focus : false}, {print : 'applicationText'} ];

test('bold around the selected last character through the host; again it stays one bold; off removes it',
     async () => {
         const {status, output, stderr} = await runShell([
             {focus : true},
             {type : 'abc'},
             {key : 'ArrowLeft', shift : true},
             {call : 'InsertAroundCursorPosition', lines : [ '<b>' ]},
             {js : boldTexts},
             ...commit,
             // Bold nests: applied again over bold text it merges with the bold around it.
             ...selectLast,
             {call : 'InsertAroundCursorPosition', lines : [ '<b>' ]},
             {js : boldTexts},
             ...commit,
             // What a bold button sends while the caret's format is bold.
             ...selectLast,
             {call : 'InsertAroundCursorPosition', lines : [ '<b:off>' ]},
             {js : boldTexts},
             ...commit,
         ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(jsResults(output), [ '["c"]', '["c"]', '[]' ]);
         assert.deepEqual(printed(output, 'applicationText'),
                          [ [ 'ab<b>c</b>' ], [ 'ab<b>c</b>' ], [ 'abc' ] ]);
     });

test('each format applied over a line with markup characters and taken off again', async () => {
    const escaped = 'x $$$<é😀';
    // code applied, code taking it off (a toggled format takes itself off), closing code.
    const formats = [
        [ '<i>', '<i:off>', '</i>' ],
        [ '<u>', '<u>', '</u>' ],
        [ '<u:double>', '<u:double>', '</u>' ],
        [ '<s>', '<s>', '</s>' ],
        [ '<s:double>', '<s:double>', '</s>' ],
        [ '<o>', '<o>', '</o>' ],
        [ '<sup>', '<sup>', '</sup>' ],
        [ '<sub>', '<sub>', '</sub>' ],
    ];
    const script = [ {call : 'SetApplicationText', lines : [ escaped ]} ];
    const selectLine = [ {focus : true}, {key : 'Home'}, {key : 'End', shift : true} ];
    for (const [on, off] of formats) {
        script.push(...selectLine, {call : 'InsertAroundCursorPosition', lines : [ on ]}, ...commit);
        script.push(...selectLine, {call : 'InsertAroundCursorPosition', lines : [ off ]}, ...commit);
    }
    const {status, output, stderr} = await runShell(script);
    assert.equal(status, 0, stderr);
    const expected = formats.flatMap(([ on, , closing ]) => [[ on + escaped + closing ], [ escaped ]]);
    assert.deepEqual(printed(output, 'applicationText'), expected);
});

test('a single underline switched to a double one over part of the line', async () => {
    const {status, output, stderr} = await runShell([
        {call : 'SetApplicationText', lines : [ '<u>a😀$<b</u>' ]},
        {focus : true},
        {key : 'End'},
        {key : 'ArrowLeft', shift : true},
        {key : 'ArrowLeft', shift : true},
        {call : 'InsertAroundCursorPosition', lines : [ '<u:double>' ]},
        ...commit,
    ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '<u>a😀</u><u:double>$<b</u>' ] ]);
});

test('the shell\'s browser loads a face unless the font set holds its family, style and weight', async () => {
    const {status, output, stderr} = await runShell([ {js : fontFaceProbe} ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(JSON.parse(jsResults(output)[0]), fontFacesExpected);
});

test('decoration lines in the shell\'s browser: thickness from the settings, baseline where the text sits',
     async () => {
         const geometry = `(() => {
        const out = [];
        for (const e of document.querySelectorAll('[is="tq-decorationline"]')) {
            const body = getComputedStyle(document.body);
            const height = parseFloat(body.getPropertyValue('--charHeight'));
            const factor = parseFloat(body.getPropertyValue('--underlineThicknessFactor'));
            const marker = document.createElement('span');
            marker.style.cssText = 'display:inline-block;width:0;height:0';
            e.appendChild(marker);
            const measured = marker.getBoundingClientRect().bottom - e.getBoundingClientRect().top;
            marker.remove();
            const own = (name) => parseFloat(e.style.getPropertyValue(name));
            out.push({ kind: e.getAttribute('class'), upgraded: typeof e.IsDecorationLine === 'function',
                thicknessOk: Math.abs(own('--lineThickness') - (factor > 1e-5 ? factor * height : 0.1 * height)) < 1e-6,
                baselineOk: Math.abs(own('--baselinePosition') - measured) < 1,
                styleKept: /--lineType:(underline|overline)/.test(e.getAttribute('style')) });
        }
        return JSON.stringify(out);
    })()`;
         const {status, output, stderr} = await runShell(
             [
                 {call : 'SetApplicationText', lines : [ '<u>a$$$<é😀</u> <o>ō</o>', '<u:double>x</u>' ]},
                 {js : geometry},
             ],
             [ '--style', 'Multiline' ]);
         assert.equal(status, 0, stderr);
         const ok = {upgraded : true, thicknessOk : true, baselineOk : true, styleKept : true};
         assert.deepEqual(JSON.parse(jsResults(output)[0]), [
             {kind : 'UnderLineFormattedText', ...ok},
             {kind : 'OverlineFormattedText', ...ok},
             {kind : 'UnderLineFormattedText', ...ok},
         ]);
     });

test('caret and right-to-left cases in the shell\'s browser', async () => {
    // text set, keys (strings, or [key, shift]), code applied, text typed afterwards (or none); the
    // committed text.
    const cases = [
        {
            text : 'xa<u>bc</u>',
            keys : [ 'End', 'ArrowLeft', [ 'ArrowLeft', true ], [ 'ArrowLeft', true ] ],
            code : '<u>',
            expected : 'xab<u>c</u>'
        },
        {
            text : '<b><u>aé</u></b>',
            keys : [ 'End', 'ArrowLeft' ],
            code : '<u>',
            typed : 'z$',
            expected : '<b><u>a</u></b><b>z$$</b><b><u>é</u></b>'
        },
        {
            text : '<b>aé</b>',
            keys : [ 'End', 'ArrowLeft' ],
            code : '<i>',
            typed : 'q',
            expected : '<b>a<i>q</i>é</b>'
        },
        {
            text : 'xa<u>b😀c</u>',
            keys : [
                'Home', 'ArrowRight', [ 'ArrowRight', true ], [ 'ArrowRight', true ], [ 'ArrowRight', true ]
            ],
            code : '<u>',
            expected : 'x<u>ab😀</u><u>c</u>'
        },
    ];
    const script = [];
    for (const c of cases) {
        script.push({focus : true}, {call : 'SetApplicationText', lines : [ c.text ]});
        for (const key of c.keys)
            script.push(typeof key === 'string' ? {key} : {key : key[0], shift : key[1]});
        script.push({call : 'InsertAroundCursorPosition', lines : [ c.code ]});
        if (c.typed)
            script.push({type : c.typed});
        script.push({focus : false}, {print : 'applicationText'});
    }
    const {status, output, stderr} = await runShell(script);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'applicationText'), cases.map((c) => [c.expected]));
});
