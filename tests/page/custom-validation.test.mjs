// WYSIWYG.CustomValidation: the line-by-line description of the displayed text sent as
// "CustomValidation".
import assert from 'node:assert/strict';
import {beforeEach, describe, test} from 'node:test';

import {inBody, useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

const ZWSP = '\u200B';
const BODY_FORMAT = {
    overline : false,
    underline : 0,
    strikethrough : 0,
    superscript : false,
    subscript : false,
    bold : false,
    italic : false,
    fontName : 'Body',
    fontSizeScale : 1,
    fontColor : 216,
};

beforeEach(async () => {
    await ctx.page.evaluate(() => {
        Object.assign(WYSIWYG.PageState.bodyFormat,
                      {fontName : 'Body', fontColor : 216, bold : false, italic : false});
        document.body.removeAttribute('style');
    });
});

// Runs PrintCustomValidation on the fixture and returns the payload of the event it sent.
async function validate(html, prepare) {
    const before = (await ctx.editor.events()).length;
    await inBody(ctx.page, html, (p) => {
        if (p)
            new Function(p)();
        WYSIWYG.CustomValidation.PrintCustomValidation();
    }, prepare || null);
    const sent = (await ctx.editor.events()).slice(before).filter((e) => e.eventType === 'CustomValidation');
    assert.equal(sent.length, 1);
    assert.equal(sent[0].service, 'editor');
    // Sent as JSON text inside the envelope.
    assert.equal(typeof sent[0].rawEventData, 'string');
    return JSON.parse(sent[0].rawEventData);
}

// Text records reduced to [displayText, appText, styles as "name:value"].
const runs = (data) => data.textLineDataArray.map(
    (line) => line.texts.map((t) => [t.displayText, t.appText, t.styles.map((s) => `${s.name}:${s.value}`)]));

describe('custom-validation data', () => {
    test('a bold run between two plain runs, then an empty line', async () => {
        const data = await validate(
            'cd<span class="BoldFormattedText" style="font-weight: bold" data-text="<B>" data-closure="</B>">ab</span>ef<br>');
        assert.deepEqual(Object.keys(data), [ 'bodyStyles', 'textLineDataArray' ]);
        assert.deepEqual(runs(data), [
            [ [ 'cd', 'cd', [] ], [ 'ab', '<B>ab</B>', [ 'font-weight:bold' ] ], [ 'ef', 'ef', [] ] ], []
        ]);
        const [cd, ab] = data.textLineDataArray[0].texts;
        assert.deepEqual(Object.keys(cd), [ 'displayText', 'styles', 'appText', 'formatStates' ]);
        assert.deepEqual(cd.formatStates, BODY_FORMAT);
        assert.deepEqual(ab.formatStates, {...BODY_FORMAT, bold : true});
    });

    test('an empty body gives no lines and the body styles without the excluded ones, sorted', async () => {
        const data = await validate(
            '', 'document.body.setAttribute("style", "font-family: Arial; caret-color: black;color:red")');
        assert.deepEqual(data, {
            bodyStyles : [ {name : 'color', value : 'red'}, {name : 'font-family', value : 'Arial'} ],
            textLineDataArray : []
        });
    });

    test('typed markup is escaped in appText only; no-break spaces stay there', async () => {
        const data = await validate('a$&lt;&nbsp;&gt;<br>');
        assert.deepEqual(runs(data), [ [ [ 'a$<\u00A0>', 'a$$$<\u00A0$>', [] ] ], [] ]);
    });

    test('data-text and data-closure are both translated from &quot; and &apos;', async () => {
        const data = await validate('<span data-text="&amp;quot;o" data-closure="c&amp;apos;">x</span>');
        assert.deepEqual(runs(data), [ [ [ 'x', '"oxc\'', [] ] ] ]);
    });

    test('an SVG-based non-editable element: its data-text, placeholders without appText, and "<SVG>"',
         async () => {
             const data = await validate(`a<non-editable data-text="<#S>" style="color:blue">${
                 ZWSP}<svg width="4" height="4"><path></path></svg>${ZWSP}</non-editable><br>`);
             assert.deepEqual(
                 runs(data),
                 [ [ [ 'a', 'a', [] ], [ `${ZWSP}<SVG>${ZWSP}`, '<#S>', [ 'color:blue' ] ] ], [] ]);
         });

    test('an svg with styles of its own makes a record of its own', async () => {
        const data = await validate(
            `<non-editable data-text="<#S>">${ZWSP}<svg style="width:4px"></svg>${ZWSP}</non-editable>`);
        assert.deepEqual(runs(data),
                         [ [ [ ZWSP, '<#S>', [] ], [ '<SVG>', '', [ 'width:4px' ] ], [ ZWSP, '', [] ] ] ]);
    });

    test('a non-editable element\'s text shows without appText and its data-closure becomes a record',
         async () => {
             const data =
                 await validate('<non-editable data-text="<R>" data-closure="<E>">ref</non-editable>');
             assert.deepEqual(runs(data), [ [ [ 'ref', '<R><E>', [] ] ] ]);
         });

    test('a leading BR starts the first line record and the text after it joins that record', async () => {
        const data = await validate('<br>ab<br>');
        assert.deepEqual(runs(data), [ [ [ 'ab', 'ab', [] ] ], [] ]);
    });

    test('two adjacent text nodes under the same span merge into one record', async () => {
        const data = await validate('<span id="s" style="color:red">a</span>',
                                    'document.getElementById("s").appendChild(document.createTextNode("b"))');
        assert.deepEqual(runs(data), [ [ [ 'ab', 'ab', [ 'color:red' ] ] ] ]);
    });

    test('styles inherited from outer elements are overridden by inner ones and sorted', async () => {
        const data = await validate(
            '<span style="font-weight:bold;color:red">a<span style="color:blue; caret-color:red">b</span></span>');
        assert.deepEqual(runs(data), [ [
                             [ 'a', 'a', [ 'color:red', 'font-weight:bold' ] ],
                             [ 'b', 'b', [ 'color:blue', 'font-weight:bold' ] ]
                         ] ]);
    });
});

describe('custom-validation helpers', () => {
    test('a style text with a colour, an empty piece and caret-color gives only the colour', async () => {
        const got = await ctx.page.evaluate(
            () => WYSIWYG.CustomValidation.ExtractProperties('color: #ff0000;;caret-color: black'));
        assert.deepEqual(got, [ {name : 'color', value : '#ff0000'} ]);
    });

    test('pieces without a colon are dropped and text after a second colon is cut', async () => {
        const got = await ctx.page.evaluate(
            () => WYSIWYG.CustomValidation.ExtractProperties('zoom;background: url(a:b)'));
        assert.deepEqual(got, [ {name : 'background', value : 'url(a'} ]);
    });

    test('style lists are equal regardless of order, not with a differing value or length', async () => {
        const got = await ctx.page.evaluate(() => {
            const cv = WYSIWYG.CustomValidation;
            const s = (n, v) => new cv.StyleData(n, v);
            return [
                cv.AreEqual([ s('a', '1'), s('b', '2') ], [ s('b', '2'), s('a', '1') ]),
                cv.AreEqual([ s('a', '1') ], [ s('a', '2') ]),
                cv.AreEqual([ s('a', '1') ], [ s('a', '1'), s('b', '2') ]),
                cv.AreEqual([], []),
            ];
        });
        assert.deepEqual(got, [ true, false, false, true ]);
    });

    test('records merge into the last one only when it shows nothing or has the same styles', async () => {
        const got = await ctx.page.evaluate(() => {
            const cv = WYSIWYG.CustomValidation;
            const lines = [];
            const red = [ new cv.StyleData('color', 'red') ];
            cv.AddTextDataToTextLineDataArray(lines, new cv.TextData('', red, '<o>', {bold : true}));
            cv.AddTextDataToTextLineDataArray(lines, new cv.TextData('x', [], 'x', {bold : false}));
            cv.AddTextDataToTextLineDataArray(lines, new cv.TextData('y', red, 'y', {}));
            cv.AppendNewTextLineData(lines);
            cv.AddTextDataToTextLineDataArray(lines, new cv.TextData('z', red, 'z', {}));
            return lines;
        });
        assert.deepEqual(got, [
            {
                texts : [
                    {displayText : 'x', styles : [], appText : '<o>x', formatStates : {bold : true}}, {
                        displayText : 'y',
                        styles : [ {name : 'color', value : 'red'} ],
                        appText : 'y',
                        formatStates : {}
                    }
                ]
            },
            {
                texts : [ {
                    displayText : 'z',
                    styles : [ {name : 'color', value : 'red'} ],
                    appText : 'z',
                    formatStates : {}
                } ]
            },
        ]);
    });

    test('the excluded styles and the selection-recording flag', async () => {
        const got = await ctx.page.evaluate(
            () => [WYSIWYG.CustomValidation.stylesToExclude, WYSIWYG.PageState.recordSelection]);
        assert.deepEqual(got, [ [ 'caret-color' ], true ]);
    });
});
