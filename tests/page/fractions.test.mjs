// Fractions in the page: the state reports that follow the selection, and applying a fraction from a
// selected "numerator/denominator" text or to a selected fraction. The host is a stand-in whose answer
// to "Fraction" is fixed per test; selections are made with real key presses.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {setBody} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

const Z = '\u200B';
// A drawn fraction as the host writes it: placeholders around the drawing.
const fraction = (id, dataText) =>
    `<non-editable id="${id}" reftexttype="Fraction" data-text="${dataText}" svgRecreationPolicy="Always">` +
    `${Z}<svg width="10" height="10"><text>x</text></svg>${Z}</non-editable>`;
const symbol = `<non-editable reftexttype="Symbol" data-text="&lt;#dia&gt;">${
    Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;
const ANSWER = '<non-editable id="new" reftexttype="Fraction" data-text="&lt;%stacked:3|4&gt;">' +
               `${Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;

// The "Fraction" calls made since `from`, as their records.
async function fractionCalls(editor, from = 0) {
    return (await editor.methodCalls())
        .slice(from)
        .filter((c) => c.eventType === 'Fraction')
        .map((c) => c.eventData);
}

// Sets the body, puts the caret at the start of its line and forgets the calls made so far.
async function start(editor, html) {
    await setBody(editor.page, html);
    await editor.page.focus('body');
    await press(editor, [ 'Home' ]);
    return (await editor.methodCalls()).length;
}

// Presses keys one after another and lets the page's selection events run.
async function press(editor, keys) {
    for (const key of keys)
        await editor.page.keyboard.press(key);
    await editor.page.evaluate(
        () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

const applied = (editor, type) =>
    editor.page.evaluate((t) => WYSIWYG.Fractions.FractionProcessor.ApplyFraction(t), type);

const settle = (editor) => editor.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20)));

describe('WYSIWYG.Fractions state reports', () => {
    test('a setting of the body reports, then only changes of validity or of the selected fraction do',
         async () => {
             await withEditor({}, async (editor) => {
                 const before = (await editor.methodCalls()).length;
                 await setBody(editor.page, ` a é😀 3/4 ${fraction('f', '&lt;%stacked:1|2&gt;')}z`);
                 const afterBody = await fractionCalls(editor, before);
                 assert.equal(afterBody.length, 1, 'a new body is reported once');
                 assert.deepEqual(afterBody[0], {
                     type : -1,
                     numerator : '',
                     denominator : '',
                     dataText : '',
                     isValidSelection : false,
                     isInsertEvent : false,
                     textFormat : {}
                 });

                 const from = await start(editor, ` a é😀 3/4 ${fraction('f', '&lt;%stacked:1|2&gt;')}z`);
                 // Caret moves between places that are all invalid: no report.
                 await press(editor, [ 'ArrowRight', 'ArrowRight', 'ArrowRight' ]);
                 assert.deepEqual(await fractionCalls(editor, from), []);
                 // Select "3/4" (after " a é😀 "; the emoji is one caret step).
                 await press(editor, [
                     'Home', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight',
                     'ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight'
                 ]);
                 const selected = await editor.page.evaluate(() => document.getSelection().toString());
                 assert.equal(selected, '3/4');
                 // Then collapse it again.
                 await press(editor, [ 'ArrowRight' ]);
                 const reports = await fractionCalls(editor, from);
                 assert.deepEqual(
                     reports.map((r) => [r.isValidSelection, r.dataText, r.isInsertEvent, r.type]),
                     [ [ true, '', false, -1 ], [ false, '', false, -1 ] ]);
             });
         });

    test('selecting a fraction and leaving it reports twice, with the fraction\'s text, in order',
         async () => {
             await withEditor({}, async (editor) => {
                 const from = await start(editor, `a${fraction('f', '&lt;%stacked:1|2&gt;')}b`);
                 await press(editor, [ 'ArrowRight', 'Shift+ArrowRight' ]);
                 const inSelection = await editor.page.evaluate(
                     () => document.getSelection().containsNode(document.getElementById('f'), true));
                 assert.ok(inSelection, 'the fraction is selected');
                 await press(editor, [ 'End' ]);
                 const reports = await fractionCalls(editor, from);
                 assert.deepEqual(reports.map((r) => [r.isValidSelection, r.dataText]),
                                  [ [ true, '<%stacked:1|2>' ], [ false, '' ] ]);
             });
         });

    // Each case: body, keys from the start of the line, whether the selection is valid.
    const validity = [
        [ 'a caret', '1/2', [ 'ArrowRight' ], false ],
        [ 'numerator and denominator', '1/2', [ 'Shift+End' ], true ],
        [ 'a later slash stays in the denominator', '1/2/3', [ 'Shift+End' ], true ],
        [ 'no numerator', '/2', [ 'Shift+End' ], false ],
        [ 'no denominator', '1/', [ 'Shift+End' ], false ],
        [ 'no slash', '12', [ 'Shift+End' ], false ],
        [ 'together with a symbol', `1/2${symbol}`, [ 'Shift+End' ], false ],
        [ 'over a line break', '1<br>/2<br>', [ 'End', 'Shift+ArrowUp', 'Shift+Home' ], false ],
        [ 'on the line after a line break', 'x<br>1/2<br>', [ 'Shift+End' ], true ],
    ];
    for (const [name, body, keys, valid] of validity) {
        test(`validity: ${name}`, async () => {
            await withEditor({}, async (editor) => {
                await start(editor, body);
                await press(editor, keys);
                assert.equal(
                    await editor.page.evaluate(() => WYSIWYG.Fractions.FractionProcessor.ValidateSelection()),
                    valid);
            });
        });
    }
});

describe('WYSIWYG.Fractions.FractionProcessor.ApplyFraction', () => {
    test('a selected "3/4" is sent with its parts and format, and replaced by the answer, selected',
         async () => {
             await withEditor({methodAnswers : {Fraction : ANSWER}}, async (editor) => {
                 const from = await start(editor, ' x 3/4 é😀');
                 await press(editor, [
                     'ArrowRight', 'ArrowRight', 'ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight',
                     'Shift+ArrowRight'
                 ]);
                 await applied(editor, 3);
                 await settle(editor);
                 const inserts = (await fractionCalls(editor, from)).filter((r) => r.isInsertEvent);
                 assert.equal(inserts.length, 1);
                 const {textFormat, ...rest} = inserts[0];
                 assert.deepEqual(rest, {
                     type : 3,
                     numerator : '3',
                     denominator : '4',
                     dataText : '',
                     isValidSelection : true,
                     isInsertEvent : true
                 });
                 assert.deepEqual(Object.keys(textFormat).sort(), [
                     'bold', 'fontColor', 'fontName', 'fontSizeScale', 'italic', 'overline', 'strikethrough',
                     'subscript', 'superscript', 'underline'
                 ]);
                 const state = await editor.page.evaluate(
                     () => ({
                         fractions : document.querySelectorAll('non-editable').length,
                         text : document.body.textContent.replace(/\u200B/g, '').replace(/\u00A0/g, ' '),
                         // Selected as a fraction, so that another style can be applied straight away.
                         selected : WYSIWYG.Fractions.FractionProcessor.selectedFraction ===
                                        document.getElementById('new'),
                     }));
                 assert.deepEqual(state, {fractions : 1, text : ' x  é😀', selected : true});
                 // The change is reported with the new fraction in the body.
                 const [last] = (await editor.newEvents()).slice(-1);
                 assert.equal(last.eventType, 'OnKeystroke');
                 assert.match(last.eventData.BodyInnerHtml, /id="new"/);
             });
         });

    test('a selected fraction is sent with its text and replaced exactly', async () => {
        await withEditor({methodAnswers : {Fraction : ANSWER}}, async (editor) => {
            const from = await start(
                editor, `a${fraction('f', '&lt;%small:1|2&gt;')}b${fraction('g', '&lt;%small:5|8&gt;')}`);
            await press(editor, [ 'ArrowRight', 'Shift+ArrowRight' ]);
            await applied(editor, 0);
            await settle(editor);
            const inserts = (await fractionCalls(editor, from)).filter((r) => r.isInsertEvent);
            assert.equal(inserts.length, 1);
            assert.deepEqual(
                [ inserts[0].type, inserts[0].numerator, inserts[0].denominator, inserts[0].dataText ],
                [ 0, '', '', '<%small:1|2>' ]);
            const ids = await editor.page.evaluate(() => [...document.querySelectorAll('non-editable')].map(
                                                       (e) => e.id + ' ' + e.getAttribute('data-text')));
            assert.deepEqual(ids, [ 'new <%stacked:3|4>', 'g <%small:5|8>' ]);
        });
    });

    test('an invalid selection sends nothing; an empty answer changes nothing', async () => {
        await withEditor({}, async (editor) => {
            const body = `1/2${symbol}`;
            let from = await start(editor, body);
            await press(editor, [ 'Shift+End' ]);
            await applied(editor, 0);
            await settle(editor);
            assert.deepEqual((await fractionCalls(editor, from)).filter((r) => r.isInsertEvent), []);

            from = await start(editor, ' 1/2 ');
            await press(editor, [ 'Shift+End' ]);
            const html = await editor.page.evaluate(() => document.body.innerHTML);
            await applied(editor, 0);
            await settle(editor);
            assert.equal((await fractionCalls(editor, from)).filter((r) => r.isInsertEvent).length, 1);
            assert.equal(await editor.page.evaluate(() => document.body.innerHTML), html);
        });
    });

    test('an answer for a fraction that left the page meanwhile is dropped', async () => {
        await withEditor({methodAnswers : {Fraction : ANSWER}}, async (editor) => {
            await start(editor, `a${fraction('f', '&lt;%small:1|2&gt;')}b`);
            await press(editor, [ 'ArrowRight', 'Shift+ArrowRight' ]);
            await editor.page.evaluate(() => {
                WYSIWYG.Fractions.FractionProcessor.ApplyFraction(0);
                document.getElementById('f').remove();
            });
            await settle(editor);
            assert.equal(await editor.page.evaluate(() => document.querySelectorAll('non-editable').length),
                         0);
        });
    });
});

describe('WYSIWYG.SvgUtils', () => {
    const drawing = (id, dataText, policy = 'Always') =>
        `<non-editable id="${id}" reftexttype="Symbol" data-text="${dataText}"` +
        `${policy ? ` svgRecreationPolicy="${policy}"` : ''}>${Z}<svg id="${id}-svg"></svg>${
            Z}</non-editable>`;
    const recreationCalls = async (editor, from = 0) =>
        (await editor.methodCalls()).slice(from).filter((c) => c.eventType === 'SVGRecreation');

    test('a page without drawings sends no request', async () => {
        await withEditor({}, async (editor) => {
            const from = await start(editor, ' a <b>é😀</b> 1/2 ');
            await editor.page.evaluate(() => {
                WYSIWYG.SvgUtils.RecreateAll();
                WYSIWYG.SvgUtils.Recreate('Always');
                WYSIWYG.SvgUtils.RecreateSvgNodes([]);
            });
            await settle(editor);
            assert.deepEqual(await recreationCalls(editor, from), []);
        });
    });

    test('Recreate asks exactly for the drawings with that policy, in document order', async () => {
        await withEditor({}, async (editor) => {
            const from =
                await start(editor, `a${drawing('s1', '&lt;#dia&gt;')} ${drawing('s2', '&lt;#rad&gt;', '')}` +
                                        `é${drawing('s3', '&lt;$&lt;&quot;&gt;😀', 'Always')}`);
            await editor.page.evaluate(() => WYSIWYG.SvgUtils.Recreate('Always'));
            await editor.page.evaluate(() => WYSIWYG.SvgUtils.Recreate('Never'));
            await settle(editor);
            const calls = await recreationCalls(editor, from);
            assert.equal(calls.length, 1);
            assert.deepEqual(
                calls[0].eventData.svgRecreationDataVector.map((r) => [r.refTextType, r.dataText]),
                [ [ 'Symbol', '<#dia>' ], [ 'Symbol', '<$<">😀' ] ]);
        });
    });

    test('a drawing in a size-2 bold span is requested with bold and scale 2', async () => {
        await withEditor({}, async (editor) => {
            const from = await start(
                editor,
                '<span class="FontSizeFormattedText" style="--textScaleFactor:2" data-text="&lt;h:2&gt;">' +
                    '<span class="BoldFormattedText" style="font-weight:bold" data-text="&lt;b&gt;">x ' +
                    `${drawing('s1', '&lt;#dia&gt;')}</span></span>`);
            await editor.page.evaluate(() => WYSIWYG.SvgUtils.RecreateAll());
            await settle(editor);
            const [call] = await recreationCalls(editor, from);
            const [record] = call.eventData.svgRecreationDataVector;
            assert.equal(record.textFormat.bold, true);
            assert.equal(record.textFormat.fontSizeScale, 2);
        });
    });

    const renewSecond = JSON.stringify({
        svgArray : [
            {updateSvg : false, svg : '<svg id="not-this"></svg>'},
            {updateSvg : true, svg : '<svg id="renewed"><text>&lt;script&gt; é😀</text></svg>'},
        ]
    });

    test('an answer with updateSvg false then true replaces only the second drawing', async () => {
        await withEditor({methodAnswers : {SVGRecreation : renewSecond}}, async (editor) => {
            await start(editor, `a${drawing('s1', '&lt;#dia&gt;')}b${drawing('s2', '&lt;#rad&gt;')}`);
            await editor.page.evaluate(() => WYSIWYG.SvgUtils.Recreate('Always'));
            await settle(editor);
            const svgs = await editor.page.evaluate(
                () => [...document.querySelectorAll('non-editable')].map(
                    (e) => [e.id, e.querySelector('svg').id, e.querySelector('svg').textContent]));
            assert.deepEqual(svgs, [ [ 's1', 's1-svg', '' ], [ 's2', 'renewed', '<script> é😀' ] ]);
        });
    });

    // Answers that renew nothing: not JSON, no array, and entries whose updateSvg is not true.
    const unrenewing = [
        'not json', '{"svg":"<svg id=\\"x\\"></svg>"}',
        JSON.stringify({svgArray : [ {updateSvg : 'true', svg : '<svg id="x"></svg>'} ]})
    ];
    for (const answer of unrenewing) {
        test(`an answer ${JSON.stringify(answer)} leaves the drawings as they are`, async () => {
            await withEditor({methodAnswers : {SVGRecreation : answer}}, async (editor) => {
                await start(editor, `a${drawing('s1', '&lt;#dia&gt;')}`);
                await editor.page.evaluate(() => WYSIWYG.SvgUtils.RecreateAll());
                await settle(editor);
                assert.deepEqual(
                    await editor.page.evaluate(() => [...document.querySelectorAll('svg')].map((s) => s.id)),
                    [ 's1-svg' ]);
            });
        });
    }

    test('a drawing that left the page before the answer came is skipped', async () => {
        await withEditor({methodAnswers : {SVGRecreation : renewSecond}}, async (editor) => {
            await start(editor, `a${drawing('s1', '&lt;#dia&gt;')}b${drawing('s2', '&lt;#rad&gt;')}`);
            const state = await editor.page.evaluate(async () => {
                WYSIWYG.SvgUtils.Recreate('Always');
                const gone = document.getElementById('s2');
                gone.remove();
                await new Promise((resolve) => setTimeout(resolve, 20));
                return [ gone.querySelector('svg').id, document.querySelectorAll('svg').length ];
            });
            assert.deepEqual(state, [ 's2-svg', 1 ]);
        });
    });

    test('a setting of the lettering and an insertion ask for new drawings', async () => {
        await withEditor({}, async (editor) => {
            const from = await start(editor, `a${drawing('s1', '&lt;#dia&gt;')}b`);
            await editor.page.evaluate(() => { ApplySetting(JSON.stringify({fontName : 'Zapfé'})); });
            await press(editor, [ 'End' ]);
            await editor.page.evaluate((html) => InsertHtml(html), drawing('s2', '&lt;#rad&gt;'));
            await settle(editor);
            const calls = await recreationCalls(editor, from);
            assert.deepEqual(calls.map((c) => c.eventData.svgRecreationDataVector.map((r) => r.dataText)),
                             [ [ '<#dia>' ], [ '<#dia>', '<#rad>' ] ]);
        });
    });
});
