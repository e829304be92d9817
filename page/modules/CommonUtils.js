// WYSIWYG.CommonUtils: tests of a pointer position against an element's edges, an element's font
// scale and the reading of an inline style text. Coordinates are client (viewport) coordinates in CSS
// pixels.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.CommonUtils = WYSIWYG.CommonUtils || {
    // Record: a DOM position. `node` is null and `offset` -1 when there is none.
    NodeOffset : function(node, offset) {
        this.node = node;
        this.offset = offset;
    },

    // The caret position the browser gives for a point.
    GetNodeAndOffsetAtLocation : function(x, y) {
        // Current Chromium has the standard caretPositionFromPoint; Chromium 102 (Qt WebEngine 6.4)
        // has only caretRangeFromPoint.
        if (typeof document.caretPositionFromPoint === 'function') {
            var position = document.caretPositionFromPoint(x, y);
            if (position && position.offsetNode)
                return new WYSIWYG.CommonUtils.NodeOffset(position.offsetNode, position.offset);
        } else if (typeof document.caretRangeFromPoint === 'function') {
            var range = document.caretRangeFromPoint(x, y);
            if (range)
                return new WYSIWYG.CommonUtils.NodeOffset(range.startContainer, range.startOffset);
        }
        return new WYSIWYG.CommonUtils.NodeOffset(null, -1);
    },

    // True when the caret at the point sits in a text node that is a direct child of the element, at
    // its start (atEnd false) or at its end (atEnd true).
    IsCaretPointAtElementEdge : function(element, x, y, atEnd) {
        if (!element || !element.hasChildNodes())
            return false;
        var position = WYSIWYG.CommonUtils.GetNodeAndOffsetAtLocation(x, y);
        var node = position.node;
        if (!node || node.nodeType !== Node.TEXT_NODE || node.parentNode !== element)
            return false;
        return atEnd ? position.offset === node.length : position.offset === 0;
    },

    IsCaretPointAtElementStart : function(
        element, x, y) { return WYSIWYG.CommonUtils.IsCaretPointAtElementEdge(element, x, y, false); },

    IsCaretPointAtElementEnd : function(
        element, x, y) { return WYSIWYG.CommonUtils.IsCaretPointAtElementEdge(element, x, y, true); },

    // An element whose content is text only: it holds no svg drawing.
    IsTextContentElement : function(element) {
        if (!element || typeof element.querySelector !== 'function')
            return false;
        return element.querySelector('svg') === null;
    },

    // Geometric test: the point lies within a small margin of the element's left or right edge. The
    // margin is a fifth of the font size (2 px when that is unknown), but never more than 15 % of the
    // element's width, so that narrow symbols keep a middle.
    IsPointAtElementBoundary : function(element, x, y) {
        if (!element || typeof element.getBoundingClientRect !== 'function')
            return false;
        var rect = element.getBoundingClientRect();
        var margin = 2;
        var fontSize = parseFloat(window.getComputedStyle(element).fontSize);
        if (!isNaN(fontSize))
            margin = 0.2 * fontSize;
        if (0.15 * rect.width < margin)
            margin = 0.15 * rect.width;
        return rect.right - x < margin || x - rect.left < margin;
    },

    // A text element's boundary is where the caret falls at its first or last character; an element
    // drawn as SVG has no caret positions inside, so its edges are found geometrically.
    IsCaretPointAtElementBoundary : function(element, x, y) {
        if (WYSIWYG.CommonUtils.IsTextContentElement(element)) {
            return WYSIWYG.CommonUtils.IsCaretPointAtElementStart(element, x, y) ||
                   WYSIWYG.CommonUtils.IsCaretPointAtElementEnd(element, x, y);
        }
        return WYSIWYG.CommonUtils.IsPointAtElementBoundary(element, x, y);
    },

    // The value of the declaration named propertyName in styleStr ("a: 1; --b: x"), with surrounding
    // white space removed; "" for a null text or when no declaration has that name. The name must
    // match a whole declaration name ("color" does not match "--colorId"), and the value is everything
    // after the first colon, so values holding colons (url(file:///...)) come back whole.
    GetPropertyValueFromStyleString : function(styleStr, propertyName) {
        if (styleStr === null || styleStr === undefined)
            return '';
        var declarations = String(styleStr).split(';');
        for (var i = 0; i < declarations.length; ++i) {
            var colon = declarations[i].indexOf(':');
            if (colon < 0)
                continue;
            if (declarations[i].substring(0, colon).trim() === propertyName)
                return declarations[i].substring(colon + 1).trim();
        }
        return '';
    },

    // The relative font size in force at the element (1.0 when nothing scales it).
    GetScaleAtElement : function(element) {
        var format = WYSIWYG.TextFormattingUtils.GetNodeFormat(element, null, []);
        return format && typeof format.fontSizeScale === 'number' ? format.fontSizeScale : 1.0;
    }
};
