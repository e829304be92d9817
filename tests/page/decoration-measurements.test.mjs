// Decoration lines keep what they measured by what decides it (the element and its ancestors, the
// zoom, the font faces): a text of many lines loads in time that grows with its length. These cases
// check that what a decoration writes is what measuring it on its own gives, for texts whose lines
// differ in size, nesting and content, and after the settings and the zoom change.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {setBody} from './harness.mjs';
import {useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

const decoration = (kind, style, inner) => `<span is="tq-decorationline" class="${kind}" style="${
    style}" data-text="x" data-closure="y">${inner}</span>`;
const u = (inner) => decoration('UnderLineFormattedText', '--lineType:underline;--lineStyle:solid', inner);
const u2 = (inner) => decoration('UnderLineFormattedText', '--lineType:underline;--lineStyle:double', inner);
const o = (inner) => decoration('OverlineFormattedText', '--lineType:overline', inner);
const s = (inner) =>
    decoration('StrikethroughFormattedText', '--lineType:strikethrough;--lineStyle:solid', inner);
const size = (factor, inner) =>
    `<span class="FontSizeFormattedText" style="--textScaleFactor:${factor};font-size:${factor}em" ` +
    `data-text="&lt;h:${factor}&gt;" data-closure="&lt;/h&gt;">${inner}</span>`;
const sup = (inner) =>
    `<span class="SuperScriptFormattedText" style="font-size:0.6em;vertical-align:super" data-text="&lt;sup&gt;" ` +
    `data-closure="&lt;/sup&gt;">${inner}</span>`;

// Lines that differ in what decides a decoration's geometry, repeated so that many elements share
// each kind of line.
const variants = [
    (i) => `${u(`Zeile ${i} $ &lt; &gt; é 😀`)}`,
    (i) => `a ${size(1.5, u(`groß ${i}`))} b`,
    (i) => `${size(2, s(`durch ${i} 𝐀`))} ${s('klein')}`,
    (i) => `${o(`über ${i}`)} ${sup(o('hoch'))}`,
    (i) => `${u2(`${size(0.5, 'halb')} doppelt ${i}`)}`,
    (i) => `${s(`${u(`beides ${i}`)} ñ`)}`,
];
const body = (lines) =>
    Array.from({length : lines}, (_, i) => variants[i % variants.length](i)).join('<br>') + '<br>';

// For every decoration and strikethrough piece: the geometry it wrote, and the geometry measuring it
// alone gives (the kept measurements forgotten before each).
const writtenAndAlone = () => ctx.page.evaluate(() => {
    const uo = WYSIWYG.UnderlineOverline;
    const names = [
        '--baselinePosition', '--lineThickness', '--strikethroughPosition', '--overlineOffset',
        '--underlineOffset'
    ];
    const targets = () =>
        Array.from(document.querySelectorAll("[is='tq-decorationline'], .StrikethroughChild"));
    const geometry = (e) => names.map((n) => e.style.getPropertyValue(n)).join(' ');
    const written = targets().map(geometry);
    document.querySelectorAll("[is='tq-decorationline']").forEach((e) => {
        uo.ForgetMeasurements();
        e.Update();
    });
    return {written, alone : targets().map(geometry)};
});

test('every decoration of a long text has the geometry it has measured alone', async () => {
    await setBody(ctx.page, body(120));
    const {written, alone} = await writtenAndAlone();
    assert.equal(written.length, alone.length);
    assert.ok(written.length > 240, `${written.length} decorations and pieces`);
    assert.deepEqual(written, alone);
    // The lines differ where it matters: a key that missed the size would give them all one baseline.
    const baselines = new Set(written.map((g) => g.split(' ')[0]));
    assert.ok(baselines.size >= 4, `baselines ${[...baselines].join(', ')}`);
    ctx.assertNoPageErrors();
});

test('after the settings and the zoom change, decorations measure anew', async () => {
    await setBody(ctx.page, body(24));
    const before = (await writtenAndAlone()).written;
    for (const change of [() => {
             document.body.style.setProperty('--charHeight', '31px');
             ApplySetting(JSON.stringify({underlineThicknessFactor : '0.09', underlinePosFactor : '-0.2'}));
         },
                         () => { document.body.style.setProperty('font-size', '23px'); },
    ]) {
        await ctx.page.evaluate(change);
        await ctx.page.evaluate(() => WYSIWYG.UnderlineOverline.UpdateAll());
        const {written, alone} = await writtenAndAlone();
        assert.deepEqual(written, alone);
        assert.notDeepEqual(written, before);
    }
    ctx.assertNoPageErrors();
});

test('text typed into a decoration is measured with the decoration it lands in', async () => {
    await setBody(ctx.page, `${u('a')} ${size(2, u('b'))}<br>`);
    // A click on the right half of the large "b" puts the caret after it, in the large underline.
    const box = await ctx.page.evaluate(() => {
        const r = document.querySelectorAll('.UnderLineFormattedText')[1].getBoundingClientRect();
        return {x : r.right - r.width / 4, y : r.top + r.height / 2};
    });
    await ctx.page.mouse.click(box.x, box.y);
    await ctx.page.keyboard.type('c$é');
    assert.equal(
        await ctx.page.evaluate(() => document.querySelectorAll('.UnderLineFormattedText')[1].textContent),
        'bc$é');
    const {written, alone} = await writtenAndAlone();
    assert.deepEqual(written, alone);
    assert.notEqual(written[0], written[1]);
    ctx.assertNoPageErrors();
});
