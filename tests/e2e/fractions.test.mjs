// Fractions through the shell with the reference host: a selected "numerator/denominator" typed in
// the page becomes a fraction drawn by the host, and the block's text holds the fraction's markup.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

// The page's fractions, what their drawings show, and whether anything else got into the page.
const fractionShape = `JSON.stringify({
    fractions: [...document.querySelectorAll('non-editable')].map((e) => [e.getAttribute('reftexttype'),
                                                                         e.getAttribute('data-text'),
                                                                         e.querySelectorAll('svg').length]),
    drawn: [...document.querySelectorAll('non-editable svg text')].map((t) => t.textContent),
    strangers: document.querySelectorAll('script:not(head script), img, iframe, [onerror]').length,
    title: document.title,
})`;

// Types the line, selects it with Shift+Home and applies a stacked fraction (type 0).
const applyStacked = (typed) => [{call : 'SetApplicationText', lines : [ '' ]},
                                 {focus : true},
                                 {type : typed},
                                 {key : 'Home', shift : true},
                                 {js : 'document.title'},
                                 {call : 'ApplyFraction', type : 0},
                                 {js : fractionShape},
                                 {focus : false},
                                 {print : 'applicationText'},
];

test('a selected "1/2" becomes one stacked fraction, and the block\'s text its markup', async () => {
    const {status, output, stderr} = await runShell(applyStacked('1/2'));
    assert.equal(status, 0, stderr);
    const [, shape] = jsResults(output);
    const page = JSON.parse(shape);
    assert.deepEqual(page.fractions, [ [ 'Fraction', '<%stacked:1|2>', 1 ] ]);
    assert.deepEqual(page.drawn, [ '1', '2' ]);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '<%stacked:1|2>' ] ]);
});

// Each case: the typed line, the numerator and denominator drawn, the block's text.
const hostile = [
    [ '<script>/é😀 2', '<script>', 'é😀 2', '<%stacked:$<script$>|é😀 2>' ],
    [
        '"><img src=x onerror=document.title=7>/ 3', '"><img src=x onerror=document.title=7>', ' 3',
        '<%stacked:$q$>$<img src=x onerror=document.title=7$>| 3>'
    ],
];
for (const [typed, numerator, denominator, markup] of hostile) {
    test(`a fraction of ${JSON.stringify(typed)} is drawn as those characters`, async () => {
        const {status, output, stderr} = await runShell(applyStacked(typed));
        assert.equal(status, 0, stderr);
        const [title, shape] = jsResults(output);
        const page = JSON.parse(shape);
        assert.equal(page.fractions.length, 1);
        assert.deepEqual(page.drawn.map((t) => t.replace(/\u00A0/g, ' ')), [ numerator, denominator ]);
        assert.equal(page.strangers, 0);
        assert.equal(page.title, title);
        assert.deepEqual(printed(output, 'applicationText'), [ [ markup ] ]);
    });
}

test('bold put around a fraction has the host draw it again in bold', async () => {
    // The weight each part is drawn in (its own attribute or its group's).
    const drawnBold = `JSON.stringify([...document.querySelectorAll('non-editable svg text')].map(
        (t) => [t.textContent, getComputedStyle(t).fontWeight]))`;
    const {status, output, stderr} = await runShell([
        {call : 'SetApplicationText', lines : [ ' é <%stacked:1|2> 😀' ]},
        {js : drawnBold},
        {focus : true},
        {key : 'a', ctrl : true},
        {call : 'InsertAroundCursorPosition', lines : [ '<b>' ]},
        {js : drawnBold},
        {focus : false},
        {print : 'applicationText'},
    ]);
    assert.equal(status, 0, stderr);
    const [before, after] = jsResults(output).map((r) => JSON.parse(r));
    assert.deepEqual(before, [ [ '1', '400' ], [ '2', '400' ] ]);
    assert.deepEqual(after, [ [ '1', '700' ], [ '2', '700' ] ]);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '<b> é <%stacked:1|2> 😀</b>' ] ]);
});

test('a fraction\'s drawing grows with the page\'s zoom', async () => {
    const width = `document.querySelector('non-editable svg').getBoundingClientRect().width`;
    const {status, output, stderr} = await runShell([
        {call : 'SetApplicationText', lines : [ 'é <%stacked:1|2>' ]},
        {js : width},
        {js : `ApplySetting(JSON.stringify({fontScale : 2})); true`},
        {js : width},
    ]);
    assert.equal(status, 0, stderr);
    const [before, , after] = jsResults(output);
    assert.ok(before > 0);
    assert.ok(Math.abs(after / before - 2) < 0.05, `${before} -> ${after}`);
});
