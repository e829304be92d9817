// WYSIWYG.SelectionUtils: the page's one authority on the browser selection. It places the caret,
// extends and moves ranges, inserts HTML, answers where the caret is, scrolls it into view and selects
// everything. Before any edit it remaps the selection so that no end rests inside a non-editable
// element in a way that would split it: each such end moves to an edge of the element, inside it or
// just outside.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.SelectionUtils = WYSIWYG.SelectionUtils || {
    // "Range" after the page shell reported a click made on a selected range; '' otherwise.
    RangeSelectionTypeOnMouseClick : '',

    // --- helpers ----------------------------------------------------------------------------------

    IsTextNode : function(node) { return !!node && node.nodeType === Node.TEXT_NODE; },

    // Offsets outside a node make the browser throw; keep them in its range.
    ClampOffset : function(node, offset) {
        var max = node.nodeType === Node.TEXT_NODE ? node.length : node.childNodes.length;
        if (typeof offset !== 'number' || isNaN(offset) || offset < 0)
            return 0;
        return offset > max ? max : offset;
    },

    // A boundary text of an SVG-based non-editable element: a text node inside one holding U+200B.
    IsSvgBoundaryText : function(node) {
        var nm = WYSIWYG.NodeManagement;
        return WYSIWYG.SelectionUtils.IsTextNode(node) && nm.IsNonEditableText(node) &&
               nm.GetInvisibleTextCharacter(node) !== null;
    },

    // Makes a new empty text node just before (after false) or after (after true) the node.
    InsertEmptyTextNode : function(node, after) {
        var text = document.createTextNode('');
        node.parentNode.insertBefore(text, after ? node.nextSibling : node);
        return text;
    },

    // Replaces the selection by one range from (startNode, startOffset) to (endNode, endOffset).
    SelectRange : function(startNode, startOffset, endNode, endOffset) {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        var range = document.createRange();
        range.setStart(startNode, su.ClampOffset(startNode, startOffset));
        range.setEnd(endNode, su.ClampOffset(endNode, endOffset));
        selection.removeAllRanges();
        selection.addRange(range);
    },

    // Selects from start to end, keeping a range made right to left (a drag or Shift with ArrowLeft)
    // so: its focus stays the end that moves.
    SelectRangeAlong : function(start, end, isLeftToRight) {
        var su = WYSIWYG.SelectionUtils;
        if (isLeftToRight) {
            su.SelectRange(start.node, start.offset, end.node, end.offset);
            return;
        }
        document.getSelection().setBaseAndExtent(end.node, su.ClampOffset(end.node, end.offset), start.node,
                                                 su.ClampOffset(start.node, start.offset));
    },

    // --- placing the caret ------------------------------------------------------------------------

    SetCaretAtOffsetOnTextNode : function(textNode, offset) {
        if (!WYSIWYG.SelectionUtils.IsTextNode(textNode))
            return;
        var selection = document.getSelection();
        var at = WYSIWYG.SelectionUtils.ClampOffset(textNode, offset);
        if (selection.rangeCount === 0) {
            var range = document.createRange();
            range.setStart(textNode, at);
            range.collapse(true);
            selection.addRange(range);
        } else {
            selection.collapse(textNode, at);
        }
    },

    SetCaretAtLast : function(node) {
        var su = WYSIWYG.SelectionUtils;
        while (node && !su.IsTextNode(node))
            node = node.lastChild;
        if (node)
            su.SetCaretAtOffsetOnTextNode(node, node.length);
    },

    SetCaretAtStart : function(node) {
        var su = WYSIWYG.SelectionUtils;
        while (node && !su.IsTextNode(node))
            node = node.firstChild;
        if (node)
            su.SetCaretAtOffsetOnTextNode(node, 0);
    },

    SetCaretAfterNode : function(node, textContent) {
        if (!node || !node.parentNode)
            return;
        var text = document.createTextNode(textContent || '');
        node.parentNode.insertBefore(text, node.nextSibling);
        WYSIWYG.SelectionUtils.SetCaretAtOffsetOnTextNode(text, text.length);
    },

    SetCaretBeforeNode : function(node, textContent) {
        if (!node || !node.parentNode)
            return;
        var text = document.createTextNode(textContent || '');
        node.parentNode.insertBefore(text, node);
        WYSIWYG.SelectionUtils.SetCaretAtOffsetOnTextNode(text, text.length);
    },

    // A caret at (startNode, index) as the only range, scrolled into view. Text nodes only. Collapsing
    // the selection there is one selection update; removing the ranges and adding a new one is two,
    // each of which costs the browser a pass over the whole body's layout in a long text.
    SetCursor : function(startNode, index) {
        var su = WYSIWYG.SelectionUtils;
        if (!su.IsTextNode(startNode))
            return;
        document.getSelection().collapse(startNode, su.ClampOffset(startNode, index));
        su.ScrollToCaretPosition();
    },

    // --- extending and moving ---------------------------------------------------------------------

    // Extends a range over the node to its start (toEnd false) or its end. A range lying within the
    // node alone collapses to that edge instead; a placeholder extends to its parent's edge.
    ExtendSelectionToEdge : function(node, toEnd) {
        var su = WYSIWYG.SelectionUtils;
        if (!node)
            return;
        if (node.nodeType === Node.ELEMENT_NODE) {
            var child = toEnd ? node.lastChild : node.firstChild;
            if (child)
                su.ExtendSelectionToEdge(child, toEnd);
            return;
        }
        var selection = document.getSelection();
        if (!su.IsTextNode(node) || selection.type !== 'Range' || selection.rangeCount === 0)
            return;
        var edge = toEnd ? node.length : 0;
        var otherEdge = toEnd ? 0 : node.length;
        if (WYSIWYG.NodeManagement.IsSingleLengthInvisibleTextNode(node)) {
            var target = toEnd ? node.parentNode.lastChild : node.parentNode.firstChild;
            var targetLength = su.IsTextNode(target) ? target.length : target.childNodes.length;
            selection.extend(target, toEnd ? targetLength : 0);
        } else if (selection.anchorNode === node && selection.focusNode === node &&
                   selection.anchorOffset !== otherEdge) {
            selection.removeAllRanges();
            su.SetCaretAtOffsetOnTextNode(node, edge);
        } else if (selection.focusOffset !== edge) {
            selection.extend(node, edge);
        }
    },

    ExtendSelectionToStart : function(node) { WYSIWYG.SelectionUtils.ExtendSelectionToEdge(node, false); },

    ExtendSelectionToEnd : function(node) { WYSIWYG.SelectionUtils.ExtendSelectionToEdge(node, true); },

    ExtendRangeToEndsAlongSelDirection : function(node) {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        if (selection.type !== 'Range' || selection.rangeCount === 0)
            return;
        if (su.IsLeftToRightSelection())
            su.ExtendSelectionToEnd(node);
        else
            su.ExtendSelectionToStart(node);
    },

    MoveSelectionToStart : function(node) {
        if (document.getSelection().type === 'Range')
            WYSIWYG.SelectionUtils.ExtendSelectionToStart(node);
        else
            WYSIWYG.SelectionUtils.SetCaretAtStart(node);
    },

    MoveSelectionToEnd : function(node) {
        if (document.getSelection().type === 'Range')
            WYSIWYG.SelectionUtils.ExtendSelectionToEnd(node);
        else
            WYSIWYG.SelectionUtils.SetCaretAtLast(node);
    },

    // A range reaching into a non-editable element is extended over the whole element in its
    // direction; a caret inside one goes to the element's nearer edge.
    MoveSelectionToBoundary : function(node) {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        if (selection.type === 'Range')
            su.ExtendRangeToEndsAlongSelDirection(su.NonEditableAround(node) || node);
        else if (node && selection.focusNode === node)
            su.MoveCaretOutOfFocusNode();
    },

    // The text where a caret at the element's start (atEnd false) or end rests: its first or last
    // leaf when that is a text outside its drawing (an SVG-based element's placeholder); null when
    // the element starts or ends with something else.
    ElementEdgeText : function(element, atEnd) {
        var leaf = atEnd ? element.lastChild : element.firstChild;
        while (leaf && leaf.nodeType === Node.ELEMENT_NODE && leaf.nodeName !== 'svg')
            leaf = atEnd ? leaf.lastChild : leaf.firstChild;
        return WYSIWYG.SelectionUtils.IsTextNode(leaf) ? leaf : null;
    },

    // Whether the caret at (node, offset) inside the element is at its end or nearer its end than
    // its start. A caret a mouse press put there (no key since) stands on the side of the element's
    // middle the press was on: the browser may put the caret for a click beyond the end of a line
    // that ends with a drawing before the drawing. Otherwise a placeholder of an SVG-based element
    // is the element's edge on its side, and in the element's own text the characters before the
    // caret decide (from half of them on, the end). Inside the drawing, whose texts are laid out in
    // two dimensions (a fraction's numerator over its denominator), and between the element's
    // children, the caret's place on the screen decides: the drawing's texts are no place for a caret.
    IsCaretNearElementEnd : function(element, node, offset) {
        var su = WYSIWYG.SelectionUtils;
        var nm = WYSIWYG.NodeManagement;
        var start = su.ElementEdgeText(element, false);
        var end = su.ElementEdgeText(element, true);
        if (node === end && offset === end.length)
            return true;
        if (node === start && offset === 0)
            return false;
        var isRtl = getComputedStyle(element).direction === 'rtl';
        var box = element.getBoundingClientRect();
        var pointer = WYSIWYG.HtmlElements.NonEditableElement.pointerDown;
        // A press on the element's line, not one on another line before the caret moved by script.
        var height = box.bottom - box.top;
        if (pointer && pointer.y >= box.top - height && pointer.y <= box.bottom + height) {
            var pointerAtRight = pointer.x >= (box.left + box.right) / 2;
            return isRtl ? !pointerAtRight : pointerAtRight;
        }
        if (su.IsSvgBoundaryText(node) && node.parentNode === element &&
            element.firstChild !== element.lastChild)
            return node !== element.firstChild;
        if (su.IsTextNode(node) && !nm.IsSvg(node)) {
            var before = 0;
            var total = 0;
            var texts = WYSIWYG.HtmlElements.TextsOf(element);
            for (var i = 0; i < texts.length; i++) {
                if (nm.IsSvg(texts[i]))
                    continue;
                if (texts[i] === node)
                    before = total + offset;
                total += texts[i].length;
            }
            return before >= total / 2;
        }
        var caret = document.createRange();
        caret.setStart(node, su.ClampOffset(node, offset));
        var rects = caret.getClientRects();
        var rect = rects.length > 0 ? rects[0] : caret.getBoundingClientRect();
        if (rect && (rect.height > 0 || rect.width > 0 || rect.left !== 0)) {
            var atRight = rect.left >= (box.left + box.right) / 2;
            return isRtl ? !atRight : atRight;
        }
        // No place on the screen: the caret's place among the element's children.
        if (node === element)
            return offset >= element.childNodes.length / 2;
        return true;
    },

    // Moves a caret inside a non-editable element to the element's nearer edge: the start of its
    // first text or the end of its last (the element's own caret handling treats a caret there as
    // outside). Where the element has no text on that edge, the caret goes into a new empty text
    // beside it.
    MoveCaretOutOfFocusNode : function() {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        var focus = selection.focusNode;
        if (selection.type === 'Range' || !focus)
            return;
        var element = su.NonEditableAround(focus);
        if (!element)
            return;
        var atEnd = su.IsCaretNearElementEnd(element, focus, selection.focusOffset);
        var edge = su.ElementEdgeText(element, atEnd);
        if (!edge) {
            if (atEnd)
                su.SetCaretAfterNode(element, '');
            else
                su.SetCaretBeforeNode(element, '');
            return;
        }
        var at = atEnd ? edge.length : 0;
        if (focus !== edge || selection.focusOffset !== at)
            su.SetCaretAtOffsetOnTextNode(edge, at);
    },

    // Selects the whole node, unless it is already wholly selected and forceSelect is false.
    SelectNode : function(node, forceSelect) {
        if (!node)
            throw new Error('Node is null in WYSIWYG.SelectionUtils.SelectNode');
        var selection = document.getSelection();
        if (!forceSelect && selection.rangeCount > 0 &&
            WYSIWYG.SelectionUtils.RangeCovers(selection.getRangeAt(0), node))
            return;
        var parent = node.parentNode;
        if (!parent)
            return;
        var index = Array.prototype.indexOf.call(parent.childNodes, node);
        selection.setBaseAndExtent(parent, index, parent, index + 1);
    },

    // Whether the range holds all of the node's content: the node itself, or (as the page's own
    // remapping leaves a selected element) its content from its first text's start to its last's end.
    RangeCovers : function(range, node) {
        var su = WYSIWYG.SelectionUtils;
        var content = document.createRange();
        content.selectNodeContents(node);
        var first = node.nodeType === Node.ELEMENT_NODE ? su.ElementEdgeText(node, false) : null;
        var last = node.nodeType === Node.ELEMENT_NODE ? su.ElementEdgeText(node, true) : null;
        if (first)
            content.setStart(first, 0);
        if (last)
            content.setEnd(last, last.length);
        return range.compareBoundaryPoints(Range.START_TO_START, content) <= 0 &&
               range.compareBoundaryPoints(Range.END_TO_END, content) >= 0;
    },

    EnsureFullRangeSelection : function() {
        var su = WYSIWYG.SelectionUtils;
        if (!su.IsRangeSelected())
            return;
        var selection = document.getSelection();
        su.RemapRangeSelection(selection.anchorNode, selection.anchorOffset, selection.focusNode,
                               selection.focusOffset, su.IsLeftToRightSelection(), true);
    },

    // --- queries ----------------------------------------------------------------------------------

    // A real range: the browser may report "Range" for a collapsed selection.
    IsRangeSelected : function() {
        var selection = document.getSelection();
        return !!selection && selection.type === 'Range' &&
               !(selection.anchorNode === selection.focusNode &&
                 selection.anchorOffset === selection.focusOffset);
    },

    IsLeftToRightSelection : function() {
        if (!WYSIWYG.SelectionUtils.IsRangeSelected())
            return true;
        var selection = document.getSelection();
        if (selection.rangeCount === 0)
            return true;
        if (selection.anchorNode === selection.focusNode)
            return selection.anchorOffset < selection.focusOffset;
        return selection.focusNode === selection.getRangeAt(0).endContainer;
    },

    IsValidSelection : function() {
        var selection = document.getSelection();
        return !!selection && selection.type !== 'None' && !!selection.anchorNode && !!selection.focusNode;
    },

    // The node at the selection's anchor (a leaf where the anchor is the body or a container).
    QueryCurrentFocus : function() {
        var print = WYSIWYG.WYSIWYGConsole.Print;
        var selection = document.getSelection();
        if (!selection || selection.type === 'None' || !selection.anchorNode) {
            print('QueryCurrentFocus: no selection');
            return null;
        }
        var anchor = selection.anchorNode;
        print('QueryCurrentFocus: anchor ' + anchor.nodeName + ' offset ' + selection.anchorOffset);
        if (anchor.nodeType === Node.TEXT_NODE || anchor.nodeName === 'BR')
            return anchor;
        if ((anchor.nodeName === 'BODY' || WYSIWYG.NodeManagement.IsContainerNode(anchor)) &&
            anchor.hasChildNodes()) {
            var node = WYSIWYG.SelectionUtils.FindChildNodeAtOffset(anchor, selection.anchorOffset);
            print('QueryCurrentFocus: child at offset ' + (node ? node.nodeName : 'null'));
            return node;
        }
        return anchor;
    },

    // The leaf at an element-relative position: the node before the offset, the first leaf at 0.
    FindChildNodeAtOffset : function(node, offset) {
        var nm = WYSIWYG.NodeManagement;
        if (!node || !(node.nodeName === 'BODY' || nm.IsContainerNode(node)) || !node.hasChildNodes())
            return node;
        var children = node.childNodes;
        if (offset >= children.length)
            return nm.FindPreviousOrNextElement(node.lastChild, 'PREVIOUS');
        if (!(offset > 0))
            return nm.FindPreviousOrNextElement(node.firstChild, 'NEXT');
        return nm.FindPreviousOrNextElement(children[offset - 1], 'PREVIOUS');
    },

    // Makes the caret sit in a text node (or before a line break) and returns the focus node; null
    // when no caret position can be established.
    FindFocusTextNodeOnSelection : function() {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        if (!selection)
            return null;
        su.ValidateAndRemapSelection(false);
        var focus = selection.focusNode;
        if (!focus)
            return null;
        if (focus.nodeType === Node.TEXT_NODE)
            return focus;
        if (focus.nodeName === 'BODY' || WYSIWYG.NodeManagement.IsContainerNode(focus)) {
            var offset = selection.focusOffset;
            var child = offset < focus.childNodes.length ? focus.childNodes[offset] : null;
            if (child && child.nodeName === 'BR')
                return child;
            if (child || focus.nodeName !== 'BODY') {
                // The caret goes to the end of the text before it; where none ends there (a line
                // break or nothing lies before the caret, or what does ends with a line break), into a
                // new empty text at the caret. Removing the ranges without placing the caret again
                // would lose the caret, and with it what was to be inserted.
                var previous = child ? child.previousSibling : focus.lastChild;
                var placed = false;
                if (previous && previous.nodeName !== 'BR') {
                    selection.removeAllRanges();
                    su.SetCaretAtLast(previous);
                    placed = selection.rangeCount > 0 && !!selection.focusNode;
                }
                if (!placed) {
                    var text = document.createTextNode('');
                    focus.insertBefore(text, child);
                    su.SetCursor(text, 0);
                }
            }
            // The last text of what lies before the caret may be a symbol's or a fraction's own: the
            // caret then goes into a new text beside that element, so that nothing is inserted into it.
            if (selection.rangeCount > 0 && su.IsRemapAbleNode(selection.focusNode))
                su.ValidateAndRemapSelection(false);
        }
        return selection.focusNode;
    },

    // --- remapping --------------------------------------------------------------------------------

    // A text node inside a non-editable element.
    IsRemapAbleNode : function(node) {
        return WYSIWYG.SelectionUtils.IsTextNode(node) &&
               WYSIWYG.NodeManagement.IsNonEditableText(node.parentNode);
    },

    // A range whose ends lie inside non-editable elements (a double or triple click on one, which the
    // browser ends in the element's drawing) takes each such element whole: an end inside one moves
    // to the element's outer edge on the side that includes it. Answers whether it moved an end.
    MoveRangeEndsOutOfElements : function() {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        if (!selection || selection.type !== 'Range' || selection.rangeCount === 0)
            return false;
        var forward = su.IsLeftToRightSelection();
        var outside = function(node, offset, after) {
            var element = node ? su.NonEditableAround(node) : null;
            if (!element || !element.parentNode)
                return null;
            var index = Array.prototype.indexOf.call(element.parentNode.childNodes, element);
            return {node : element.parentNode, offset : after ? index + 1 : index};
        };
        var anchor = outside(selection.anchorNode, selection.anchorOffset, !forward);
        var focus = outside(selection.focusNode, selection.focusOffset, forward);
        if (!anchor && !focus)
            return false;
        anchor = anchor || {node : selection.anchorNode, offset : selection.anchorOffset};
        focus = focus || {node : selection.focusNode, offset : selection.focusOffset};
        selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
        return true;
    },

    // The element an end inside it must leave: the non-editable element around the text.
    NonEditableAround : function(
        node) { return WYSIWYG.NodeManagement.TraverseParent(node, 'NON-EDITABLE'); },

    ValidateAndRemapSelection : function(maintainOffset) {
        var su = WYSIWYG.SelectionUtils;
        if (!su.IsValidSelection())
            return false;
        var selection = document.getSelection();
        if (su.IsRangeSelected()) {
            return su.RemapRangeSelection(selection.anchorNode, selection.anchorOffset, selection.focusNode,
                                          selection.focusOffset, su.IsLeftToRightSelection(), maintainOffset);
        }
        if (selection.type === 'Caret') {
            return su.RemapCaretSelection(selection.anchorNode, selection.anchorOffset, selection.focusNode,
                                          selection.focusOffset);
        }
        return false;
    },

    // A caret at the very start or end of a non-editable element's text moves into a new empty text
    // node just outside the element; a caret strictly inside is left alone. A caret in the element's
    // drawing or between its children is no place in its text: it moves out on its nearer side.
    RemapCaretSelection : function(anchorNode, anchorOffset, focusNode, focusOffset) {
        var su = WYSIWYG.SelectionUtils;
        var element = anchorNode ? su.NonEditableAround(anchorNode) : null;
        if (element && (!su.IsTextNode(anchorNode) || WYSIWYG.NodeManagement.IsSvg(anchorNode))) {
            var after = su.IsCaretNearElementEnd(element, anchorNode, anchorOffset);
            document.getSelection().removeAllRanges();
            su.SetCaretAtOffsetOnTextNode(su.InsertEmptyTextNode(element, after), 0);
            return true;
        }
        if (!su.IsRemapAbleNode(anchorNode))
            return true;
        var made = null;
        if (anchorOffset === 0 && focusOffset === 0)
            made = su.InsertEmptyTextNode(element, false);
        else if (anchorOffset === anchorNode.length && focusOffset === anchorNode.length)
            made = su.InsertEmptyTextNode(element, true);
        if (made) {
            document.getSelection().removeAllRanges();
            su.SetCaretAtOffsetOnTextNode(made, 0);
        }
        return true;
    },

    RemapRangeSelection : function(anchorNode, anchorOffset, focusNode, focusOffset, isLeftToRight,
                                   maintainOffset) {
        var su = WYSIWYG.SelectionUtils;
        var start = {node : anchorNode, offset : anchorOffset};
        var end = {node : focusNode, offset : focusOffset};
        if (!isLeftToRight) {
            var swap = start;
            start = end;
            end = swap;
        }
        var before = su.DescribeEnds(start, end);
        var body = document.body;
        // Both ends in the body around an element become its texts' ends. For a drawn element (a
        // fraction selected whole) that is a change to make: the browser shows and extends a range
        // of the body's offsets around one as the text before it.
        var aroundElement = false;
        if (start.node === body && end.node === body && end.offset === start.offset + 1) {
            var child = body.childNodes[start.offset];
            var element = child ? su.NonEditableAround(child) : null;
            if (element) {
                var first = element.firstChild;
                var last = element.lastChild;
                if (!su.IsTextNode(first) || !su.IsTextNode(last))
                    return false;
                start = {node : first, offset : 0};
                end = {node : last, offset : last.length};
                aroundElement = su.IsSvgBoundaryText(first) || su.IsSvgBoundaryText(last);
            }
        }
        var innerChanged = su.RemapElementEndToText(start, true);
        innerChanged = su.RemapElementEndToText(end, false) || innerChanged;
        var startRemappable = su.IsRemapAbleNode(start.node);
        if (!startRemappable && !su.IsRemapAbleNode(end.node)) {
            if (innerChanged)
                su.SelectRangeAlong(start, end, isLeftToRight);
            return true;
        }
        // A text node made before the element for the start end would shift an element-relative end.
        if (startRemappable)
            su.RemapToTextNode(end, false);
        var startChanged = su.RemapNodeForRangeSelection(start, maintainOffset, true) || aroundElement;
        var endChanged = su.RemapNodeForRangeSelection(end, maintainOffset, false);
        if (startChanged || endChanged || innerChanged) {
            su.SelectRangeAlong(start, end, isLeftToRight);
            WYSIWYG.WYSIWYGConsole.Print('Remapped range ' + before + ' to ' + su.DescribeEnds(start, end));
        }
        return true;
    },

    // An end between the children of a non-editable element or of its drawing (an element of the
    // drawing, not a text) lies in the element as well: it goes to the element's first text (a start)
    // or the end of its last (an end), so that the range holds the element whole; an end at the
    // element's own edge goes to the text at that edge. Reports whether the end changed.
    RemapElementEndToText : function(nodeData, isStart) {
        var su = WYSIWYG.SelectionUtils;
        var node = nodeData.node;
        if (!node || node.nodeType !== Node.ELEMENT_NODE)
            return false;
        var element = su.NonEditableAround(node);
        if (!element)
            return false;
        var texts = WYSIWYG.HtmlElements.TextsOf(element);
        if (texts.length === 0)
            return false;
        var toFirst = isStart;
        if (node === element && nodeData.offset <= 0)
            toFirst = true;
        else if (node === element && nodeData.offset >= element.childNodes.length)
            toFirst = false;
        var edge = toFirst ? texts[0] : texts[texts.length - 1];
        nodeData.node = edge;
        nodeData.offset = toFirst ? 0 : edge.length;
        return true;
    },

    DescribeEnds : function(start, end) {
        var name = function(node) { return node ? node.nodeName : 'null'; };
        return '(' + name(start.node) + ', ' + start.offset + ')-(' + name(end.node) + ', ' + end.offset +
               ')';
    },

    // Moves one end out of (maintainOffset false) or to the inner edge of (true) a non-editable
    // element; reports whether the end changed.
    RemapNodeForRangeSelection : function(nodeData, maintainOffset, isAnchor) {
        var su = WYSIWYG.SelectionUtils;
        var node = nodeData.node;
        if (!su.IsRemapAbleNode(node))
            return false;
        var atStart;
        if (su.IsSvgBoundaryText(node))
            atStart = node === node.parentNode.firstChild;
        else
            atStart = isAnchor;
        if (maintainOffset && !su.IsSvgBoundaryText(node)) {
            // An end inside the element's drawing (or in one of several texts of it) reaches into
            // the element: the range takes the element whole, its end at the element's own far edge.
            // Kept in that inner text, a deletion would take part of the element and leave the rest.
            var texts = WYSIWYG.HtmlElements.TextsOf(su.NonEditableAround(node));
            var edge = isAnchor ? texts[0] : texts[texts.length - 1];
            var edgeOffset = isAnchor ? 0 : edge.length;
            if (nodeData.node === edge && nodeData.offset === edgeOffset)
                return false;
            nodeData.node = edge;
            nodeData.offset = edgeOffset;
            return true;
        }
        if (maintainOffset) {
            var wanted = atStart ? 0 : node.length;
            if (nodeData.offset === wanted)
                return false;
            nodeData.offset = wanted;
            return true;
        }
        nodeData.node = su.InsertEmptyTextNode(su.NonEditableAround(node), !atStart);
        nodeData.offset = 0;
        return true;
    },

    // Turns an element-relative end (in the body, a container or at a line break) into a text position.
    RemapToTextNode : function(nodeData, isAnchor) {
        var su = WYSIWYG.SelectionUtils;
        var node = nodeData.node;
        if (!node || !(node.nodeName === 'BODY' || node.nodeName === 'BR' ||
                       WYSIWYG.NodeManagement.IsContainerNode(node)))
            return false;
        var child = su.FindChildNodeAtOffset(node, nodeData.offset);
        if (su.IsTextNode(child)) {
            nodeData.node = child;
            nodeData.offset = nodeData.offset === 0 ? 0 : child.length;
        } else if (child && child.nodeName === 'BR') {
            // A child found for a place after the first is the node before it: the text goes after
            // that line break, which stays inside the range (a range ending on an empty line holds
            // the line break before it).
            var after = child !== node ? nodeData.offset > 0 : isAnchor;
            nodeData.node = su.InsertEmptyTextNode(child, after);
            nodeData.offset = 0;
        } else {
            return false;
        }
        WYSIWYG.WYSIWYGConsole.Print('RemapToTextNode: ' + node.nodeName + ' to text');
        return true;
    },

    // Keeps a triple-clicked line's terminal line break out of the range: a range ending just after a
    // BR ends in a new empty text node before it instead.
    RemoveEndBRFromRangeSelection : function() {
        var su = WYSIWYG.SelectionUtils;
        if (!su.IsRangeSelected())
            return false;
        var selection = document.getSelection();
        var leftToRight = su.IsLeftToRightSelection();
        var start = leftToRight ? {node : selection.anchorNode, offset : selection.anchorOffset}
                                : {node : selection.focusNode, offset : selection.focusOffset};
        var end = leftToRight ? {node : selection.focusNode, offset : selection.focusOffset}
                              : {node : selection.anchorNode, offset : selection.anchorOffset};
        var endNode = su.IsTextNode(end.node) ? end.node : su.FindChildNodeAtOffset(end.node, end.offset);
        if (!endNode || endNode.nodeName !== 'BR')
            return false;
        var text = su.InsertEmptyTextNode(endNode, false);
        su.SelectRange(start.node, start.offset, text, 0);
        return true;
    },

    // --- building selections and content ----------------------------------------------------------

    // Selects from (startNode, startIndex) to the end of selectTill (a text node; an empty one is made
    // before any other node).
    SelectRangeFromSelectionData : function(rangeSelectionData) {
        var su = WYSIWYG.SelectionUtils;
        if (!rangeSelectionData || !rangeSelectionData.startNode || !rangeSelectionData.selectTill)
            return;
        document.getSelection().removeAllRanges();
        var till = rangeSelectionData.selectTill;
        if (!su.IsTextNode(till)) {
            if (!till.parentNode)
                return;
            till = su.InsertEmptyTextNode(till, false);
        }
        su.SelectRange(rangeSelectionData.startNode, rangeSelectionData.startIndex || 0, till, till.length);
    },

    SelectAll : function() {
        var su = WYSIWYG.SelectionUtils;
        var nm = WYSIWYG.NodeManagement;
        var body = document.body;
        if (!body.hasChildNodes())
            return;
        document.getSelection().removeAllRanges();
        var data = {textContent : '', anchorNode : null, anchorOffset : 0};
        var firstBR = su.GetFirstBRData(body, data);
        var rangeData = {startNode : null, startIndex : 0, selectTill : null};
        if (firstBR && data.textContent.length === 0) {
            // An empty first line is part of the content.
            rangeData.startNode = data.anchorNode;
            rangeData.startIndex = data.anchorOffset;
        } else {
            var firstText = nm.FindTextNode(body, true, true, true);
            if (!firstText) {
                firstText = document.createTextNode('');
                body.insertBefore(firstText, body.firstChild);
            }
            rangeData.startNode = firstText;
        }
        // The range ends at the end of the last text, or before the body's final line break when
        // empty lines follow that text (or there is no text): select all takes every line, so that
        // typing over it leaves no empty line behind.
        var lastText = nm.FindTextNode(body, false, true, true);
        var finalBR = body.lastChild && body.lastChild.nodeName === 'BR' ? body.lastChild : null;
        var emptyLinesAfter = function(text) {
            return Array.prototype.some.call(body.getElementsByTagName('BR'), function(br) {
                return br !== finalBR &&
                       !!(text.compareDocumentPosition(br) & Node.DOCUMENT_POSITION_FOLLOWING);
            });
        };
        if (finalBR && (!lastText || emptyLinesAfter(lastText))) {
            rangeData.selectTill = su.KeepRangeEndOnEmptyLastLine(finalBR) || finalBR;
        } else {
            if (!lastText) {
                lastText = document.createTextNode('');
                body.appendChild(lastText);
            }
            rangeData.selectTill = lastText;
        }
        WYSIWYG.WYSIWYGConsole.Print('SelectAll from ' + rangeData.startNode.nodeName + ' ' +
                                     rangeData.startIndex + ' to ' + rangeData.selectTill.nodeName);
        su.SelectRangeFromSelectionData(rangeData);
        WYSIWYG.PageState.Report(wysiwygContract.Messages.KeyNavigation);
    },

    // An empty last line (the body's final line break after another) gets the placeholder Enter gives
    // such a line, which then holds a range's end on it, where the engine lacks "caret-on-empty-line"
    // (in an empty text there it takes the end for one on the line above, and Shift with Home or End
    // drops the range). Answers the placeholder, or null when none was needed.
    KeepRangeEndOnEmptyLastLine : function(finalBR) {
        if (!WYSIWYG.Engine.Lacks('caret-on-empty-line'))
            return null;
        var before = finalBR.previousSibling;
        while (before && before.nodeType === Node.TEXT_NODE && before.length === 0)
            before = before.previousSibling;
        if (!before || before.nodeName !== 'BR')
            return null;
        var placeholder = document.createTextNode(WYSIWYG.NodeManagement.INVISIBLE_CHAR);
        finalBR.parentNode.insertBefore(placeholder, finalBR);
        return placeholder;
    },

    // The first BR of the body or a container, searching containers depth first; data receives the
    // text met before it and the BR's parent and index.
    GetFirstBRData : function(node, data) {
        if (!node || !(node.nodeName === 'BODY' || WYSIWYG.NodeManagement.IsContainerNode(node)))
            return null;
        var children = node.childNodes;
        for (var i = 0; i < children.length; i++) {
            var child = children[i];
            if (child.nodeName === 'BR') {
                data.anchorNode = node;
                data.anchorOffset = i;
                return child;
            }
            if (child.nodeType === Node.TEXT_NODE) {
                data.textContent += child.data;
                continue;
            }
            var found = WYSIWYG.SelectionUtils.GetFirstBRData(child, data);
            if (found)
                return found;
        }
        return null;
    },

    // Replaces the selection by the HTML and returns the inserted top-level nodes; the caret ends
    // after the last inserted node that is not a line break.
    InsertHtml : function(html) {
        var su = WYSIWYG.SelectionUtils;
        var nm = WYSIWYG.NodeManagement;
        var tfu = WYSIWYG.TextFormattingUtils;
        var rangeSelected = su.IsRangeSelected();
        var selection = document.getSelection();
        if (!selection || selection.rangeCount === 0)
            throw new Error('Cannot complete InsertHtml wihtout range');
        var holder = document.createElement('span');
        holder.innerHTML = html;
        var range = selection.getRangeAt(0);
        range.cloneRange().extractContents();
        range = selection.getRangeAt(0);
        range.insertNode(holder);
        // Inserted format elements may make outer elements of the same formats redundant.
        if (tfu.IsValidNodeToOptimize(holder))
            tfu.OptimizeAllFormat(document.body, null);
        var first = holder.firstChild;
        var last = holder.lastChild;
        var inserted = Array.prototype.slice.call(holder.childNodes);
        nm.MoveChildsToImmediateParent(holder, null);
        tfu.UpdateFontFormat(true);
        if (!rangeSelected && first) {
            // The placeholder that held the caret has been superseded.
            var previous = first.previousSibling;
            if (su.IsTextNode(previous) &&
                (previous.length === 0 || nm.IsSingleLengthInvisibleTextNode(previous)) &&
                !nm.IsNonEditableText(previous))
                previous.parentNode.removeChild(previous);
        }
        var caretNode = last;
        while (caretNode && caretNode.nodeName === 'BR')
            caretNode = caretNode.previousSibling;
        if (caretNode) {
            su.SetCaretAtLast(caretNode);
            su.ScrollToCaretPosition();
        }
        document.body.focus();
        return inserted;
    },

    CreateDocFragment : function(html) {
        var template = document.createElement('template');
        template.innerHTML = html;
        return template.content.cloneNode(true);
    },

    // --- scrolling --------------------------------------------------------------------------------

    // How far a position lies outside [0, viewportMaxSize]; two extra pixels past the far edge keep
    // the caret visible next to a scroll bar.
    GetViewportOffset : function(relativeViewPortPos, viewportMaxSize, viewportOffsetData) {
        viewportOffsetData.offset = 0;
        viewportOffsetData.isOutsideOfViewport = false;
        if (relativeViewPortPos < 0) {
            viewportOffsetData.offset = relativeViewPortPos;
            viewportOffsetData.isOutsideOfViewport = true;
        } else if (relativeViewPortPos > viewportMaxSize) {
            viewportOffsetData.offset = relativeViewPortPos - viewportMaxSize + 2;
            viewportOffsetData.isOutsideOfViewport = true;
        }
    },

    // A drawing taller than the caret (a fraction) on the caret's line is shown whole below it too:
    // scrolled to the caret alone, the last line's fraction would stay cut off.
    ScrollToCaretPosition : function() {
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        if (selection.type !== 'Caret' || selection.rangeCount === 0)
            return;
        var rect = selection.getRangeAt(0).getBoundingClientRect();
        var bottom = rect.bottom;
        var node = selection.focusNode;
        if (node && node.nodeType === Node.ELEMENT_NODE && node.childNodes.length > 0)
            node = node.childNodes[Math.min(selection.focusOffset, node.childNodes.length - 1)];
        if (node && rect.height > 0)
            bottom = Math.max(bottom, su.LineExtent(node, rect, false).bottom);
        var horizontal = {};
        var vertical = {};
        su.GetViewportOffset(rect.right, document.documentElement.clientWidth, horizontal);
        su.GetViewportOffset(bottom, document.documentElement.clientHeight, vertical);
        if (horizontal.isOutsideOfViewport || vertical.isOutsideOfViewport)
            window.scrollBy(horizontal.offset, vertical.offset);
    },

    // Where the line through box (a rectangle on the screen at node) begins and ends, as {top,
    // bottom}: the union of box and the drawings' boxes, with texts each text's line height around
    // its glyphs, among the texts and drawings of node's logical line (up to the line breaks around
    // it) that share box's height on the screen (a wrapped line has several).
    LineExtent : function(node, box, withTexts) {
        var top = box.top, bottom = box.bottom;
        var add = function(itemTop, itemBottom) {
            top = Math.min(top, itemTop);
            bottom = Math.max(bottom, itemBottom);
        };
        var onLine = function(
            rect) { return rect.height > 0 && rect.bottom > box.top + 0.5 && rect.top < box.bottom - 0.5; };
        var range = document.createRange();
        var visit = function(item) {
            if (item.nodeType === Node.TEXT_NODE && withTexts) {
                var parent = item.parentNode;
                var lineHeight = parent ? parseFloat(getComputedStyle(parent).lineHeight) : NaN;
                range.selectNodeContents(item);
                var rects = range.getClientRects();
                for (var r = 0; r < rects.length; r++) {
                    if (!onLine(rects[r]))
                        continue;
                    var middle = (rects[r].top + rects[r].bottom) / 2;
                    var half =
                        isNaN(lineHeight) ? rects[r].height / 2 : Math.max(lineHeight, rects[r].height) / 2;
                    add(middle - half, middle + half);
                }
            } else if (item.nodeName.toLowerCase() === 'svg' && item !== node) {
                var rect = item.getBoundingClientRect();
                if (onLine(rect))
                    add(rect.top, rect.bottom);
            }
        };
        var walk = function(forward) {
            var walker =
                document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
                    acceptNode : function(n) {
                        // A drawing's own parts are not the line's.
                        return n.parentNode && n.parentNode.closest && n.parentNode.closest('svg')
                                   ? NodeFilter.FILTER_REJECT
                                   : NodeFilter.FILTER_ACCEPT;
                    }
                });
            walker.currentNode = node;
            for (var n = forward ? walker.nextNode() : walker.previousNode(); n;
                 n = forward ? walker.nextNode() : walker.previousNode()) {
                if (n.nodeName === 'BR' ||
                    (n.nodeType === Node.ELEMENT_NODE && getComputedStyle(n).display === 'block'))
                    break;
                visit(n);
            }
        };
        if (document.body && document.body.contains(node)) {
            visit(node);
            walk(false);
            walk(true);
        }
        range.detach();
        return {top : top, bottom : bottom};
    },

    // --- start-up and clicks ----------------------------------------------------------------------

    Init : function() {
        document.addEventListener('selectionchange', WYSIWYG.SelectionUtils.OnSelectionChange);
    },

    // A click on a selected range collapses it only after the click was reported; report the caret
    // again so that the host learns its formats.
    OnSelectionChange : function() {
        var su = WYSIWYG.SelectionUtils;
        if (su.RangeSelectionTypeOnMouseClick !== 'Range')
            return;
        su.RangeSelectionTypeOnMouseClick = '';
        var selection = document.getSelection();
        if (selection.type === 'Caret' && su.IsTextNode(selection.focusNode)) {
            WYSIWYG.WYSIWYGConsole.Print('Range collapsed by a click: reporting the caret');
            WYSIWYG.PageState.Report(wysiwygContract.Messages.Click);
        }
    },

    NotifyRangeSelectionTypeOnMouseClick : function(notification) {
        if (notification === 'Range')
            WYSIWYG.SelectionUtils.RangeSelectionTypeOnMouseClick = 'Range';
    }
};
