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

    // Where the engine draws a line (the ::after box), relative to its element's box, and where the
    // element's letters begin and end (an inline block on the baseline gives the baseline).
    const drawn = (selector) => ctx.page.evaluate((sel) => {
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
