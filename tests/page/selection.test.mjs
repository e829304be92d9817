// WYSIWYG.SelectionUtils: selection queries, caret placement, remapping around non-editable elements,
// insertion, select-all and scrolling.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {inBody, useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

const ZWSP = '\u200B';
// A text-based non-editable element between two texts, and an SVG-based one.
const TEXT_NE = 'ab<non-editable id="t" data-text="<R>">ref</non-editable>cd<br>';
const SVG_NE = `ab<non-editable id="g" data-text="<S>">${ZWSP}<svg width="10" height="10"></svg>${
    ZWSP}</non-editable>cd<br>`;

describe('selection queries', () => {
    test('a range dragged backwards in one text is not left-to-right; forwards it is', async () => {
        const got = await inBody(ctx.page, 'abcdef<br>', () => {
            const su = WYSIWYG.SelectionUtils;
            const t = document.body.firstChild;
            document.getSelection().setBaseAndExtent(t, 4, t, 1);
            const backwards = [ su.IsRangeSelected(), su.IsLeftToRightSelection() ];
            document.getSelection().setBaseAndExtent(t, 1, t, 4);
            const forwards = [ su.IsRangeSelected(), su.IsLeftToRightSelection() ];
            document.getSelection().collapse(t, 2);
            const caret = [ su.IsRangeSelected(), su.IsLeftToRightSelection(), su.IsValidSelection() ];
            document.getSelection().removeAllRanges();
            return {backwards, forwards, caret, none : su.IsValidSelection()};
        });
        assert.deepEqual(got, {
            backwards : [ true, false ],
            forwards : [ true, true ],
            caret : [ false, true, true ],
            none : false
        });
    });

    test('a backward range across nodes is not left-to-right', async () => {
        const got = await inBody(ctx.page, 'ab<span>cd</span><br>', () => {
            const t = document.body.firstChild;
            document.getSelection().setBaseAndExtent(document.querySelector('span').firstChild, 1, t, 1);
            return WYSIWYG.SelectionUtils.IsLeftToRightSelection();
        });
        assert.equal(got, false);
    });

    test('the node at an element offset is the leaf before it, or the first leaf at 0', async () => {
        const got = await inBody(ctx.page, 'a<span id="s">b<span id="i">c</span></span><br>', () => {
            const su = WYSIWYG.SelectionUtils;
            const b = document.body;
            return [ 2, 0, 9, 1 ].map((o) => nodeLabel(su.FindChildNodeAtOffset(b, o))).concat([ nodeLabel(
                su.FindChildNodeAtOffset(document.querySelector('br'), 0)) ]);
        });
        assert.deepEqual(got, [ '#c', '#a', 'BR', '#a', 'BR' ]);
    });

    test('the current focus is the node at the anchor', async () => {
        const got = await inBody(ctx.page, 'a<span id="s">b</span><br>', () => {
            const su = WYSIWYG.SelectionUtils;
            const sel = document.getSelection();
            const none = su.QueryCurrentFocus();
            sel.collapse(document.body, 2);
            const atBody = nodeLabel(su.QueryCurrentFocus());
            sel.setBaseAndExtent(document.body.firstChild, 0, document.getElementById('s').firstChild, 1);
            const atAnchor = nodeLabel(su.QueryCurrentFocus());
            return [ none, atBody, atAnchor ];
        });
        assert.deepEqual(got, [ null, '#b', '#a' ]);
    });
});

describe('placing the caret', () => {
    test('caret at the start, the end, before and after a node', async () => {
        const got = await inBody(ctx.page, '<span id="s">ab<i>cd</i></span><br>', () => {
            const su = WYSIWYG.SelectionUtils;
            const s = document.getElementById('s');
            const out = [];
            su.SetCaretAtLast(s);
            out.push(selectionLabel());
            su.SetCaretAtStart(s);
            out.push(selectionLabel());
            su.SetCaretAfterNode(s, 'x');
            out.push(selectionLabel());
            su.SetCaretBeforeNode(s, 'yz');
            out.push(selectionLabel());
            su.SetCursor(s, 0); // elements are ignored
            out.push(selectionLabel());
            su.SetCursor(s.firstChild, 99); // offsets are kept inside the text
            out.push(selectionLabel());
            out.push(document.body.innerHTML);
            return out;
        });
        assert.deepEqual(got, [
            [ '#cd', 2, '#cd', 2 ], [ '#ab', 0, '#ab', 0 ], [ '#x', 1, '#x', 1 ], [ '#yz', 2, '#yz', 2 ],
            [ '#yz', 2, '#yz', 2 ], [ '#ab', 2, '#ab', 2 ], 'yz<span id="s">ab<i>cd</i></span>x<br>'
        ]);
    });

    test('MoveCaretOutOfFocusNode goes to the nearer edge; exactly half goes to the end', async () => {
        const got = await inBody(ctx.page, TEXT_NE + SVG_NE.replace(' id="g"', ' id="g"'), () => {
            const su = WYSIWYG.SelectionUtils;
            const ref = document.getElementById('t').firstChild; // "ref"
            const text = document.createTextNode('abcd');
            document.getElementById('t').replaceChild(text, ref);
            const out = [];
            for (const offset of [1, 2, 3]) {
                document.getSelection().collapse(text, offset);
                su.MoveCaretOutOfFocusNode();
                out.push(document.getSelection().focusOffset);
            }
            const last = document.getElementById('g').lastChild;
            document.getSelection().collapse(last, 0);
            su.MoveCaretOutOfFocusNode();
            out.push(selectionLabel());
            return out;
        });
        assert.deepEqual(got, [ 0, 4, 4, [ `#${ZWSP}`, 1, `#${ZWSP}`, 1 ] ]);
    });

    test('SelectNode selects the whole node and refuses a missing one', async () => {
        const got = await inBody(ctx.page, TEXT_NE, () => {
            WYSIWYG.SelectionUtils.SelectNode(document.getElementById('t'), false);
            const selected = [ selectionLabel(), document.getSelection().toString() ];
            let message = null;
            try {
                WYSIWYG.SelectionUtils.SelectNode(null, true);
            } catch (e) {
                message = e.message;
            }
            return {selected, message};
        });
        assert.deepEqual(got, {
            selected : [ [ 'BODY', 1, 'BODY', 2 ], 'ref' ],
            message : 'Node is null in WYSIWYG.SelectionUtils.SelectNode'
        });
    });

    test('extending to the end of a node, and collapsing a range inside it to its end', async () => {
        const got = await inBody(ctx.page, 'abc<span id="s">def</span><br>', () => {
            const su = WYSIWYG.SelectionUtils;
            const a = document.body.firstChild;
            const d = document.getElementById('s').firstChild;
            document.getSelection().setBaseAndExtent(a, 1, d, 1);
            su.ExtendSelectionToEnd(document.getElementById('s'));
            const extended = selectionLabel();
            document.getSelection().setBaseAndExtent(d, 1, d, 2);
            su.ExtendSelectionToEnd(d);
            const collapsed = [ selectionLabel(), document.getSelection().type ];
            document.getSelection().setBaseAndExtent(d, 2, a, 2);
            su.ExtendSelectionToStart(a);
            const toStart = selectionLabel();
            return {extended, collapsed, toStart};
        });
        assert.deepEqual(got, {
            extended : [ '#abc', 1, '#def', 3 ],
            collapsed : [ [ '#def', 3, '#def', 3 ], 'Caret' ],
            toStart : [ '#def', 2, '#abc', 0 ],
        });
    });
});

test('extending over a placeholder reaches the edge of its parent', async () => {
    const got = await inBody(ctx.page, `ab<span id="s">c<i>d</i>${ZWSP}</span><br>`, () => {
        const su = WYSIWYG.SelectionUtils;
        const s = document.getElementById('s');
        const ab = document.body.firstChild;
        document.getSelection().setBaseAndExtent(ab, 1, s.firstChild, 1);
        su.ExtendSelectionToEnd(s.lastChild);
        const toEnd = selectionLabel();
        document.getSelection().setBaseAndExtent(s.lastChild, 1, ab, 2);
        su.ExtendSelectionToStart(s.lastChild);
        return [ toEnd, selectionLabel() ];
    });
    assert.deepEqual(got, [ [ '#ab', 1, `#${ZWSP}`, 1 ], [ `#${ZWSP}`, 1, '#c', 0 ] ]);
});

describe('remapping around non-editable elements', () => {
    test('a caret at the start of a non-editable element\'s text moves before the element; inside it stays',
         async () => {
             const got = await inBody(ctx.page, TEXT_NE, () => {
                 const su = WYSIWYG.SelectionUtils;
                 const ref = document.getElementById('t').firstChild;
                 document.getSelection().collapse(ref, 1);
                 su.ValidateAndRemapSelection(false);
                 const inside = selectionLabel();
                 document.getSelection().collapse(ref, 0);
                 su.ValidateAndRemapSelection(false);
                 const start = [ selectionLabel(), document.getSelection().anchorNode.nextSibling.id ];
                 document.getSelection().collapse(ref, 3);
                 su.ValidateAndRemapSelection(false);
                 const end = [ selectionLabel(), document.getSelection().anchorNode.previousSibling.id ];
                 return {inside, start, end};
             });
             assert.deepEqual(got, {
                 inside : [ '#ref', 1, '#ref', 1 ],
                 start : [ [ '#', 0, '#', 0 ], 't' ],
                 end : [ [ '#', 0, '#', 0 ], 't' ]
             });
         });

    test('a caret at the edge of a span inside a non-editable element leaves the whole element', async () => {
        const got =
            await inBody(ctx.page, 'a<non-editable id="t"><span>re</span>f</non-editable>b<br>', () => {
                const re = document.querySelector('#t span').firstChild;
                document.getSelection().collapse(re, 0);
                WYSIWYG.SelectionUtils.ValidateAndRemapSelection(false);
                const anchor = document.getSelection().anchorNode;
                return [ anchor.parentNode.nodeName, anchor.nextSibling.id ];
            });
        assert.deepEqual(got, [ 'BODY', 't' ]);
    });

    // A range from "b" (offset 1 of "ab") to offset 1 of the non-editable element's text.
    const rangeCases = [
        [
            'keeping offsets, the end snaps to the end of the element\'s text', true, [ '#ab', 1, '#ref', 3 ],
            'bref'
        ],
        [
            'moving out, the end lands in a new text node after the element', false, [ '#ab', 1, '#', 0 ],
            'bref'
        ],
    ];
    for (const [name, maintainOffset, expected, text] of rangeCases) {
        test(name, async () => {
            const got = await inBody(ctx.page, TEXT_NE, (maintain) => {
                const ab = document.body.firstChild;
                const ref = document.getElementById('t').firstChild;
                document.getSelection().setBaseAndExtent(ab, 1, ref, 1);
                const result = WYSIWYG.SelectionUtils.ValidateAndRemapSelection(maintain);
                return [ result, selectionLabel(), document.getSelection().toString() ];
            }, maintainOffset);
            assert.deepEqual(got, [ true, expected, text ]);
        });
    }

    // Rebuilt backward: its focus is still the end that a drag or Shift with an arrow moves.
    test('a backward range starting inside the element is rebuilt from its start end, still backward',
         async () => {
             const got = await inBody(ctx.page, TEXT_NE, () => {
                 const cd = document.getElementById('t').nextSibling;
                 const ref = document.getElementById('t').firstChild;
                 document.getSelection().setBaseAndExtent(cd, 1, ref, 2);
                 WYSIWYG.SelectionUtils.ValidateAndRemapSelection(false);
                 return [
                     selectionLabel(), document.getSelection().toString(),
                     document.getSelection().focusNode.nextSibling.id
                 ];
             });
             assert.deepEqual(got, [ [ '#cd', 1, '#', 0 ], 'refc', 't' ]);
         });

    test(
        'ends in the boundary texts of an SVG element: before the drawing at the first, after it at the last',
        async () => {
            const got = await inBody(ctx.page, SVG_NE, () => {
                const g = document.getElementById('g');
                const sel = document.getSelection();
                sel.setBaseAndExtent(g.firstChild, 1, g.lastChild, 0);
                WYSIWYG.SelectionUtils.EnsureFullRangeSelection();
                const kept = selectionLabel();
                sel.setBaseAndExtent(document.body.firstChild, 1, g.firstChild, 1);
                WYSIWYG.SelectionUtils.ValidateAndRemapSelection(false);
                const moved = [ selectionLabel(), sel.focusNode.nextSibling.id ];
                return {kept, moved};
            });
            assert.deepEqual(
                got, {kept : [ `#${ZWSP}`, 0, `#${ZWSP}`, 1 ], moved : [ [ '#ab', 1, '#', 0 ], 'g' ]});
        });

    test('a body-level selection of a non-editable element is rebuilt around it when moving out',
         async () => {
             const got = await inBody(ctx.page, TEXT_NE, () => {
                 document.getSelection().setBaseAndExtent(document.body, 1, document.body, 2);
                 const result = WYSIWYG.SelectionUtils.ValidateAndRemapSelection(false);
                 const sel = document.getSelection();
                 return [
                     result, sel.anchorNode.nextSibling.id, sel.focusNode.previousSibling.id, sel.toString()
                 ];
             });
             assert.deepEqual(got, [ true, 't', 't', 'ref' ]);
         });

    test('a body-level selection of a non-editable element whose ends are not text is left alone',
         async () => {
             const got =
                 await inBody(ctx.page, 'ab<non-editable id="t"><span>r</span></non-editable>cd<br>', () => {
                     document.getSelection().setBaseAndExtent(document.body, 1, document.body, 2);
                     return [ WYSIWYG.SelectionUtils.ValidateAndRemapSelection(false), selectionLabel() ];
                 });
             assert.deepEqual(got, [ false, [ 'BODY', 1, 'BODY', 2 ] ]);
         });

    test('a selection outside non-editable elements is not changed; no selection is invalid', async () => {
        const got = await inBody(ctx.page, TEXT_NE, () => {
            const su = WYSIWYG.SelectionUtils;
            const none = su.ValidateAndRemapSelection(false);
            const ab = document.body.firstChild;
            document.getSelection().setBaseAndExtent(ab, 0, ab, 2);
            return [
                none, su.ValidateAndRemapSelection(false), selectionLabel(), document.body.childNodes.length
            ];
        });
        assert.deepEqual(got, [ false, true, [ '#ab', 0, '#ab', 2 ], 4 ]);
    });

    test('a range ending just after a line break ends before it instead', async () => {
        const got = await inBody(ctx.page, 'ab<br>cd<br>', () => {
            const su = WYSIWYG.SelectionUtils;
            document.getSelection().setBaseAndExtent(document.body.firstChild, 0, document.body, 2);
            const removed = su.RemoveEndBRFromRangeSelection();
            const result =
                [ removed, selectionLabel(), document.getSelection().focusNode.nextSibling.nodeName ];
            const cd = document.body.childNodes[3];
            document.getSelection().setBaseAndExtent(cd, 0, cd, 2);
            result.push(su.RemoveEndBRFromRangeSelection());
            return result;
        });
        assert.deepEqual(got, [ true, [ '#ab', 0, '#', 0 ], 'BR', false ]);
    });

    test('a caret placed in a text node for editing: before a BR, after a sibling, or in a new text node',
         async () => {
             const got = await inBody(ctx.page, '<span id="s">x</span>ab<br><span id="e"></span>', () => {
                 const su = WYSIWYG.SelectionUtils;
                 const sel = document.getSelection();
                 sel.collapse(document.body, 2);
                 const beforeBR = nodeLabel(su.FindFocusTextNodeOnSelection());
                 sel.collapse(document.body, 1);
                 const afterSibling = [ nodeLabel(su.FindFocusTextNodeOnSelection()), sel.focusOffset ];
                 sel.collapse(document.body, 0);
                 const made =
                     [ nodeLabel(su.FindFocusTextNodeOnSelection()), document.body.firstChild.nodeType ];
                 return {beforeBR, afterSibling, made};
             });
             assert.deepEqual(got, {beforeBR : 'BR', afterSibling : [ '#x', 1 ], made : [ '#', 3 ]});
         });
});

describe('building selections and content', () => {
    test('select-all starts before a leading BR so the empty first line is included', async () => {
        const got = await inBody(ctx.page, '<br>ab<span>cd</span><br>', () => {
            WYSIWYG.SelectionUtils.SelectAll();
            return selectionLabel();
        });
        assert.deepEqual(got, [ 'BODY', 0, '#cd', 2 ]);
    });

    test('select-all runs from the first text to the end of the last and reports a key navigation',
         async () => {
             const before =
                 (await ctx.editor.events()).filter((e) => e.eventType === 'OnKeyNavigation').length;
             const got = await inBody(ctx.page, '\nx<span>ab</span>cd<br>', () => {
                 WYSIWYG.SelectionUtils.SelectAll();
                 return [ selectionLabel(), document.getSelection().toString() ];
             });
             assert.deepEqual(got, [ [ '#ab', 0, '#cd', 2 ], 'abcd' ]);
             const navigation = (await ctx.editor.events()).filter((e) => e.eventType === 'OnKeyNavigation');
             assert.equal(navigation.length, before + 1);
             assert.deepEqual(navigation[navigation.length - 1].eventData.MbdJsonText, [ '\nxabcd' ]);
         });

    test('select-all of a body without text makes text nodes to hold the range', async () => {
        const got = await inBody(ctx.page, '<span id="e"><i></i></span>', () => {
            WYSIWYG.SelectionUtils.SelectAll();
            return [ selectionLabel(), document.body.childNodes.length ];
        });
        assert.deepEqual(got, [ [ '#', 0, '#', 0 ], 3 ]);
    });

    test('a range from selection data ends at the end of its last text, made before a non-text end',
         async () => {
             const got = await inBody(ctx.page, 'ab<span>cd</span><br>', () => {
                 const su = WYSIWYG.SelectionUtils;
                 su.SelectRangeFromSelectionData({
                     startNode : document.body.firstChild,
                     startIndex : 1,
                     selectTill : document.querySelector('span').firstChild
                 });
                 const toText = selectionLabel();
                 su.SelectRangeFromSelectionData({
                     startNode : document.body.firstChild,
                     startIndex : 0,
                     selectTill : document.querySelector('br')
                 });
                 return [ toText, selectionLabel(), document.querySelector('br').previousSibling.nodeType ];
             });
             assert.deepEqual(got, [ [ '#ab', 1, '#cd', 2 ], [ '#ab', 0, '#', 0 ], 3 ]);
         });

    test('the first BR before any text', async () => {
        const got = await inBody(ctx.page, '<span id="s"><br></span>x<br>', () => {
            const data = {textContent : '', anchorNode : null, anchorOffset : 0};
            const br = WYSIWYG.SelectionUtils.GetFirstBRData(document.body, data);
            return [ nodeLabel(br), nodeLabel(data.anchorNode), data.anchorOffset, data.textContent ];
        });
        assert.deepEqual(got, [ 'BR', 'SPAN#s', 0, '' ]);
    });

    test('inserting at a caret just after a placeholder removes the placeholder', async () => {
        const got = await inBody(ctx.page, `a<span id="s">${ZWSP}</span><br>`, () => {
            const z = document.getElementById('s').firstChild;
            document.getSelection().collapse(z, 1);
            const inserted = WYSIWYG.SelectionUtils.InsertHtml('<b>x</b>y');
            return [ inserted.map(nodeLabel), document.getElementById('s').innerHTML, selectionLabel() ];
        });
        assert.deepEqual(got, [ [ 'B', '#y' ], '<b>x</b>y', [ '#y', 1, '#y', 1 ] ]);
    });

    test('inserting HTML that ends in line breaks leaves the caret after the last other node', async () => {
        const got = await inBody(ctx.page, 'ab<br>', () => {
            document.getSelection().collapse(document.body.firstChild, 1);
            WYSIWYG.SelectionUtils.InsertHtml('<i>x</i><br><br>');
            return [ document.body.innerHTML, selectionLabel() ];
        });
        assert.deepEqual(got, [ 'a<i>x</i><br><br>b<br>', [ '#x', 1, '#x', 1 ] ]);
    });

    test('inserting over a range replaces it; without a range insertion is refused', async () => {
        const got = await inBody(ctx.page, 'abcd<br>', () => {
            const t = document.body.firstChild;
            document.getSelection().setBaseAndExtent(t, 1, t, 3);
            WYSIWYG.SelectionUtils.InsertHtml('X');
            const replaced = document.body.textContent;
            document.getSelection().removeAllRanges();
            let message = null;
            try {
                WYSIWYG.SelectionUtils.InsertHtml('Y');
            } catch (e) {
                message = e.message;
            }
            return [ replaced, message ];
        });
        assert.deepEqual(got, [ 'aXd', 'Cannot complete InsertHtml wihtout range' ]);
    });

    test('a document fragment from HTML', async () => {
        const got = await ctx.page.evaluate(() => {
            const f = WYSIWYG.SelectionUtils.CreateDocFragment('<b>x</b>y');
            return [ f.nodeType, f.childNodes.length, f.firstChild.nodeName ];
        });
        assert.deepEqual(got, [ 11, 2, 'B' ]);
    });
});

describe('scrolling and clicks', () => {
    const offsetCases =
        [ [ -5, 100, -5, true ], [ 50, 100, 0, false ], [ 110, 100, 12, true ], [ 100, 100, 0, false ] ];
    for (const [pos, max, offset, outside] of offsetCases) {
        test(`viewport offset of ${pos} in ${max}`, async () => {
            const got = await ctx.page.evaluate(([ p, m ]) => {
                const data = {};
                WYSIWYG.SelectionUtils.GetViewportOffset(p, m, data);
                return data;
            }, [ pos, max ]);
            assert.deepEqual(got, {offset, isOutsideOfViewport : outside});
        });
    }

    test('a caret below the visible area is scrolled up to two pixels above its bottom edge', async () => {
        const got = await inBody(ctx.page, 'x<br>'.repeat(200) + 'last<br>', () => {
            window.scrollTo(0, 0);
            const last = document.body.lastChild.previousSibling;
            document.getSelection().collapse(last, 2);
            const before = document.getSelection().getRangeAt(0).getBoundingClientRect().bottom;
            WYSIWYG.SelectionUtils.ScrollToCaretPosition();
            const after = document.getSelection().getRangeAt(0).getBoundingClientRect().bottom;
            const height = document.documentElement.clientHeight;
            window.scrollTo(0, 0);
            return {below : before > height, after, expected : height - 2};
        });
        assert.equal(got.below, true);
        // The scroll position is whole device pixels; the caret's edge need not be.
        assert.ok(Math.abs(got.after - got.expected) <= 1,
                  `caret bottom ${got.after}, expected ${got.expected}`);
    });

    test('a click that collapses a selected range reports the caret once more', async () => {
        const clicks = async () =>
            (await ctx.editor.events()).filter((e) => e.eventType === 'OnClick').length;
        const before = await clicks();
        await inBody(ctx.page, 'abcd<br>', async () => {
            const settled = () => new Promise(
                (resolve) => { document.addEventListener('selectionchange', resolve, {once : true}); });
            const t = document.body.firstChild;
            document.getSelection().setBaseAndExtent(t, 0, t, 3);
            await settled();
            WYSIWYG.SelectionUtils.NotifyRangeSelectionTypeOnMouseClick('Caret');
            document.getSelection().collapse(t, 1);
            await settled(); // not reported: the click was not on a range
            WYSIWYG.SelectionUtils.NotifyRangeSelectionTypeOnMouseClick('Range');
            document.getSelection().collapse(t, 2);
            await settled();
            document.getSelection().collapse(t, 3);
            await settled(); // the flag was reset by the previous change
        });
        assert.equal(await clicks(), before + 1);
        ctx.assertNoPageErrors();
    });
});
