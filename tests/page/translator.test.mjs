// WYSIWYG.Translator: the page's content back to MBD text lines.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {inBody, useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

const ZWSP = '\u200B';
const bold = (inner) =>
    `<span class="BoldFormattedText" style="font-weight:bold" data-text="<B>" data-closure="</B>">${
        inner}</span>`;

// Fixture body -> the lines GetMBDText(document.body, null, 0, false) must give.
const lineCases = [
    [ 'an empty body gives no lines', '', [] ],
    [ 'a body holding only a BR gives one empty line', '<br>', [ '' ] ],
    [ 'each BR closes one line, so two in a row give an empty line', 'ab<br><br>', [ 'ab', '' ] ],
    [ 'a last line without BR is kept', 'ab<br>cd', [ 'ab', 'cd' ] ],
    [ 'typed markup characters get a "$" in front', 'a$b&lt;c&gt;d<br>', [ 'a$$b$<c$>d' ] ],
    [ 'no-break spaces become spaces', 'a&nbsp;&nbsp;b<br>', [ 'a  b' ] ],
    [ 'the placeholder never reaches MBD text', `${ZWSP}a${ZWSP}b<br>`, [ 'ab' ] ],
    [ 'a line holding only the placeholder is an empty line', `${ZWSP}<br>`, [ '' ] ],
    [ 'span markup surrounds its escaped text', `${bold('a&nbsp;&lt;')}<br>`, [ '<B>a $<</B>' ] ],
    [
        'attribute markup is never escaped', '<span data-text="$<x>" data-closure="<$y>">$</span><br>',
        [ '$<x>$$<$y>' ]
    ],
    [
        'a BR inside a span ends the line inside it',
        '<span data-text="<U>" data-closure="</U>">a<br>b</span><br>', [ '<U>a', 'b</U>' ]
    ],
    [
        'nested spans write their markup in document order',
        `<span data-text="<1>" data-closure="</1>">a${bold('b')}c</span><br>`, [ '<1>a<B>b</B>c</1>' ]
    ],
    [
        'a text-based non-editable element is exactly its data-text',
        'x<non-editable data-text="<REF>" data-closure="<END>">shown<span data-text="<S>">t</span></non-editable>y<br>',
        [ 'x<REF>y' ]
    ],
    [
        'an SVG-based non-editable element is exactly its data-text',
        `<non-editable data-text="<#A>">${ZWSP}<svg><text data-text="no">Z</text></svg>${
            ZWSP}</non-editable><br>`,
        [ '<#A>' ]
    ],
    [
        '&quot; and &apos; in data-text become the characters',
        '<span data-text="&amp;quot;q&amp;apos;">a</span><br>', [ '"q\'a' ]
    ],
    [
        '&quot; and &apos; in data-closure are written unchanged',
        '<span data-closure="&amp;quot;q&amp;apos;">a</span><br>', [ 'a&quot;q&apos;' ]
    ],
    [
        'empty markup attributes contribute nothing', '<span data-text="" data-closure="">a</span><br>',
        [ 'a' ]
    ],
    [ 'comments contribute nothing', 'a<!-- note -->b<br>', [ 'ab' ] ],
    [
        'two lines of formatted content',
        `abc${bold('de')}<br><span data-text="<O>" data-closure="</O>">f</span><br>`,
        [ 'abc<B>de</B>', '<O>f</O>' ]
    ],
];

describe('MBD text of the body', () => {
    for (const [name, html, lines] of lineCases) {
        test(name, async () => {
            const got = await inBody(ctx.page, html,
                                     () => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
            assert.deepEqual(got, lines);
        });
    }

    test('a subtree translates on its own', async () => {
        const got =
            await inBody(ctx.page, `x${bold('in')}y<br>`,
                         () => WYSIWYG.Translator.GetMBDText(document.querySelector('span'), null, 0, false));
        assert.deepEqual(got, [ '<B>in</B>' ]);
    });

    test('translation stopped at a focus node takes only the text before the offset', async () => {
        const got = await inBody(ctx.page, `ab<br>${bold('cdef')}gh<br>`, () => {
            const focus = document.querySelector('span').firstChild;
            return WYSIWYG.Translator.GetMBDText(document.body, focus, 2, true);
        });
        assert.deepEqual(got, [ 'ab', '<B>cd' ]);
    });

    test('translation leaves the page unchanged and raises no error', async () => {
        const html = `a${ZWSP}<span data-text="<B>">b&nbsp;</span><br>`;
        const [before, after] = await inBody(ctx.page, html, () => {
            const before = document.body.innerHTML;
            WYSIWYG.Translator.GetMBDText(document.body, null, 0, false);
            return [ before, document.body.innerHTML ];
        });
        assert.equal(after, before);
        ctx.assertNoPageErrors();
    });
});

describe('Translator helpers', () => {
    test('escaping, placeholder removal and replacement of plain text', async () => {
        const got = await ctx.page.evaluate(() => {
            const tr = WYSIWYG.Translator;
            return {
                escaped : tr.UpdateBlockFontCharacter('$<a>$'),
                noPlaceholder : tr.ReplaceInvisibleCharFromString('\u200Ba\u200B'),
                nullStays : tr.ReplaceInvisibleCharFromString(null),
                replaced : tr.ReplaceAll('a.b.c', '.', '$&'),
                emptySearch : tr.ReplaceAll('abc', '', '-'),
            };
        });
        assert.deepEqual(got, {
            escaped : '$$$<a$>$$',
            noPlaceholder : 'a',
            nullStays : null,
            replaced : 'a$&b$&c',
            emptySearch : 'abc',
        });
    });

    test('a text node\'s MBD text keeps no-break spaces; other nodes give nothing', async () => {
        const got =
            await inBody(ctx.page, `a&nbsp;$${ZWSP}<span>x</span>`,
                         () => [WYSIWYG.Translator.GetMBDTextFromTextNode(document.body.firstChild),
                                WYSIWYG.Translator.GetMBDTextFromTextNode(document.querySelector('span')),
        ]);
        assert.deepEqual(got, [ 'a\u00A0$$', '' ]);
    });

    test('attribute values: missing and empty are alike, text nodes have none', async () => {
        const got = await inBody(
            ctx.page, '<span data-text="" data-name="n" data-closure="&amp;apos;">t</span>', () => {
                const span = document.querySelector('span');
                const tr = WYSIWYG.Translator;
                return [
                    tr.ExtractAttributeValue(span, 'data-text'),
                    tr.ExtractAttributeValue(span, 'data-missing'),
                    tr.ExtractAttributeValue(span, 'data-name'),
                    tr.ExtractAttributeValue(span.firstChild, 'data-name'),
                    tr.ExtractAttributeValue(null, 'data-name'),
                    tr.TranslateNodeAttributeToMBDCompatibleString(span, 'data-closure'),
                    tr.TranslateNodeAttributeToMBDCompatibleString(span, 'data-text'),
                ];
            });
        assert.deepEqual(got, [ null, null, 'n', null, null, "'", null ]);
    });
});
