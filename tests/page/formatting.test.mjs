// Applying and removing formats in the page through the native wrap command, with selections made by
// real key presses and clicks: which elements the body holds afterwards, where the selection is, and
// the host's markup the page gives back.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage} from './editing-fixtures.mjs';
import {
    fontFaceProbe,
    fontFacesExpected,
    installedFaceExpected,
    installedFaceProbe
} from './font-face-probe.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

// Format specifications as the host's generator writes them.
const SPEC = {
    b : {
        tag : 'span',
        class : 'BoldFormattedText',
        style : 'font-weight:bold',
        'data-text' : '<b>',
        'data-closure' : '</b>'
    },
    i : {
        tag : 'span',
        class : 'ItalicFormattedText',
        style : 'font-style:italic',
        'data-text' : '<i>',
        'data-closure' : '</i>'
    },
    u : {
        tag : 'span',
        is : 'tq-decorationline',
        class : 'UnderLineFormattedText',
        style : '--lineType:underline;--lineStyle:solid',
        'data-text' : '<u>',
        'data-closure' : '</u>'
    },
    u2 : {
        tag : 'span',
        is : 'tq-decorationline',
        class : 'UnderLineFormattedText',
        style : '--lineType:underline;--lineStyle:double',
        'data-text' : '<u:double>',
        'data-closure' : '</u>'
    },
    s : {
        tag : 'span',
        is : 'tq-decorationline',
        class : 'StrikethroughFormattedText',
        style : '--lineType:strikethrough;--lineStyle:solid',
        'data-text' : '<s>',
        'data-closure' : '</s>'
    },
    boff : {
        tag : 'span',
        class : 'BoldFormattedText',
        boldparameter : 'false',
        style : 'font-weight:normal',
        'data-text' : '<b:off>',
        'data-closure' : '</b>'
    },
    o : {
        tag : 'span',
        is : 'tq-decorationline',
        class : 'OverlineFormattedText',
        style : '--lineType:overline',
        'data-text' : '<o>',
        'data-closure' : '</o>'
    },
};
// Fixture elements written the same way.
const attrs = (spec) => Object.entries(spec)
                            .filter(([ k ]) => k !== 'tag')
                            .map(([ k, v ]) => `${k}="${
                                     v.replace(/&/g, '&amp;')
                                         .replace(/"/g, '&quot;')
                                         .replace(/</g, '&lt;')
                                         .replace(/>/g, '&gt;')}"`)
                            .join(' ');
const el = (name) => (inner) => `<span ${attrs(SPEC[name])}>${inner}</span>`;

// The body in short: format elements by their markup name (u2 a double underline), class-less spans
// as "span", strikethrough pieces as "sc", U+200B as "·", the selection as in the marked rendering.
function installShape() {
    window.formatShape = () => {
        const selection = document.getSelection();
        const range = selection.rangeCount ? selection.getRangeAt(0) : null;
        const mark = (node, offset) => {
            if (!range)
                return '';
            if (range.collapsed)
                return range.startContainer === node && range.startOffset === offset ? '|' : '';
            return (range.startContainer === node && range.startOffset === offset ? '[' : '') +
                   (range.endContainer === node && range.endOffset === offset ? ']' : '');
        };
        const names = {
            BoldFormattedText : 'b',
            ItalicFormattedText : 'i',
            UnderLineFormattedText : 'u',
            StrikethroughFormattedText : 's',
            OverlineFormattedText : 'o',
            StrikethroughChild : 'sc'
        };
        const nameOf = (e) => {
            let n = names[e.getAttribute('class')] || e.localName;
            if (/--lineStyle:\s*double/.test(e.getAttribute('style') || ''))
                n += '2';
            return n;
        };
        const render = (node) => {
            if (node.nodeType === Node.TEXT_NODE) {
                let out = '';
                for (let i = 0; i <= node.length; i++) {
                    out += mark(node, i);
                    if (i < node.length)
                        out += node.data[i] === '\u200B' ? '·' : node.data[i];
                }
                return out;
            }
            if (node.nodeName === 'BR')
                return '<br>';
            return `<${nameOf(node)}>${children(node)}</${nameOf(node)}>`;
        };
        const children = (parent) => {
            let out = '';
            for (let i = 0; i <= parent.childNodes.length; i++) {
                out += mark(parent, i);
                if (i < parent.childNodes.length)
                    out += render(parent.childNodes[i]);
            }
            return out;
        };
        return children(document.body);
    };
}

let installed = false;
async function shape() {
    if (!installed) {
        await ctx.page.evaluate(installShape);
        installed = true;
    }
    return ctx.page.evaluate(() => window.formatShape());
}
const mbd = () => ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
// The native wrap command with these specifications.
async function wrap(...names) {
    await ctx.page.evaluate(`InsertElementAroundText(${JSON.stringify(names.map((n) => SPEC[n]))});`);
    await ctx.settle();
}

// Presses the keys; "triple-click" clicks three times on the body's first text.
async function select(keys) {
    for (const key of keys) {
        if (key === 'triple-click') {
            const at = await ctx.page.evaluate(() => {
                const range = document.createRange();
                range.selectNodeContents(document.body.firstChild);
                const box = range.getBoundingClientRect();
                return {x : box.x + 2, y : box.y + box.height / 2};
            });
            await ctx.page.mouse.click(at.x, at.y, {clickCount : 3});
            await ctx.settle();
        } else {
            await ctx.press(key);
        }
    }
}

const TEXT = 'a$<é😀';
const TEXT_MBD = 'a$$$<é😀';

describe('applying and removing a format', () => {
    // fixture (caret marked "|"), keys making the selection, formats applied in one command; the body
    // afterwards and the MBD text.
    const cases = [
        {
            name : 'bold over the last character of a typed text',
            fixture : `${TEXT}c|<br>`,
            keys : [ 'Shift+ArrowLeft' ],
            formats : [ 'b' ],
            body : `${TEXT}<b>[c]</b><br>`,
            mbd : [ `${TEXT_MBD}<b>c</b>` ]
        },
        {
            name : 'bold over an emoji, selected from the right',
            fixture : `x😀|y<br>`,
            keys : [ 'Shift+ArrowLeft' ],
            formats : [ 'b' ],
            body : `x<b>[😀]</b>y<br>`,
            mbd : [ 'x<b>😀</b>y' ]
        },
        {
            name : 'bold at a caret inside bold nests a new bold placeholder',
            fixture : `${el('b')('a$|é')}<br>`,
            keys : [],
            formats : [ 'b' ],
            body : '<b>a$<b>·|</b>é</b><br>',
            mbd : [ '<b>a$$é</b>' ]
        },
        {
            name : 'underline at a caret holding only the placeholder is unwrapped in place',
            fixture : `a<${'span'} ${attrs(SPEC.b)}>$${el('u')('\u200B|')}</span><br>`,
            keys : [],
            formats : [ 'u' ],
            body : 'a<b>$·|</b><br>',
            mbd : [ 'a<b>$$</b>' ]
        },
        {
            name : 'underline at a caret in the middle of underlined text splits it around the placeholder',
            fixture : `${el('b')(el('u')('a<|é'))}<br>`,
            keys : [],
            formats : [ 'u' ],
            body : '<b><u>a<</u></b><b>·|</b><b><u>é</u></b><br>',
            mbd : [ '<b><u>a$<</u></b><b><u>é</u></b>' ]
        },
        {
            name : 'underline over a range whose start is not underlined while its end is',
            fixture : `x|a${el('u')('bc')}<br>`,
            keys : [ 'Shift+ArrowRight', 'Shift+ArrowRight' ],
            formats : [ 'u' ],
            body : 'x<u>[ab]</u><u>c</u><br>',
            mbd : [ 'x<u>ab</u><u>c</u>' ]
        },
        {
            name : 'a line selected by triple click is formatted without its line break',
            fixture : `ab$ é|<br>cd<br>`,
            keys : [ 'triple-click' ],
            formats : [ 'b' ],
            body : '<b>[ab$ é]</b><br>cd<br>',
            mbd : [ '<b>ab$$ é</b>', 'cd' ]
        },
        {
            name : 'removing a format from a range ending with two line breaks keeps the breaks after it',
            fixture : `${el('s')('|ab<br><br>cd')}<br>`,
            keys : [ 'Shift+ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight' ],
            formats : [ 's' ],
            body : '[ab]<br><br><s><sc>cd</sc></s><br>',
            mbd : [ 'ab', '', '<s>cd</s>' ]
        },
        {
            name : 'a right-to-left range whose anchor is underlined loses the underline in two passes',
            fixture : `xa${el('u')('b|c')}<br>`,
            keys : [ 'Shift+ArrowLeft', 'Shift+ArrowLeft' ],
            formats : [ 'u' ],
            body : 'x[ab]<u>c</u><br>',
            mbd : [ 'xab<u>c</u>' ]
        },
        {
            name : 'a double underline requested over a single one replaces it',
            fixture : `${el('u')('a|b😀c')}<br>`,
            keys : [ 'Shift+ArrowRight', 'Shift+ArrowRight' ],
            formats : [ 'u2' ],
            body : '<u>a</u><u2>[b😀]</u2><u>c</u><br>',
            mbd : [ '<u>a</u><u:double>b😀</u><u>c</u>' ]
        },
        {
            name : 'a single underline requested over a single one toggles it off',
            fixture : `${el('u')('|ab')}<br>`,
            keys : [ 'Shift+ArrowRight', 'Shift+ArrowRight' ],
            formats : [ 'u' ],
            body : '[ab]<br>',
            mbd : [ 'ab' ]
        },
        {
            name : 'bold applied twice to the same range leaves one bold element',
            fixture : `|ab$<br>`,
            keys : [ 'Shift+End' ],
            formats : [ 'b', 'b' ],
            body : '<b>[ab$]</b><br>',
            mbd : [ '<b>ab$$</b>' ]
        },
        {
            name : 'bold turned off over a range inside bold cuts the range out of the bold',
            fixture : `${el('b')('a|é😀')}<br>`,
            keys : [ 'Shift+ArrowRight' ],
            formats : [ 'boff' ],
            body : '<b>a</b>[é]<b>😀</b><br>',
            mbd : [ '<b>a</b>é<b>😀</b>' ]
        },
        {
            name : 'bold turned off at a caret inside bold splits the bold around the placeholder',
            fixture : `${el('i')(el('b')('a$|é'))}<br>`,
            keys : [],
            formats : [ 'boff' ],
            body : '<i><b>a$</b></i><i>·|</i><i><b>é</b></i><br>',
            mbd : [ '<i><b>a$$</b></i><i><b>é</b></i>' ]
        },
        {
            name : 'bold then italic over a range nest in order',
            fixture : `|é<br>`,
            keys : [ 'Shift+ArrowRight' ],
            formats : [ 'b', 'i' ],
            body : '<b><i>[é]</i></b><br>',
            mbd : [ '<b><i>é</i></b>' ]
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.fixture);
            await select(c.keys);
            await wrap(...c.formats);
            assert.equal(await shape(), c.body);
            assert.deepEqual(await mbd(), c.mbd);
            const reports = await ctx.events('OnInsertElementAroundText');
            assert.equal(reports.length, 1);
            assert.deepEqual(reports[0].eventData.MbdJsonText, c.mbd);
        });
    }

    t('bold turned off where the annotation\'s font is bold nests a not-bold element', async () => {
        await ctx.page.evaluate(() => ApplySetting(JSON.stringify({fontWeight : 'bold'})));
        try {
            await ctx.load('a|é😀<br>');
            await select([ 'Shift+ArrowRight' ]);
            await wrap('boff');
            assert.equal(await shape(), 'a<b>[é]</b>😀<br>');
            assert.deepEqual(await mbd(), [ 'a<b:off>é</b>😀' ]);
        } finally {
            await ctx.page.evaluate(() => ApplySetting(JSON.stringify({fontWeight : 'normal'})));
        }
    });

    t('what is typed at a new placeholder lands in the new format, and the placeholder goes', async () => {
        await ctx.load(`${el('b')('a|é')}<br>`);
        await wrap('u');
        await ctx.type('$<😀');
        assert.deepEqual(await mbd(), [ '<b>a<u>$$$<😀</u>é</b>' ]);
        assert.equal(await ctx.page.evaluate(() => document.body.textContent.includes('\u200B')), false);
    });

    t('on an empty body the format element is made with a placeholder holding the caret', async () => {
        await ctx.page.evaluate(() => {
            document.body.replaceChildren();
            document.body.focus();
        });
        await wrap('i');
        // The line's own placeholder stays after the element; neither reaches the text.
        assert.equal(await shape(), '<i>·|</i>·<br>');
        await ctx.type('é$');
        assert.deepEqual(await mbd(), [ '<i>é$$</i>' ]);
    });
});

describe('inserting HTML at the caret', () => {
    // fixture, keys, inserted HTML; the body and MBD text afterwards.
    const cases = [
        {
            name : 'bold inside bold text stays nested: the outer bold also holds other text',
            fixture : `${el('b')('a|é')}<br>`,
            keys : [],
            html : el('b')('$<😀'),
            body : '<b>a<b>$<😀|</b>é</b><br>',
            mbd : [ '<b>a<b>$$$<😀</b>é</b>' ]
        },
        {
            name : 'bold replacing the whole content of a bold element makes the outer one redundant',
            fixture : `${el('b')('|ab')}<br>`,
            keys : [ 'Shift+End' ],
            html : el('b')('$<😀'),
            body : '<b>$<😀|</b><br>',
            mbd : [ '<b>$$$<😀</b>' ]
        },
        {
            name : 'plain text with markup characters stays text',
            fixture : 'a|<br>',
            keys : [],
            html : '&lt;b&gt; $',
            body : 'a<b> $|<br>',
            mbd : [ 'a$<b$> $$' ]
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.fixture);
            await select(c.keys);
            await ctx.page.evaluate((html) => InsertHtml(html), c.html);
            await ctx.settle();
            assert.equal(await shape(), c.body);
            assert.deepEqual(await mbd(), c.mbd);
            const reports = await ctx.events('OnInsertElementAtCursorPosition');
            assert.equal(reports.length, 1);
            assert.deepEqual(reports[0].eventData.MbdJsonText, c.mbd);
        });
    }
});

describe('font style fix-ups', () => {
    const font = (bits, name = 'Face 😀') => (inner) => `<span class="FontFormattedText" identifier="${
        name}" supportedfontformat="${bits}" style="font-family:'${name}'">${inner}</span>`;
    const unbold = (inner) =>
        `<span class="BoldFormattedText" boldparameter="false" style="font-weight:normal">${inner}</span>`;
    const unitalic = (inner) =>
        `<span class="ItalicFormattedText" italicparameter="false" style="font-style:normal">${inner}</span>`;
    // the body's face bits, the fixture; the inline weight and style of its bold (b), italic (i) and
    // font (f) element afterwards.
    const cases = [
        [ 'bold in a font of all faces', 15, el('b')('é'), {b : [ 'bold', '' ]} ],
        [ 'bold in a font without a bold face is shown regular', 1, el('b')('é'), {b : [ 'normal', '' ]} ],
        [
            'italic in a font without an italic face is shown upright', 1, el('i')('é'),
            {i : [ '', 'normal' ]}
        ],
        [ 'un-bold in a font whose only face is bold is shown bold', 2, unbold('é'), {b : [ 'bold', '' ]} ],
        [ 'un-bold elsewhere gives the initial weight', 15, unbold('é'), {b : [ 'initial', '' ]} ],
        [ 'un-italic gives the initial style', 15, unitalic('é'), {i : [ '', 'initial' ]} ],
        [
            'bold inside italic without a bold-italic face: the bold wins', 7, el('i')(el('b')('é')),
            {i : [ '', 'italic' ], b : [ 'bold', 'normal' ]}
        ],
        [
            'italic inside bold without a bold-italic face is shown upright', 7, el('b')(el('i')('é')),
            {b : [ 'bold', '' ], i : [ '', 'normal' ]}
        ],
        [
            'a font element of regular, bold and italic faces under bold italic shows bold upright', 15,
            el('b')(el('i')(font(7)('é'))), {f : [ 'bold', 'normal' ]}
        ],
        [
            'a font element with only a regular face under bold shows regular', 15, el('b')(font(1)('é')),
            {f : [ 'normal', '' ]}
        ],
        [
            'a font element with a bold-italic face keeps what the parents ask for', 1,
            el('b')(font(15)('é')), {f : [ 'bold', '' ]}
        ],
    ];
    for (const [name, bits, fixture, expected] of cases) {
        t(name, async () => {
            await ctx.page.evaluate((b) => ApplySetting(JSON.stringify({supportedfontformatValue : b})),
                                    bits);
            await ctx.load(`${fixture}|<br>`);
            await ctx.page.evaluate(() => WYSIWYG.TextFormattingUtils.UpdateFontFormat(true));
            const got = await ctx.page.evaluate(() => {
                const of = (selector) => {
                    const e = document.body.querySelector(selector);
                    return e ? [ e.style.fontWeight, e.style.fontStyle ] : null;
                };
                return {
                    b : of('.BoldFormattedText'),
                    i : of('.ItalicFormattedText'),
                    f : of('.FontFormattedText')
                };
            });
            for (const key of Object.keys(expected))
                assert.deepEqual(got[key], expected[key], key);
            // The fix-up is not a change of the user's text: nothing is reported.
            assert.equal(
                await ctx.page.evaluate(() => WYSIWYG.PageState.reportedBody === document.body.innerHTML),
                true);
        });
    }

    t('a fix-up does not hide an edit that was not reported yet', async () => {
        await ctx.load(`${el('b')('a|é')}<br>`);
        await ctx.page.evaluate(() => {
            document.querySelector('.BoldFormattedText').firstChild.appendData('$😀');
            WYSIWYG.TextFormattingUtils.UpdateFontFormat(true);
            NotifyDataChanged();
        });
        const [keystroke] = await ctx.events('OnKeystroke');
        assert.deepEqual(keystroke.eventData.MbdJsonText, [ '<b>aé$$😀</b>' ]);
    });

    t('bold applied in a font without a bold face is shown regular and still written bold', async () => {
        await ctx.page.evaluate(() => ApplySetting(JSON.stringify({supportedfontformatValue : 5})));
        await ctx.load('x|é$<br>');
        await select([ 'Shift+ArrowRight', 'Shift+ArrowRight' ]);
        await wrap('b');
        assert.equal(await shape(), 'x<b>[é$]</b><br>');
        assert.equal(
            await ctx.page.evaluate(() => document.querySelector('.BoldFormattedText').style.fontWeight),
            'normal');
        assert.deepEqual(await mbd(), [ 'x<b>é$$</b>' ]);
        await ctx.page.evaluate(() => ApplySetting(JSON.stringify({supportedfontformatValue : 15})));
    });

    t('a weight of 700, as browsers and pasted HTML write bold, reads as bold at the caret', async () => {
        await ctx.load(
            '<span class="BoldFormattedText" style="font-weight:700" data-text="<b>" data-closure="</b>">a|é😀</span><br>');
        await ctx.press('ArrowRight');
        const [navigation] = await ctx.events('OnKeyNavigation');
        assert.equal(navigation.eventData.TextFormat.bold, true);
    });
});

describe('decoration lines', () => {
    // Settings as the native side sends them; a charHeight here is the display height, which the
    // page style gives and a zoom changes: it is set on the body before the settings are applied.
    const settings = ({charHeight, ...rest}) => ctx.page.evaluate(([ height, json ]) => {
        if (height)
            document.body.style.setProperty('--charHeight', height);
        ApplySetting(json);
    }, [ charHeight, JSON.stringify(rest) ]);
    // Geometry of the first element of the selector: its custom properties as numbers, and where the
    // text's baseline lies below the element's top, measured by an empty inline block (which sits on
    // the baseline) put after the element's text.
    const geometry = (selector) => ctx.page.evaluate((sel) => {
        const e = document.querySelector(sel);
        const number = (name) => parseFloat(e.style.getPropertyValue(name));
        const marker = document.createElement('span');
        marker.style.cssText = 'display:inline-block;width:0;height:0';
        e.appendChild(marker);
        const baseline = marker.getBoundingClientRect().bottom - e.getBoundingClientRect().top;
        marker.remove();
        return {
            thickness : number('--lineThickness'),
            baseline : number('--baselinePosition'),
            measured : baseline,
            underlineOffset : number('--underlineOffset'),
            overlineOffset : number('--overlineOffset'),
            style : e.getAttribute('style')
        };
    }, selector);

    t('an underline gets its thickness from the character height, and its baseline follows a zoom',
      async () => {
          await settings(
              {charHeight : '20px', underlineThicknessFactor : '0.05', underlinePosFactor : '-0.15'});
          await ctx.load(`x${el('u')('a$<é😀')}|<br>`);
          await ctx.settle();
          let g = await geometry('.UnderLineFormattedText');
          assert.ok(Math.abs(g.thickness - 1) < 1e-6, `thickness ${g.thickness}`);
          assert.ok(Math.abs(g.underlineOffset - 3) < 1e-6, `offset ${g.underlineOffset}`);
          // An overline over plain text lies at most the text's ascent above the baseline.
          assert.ok(g.overlineOffset > 0 && 1.1 * g.overlineOffset + 0.5 * g.thickness <= g.baseline + 1e-3,
                    `overline offset ${g.overlineOffset} thickness ${g.thickness} baseline ${g.baseline}`);
          assert.ok(Math.abs(g.baseline - g.measured) < 1, `baseline ${g.baseline} measured ${g.measured}`);
          // The style block still finds the line kind and style after the writes.
          assert.match(g.style, /--lineType:underline/);
          assert.match(g.style, /--lineStyle:solid/);
          await settings({charHeight : '40px'});
          g = await geometry('.UnderLineFormattedText');
          assert.ok(Math.abs(g.thickness - 2) < 1e-6, `thickness after zoom ${g.thickness}`);
          assert.ok(Math.abs(g.baseline - g.measured) < 1,
                    `baseline after zoom ${g.baseline} measured ${g.measured}`);
          await settings({charHeight : '12px'});
      });

    t('text of twice the size typed into an underline re-measures it; skipUpdate holds that back', async () => {
        await settings(
            {charHeight : '20px', underlineThicknessFactor : '0.05', underlinePosFactor : '-0.15'});
        const big = (inner) =>
            `<span class="FontSizeFormattedText" style="--textScaleFactor:2;font-size:2em" data-text="<h:2>" data-closure="</h>">${
                inner}</span>`;
        await ctx.load(`${el('u')(`a${big('é|')}`)}<br>`);
        await ctx.settle();
        let g = await geometry('.UnderLineFormattedText');
        assert.ok(Math.abs(g.thickness - 2) < 1e-6, `the tallest text sets the thickness: ${g.thickness}`);
        // Marked stale, then typed into with updates suspended: the mark stays.
        const stale = () => ctx.page.evaluate(() => {
            WYSIWYG.UnderlineOverline.SetStyleProperties(document.querySelector('.UnderLineFormattedText'),
                                                         {'--lineThickness' : '9px'});
        });
        await stale();
        await ctx.page.evaluate(() => { WYSIWYG.UnderlineOverline.DecorationLine.skipUpdate = true; });
        await ctx.type('$😀');
        g = await geometry('.UnderLineFormattedText');
        assert.equal(g.thickness, 9);
        await ctx.page.evaluate(() => {
            WYSIWYG.UnderlineOverline.DecorationLine.skipUpdate = false;
            WYSIWYG.UnderlineOverline.UpdateAll();
        });
        g = await geometry('.UnderLineFormattedText');
        assert.ok(Math.abs(g.thickness - 2) < 1e-6);
        // Typing with updates on: the observer re-measures.
        await stale();
        await ctx.type('<');
        g = await geometry('.UnderLineFormattedText');
        assert.ok(Math.abs(g.thickness - 2) < 1e-6, `after typing ${g.thickness}`);
        assert.ok(Math.abs(g.baseline - g.measured) < 1);
        assert.deepEqual(await mbd(), [ '<u>a<h:2>é$$😀$<</h></u>' ]);
        await settings({charHeight : '12px'});
    });

    // Where the engine draws a line while a range is selected (the ::after box above the highlight;
    // the line is selected with Shift+Home from the caret at the end of the line, and the caret put
    // back with End), relative to its element's box, and where the element's letters begin and end
    // (an inline block on the baseline gives the baseline). While the caret is collapsed the same
    // line is a background at the same place ("each line is drawn where ...", below).
    const drawn = async (selector) => {
        await ctx.press('Shift+Home');
        // The page takes the kind of selection at the next frame.
        await ctx.settle();
        const d = await drawnAbove(selector);
        await ctx.press('End');
        return d;
    };
    const drawnAbove = (selector) => ctx.page.evaluate((sel) => {
        const e = document.querySelector(sel);
        const after = getComputedStyle(e, '::after');
        const marker = document.createElement('span');
        marker.style.cssText = 'display:inline-block;width:0;height:0';
        e.appendChild(marker);
        const box = e.getBoundingClientRect();
        const baseline = marker.getBoundingClientRect().bottom - box.top;
        marker.remove();
        const px = (v) => parseFloat(v);
        return {
            top : px(after.top),
            height : px(after.height),
            borderTop : px(after.borderTopWidth),
            borderBottom : px(after.borderBottomWidth),
            baseline,
            fontSize : px(getComputedStyle(e).fontSize),
            elementTop : box.top,
            bodyTop : document.body.getBoundingClientRect().top
        };
    }, selector);

    t('an overline lies just above the letters, inside the first line, also beside a fraction', async () => {
        await settings(
            {charHeight : '20px', underlineThicknessFactor : '0.05', underlinePosFactor : '-0.15'});
        const fraction =
            '<non-editable reftexttype="Fraction" data-text="<%stacked:1|4>">\u200B<svg width="0.8em" height="2.2em" style="vertical-align:-0.75em"></svg>\u200B</non-editable>';
        for (const body of [`${el('o')('ŌVER$<é😀')}|<br>`, `${el('o')('ŌVER$')} ${fraction} x|<br>`]) {
            await ctx.load(body);
            await ctx.settle();
            const d = await drawn('.OverlineFormattedText');
            // Not cut off: the line starts inside the element's box, which starts in the body.
            assert.ok(d.top >= -1e-3, `${body}: overline top ${d.top}`);
            assert.ok(d.elementTop + d.top >= d.bodyTop - 1e-3, `${body}: above the body`);
            // Above the capitals (about 0.7 em) and not further than the text's ascent.
            assert.ok(d.top + d.height <= d.baseline - 0.65 * d.fontSize,
                      `${body}: overline crosses the letters`);
            assert.ok(d.top >= d.baseline - 1.1 * d.fontSize, `${body}: overline far above the letters`);
        }
        await settings({charHeight : '12px'});
    });

    t('a double underline at 1x draws two lines of at least a pixel with a gap of at least a pixel',
      async () => {
          await settings(
              {charHeight : '12px', underlineThicknessFactor : '0.05', underlinePosFactor : '-0.15'});
          await ctx.load(`x${el('u2')('ǅouble$<😀')}|<br>`);
          await ctx.settle();
          const d = await drawn('.UnderLineFormattedText');
          assert.ok(d.borderTop >= 1 && d.borderBottom >= 1, `lines ${d.borderTop} ${d.borderBottom}`);
          assert.ok(d.height >= 1, `gap ${d.height}`);
          // Below the baseline, where a single underline ends.
          const g = await geometry('.UnderLineFormattedText');
          const bottom = d.top + d.borderTop + d.height + d.borderBottom;
          assert.ok(Math.abs(bottom - (g.baseline + g.underlineOffset + 0.5 * g.thickness)) < 1e-3,
                    `bottom ${bottom}`);
          assert.ok(d.top + d.borderTop > g.baseline - 1e-3, `upper line above the baseline: ${d.top}`);
      });

    // The rows of the page's pixels that a line darkens in the column at the fraction `at` of the
    // element's width, with the letters' glyphs and the caret made transparent: [top, bottom] of each
    // dark run in CSS pixels from the top of the element's content box, and the device pixel ratio.
    const inkRuns = async (selector, at) => {
        const box = await ctx.page.evaluate(([ sel, where ]) => {
            document.body.style.setProperty('-webkit-text-fill-color', 'transparent');
            document.body.style.setProperty('caret-color', 'transparent');
            const e = document.querySelector(sel);
            const r = e.getBoundingClientRect();
            const room = parseFloat(getComputedStyle(e).paddingTop) || 0;
            const y = Math.max(0, Math.floor(r.top) - 12);
            return {
                x : Math.floor(r.left + where * r.width),
                y,
                height : Math.ceil(r.bottom) + 12 - y,
                contentTop : r.top + room
            };
        }, [ selector, at ]);
        await ctx.settle();
        const png =
            await ctx.page.screenshot({clip : {x : box.x, y : box.y, width : 1, height : box.height}});
        return ctx.page.evaluate(async ([ b64, b ]) => {
            document.body.style.removeProperty('-webkit-text-fill-color');
            document.body.style.removeProperty('caret-color');
            const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
            const image = await createImageBitmap(new Blob([ bytes ], {type : 'image/png'}));
            const canvas = new OffscreenCanvas(image.width, image.height);
            const g = canvas.getContext('2d');
            g.drawImage(image, 0, 0);
            const data = g.getImageData(0, 0, image.width, image.height).data;
            const scale = image.height / b.height;
            const runs = [];
            for (let row = 0; row < image.height; row++) {
                const at = row * image.width * 4;
                const dark = data[at] + data[at + 1] + data[at + 2] < 150;
                const y = b.y + row / scale - b.contentTop;
                if (dark && runs.length > 0 && runs[runs.length - 1].next === row)
                    runs[runs.length - 1] = {
                        top : runs[runs.length - 1].top,
                        bottom : y + 1 / scale,
                        next : row + 1
                    };
                else if (dark)
                    runs.push({top : y, bottom : y + 1 / scale, next : row + 1});
            }
            return {runs : runs.map((r) => [r.top, r.bottom]), scale};
        }, [ png.toString('base64'), box ]);
    };

    t('each line is drawn where its geometry says, the same while the caret is collapsed and while a range is selected',
      async () => {
          const size2 = (inner) =>
              `<span class="FontSizeFormattedText" style="--textScaleFactor:2;font-size:2em" data-text="<h:2>" data-closure="</h>">${
                  inner}</span>`;
          const s2 = (inner) =>
              `<span ${attrs({...SPEC.s,
                              style : '--lineType:strikethrough;--lineStyle:double'})}>${inner}</span>`;
          // A fraction drawing whose host gave its extent above and below the baseline.
          const fraction =
              '<non-editable reftexttype="Fraction" data-text="<%stacked:1|4>">\u200B<svg width="0.8em" height="2.2em" style="vertical-align:-0.75em;--distAboveBaseline:15;--distBelowBaseline:9"></svg>\u200B</non-editable>';
          const symbol =
              '<non-editable reftexttype="Symbol" data-text="<#dia>">\u200B<svg width="1em" height="1em"></svg>\u200B</non-editable>';
          // body, element, column, the lines' tops and bottoms from the element's geometry
          // (thickness t, baseline b, underline offset u, overline offset o, strikethrough position s)
          const solid = (top) => (g) => [[ top(g), top(g) + Math.max(g.t, 1) ]];
          const under = solid((g) => g.b + g.u - 0.5 * g.t);
          const over = solid((g) => g.b - 1.1 * g.o - 0.5 * g.t);
          const strike = solid((g) => g.b - g.s - 0.5 * g.t);
          const double = (g) => {
              const line = Math.max(0.5 * g.t, 1), gap = Math.max(0.7 * g.t, 1);
              const top = g.b + g.u + 0.5 * g.t - 2 * line - gap;
              return [ [ top, top + line ], [ top + line + gap, top + 2 * line + gap ] ];
          };
          const strike2 = (g) => {
              const line = Math.max(g.t, 1), top = g.b - g.s - 1.5 * line;
              return [ [ top, top + line ], [ top + 2 * line, top + 3 * line ] ];
          };
          const cases = [
              [ `x${el('u')('under$<é')}|<br>`, '.UnderLineFormattedText', 0.5, under ],
              [ `x${el('u2')('ǅouble$<é')}|<br>`, '.UnderLineFormattedText', 0.5, double ],
              [ `x${el('o')('ŌVER$<é')}|<br>`, '.OverlineFormattedText', 0.5, over ],
              [ `x${el('s')('durch$<é')}|<br>`, '.StrikethroughChild', 0.5, strike ],
              [ `x${s2('durch$<é')}|<br>`, '.StrikethroughChild', 0.5, strike2 ],
              // Larger text inside: the underline lies below the element's own content box.
              [ `x${el('u')(`ab${size2('GROSS')}`)}|<br>`, '.UnderLineFormattedText', 0.05, under ],
              [ `x${el('u2')(`ab${size2('GROSS')}`)}|<br>`, '.UnderLineFormattedText', 0.05, double ],
              // Beside drawings: below the fraction, above it, and through a symbol's piece.
              [ `x<br>x${el('u')(`ab ${fraction} cd`)}|<br>`, '.UnderLineFormattedText', 0.05, under ],
              [ `x<br>x${el('o')(`ab ${fraction} cd`)}|<br>`, '.OverlineFormattedText', 0.05, over ],
              [ `x${el('u')(`ab${symbol}cd`)}|<br>`, '.UnderLineFormattedText', 0.1, under ],
              [ `x${el('s')(`ab${symbol}cd`)}|<br>`, '.StrikethroughChild', 0.5, strike ],
          ];
          for (const charHeight of ['12px', '20px']) {
              await settings({
                  charHeight,
                  color : '#000000',
                  underlineThicknessFactor : '0.05',
                  underlinePosFactor : '-0.15'
              });
              for (const [body, selector, at, expected] of cases) {
                  await ctx.load(body);
                  await ctx.settle();
                  const g = await ctx.page.evaluate((sel) => {
                      const e = document.querySelector(sel);
                      const n = (name) => parseFloat(e.style.getPropertyValue(name)) || 0;
                      return {
                          t : n('--lineThickness'),
                          b : n('--baselinePosition'),
                          u : n('--underlineOffset'),
                          o : n('--overlineOffset'),
                          s : n('--strikethroughPosition')
                      };
                  }, selector);
                  const collapsed = await inkRuns(selector, at);
                  await ctx.press('Shift+Home');
                  await ctx.settle();
                  assert.ok(await ctx.page.evaluate(() => !document.getSelection().isCollapsed));
                  const selected = await inkRuns(selector, at);
                  await ctx.press('End');
                  const what = `${charHeight} ${body}: ${JSON.stringify({g, collapsed, selected})}`;
                  const want = expected(g);
                  const px = 1 / collapsed.scale;
                  for (const drawing of [collapsed, selected]) {
                      assert.equal(drawing.runs.length, want.length, what);
                      drawing.runs.forEach(([ top, bottom ], i) => {
                          // Within a device pixel of where the geometry puts it (the engine snaps
                          // the edges to device pixels), at least a pixel thick.
                          assert.ok(Math.abs(top - want[i][0]) <= px + 1e-3, `${what}: top of line ${i}`);
                          assert.ok(bottom - top >= px - 1e-3, `${what}: thickness of line ${i}`);
                          assert.ok(bottom <= want[i][1] + px + 0.5 + 1e-3, `${what}: bottom of line ${i}`);
                      });
                      // The lines of a double line stand apart.
                      for (let i = 1; i < drawing.runs.length; i++)
                          assert.ok(drawing.runs[i][0] - drawing.runs[i - 1][1] >= px - 1e-3, `${what}: gap`);
                  }
              }
          }
          await settings({charHeight : '12px'});
      });

    // Switching between the two drawings styles every decoration again and lays the lines out anew
    // (a second and more at a thousand decorated lines), so a range that scripts make and collapse
    // before the next frame, as the page's commands and answers do, must not switch it; a range the
    // user selects does, by the next frame.
    t('only a range that is still selected at the next frame draws the lines above the highlight',
      async () => {
          await ctx.load(`x${el('u')('a$<é😀')} ${el('s')('ß')}|<br>`);
          const switches = () => ctx.page.evaluate(() => window.__decorationSwitches.splice(0));
          await ctx.page.evaluate(
              () => new Promise((resolve) => {
                  window.__decorationSwitches = [];
                  const root = document.documentElement;
                  new MutationObserver(
                      (records) => records.forEach(() => window.__decorationSwitches.push(
                                                       root.hasAttribute('data-decoration-selection'))))
                      .observe(root, {attributeFilter : [ 'data-decoration-selection' ]});
                  const selection = document.getSelection();
                  const caret = [ selection.focusNode, selection.focusOffset ];
                  // Selected in one task, collapsed in a later one of the same frame: the range's
                  // selection change is dispatched in between.
                  requestAnimationFrame(() => {
                      selection.selectAllChildren(document.body);
                      setTimeout(() => {
                          selection.collapse(...caret);
                          resolve();
                      }, 0);
                  });
              }));
          await ctx.settle();
          await ctx.settle();
          assert.deepEqual(await switches(), []);
          await ctx.press('Shift+Home');
          await ctx.settle();
          await ctx.press('End');
          await ctx.settle();
          assert.deepEqual(await switches(), [ true, false ]);
      });

    t('a thickness factor of 0 gives a tenth of the character height, for every kind of line', async () => {
        await settings({charHeight : '20px', underlineThicknessFactor : '0', underlinePosFactor : '-0.15'});
        await ctx.load(`${el('o')('ō$')} ${el('s')('ß 😀')}|<br>`);
        await ctx.settle();
        for (const selector of ['.OverlineFormattedText', '.StrikethroughChild']) {
            const g = await geometry(selector);
            assert.ok(Math.abs(g.thickness - 2) < 1e-6, `${selector} thickness ${g.thickness}`);
        }
        await settings({charHeight : '12px', underlineThicknessFactor : '0.05'});
    });

    t('an underline holding a line break becomes one element per line, read back as one format', async () => {
        await ctx.load(`${el('u')('eins<br>zw|ei 😀')}<br>`);
        await ctx.settle();
        assert.equal(await shape(), '<u>eins</u><br><u>zw|ei 😀</u><br>');
        assert.deepEqual(await mbd(), [ '<u>eins', 'zwei 😀</u>' ]);
        // Removing the first line's text leaves the second piece opening the format itself.
        await ctx.press('Home', 'Backspace');
        assert.deepEqual(await mbd(), [ '<u>einszwei 😀</u>' ]);
    });

    t('strikethrough pieces wrap text and symbols but not fractions, and go with their element', async () => {
        const symbol =
            '<non-editable reftexttype="Symbol" data-text="<#dia>">\u200B<svg></svg>\u200B</non-editable>';
        const fraction =
            '<non-editable reftexttype="Fraction" data-text="<%stacked:1|2>">\u200B<svg></svg>\u200B</non-editable>';
        await ctx.load(`${el('s')(`a$${symbol}${fraction}é`)}|<br>`);
        await ctx.settle();
        const pieces = () =>
            ctx.page.evaluate(() => [...document.querySelectorAll('.StrikethroughChild')].map(
                                  (p) => (p.firstChild.nodeType === Node.TEXT_NODE
                                              ? p.firstChild.data
                                              : p.firstChild.getAttribute('reftexttype'))));
        assert.deepEqual(await pieces(), [ 'a$', 'Symbol', 'é' ]);
        assert.deepEqual(await mbd(), [ '<s>a$$<#dia><%stacked:1|2>é</s>' ]);
        // A piece left outside any strikethrough is unwrapped by UpdateAll.
        await ctx.page.evaluate(() => {
            const s = document.querySelector('.StrikethroughFormattedText');
            const lost = s.querySelector('.StrikethroughChild');
            WYSIWYG.UnderlineOverline.DecorationLine.skipUpdate = true;
            s.parentNode.insertBefore(lost, s);
            WYSIWYG.UnderlineOverline.DecorationLine.skipUpdate = false;
            WYSIWYG.UnderlineOverline.UpdateAll();
        });
        assert.deepEqual(await pieces(), [ 'Symbol', 'é' ]);
        // Removing the element unwraps its pieces.
        await ctx.page.evaluate(() => {
            const s = document.querySelector('.StrikethroughFormattedText');
            document.body.appendChild(s);
            document.body.insertBefore(s, document.body.firstChild);
            s.remove();
        });
        assert.deepEqual(
            await ctx.page.evaluate(() => document.querySelectorAll('.StrikethroughChild').length), 0);
    });
});

describe('font faces of the host', () => {
    // First: the faces of the next test fail to load after it ended, which a later test would see.
    t('a face named as installed loads from the installed font, and from its URL when the name finds none',
      async () => {
          assert.deepEqual(JSON.parse(await ctx.page.evaluate(installedFaceProbe)), installedFaceExpected);
      });
    t('a face loads unless the font set holds its family, style and weight', async () => {
        assert.deepEqual(JSON.parse(await ctx.page.evaluate(fontFaceProbe)), fontFacesExpected);
    });
});
