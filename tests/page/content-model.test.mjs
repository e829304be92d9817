// WYSIWYG.NodeManagement, WYSIWYG.NodeTraverseUtils and WYSIWYG.CommonUtils: the content model on
// small fixture bodies.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {inBody, useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

const ZWSP = '\u200B';
const BOLD = 'class="BoldFormattedText" style="font-weight:bold"';

describe('clean-up of empty nodes', () => {
    // Fixture, where the caret goes (a selector of the element whose first child holds it, 'none' for no
    // selection), -> the number of deleted nodes and the body left behind.
    const cases = [
        [
            'a format span holding only the placeholder goes, with its text',
            `a<span ${BOLD}>${ZWSP}</span><span id="c">b</span><br>`, '#c', 2, `a<span id="c">b</span><br>`
        ],
        [
            'the placeholder holding the caret stays, and so does its span',
            `a<span id="c" ${BOLD}>${ZWSP}</span><br>`, '#c', 0, `a<span id="c" ${BOLD}>${ZWSP}</span><br>`
        ],
        [
            'a format span holding a line break and the placeholder stays',
            `<span id="c">x</span><span ${BOLD}><br>${ZWSP}</span>`, '#c', 0,
            `<span id="c">x</span><span ${BOLD}><br>${ZWSP}</span>`
        ],
        [
            'a placeholder directly in the body goes', `<span id="c">x</span>${ZWSP}<br>`, '#c', 1,
            '<span id="c">x</span><br>'
        ],
        [
            'a placeholder in a class-less span stays', `<span id="c">x</span><span>${ZWSP}</span><br>`, '#c',
            0, `<span id="c">x</span><span>${ZWSP}</span><br>`
        ],
        [
            'a placeholder in a non-editable element stays',
            `<span id="c">x</span><non-editable>${ZWSP}<svg></svg>${ZWSP}</non-editable><br>`, '#c', 0,
            `<span id="c">x</span><non-editable>${ZWSP}<svg></svg>${ZWSP}</non-editable><br>`
        ],
        [
            'an empty element goes, and its emptied parents up to the body',
            '<span id="c">x</span><span><span><i></i></span></span><br>', '#c', 3, '<span id="c">x</span><br>'
        ],
        [
            'an empty element marked SkipDelete stays',
            '<span id="c">x</span><span id="SkipDelete"></span><br>', '#c', 0,
            '<span id="c">x</span><span id="SkipDelete"></span><br>'
        ],
        [
            'an element marked SkipDelete stays when its empty content goes',
            '<span id="c">x</span><span id="SkipDelete"><b></b></span><br>', '#c', 1,
            '<span id="c">x</span><span id="SkipDelete"></span><br>'
        ],
        [
            'empty elements inside an svg stay',
            '<span id="c">x</span><non-editable><svg><g></g><path></path></svg></non-editable><br>', '#c', 0,
            '<span id="c">x</span><non-editable><svg><g></g><path></path></svg></non-editable><br>'
        ],
        [
            'without a selection every unneeded placeholder goes',
            `${ZWSP}<span ${BOLD}>${ZWSP}</span><span><b></b></span>a<br>`, 'none', 5, 'a<br>'
        ],
    ];
    for (const [name, html, caretIn, deleted, left] of cases) {
        test(name, async () => {
            const got = await inBody(ctx.page, html, (caret) => {
                if (caret !== 'none')
                    document.getSelection().collapse(document.querySelector(caret).firstChild, 0);
                const num = WYSIWYG.NodeManagement.CleanUpNode(document.body);
                return {num, left : document.body.innerHTML};
            }, caretIn);
            assert.deepEqual(got, {num : deleted, left});
        });
    }

    test('an empty text node in the body goes unless the selection touches it', async () => {
        const got = await inBody(ctx.page, 'a<br>', () => {
            const make = () =>
                document.body.insertBefore(document.createTextNode(''), document.body.firstChild);
            const touched = make();
            document.getSelection().collapse(touched, 0);
            const kept = WYSIWYG.NodeManagement.CleanUpNode(document.body);
            document.getSelection().collapse(document.body.lastChild.previousSibling, 1);
            const removed = WYSIWYG.NodeManagement.CleanUpNode(document.body);
            return {kept, removed, count : document.body.childNodes.length};
        });
        assert.deepEqual(got, {kept : 0, removed : 1, count : 2});
    });

    test('empty text nodes inside a container go only with the container', async () => {
        const got = await inBody(ctx.page, '<span id="c">x</span><span id="s">y</span><br>', () => {
            const s = document.getElementById('s');
            s.insertBefore(document.createTextNode(''), s.firstChild);
            const withText = WYSIWYG.NodeManagement.CleanUpNode(document.body);
            const kept = s.childNodes.length;
            s.lastChild.data = '';
            const empty = WYSIWYG.NodeManagement.CleanUpNode(document.body);
            return [ withText, kept, empty, document.body.innerHTML ];
        });
        assert.deepEqual(got, [ 0, 2, 1, '<span id="c">x</span><br>' ]);
    });

    test('text nodes and line breaks are not cleaned up', async () => {
        const got = await inBody(ctx.page, 'a<br>',
                                 () => [WYSIWYG.NodeManagement.CleanUpNode(document.body.firstChild),
                                        WYSIWYG.NodeManagement.CleanUpNode(document.querySelector('br')),
                                        WYSIWYG.NodeManagement.CleanUpNode(null),
        ]);
        assert.deepEqual(got, [ 0, 0, 0 ]);
    });
});

describe('unwrapping', () => {
    test('RemoveClassFromNode unwraps nested spans of the class, never the node itself', async () => {
        const got = await inBody(
            ctx.page,
            `<span id="w" class="BoldFormattedText">a<span class="BoldFormattedText">b<span class="BoldFormattedText">c</span></span>d</span>`,
            () => {
                const w = document.getElementById('w');
                return [
                    WYSIWYG.NodeManagement.RemoveClassFromNode(w, 'BoldFormattedText'), w.outerHTML,
                    WYSIWYG.NodeManagement.RemoveClassFromNode(w, ''),
                    WYSIWYG.NodeManagement.RemoveClassFromNode(w.firstChild, 'BoldFormattedText')
                ];
            });
        assert.deepEqual(got, [ 2, '<span id="w" class="BoldFormattedText">abcd</span>', 0, 0 ]);
    });

    test('MoveChildsToImmediateParent unwraps a container and counts it; other nodes stay', async () => {
        const got = await inBody(ctx.page, `x<span ${BOLD}>a<b>b</b></span><i>c</i>`, () => {
            const info = {num : 0};
            WYSIWYG.NodeManagement.MoveChildsToImmediateParent(document.querySelector('span'), info);
            WYSIWYG.NodeManagement.MoveChildsToImmediateParent(document.querySelector('i'), info);
            WYSIWYG.NodeManagement.MoveChildsToImmediateParent(document.querySelector('b'), null);
            return [ info.num, document.body.innerHTML ];
        });
        assert.deepEqual(got, [ 1, 'xa<b>b</b><i>c</i>' ]);
    });

    test('DeleteRecursively deletes emptied parents and stops at the body', async () => {
        const got = await inBody(ctx.page, '<span><span><b>x</b></span></span><br>', () => {
            const info = {num : 0};
            WYSIWYG.NodeManagement.DeleteRecursively(document.querySelector('b'), info);
            WYSIWYG.NodeManagement.DeleteRecursively(document.body, info);
            WYSIWYG.NodeManagement.DeleteRecursively(document.querySelector('br'), info);
            return [ info.num, document.body.innerHTML ];
        });
        assert.deepEqual(got, [ 3, '<br>' ]);
    });
});

describe('invisible character', () => {
    const adjustCases = [
        [ 'a placeholder before the offset moves it back', `a${ZWSP}b`, 2, 'ab', 1 ],
        [ 'a placeholder after the offset leaves it', `ab${ZWSP}`, 2, 'ab', 2 ],
        [ 'a text without placeholder is untouched', 'abc', 2, 'abc', 2 ],
        [ 'a negative offset is returned unchanged', `a${ZWSP}`, -1, `a${ZWSP}`, -1 ],
        [ 'a null offset is returned unchanged', `a${ZWSP}`, null, `a${ZWSP}`, null ],
    ];
    for (const [name, text, offset, left, result] of adjustCases) {
        test(`ReplaceInvisibleCharOfTextNodeAndAdjustOffset: ${name}`, async () => {
            const got = await inBody(ctx.page, '<span></span>', ([ t, o ]) => {
                const node = document.createTextNode(t);
                document.querySelector('span').appendChild(node);
                const r = WYSIWYG.NodeManagement.ReplaceInvisibleCharOfTextNodeAndAdjustOffset(node, o);
                return [ node.data, r ];
            }, [ text, offset ]);
            assert.deepEqual(got, [ left, result ]);
        });
    }

    test('placeholders inside non-editable elements are never removed', async () => {
        const got = await inBody(ctx.page, `<non-editable>${ZWSP}<svg></svg>${ZWSP}</non-editable>`, () => {
            const text = document.querySelector('non-editable').firstChild;
            WYSIWYG.NodeManagement.ReplaceInvisibleCharOfTextNode(text);
            return [
                WYSIWYG.NodeManagement.ReplaceInvisibleCharOfTextNodeAndAdjustOffset(text, 1), text.data
            ];
        });
        assert.deepEqual(got, [ 1, ZWSP ]);
    });

    test('finding, adding and recognising the placeholder', async () => {
        const got = await inBody(ctx.page, `ab${ZWSP}c${ZWSP}<span>x</span>`, () => {
            const nm = WYSIWYG.NodeManagement;
            const empty = document.createTextNode('');
            const full = document.createTextNode('q');
            nm.AddInvisibleCharacter(empty);
            nm.AddInvisibleCharacter(full);
            const mixed = document.body.firstChild;
            nm.ReplaceInvisibleCharOfTextNode(mixed);
            return {
                fromString : nm.GetInvisibleTextCharacterFromString(`ab\u200B`),
                none : nm.GetInvisibleTextCharacterFromString('ab'),
                nullText : nm.GetInvisibleTextCharacterFromString(null),
                element : nm.GetInvisibleTextCharacter(document.querySelector('span')),
                added : empty.data,
                notAdded : full.data,
                single : nm.IsSingleLengthInvisibleTextNode(empty),
                notSingle : nm.IsSingleLengthInvisibleTextNode(document.createTextNode('\u200B\u200B')),
                cleaned : mixed.data,
            };
        });
        assert.deepEqual(got, {
            fromString : 2,
            none : null,
            nullText : null,
            element : null,
            added : ZWSP,
            notAdded : 'q',
            single : true,
            notSingle : false,
            cleaned : 'abc',
        });
    });
});

describe('leaf searches and look-ups', () => {
    const body = '<span id="s1">a<span id="s2">b</span></span><non-editable id="n">' + ZWSP +
                 '<svg id="g"><path id="p"></path></svg>' + ZWSP + '</non-editable>c<br>';

    test('adjacent leaves; the body stands for no neighbour', async () => {
        const got = await inBody(ctx.page, body, () => {
            const nm = WYSIWYG.NodeManagement;
            const first = document.body.firstChild.firstChild; // "a"
            return [
                nodeLabel(nm.FindAdjacentElement(first, 'PREVIOUS')),
                nodeLabel(nm.FindAdjacentElement(first, 'NEXT')),
                nodeLabel(nm.FindAdjacentElement(document.getElementById('s2').firstChild, 'NEXT')),
                nodeLabel(nm.FindAdjacentElement(document.querySelector('br'), 'NEXT')),
                nodeLabel(nm.FindAdjacentElement(document.body, 'NEXT')),
            ];
        });
        assert.deepEqual(got, [ 'BODY', '#b', `#${ZWSP}`, 'BODY', 'BODY' ]);
    });

    test('deepest first and last leaves, and the deepest last element', async () => {
        const got = await inBody(ctx.page, body, () => {
            const nm = WYSIWYG.NodeManagement;
            const s1 = document.getElementById('s1');
            return [
                nodeLabel(nm.FindPreviousOrNextElement(s1, 'PREVIOUS')),
                nodeLabel(nm.FindPreviousOrNextElement(s1, 'NEXT')),
                nodeLabel(nm.FindPreviousOrNextElement(document.getElementById('g'), 'NEXT')),
                nodeLabel(nm.GetExtremeLastChildNode(s1)),
                nodeLabel(nm.GetExtremeLastChildNode(document.getElementById('g'))),
                nodeLabel(nm.GetExtremeLastChildNode(s1.firstChild)),
            ];
        });
        assert.deepEqual(got, [ '#b', '#a', 'path#p', 'SPAN#s2', 'path#p', null ]);
    });

    test('first and last children through the body and containers only', async () => {
        const got = await inBody(ctx.page, body, () => {
            const nm = WYSIWYG.NodeManagement;
            return [
                nodeLabel(nm.GetFirstOrLastChild(document.body, true)),
                nodeLabel(nm.GetFirstOrLastChild(document.body, false)),
                nodeLabel(nm.GetFirstOrLastChild(document.getElementById('n'), false)),
                nodeLabel(nm.GetFirstOrLastChild(document.getElementById('g'), true)),
                nodeLabel(nm.GetFirstOrLastChild(null, true)),
            ];
        });
        assert.deepEqual(got, [ '#a', 'BR', `#${ZWSP}`, 'svg#g', null ]);
    });

    test('text searches skip empty and line-end text on request', async () => {
        const got = await inBody(ctx.page, '<span id="a"></span>\nx<span>mid</span>y\n<br>', () => {
            const nm = WYSIWYG.NodeManagement;
            document.getElementById('a').appendChild(document.createTextNode(''));
            document.body.appendChild(document.createTextNode(''));
            return [
                nodeLabel(nm.FindTextNode(document.body, true, false, false)),
                nodeLabel(nm.FindTextNode(document.body, true, true, false)),
                nodeLabel(nm.FindTextNode(document.body, true, true, true)),
                nodeLabel(nm.FindTextNode(document.body, false, false, false)),
                nodeLabel(nm.FindTextNode(document.body, false, true, true)),
                nodeLabel(nm.FindTextNode(document.querySelector('br'), true, false, false)),
            ];
        });
        assert.deepEqual(got, [ '#', '#\nx', '#mid', '#', '#mid', null ]);
    });

    test('ancestors: named parents, svg and non-editable content, root parents', async () => {
        const got = await inBody(ctx.page, body, () => {
            const nm = WYSIWYG.NodeManagement;
            const path = document.getElementById('p');
            const b = document.getElementById('s2').firstChild;
            return [
                nodeLabel(nm.TraverseParent(b, 'SPAN')),
                nodeLabel(nm.TraverseParent(b, 'BODY')),
                nodeLabel(nm.TraverseParent(path, 'NON-EDITABLE')),
                nm.IsSvg(path),
                nm.IsSvg(b),
                nm.IsNonEditableText(path),
                nm.IsNonEditableText(b),
                nodeLabel(nm.GetRootParent(b)),
                nodeLabel(nm.GetRootParent(document.body)),
                nm.GetRootParent(null),
                nm.IsContainerNode(document.getElementById('n')),
                nm.IsContainerNode(document.getElementById('g')),
            ];
        });
        assert.deepEqual(got, [
            'SPAN#s2', null, 'NON-EDITABLE#n', true, false, true, false, 'SPAN#s1', 'BODY', null, true, false
        ]);
    });

    test('top-most parent holding the same HTML', async () => {
        const got = await inBody(
            ctx.page,
            '<span id="o"><span id="m"><span id="i">x</span></span></span><span id="o2"><span id="m2">t<span id="i2">x</span></span></span>',
            () => {
                const nm = WYSIWYG.NodeManagement;
                return [
                    nodeLabel(nm.GetTopMostParentWithSimilarHTML(document.getElementById('i'))),
                    nodeLabel(nm.GetTopMostParentWithSimilarHTML(document.getElementById('i2'))),
                    nodeLabel(nm.GetTopMostParentWithSimilarHTML(document.getElementById('i').firstChild))
                ];
            });
        assert.deepEqual(got, [ 'SPAN#o', 'SPAN#i2', null ]);
    });

    test('parent with the same class, through container ancestors only', async () => {
        const got = await inBody(
            ctx.page,
            '<span id="a" class="K"><span id="b"><span id="c" class="K">x</span></span></span><b class="K"><span id="d" class="K">y</span></b><span id="e">z</span>',
            () => {
                const nm = WYSIWYG.NodeManagement;
                return [ 'c', 'd', 'e', 'a' ].map(
                    (id) => nodeLabel(nm.GetParentNodeWithSimilarClass(document.getElementById(id))));
            });
        assert.deepEqual(got, [ 'SPAN#a', null, null, null ]);
    });
});

describe('element creation from a format specification', () => {
    test('every key but DisplayValue becomes an attribute; DisplayValue is the inner HTML', async () => {
        const got = await ctx.page.evaluate(() => {
            const el = WYSIWYG.NodeManagement.CreateElemementFromJson(
                '{"tag":"span","class":"BoldFormattedText","style":"font-weight:bold","DisplayValue":"<i>x</i>"}');
            return el.outerHTML;
        });
        assert.equal(got,
                     '<span tag="span" class="BoldFormattedText" style="font-weight:bold"><i>x</i></span>');
    });

    const bareCases = [
        [ '{}', '<span></span>' ], [ 'not json', '<span></span>' ], [ '[1]', '<span></span>' ],
        [ '{"tag":"no such<tag"}', '<span tag="no such<tag"></span>' ],
        [ '{"bad name":"v","class":"K"}', '<span class="K"></span>' ]
    ];
    for (const [spec, html] of bareCases) {
        test(`a specification the document cannot use gives a plain span: ${spec}`, async () => {
            const got = await ctx.page.evaluate((s) => {
                const el = WYSIWYG.NodeManagement.CreateElemementFromJson(s);
                return [ el.outerHTML.replace('&lt;', '<'), el.nodeName ];
            }, spec);
            assert.deepEqual(got, [ html, 'SPAN' ]);
        });
    }

    test('a customised built-in specification is created with its is value', async () => {
        const got = await ctx.page.evaluate(() => {
            const el = WYSIWYG.NodeManagement.CreateElemementFromJson(
                '{"tag":"span","is":"tq-decorationline","class":"UnderLineFormattedText"}');
            return [ el.nodeName, el.getAttribute('is'), el.getAttribute('class') ];
        });
        assert.deepEqual(got, [ 'SPAN', 'tq-decorationline', 'UnderLineFormattedText' ]);
    });

    test('class name of a specification text', async () => {
        const got = await ctx.page.evaluate(
            () => [WYSIWYG.NodeManagement.GetClassNameFromJsonString('{"class":"ItalicFormattedText"}'),
                   WYSIWYG.NodeManagement.GetClassNameFromJsonString('{"tag":"span"}'),
                   WYSIWYG.NodeManagement.GetClassNameFromJsonString('{oops'),
        ]);
        assert.deepEqual(got, [ 'ItalicFormattedText', '', '' ]);
    });
});

describe('fragments', () => {
    test('extracting up to the anchor keeps spaces and splits the anchor\'s ancestors', async () => {
        const expected = [
            `ab<span ${BOLD} data-text="&lt;B&gt;">c&nbsp;</span>`,
            `<span ${BOLD} data-text="&lt;B&gt;">d</span>e<br>`
        ];
        const got = await inBody(ctx.page, `ab<span ${BOLD} data-text="<B>">c d</span>e<br>`, (want) => {
            const text = document.querySelector('span').firstChild;
            const fragment = WYSIWYG.NodeManagement.ExtractBodyFragmentTillAnchor(text, 2);
            const holder = document.createElement('div');
            holder.appendChild(fragment);
            // The expected markup as this browser writes it: whether "<" and ">" in attribute values
            // are escaped differs between Chromium versions (102 writes them as they are).
            const written = (html) => {
                const template = document.createElement('template');
                template.innerHTML = html;
                return template.innerHTML;
            };
            return {
                actual : [ holder.innerHTML, document.body.innerHTML ],
                expected : want.map(written),
                dataTexts :
                    [...holder.querySelectorAll('span'), ...document.body.querySelectorAll('span') ].map(
                        (span) => span.getAttribute('data-text'))
            };
        }, expected);
        assert.deepEqual(got.actual, got.expected);
        assert.deepEqual(got.dataTexts, [ '<B>', '<B>' ]);
    });

    test('inserting at the start of the body records text positions around what was inserted', async () => {
        const got = await inBody(ctx.page, 'z<br>', () => {
            const nm = WYSIWYG.NodeManagement;
            const holder = document.createElement('span');
            holder.innerHTML = '<span class="K">a</span><br>';
            const data = {startNode : null, startIndex : 0, selectTill : null};
            nm.InsertObjectsToBodyBeforeFirstChild(holder, true, data);
            const children = document.body.innerHTML;
            const fragment = document.createDocumentFragment();
            fragment.appendChild(document.createElement('i'));
            const data2 = {startNode : null, startIndex : 0, selectTill : null};
            nm.InsertObjectsToBodyBeforeFirstChild(fragment, false, data2);
            return [
                children, nodeLabel(data.startNode), data.selectTill.parentNode === document.body,
                data.selectTill.nextSibling.nodeName, nodeLabel(data2.startNode), document.body.innerHTML
            ];
        });
        assert.deepEqual(got, [
            '<span class="K">a</span><br>z<br>', '#a', true, '#text', '#',
            '<i></i><span class="K">a</span><br>z<br>'
        ]);
    });

    test('unformatted text of a subtree', async () => {
        const got = await inBody(
            ctx.page, `a<span ${BOLD}>b<br></span><non-editable data-text="x">r</non-editable>`, () => {
                const data = {unformattedTextContent : ''};
                WYSIWYG.NodeManagement.ExtractUnformattedTextContent(document.body, data);
                return data.unformattedTextContent;
            });
        assert.equal(got, 'ab<BR><non-editable data-text="x">r</non-editable>');
    });

    test('copying a range keeps its formats and re-creates those in force at the anchor', async () => {
        const got = await inBody(
            ctx.page,
            `<span class="UnderLineFormattedText" style="--lineType:underline;--lineStyle:solid">a<span ${
                BOLD}>bc</span>d</span><br>`,
            () => {
                const bold = document.querySelector('.BoldFormattedText').firstChild;
                const d = bold.parentNode.nextSibling;
                document.getSelection().setBaseAndExtent(bold, 1, d, 1);
                const parents = [];
                WYSIWYG.TextFormattingUtils.GetNodeFormat(bold, null, parents);
                const before = document.body.innerHTML;
                const data = {node : null, content : '', numNewLine : 0};
                const ok =
                    WYSIWYG.NodeManagement.CreateNodeFromExtractedFragment(bold, 1, null, parents, data);
                return [
                    ok, data.content, data.node ? data.node.outerHTML : null,
                    document.body.innerHTML === before
                ];
            });
        assert.deepEqual(got, [
            true, `<span ${BOLD}>c</span>d`,
            '<span tag="span" class="UnderLineFormattedText" style="--lineType:underline;--lineStyle:solid"></span>',
            true
        ]);
    });

    test('cutting a range to remove a format unwraps it and counts trailing line breaks', async () => {
        const got = await inBody(ctx.page, `x<span id="b" ${BOLD}>ab<br></span><br>y<br>`, () => {
            const x = document.body.firstChild;
            document.getSelection().setBaseAndExtent(x, 1, document.body, 3); // up to the "y"

            const boldSpec = WYSIWYG.TextFormattingUtils.GetNodeAttributeJson(document.getElementById('b'));
            const data = {node : null, content : '', numNewLine : 0};
            const ok =
                WYSIWYG.NodeManagement.CreateNodeFromExtractedFragment(x, 1, boldSpec, [ boldSpec ], data);
            return [ ok, data.content, data.node, data.numNewLine, document.body.innerHTML ];
        });
        assert.deepEqual(got, [ true, 'ab<br>', null, 1, 'xy<br>' ]);
    });

    test('without a selected range nothing is cut or copied', async () => {
        const got = await inBody(ctx.page, 'ab<br>', () => {
            const data = {node : null, content : '', numNewLine : 0};
            return [
                WYSIWYG.NodeManagement.CreateNodeFromExtractedFragment(document.body.firstChild, 0, null, [],
                                                                       data),
                document.body.innerHTML
            ];
        });
        assert.deepEqual(got, [ false, 'ab<br>' ]);
    });
});

describe('closest element of a name', () => {
    const body = '<b id="b1">x</b>tt<span id="s">u<i id="i">v</i></span><br>';
    // [where, child index (-1: the node itself), offset, forward, wanted name] -> the element found.
    const cases = [
        [ 'from text inside a named parent', [ '#i', -1, 1, true, 'I' ], 'I#i' ],
        [ 'from a text offset strictly inside, parent of another name', [ 'BODY', 1, 1, true, 'I' ], null ],
        [ 'forward from the end of a text', [ 'BODY', 1, 2, true, 'SPAN' ], 'SPAN#s' ],
        [ 'backward from the start of a text', [ 'BODY', 1, 0, false, 'B' ], 'B#b1' ],
        [
            'forward from an element offset searches down from the child there',
            [ 'SPAN#s', -1, 1, true, 'I' ], 'I#i'
        ],
        [
            'an element with a text child at the offset answers for itself',
            [ 'SPAN#s', -1, 0, true, 'SPAN' ], 'SPAN#s'
        ],
        [
            'backward from an element offset searches before the child', [ 'BODY', -1, 2, false, 'B' ], 'B#b1'
        ],
        [ 'an element without children has no closest element', [ 'BR', -1, 0, true, 'BR' ], null ],
    ];
    for (const [name, args, expected] of cases) {
        test(name, async () => {
            const got = await inBody(ctx.page, body, ([ where, childIndex, offset, forward, wanted ]) => {
                let node;
                if (where === 'BODY')
                    node = document.body;
                else if (where === 'BR')
                    node = document.querySelector('br');
                else if (where.startsWith('#'))
                    node = document.getElementById(where.slice(1)).firstChild;
                else
                    node = document.getElementById(where.split('#')[1]);
                if (childIndex >= 0)
                    node = node.childNodes[childIndex];
                return nodeLabel(
                    WYSIWYG.NodeTraverseUtils.GetClosestNodeOfName(node, offset, forward, wanted));
            }, args);
            assert.equal(got, expected);
        });
    }

    test('downward searches never climb back up', async () => {
        const got = await inBody(ctx.page, '<span id="a"><i>x</i></span><b id="b">y</b>', () => {
            const tu = WYSIWYG.NodeTraverseUtils;
            const a = document.getElementById('a');
            return [
                nodeLabel(tu.GetFirstNodeOfName(a, 'B')), nodeLabel(tu.GetFirstNodeOfName(a.firstChild, 'I')),
                nodeLabel(tu.GetLastNodeOfName(document.getElementById('b'), 'I')),
                nodeLabel(tu.GetFirstTextNode(a)), nodeLabel(tu.GetFirstTextNode(null)),
                nodeLabel(tu.GetNextNode(a.firstChild.firstChild)),
                nodeLabel(tu.GetNextNode(document.getElementById('b'))),
                nodeLabel(tu.GetNextNode(document.body))
            ];
        });
        assert.deepEqual(got, [ null, 'I', null, '#x', null, 'B#b', 'BODY', 'BODY' ]);
    });
});

describe('pointer tests', () => {
    // Points near a text's edges are taken EDGE inside its box: within about a pixel of where it meets
    // the next text, browsers differ in which of the two a point hits. The 20px letters keep the
    // margin inside the half of the first and last letter in any font.
    const EDGE = 3;
    const body =
        '<span id="t" style="font-size:20px">abcdefgh</span> <span id="n" style="display:inline-block;width:10px;height:20px;font-size:20px"></span><br>';

    test('the margin is 15 % of a narrow element\'s width when that is below a fifth of its font size',
         async () => {
             const got = await inBody(ctx.page, body, () => {
                 const n = document.getElementById('n');
                 const r = n.getBoundingClientRect();
                 const y = r.top + r.height / 2;
                 const at = (x) => WYSIWYG.CommonUtils.IsPointAtElementBoundary(n, x, y);
                 return [
                     at(r.left + 1.4), at(r.left + 1.6), at(r.left + 5), at(r.right - 1.4), at(r.right - 1.6),
                     WYSIWYG.CommonUtils.IsPointAtElementBoundary(null, 0, 0)
                 ];
             });
             assert.deepEqual(got, [ true, false, false, true, false, false ]);
         });

    test('caret position at a point, and text element start and end', async () => {
        const got = await inBody(ctx.page, body, (edge) => {
            const cu = WYSIWYG.CommonUtils;
            const t = document.getElementById('t');
            const r = t.getBoundingClientRect();
            const y = r.top + r.height / 2;
            const start = cu.GetNodeAndOffsetAtLocation(r.left + edge, y);
            const end = cu.GetNodeAndOffsetAtLocation(r.right - edge, y);
            const middle = r.left + r.width / 2;
            return {
                start : [ nodeLabel(start.node), start.offset ],
                end : [ nodeLabel(end.node), end.offset ],
                atStart : cu.IsCaretPointAtElementStart(t, r.left + edge, y),
                atEnd : cu.IsCaretPointAtElementEnd(t, r.right - edge, y),
                boundary : [
                    cu.IsCaretPointAtElementBoundary(t, r.left + edge, y),
                    cu.IsCaretPointAtElementBoundary(t, middle, y)
                ],
                textElement : cu.IsTextContentElement(t),
            };
        }, EDGE);
        assert.deepEqual(got, {
            start : [ '#abcdefgh', 0 ],
            end : [ '#abcdefgh', 8 ],
            atStart : true,
            atEnd : true,
            boundary : [ true, false ],
            textElement : true,
        });
    });

    test('without caretPositionFromPoint (Chromium 102) the caret comes from caretRangeFromPoint',
         async () => {
             const got = await inBody(ctx.page, body, (edge) => {
                 const t = document.getElementById('t');
                 const r = t.getBoundingClientRect();
                 const y = r.top + r.height / 2;
                 const standard = WYSIWYG.CommonUtils.GetNodeAndOffsetAtLocation(r.right - edge, y);
                 let rangeCalls = 0;
                 const caretRangeFromPoint = document.caretRangeFromPoint;
                 Object.defineProperty(document, 'caretPositionFromPoint',
                                       {value : undefined, configurable : true});
                 Object.defineProperty(document, 'caretRangeFromPoint', {
                     value : (x, yy) => {
                         rangeCalls++;
                         return caretRangeFromPoint.call(document, x, yy);
                     },
                     configurable : true
                 });
                 try {
                     const fallback = WYSIWYG.CommonUtils.GetNodeAndOffsetAtLocation(r.right - edge, y);
                     Object.defineProperty(document, 'caretRangeFromPoint',
                                           {value : () => null, configurable : true});
                     const nothing = WYSIWYG.CommonUtils.GetNodeAndOffsetAtLocation(r.right - edge, y);
                     return {
                         standard : [ nodeLabel(standard.node), standard.offset ],
                         fallback : [ nodeLabel(fallback.node), fallback.offset ],
                         rangeCalls,
                         nothing : [ nothing.node, nothing.offset ],
                         atEndWithoutCaret :
                             WYSIWYG.CommonUtils.IsCaretPointAtElementEnd(t, r.right - edge, y)
                     };
                 } finally {
                     delete document.caretPositionFromPoint;
                     delete document.caretRangeFromPoint;
                 }
             }, EDGE);
             assert.deepEqual(got, {
                 standard : [ '#abcdefgh', 8 ],
                 fallback : [ '#abcdefgh', 8 ],
                 rangeCalls : 1,
                 nothing : [ null, -1 ],
                 atEndWithoutCaret : false
             });
         });

    test('an element holding an svg has no caret positions: its boundary is geometric', async () => {
        const got = await inBody(
            ctx.page,
            '<non-editable id="s" style="display:inline-block;width:100px;font-size:20px">\u200B<svg width="100" height="20"></svg>\u200B</non-editable><br>',
            () => {
                const cu = WYSIWYG.CommonUtils;
                const s = document.getElementById('s');
                const r = s.getBoundingClientRect();
                const y = r.top + r.height / 2;
                return [
                    cu.IsTextContentElement(s), cu.IsCaretPointAtElementBoundary(s, r.left + 3, y),
                    cu.IsCaretPointAtElementBoundary(s, r.left + 50, y)
                ];
            });
        assert.deepEqual(got, [ false, true, false ]);
    });
});
