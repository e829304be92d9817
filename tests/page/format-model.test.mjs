// WYSIWYG.TextFormattingUtils, model and queries: the format map, recognition of format elements,
// format specifications, the format object at a node and the add-or-remove decision.
import assert from 'node:assert/strict';
import {beforeEach, describe, test} from 'node:test';

import {inBody, useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

const BODY = {
    fontName : 'BodyFont',
    fontColor : 7,
    bold : true,
    italic : true
};

// Every case starts from the same body defaults, as ApplySetting would leave them.
beforeEach(async () => {
    await ctx.page.evaluate((b) => {
        Object.assign(WYSIWYG.PageState.bodyFormat,
                      {fontName : b.fontName, fontColor : b.fontColor, bold : b.bold, italic : b.italic});
    }, BODY);
});

const DEFAULTS = {
    overline : false,
    underline : 0,
    strikethrough : 0,
    superscript : false,
    subscript : false,
    bold : BODY.bold,
    italic : BODY.italic,
    fontName : BODY.fontName,
    fontSizeScale : 1.0,
    fontColor : BODY.fontColor,
};

const span = (cls, style, extra = '') => (inner) =>
    `<span class="${cls}"${style === null ? '' : ` style="${style}"`}${extra}>${inner}</span>`;

// Fixture with the text node "t" at its innermost place -> the format keys that differ from the
// body defaults, and how many format elements were recorded.
const formatCases = [
    [ 'text directly in the body gets the body defaults', 't', {}, 0 ],
    [
        'size scale from --textScaleFactor', span('FontSizeFormattedText', '--textScaleFactor: 1.5')('t'),
        {fontSizeScale : 1.5}, 1
    ],
    [
        'a size span without the scale property is not a format element',
        span('FontSizeFormattedText', 'color:red')('t'), {}, 0
    ],
    [
        'a size that does not parse closes the key at 1.0',
        span('FontSizeFormattedText',
             '--textScaleFactor:2')(span('FontSizeFormattedText', '--textScaleFactor:big')('t')),
        {}, 2
    ],
    [
        'colour id from --colorId', span('FontColorFormattedText', '--colorId:186')('t'), {fontColor : 186}, 1
    ],
    [
        'an "initial" colour leaves the outer colour in force',
        span('FontColorFormattedText',
             '--colorId:186')(span('FontColorFormattedText', '--colorId:initial')('t')),
        {fontColor : 186}, 2
    ],
    [
        'font name from the identifier attribute',
        span('FontFormattedText', 'font-family:Courier', ' identifier="Courier"')('t'),
        {fontName : 'Courier'}, 1
    ],
    [
        'an empty identifier leaves the font open for an outer one',
        span('FontFormattedText', 'font-family:A',
             ' identifier="Outer"')(span('FontFormattedText', 'font-family:B', ' identifier=""')('t')),
        {fontName : 'Outer'}, 2
    ],
    [
        'a font span without identifier gives a null name', span('FontFormattedText', 'font-family:X')('t'),
        {fontName : null}, 1
    ],
    [ 'bold from font-weight bold', span('BoldFormattedText', 'font-weight:bold')('t'), {bold : true}, 1 ],
    [
        'an un-bold span turns bold off', span('BoldFormattedText', 'font-weight:normal')('t'),
        {bold : false}, 1
    ],
    [
        'a bold span without weight is recorded but says nothing',
        span('BoldFormattedText', 'color:red')('t'), {}, 1
    ],
    [
        'the inner bold span wins over the outer one',
        span('BoldFormattedText', 'font-weight:bold')(span('BoldFormattedText', 'font-weight:normal')('t')),
        {bold : false}, 2
    ],
    [
        'italic from font-style italic', span('ItalicFormattedText', 'font-style:normal')('t'),
        {italic : false}, 1
    ],
    [
        'subscript from a font-size', span('SubScriptFormattedText', 'font-size:smaller')('t'),
        {subscript : true}, 1
    ],
    [
        'superscript from a font-size', span('SuperScriptFormattedText', 'font-size:smaller')('t'),
        {superscript : true}, 1
    ],
    [
        'a subscript span without font-size is not a format element',
        span('SubScriptFormattedText', 'color:red')('t'), {}, 0
    ],
    [
        'solid underline', span('UnderLineFormattedText', '--lineType:underline;--lineStyle:solid')('t'),
        {underline : 1}, 1
    ],
    [
        'double underline', span('UnderLineFormattedText', '--lineType:underline;--lineStyle:double')('t'),
        {underline : 2}, 1
    ],
    [
        'an underline of another line style is 0 and hides outer underlines',
        span('UnderLineFormattedText', '--lineType:underline;--lineStyle:solid')(
            span('UnderLineFormattedText', '--lineType:underline;--lineStyle:dotted')('t')),
        {}, 2
    ],
    [
        'an underline class with another line type is not a format element',
        span('UnderLineFormattedText', '--lineType:overline')('t'), {}, 0
    ],
    [
        'double strikethrough',
        span('StrikethroughFormattedText', '--lineType:strikethrough;--lineStyle:double')('t'),
        {strikethrough : 2}, 1
    ],
    [ 'overline', span('OverlineFormattedText', '--lineType:overline')('t'), {overline : true}, 1 ],
    [
        'a format span without style is ignored whatever its class', span('BoldFormattedText', null)('t'), {},
        0
    ],
    [
        'a class attribute with more than the class name is no format',
        span('BoldFormattedText extra', 'font-weight:normal')('t'), {}, 0
    ],
    [
        'formats of different kinds combine',
        span('UnderLineFormattedText', '--lineType:underline;--lineStyle:solid')(span(
            'FontColorFormattedText', '--colorId:3')(span('SuperScriptFormattedText', 'font-size:60%')('t'))),
        {underline : 1, fontColor : 3, superscript : true}, 3
    ],
];

async function formatAtText(html, top) {
    return inBody(ctx.page, html, (topSelector) => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        let text = walker.nextNode();
        while (text && text.data !== 't')
            text = walker.nextNode();
        const attributeData = [];
        const top = topSelector ? document.querySelector(topSelector) : null;
        const format = WYSIWYG.TextFormattingUtils.GetNodeFormat(text, top, attributeData);
        return {format, keys : Object.keys(format), attributeData};
    }, top || null);
}

describe('format object at a node', () => {
    for (const [name, html, differences, recorded] of formatCases) {
        test(name, async () => {
            const got = await formatAtText(html);
            assert.deepEqual(got.format, {...DEFAULTS, ...differences});
            assert.equal(got.attributeData.length, recorded);
        });
    }

    test('keys come in the order the host reads them', async () => {
        const got = await formatAtText('t');
        assert.deepEqual(got.keys, [
            'overline', 'underline', 'strikethrough', 'superscript', 'subscript', 'bold', 'italic',
            'fontName', 'fontSizeScale', 'fontColor'
        ]);
    });

    test('recorded specifications are listed innermost first', async () => {
        const got = await formatAtText(span('BoldFormattedText', 'font-weight:bold', ' data-text="outer"')(
            span('BoldFormattedText', 'font-weight:normal', ' data-text="inner"')('t')));
        assert.deepEqual(got.attributeData.map((s) => JSON.parse(s)['data-text']), [ 'inner', 'outer' ]);
    });

    test('with a wrapper as top-most parent, formats outside it are not seen', async () => {
        const got = await formatAtText(
            span('FontColorFormattedText', '--colorId:9')(
                `<span id="wrap">${span('ItalicFormattedText', 'font-style:normal')('t')}</span>`),
            '#wrap');
        assert.deepEqual(got.format, {...DEFAULTS, italic : false});
        assert.equal(got.attributeData.length, 1);
    });

    test('an element node is its own starting point; null gives an empty text', async () => {
        const got = await inBody(ctx.page, span('OverlineFormattedText', '--lineType:overline')('x'), () => {
            const list = [];
            return {
                element :
                    WYSIWYG.TextFormattingUtils.GetNodeFormat(document.querySelector('span'), null, list)
                        .overline,
                none : WYSIWYG.TextFormattingUtils.GetNodeFormat(null, null, list),
                recorded : list.length,
            };
        });
        assert.deepEqual(got, {element : true, none : '', recorded : 1});
    });

    test('the body itself has the body defaults', async () => {
        const got = await inBody(ctx.page, span('BoldFormattedText', 'font-weight:normal')('x'),
                                 () => WYSIWYG.TextFormattingUtils.GetNodeFormat(document.body, null, []));
        assert.deepEqual(got, DEFAULTS);
    });

    test('the scale at an element is the scale in force there', async () => {
        const got = await inBody(
            ctx.page,
            span('FontSizeFormattedText', '--textScaleFactor:0.5')('<span class="UnderlineChild">x</span>'),
            () => [WYSIWYG.CommonUtils.GetScaleAtElement(document.querySelector('.UnderlineChild')),
                   WYSIWYG.CommonUtils.GetScaleAtElement(null),
        ]);
        assert.deepEqual(got, [ 0.5, 1.0 ]);
    });
});

describe('format map and format data', () => {
    test('the map lists the ten classes with their properties, new on every call', async () => {
        const got = await ctx.page.evaluate(() => {
            const tfu = WYSIWYG.TextFormattingUtils;
            const map = tfu.GetFormatMap();
            map.delete('BoldFormattedText');
            return {
                entries : Array.from(tfu.GetFormatMap().entries()),
                fresh : tfu.GetFormatMap() !== tfu.GetFormatMap()
            };
        });
        assert.equal(got.fresh, true);
        assert.deepEqual(
            got.entries.map(([ cls, d ]) => [cls, d.keyWord, d.parentChildSupportedFormat, d.displayType]), [
                [ 'FontFormattedText', 'font-family', true, '' ],
                [ 'FontSizeFormattedText', '--textScaleFactor', true, '' ],
                [ 'FontColorFormattedText', '--colorId', true, '' ],
                [ 'BoldFormattedText', 'font-weight', true, '' ],
                [ 'ItalicFormattedText', 'font-style', true, '' ],
                [ 'SubScriptFormattedText', 'font-size', false, '' ],
                [ 'SuperScriptFormattedText', 'font-size', false, '' ],
                [ 'UnderLineFormattedText', '--lineType', false, '--lineStyle' ],
                [ 'StrikethroughFormattedText', '--lineType', false, '--lineStyle' ],
                [ 'OverlineFormattedText', '--lineType', false, '' ],
            ]);
    });

    test('constants: style bits and a frozen decoration line style', async () => {
        const got = await ctx.page.evaluate(() => {
            const tfu = WYSIWYG.TextFormattingUtils;
            tfu.DecorationLineStyle.DOTTED = 3;
            return {
                bits : [
                    tfu.REGULAR_BIT, tfu.BOLD_BIT, tfu.ITALIC_BIT, tfu.BOLDITALIC_BIT, tfu.ALL_SUPPORTED_BIT
                ],
                style : {...tfu.DecorationLineStyle},
            };
        });
        assert.deepEqual(got, {bits : [ 1, 2, 4, 8, 15 ], style : {NONE : 0, SOLID : 1, DOUBLE : 2}});
    });

    test('format data by class name and by node', async () => {
        const got = await inBody(
            ctx.page,
            '<span class="StrikethroughFormattedText">a</span><span>b</span><span class="Other">c</span><br>',
            () => {
                const tfu = WYSIWYG.TextFormattingUtils;
                const spans = document.querySelectorAll('span');
                return {
                    byName : tfu.QueryFormatDataFromClassName('StrikethroughFormattedText'),
                    unknown : tfu.QueryFormatDataFromClassName('Other'),
                    empty : tfu.QueryFormatDataFromClassName(''),
                    none : tfu.QueryFormatDataFromClassName(null),
                    byNode : tfu.QueryFormatDataFromNode(spans[0]).className,
                    classless : tfu.QueryFormatDataFromNode(spans[1]),
                    otherClass : tfu.QueryFormatDataFromNode(spans[2]),
                    text : tfu.QueryFormatDataFromNode(spans[0].firstChild),
                    br : tfu.QueryFormatDataFromNode(document.querySelector('br')),
                    body : tfu.QueryFormatDataFromNode(document.body),
                };
            });
        assert.deepEqual(got, {
            byName : {
                className : 'StrikethroughFormattedText',
                keyWord : '--lineType',
                parentChildSupportedFormat : false,
                displayType : '--lineStyle'
            },
            unknown : null,
            empty : null,
            none : null,
            byNode : 'StrikethroughFormattedText',
            classless : null,
            otherClass : null,
            text : null,
            br : null,
            body : null,
        });
    });
});

describe('format specifications', () => {
    test('an element\'s specification lists its tag and attributes in order', async () => {
        const got = await inBody(
            ctx.page,
            '<span class="BoldFormattedText" style="font-weight:bold" data-text="say &quot;hi&quot;">x</span>',
            () => WYSIWYG.TextFormattingUtils.GetNodeAttributeJson(document.querySelector('span')));
        assert.equal(
            got,
            '{"tag":"span","class":"BoldFormattedText","style":"font-weight:bold","data-text":"say \'hi\'"}');
    });

    test('a specification always parses back, even with backslashes and line feeds in values', async () => {
        const value = 'a\\b\nc';
        const got = await inBody(ctx.page, '<span class="FontFormattedText">x</span>', (v) => {
            const el = document.querySelector('span');
            el.setAttribute('data-text', v);
            return JSON.parse(WYSIWYG.TextFormattingUtils.GetNodeAttributeJson(el))['data-text'];
        }, value);
        assert.equal(got, value);
    });

    test('an element made from a specification carries the tag key twice', async () => {
        const got = await ctx.page.evaluate(() => {
            const el = WYSIWYG.NodeManagement.CreateElemementFromJson(
                '{"tag":"span","class":"ItalicFormattedText"}');
            return WYSIWYG.TextFormattingUtils.GetNodeAttributeJson(el);
        });
        assert.equal(got, '{"tag":"span","tag":"span","class":"ItalicFormattedText"}');
    });

    const canAddCases = [
        [
            'an underline inside an underline is removed', '{"class":"UnderLineFormattedText"}',
            [ '{"tag":"span","class":"UnderLineFormattedText"}' ], false
        ],
        [
            'a bold inside a bold is added (nesting format)', '{"class":"BoldFormattedText"}',
            [ '{"tag":"span","class":"BoldFormattedText"}' ], true
        ],
        [
            'an overline where none is in force is added', '{"class":"OverlineFormattedText"}',
            [ '{"tag":"span","class":"BoldFormattedText"}' ], true
        ],
        [ 'an empty list adds', '{"class":"SubScriptFormattedText"}', [], true ],
        [
            'a request that does not parse is added as it stands', 'not json',
            [ '{"class":"BoldFormattedText"}' ], true
        ],
    ];
    for (const [name, requested, available, expected] of canAddCases) {
        test(`CanAddFormat: ${name}`, async () => {
            const got = await ctx.page.evaluate(([ r, a ]) => WYSIWYG.TextFormattingUtils.CanAddFormat(r, a),
                                                [ requested, available ]);
            assert.equal(got, expected);
        });
    }

    test('comparison and nesting are decided by the class', async () => {
        const got = await ctx.page.evaluate(() => {
            const tfu = WYSIWYG.TextFormattingUtils;
            return [
                tfu.CompareFormatSpecification({class : 'A', style : 'x'}, {class : 'A', style : 'y'}),
                tfu.CompareFormatSpecification({class : 'A'}, {class : 'B'}),
                tfu.CompareFormatSpecification(null, {class : 'B'}),
                tfu.IsParentChildSupportedFormat({class : 'FontSizeFormattedText'}),
                tfu.IsParentChildSupportedFormat({class : 'StrikethroughFormattedText'}),
                tfu.IsParentChildSupportedFormat({class : 'Unknown'}),
                tfu.IsParentChildSupportedFormat(null),
            ];
        });
        assert.deepEqual(got, [ true, false, false, true, false, false, false ]);
    });

    const inheritedCases = [
        [
            'the skip list leaves out its classes', [ 'UnderLineFormattedText' ],
            '<span tag="span" class="BoldFormattedText"></span>'
        ],
        [
            'without a skip list the chain runs outermost to innermost', null,
            '<span tag="span" class="UnderLineFormattedText"><span tag="span" class="BoldFormattedText"></span></span>'
        ],
        [ 'nothing left gives null', [ 'UnderLineFormattedText', 'BoldFormattedText' ], null ],
    ];
    for (const [name, skip, expected] of inheritedCases) {
        test(`CreateFormattedInheritedElement: ${name}`, async () => {
            const got = await ctx.page.evaluate((skipClasses) => {
                const spec = (cls) => JSON.stringify({tag : 'span', class : cls});
                const parents =
                    [ spec('BoldFormattedText'), spec('UnderLineFormattedText') ]; // innermost first
                const el = WYSIWYG.TextFormattingUtils.CreateFormattedInheritedElement(
                    parents, skipClasses ? skipClasses.map(spec) : null);
                return el ? el.outerHTML : null;
            }, skip);
            assert.equal(got, expected);
        });
    }
});
