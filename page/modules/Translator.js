// WYSIWYG.Translator: turns the page's content back into MBD text, the host's lines of annotation
// markup. The translation is structural: text typed by the user is escaped, the markup that the host
// put into data-text and data-closure is written as it stands, and each line break ends a line.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.Translator = WYSIWYG.Translator || {
    // The MBD text lines of the subtree at startNode. With terminateAtfocusNode, the translation
    // stops in focusNode after its first endIndex characters; callers translating everything pass
    // null, 0 and false.
    GetMBDText : function(startNode, focusNode, endIndex, terminateAtfocusNode) {
        var textVal = {data : '', lone : false};
        var mbdTextLines = [];
        WYSIWYG.Translator.ExtractTQTextFromElement(null, startNode, focusNode, endIndex,
                                                    terminateAtfocusNode, textVal, mbdTextLines);
        if (textVal.data !== '')
            WYSIWYG.Translator.AppendText(textVal, mbdTextLines);
        return mbdTextLines;
    },

    // Translates one node into the running line and the line list. Returns true when the translation
    // reached the focus node it was asked to stop at.
    ExtractTQTextFromElement : function(parent, elem, focusNode, endIndex, terminateAtfocusNode, textVal,
                                        mbdTextLines) {
        var tr = WYSIWYG.Translator;
        if (!elem)
            return false;
        if (elem.nodeType === Node.TEXT_NODE) {
            tr.ExtractTextContent(elem, terminateAtfocusNode ? focusNode : null, endIndex, textVal);
            return !!terminateAtfocusNode && elem === focusNode;
        }
        if (elem.nodeType !== Node.ELEMENT_NODE)
            return false;
        if (elem.nodeName === 'BR') {
            tr.AppendText(textVal, mbdTextLines);
            return false;
        }
        var text = tr.TranslateNodeAttributeToMBDCompatibleString(elem, 'data-text');
        // A non-editable element is exactly its data-text.
        if (WYSIWYG.NodeManagement.IsNonEditableText(elem)) {
            if (text)
                tr.AddPiece(textVal, text, tr.LONE_SURROGATE.test(text));
            return false;
        }
        // A format is part of the text only once it holds text: a format applied at the caret is
        // pending until then, and its codes are not written (its line breaks are). The piece Enter
        // leaves on the new line of a format is that format's, and closes it there.
        var continued = text ? tr.ContinuedFrom(elem) : null;
        var holdsText = !text || continued !== null || tr.HoldsText(elem);
        if (text && holdsText && !continued)
            tr.AddPiece(textVal, text, tr.LONE_SURROGATE.test(text));
        for (var child = elem.firstChild; child; child = child.nextSibling) {
            if (tr.ExtractTQTextFromElement(elem, child, focusNode, endIndex, terminateAtfocusNode, textVal,
                                            mbdTextLines))
                return true;
        }
        var closure = tr.ExtractAttributeValue(elem, 'data-closure');
        if (closure && holdsText && !tr.ContinuesInto(elem))
            tr.AddPiece(textVal, closure, tr.LONE_SURROGATE.test(closure));
        return false;
    },

    // A format element split at line breaks (an underline or overline is drawn as one element per
    // line) is one format: the piece before a break writes no closing code and the piece after it,
    // marked data-continued, no opening code, so that the text reads as the host wrote it.
    // ContinuesInto answers the piece that continues the element, or null.
    ContinuesInto : function(elem) {
        var tr = WYSIWYG.Translator;
        if (!elem || elem.nodeType !== Node.ELEMENT_NODE || !elem.getAttribute('data-text'))
            return null;
        var next = elem.nextSibling;
        while (next && (next.nodeName === 'BR' || (next.nodeType === Node.TEXT_NODE && next.length === 0)))
            next = next.nextSibling;
        var candidate = null;
        if (next) {
            candidate = next;
        } else if (elem.parentNode && elem.parentNode.nodeName !== 'BODY') {
            var parentContinuation = tr.ContinuesInto(elem.parentNode);
            candidate = parentContinuation ? parentContinuation.firstElementChild : null;
        }
        if (!candidate || candidate.nodeType !== Node.ELEMENT_NODE ||
            !candidate.hasAttribute('data-continued') ||
            candidate.getAttribute('data-text') !== elem.getAttribute('data-text'))
            return null;
        // Only a piece that holds text continues: one that holds none is a format of its own, left out
        // of the text. What it continues into holds text too, or only the caret's placeholder (the
        // piece Enter at the format's end leaves on the new line): the format then holds the line
        // break, as every format does that Enter continues, and the text reads the same before and
        // after something is typed there.
        if (!tr.HoldsText(elem) || !(tr.HoldsText(candidate) || tr.HoldsOnlyPlaceholder(candidate)))
            return null;
        // Only line breaks may lie between the two pieces.
        return elem.nextSibling === null || tr.OnlyBreaksBetween(elem, candidate) ? candidate : null;
    },

    // Whether the subtree holds text: a character other than the placeholder, or a non-editable
    // element (a symbol, fraction or reference). Line breaks are no text.
    HoldsText : function(node) {
        for (var child = node.firstChild; child; child = child.nextSibling) {
            if (child.nodeType === Node.TEXT_NODE) {
                for (var i = 0; i < child.length; i++) {
                    if (child.data.charCodeAt(i) !== 0x200B)
                        return true;
                }
            } else if (child.nodeType === Node.ELEMENT_NODE) {
                if (child.nodeName === 'NON-EDITABLE' ||
                    (child.nodeName !== 'BR' && WYSIWYG.Translator.HoldsText(child)))
                    return true;
            }
        }
        return false;
    },

    // Whether the element holds nothing but the caret's placeholder (no line break, no element).
    HoldsOnlyPlaceholder : function(elem) {
        var text = elem.textContent;
        return /^\u200B*$/.test(text) && !elem.querySelector('br, non-editable');
    },

    // Whether the subtree holds a format element that holds no text, which the translation leaves
    // out.
    HoldsEmptyFormat : function(node) {
        var tr = WYSIWYG.Translator;
        if (!node || !node.querySelectorAll)
            return false;
        return Array.prototype.some.call(
            node.querySelectorAll('[data-text]'),
            function(
                elem) { return !WYSIWYG.NodeManagement.IsNonEditableText(elem) && !tr.HoldsText(elem); });
    },

    OnlyBreaksBetween : function(first, second) {
        for (var node = first.nextSibling; node && node !== second; node = node.nextSibling) {
            if (!(node.nodeName === 'BR' || (node.nodeType === Node.TEXT_NODE && node.length === 0)))
                return false;
        }
        return true;
    },

    // The element that the piece continues, or null.
    ContinuedFrom : function(elem) {
        var tr = WYSIWYG.Translator;
        if (!elem || elem.nodeType !== Node.ELEMENT_NODE || !elem.hasAttribute('data-continued'))
            return null;
        var previous = elem.previousSibling;
        while (previous && (previous.nodeName === 'BR' ||
                            (previous.nodeType === Node.TEXT_NODE && previous.length === 0)))
            previous = previous.previousSibling;
        var candidate = null;
        if (previous) {
            candidate = previous;
        } else if (elem.parentNode && elem.parentNode.nodeName !== 'BODY') {
            var parentOrigin = tr.ContinuedFrom(elem.parentNode);
            candidate = parentOrigin ? parentOrigin.lastElementChild : null;
        }
        return candidate && tr.ContinuesInto(candidate) === elem ? candidate : null;
    },

    // Appends a text node's contribution (up to endIndex characters when it is focusNode) to the
    // running line, no-break spaces written as spaces.
    ExtractTextContent : function(elem, focusNode, endIndex, textVal) {
        var tr = WYSIWYG.Translator;
        if (!elem || elem.nodeType !== Node.TEXT_NODE)
            return;
        var text = elem.data;
        if (focusNode && elem === focusNode) {
            var head = tr.TranslateText(text.substring(0, endIndex));
            tr.AddPiece(textVal, head, tr.LONE_SURROGATE.test(head));
            return;
        }
        // The whole body is translated on every key, and a key changes one text: the others' last
        // translations still hold while their data is the same.
        var cached = tr.s_translatedTexts.get(elem);
        if (!cached || cached.data !== text) {
            var translated = tr.TranslateText(text);
            cached = {data : text, translated : translated, lone : tr.LONE_SURROGATE.test(translated)};
            tr.s_translatedTexts.set(elem, cached);
        }
        tr.AddPiece(textVal, cached.translated, cached.lone);
    },

    // Text nodes' last translations, by node (see ExtractTextContent).
    s_translatedTexts : new WeakMap(),

    // A text's contribution: placeholders dropped, markup characters escaped, no-break spaces written
    // as spaces.
    TranslateText : function(text) {
        var tr = WYSIWYG.Translator;
        return tr.ReplaceAll(tr.UpdateBlockFontCharacter(tr.ReplaceInvisibleCharFromString(text)), '\u00A0',
                             ' ');
    },

    // A lone half of a surrogate pair, the ends of the text counting as no partner: a piece that
    // starts with a low half or ends with a high half matches too.
    LONE_SURROGATE : /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/,

    // Appends a piece to the running line; lone tells whether LONE_SURROGATE matches the piece. A
    // line can hold a lone half only where one of its pieces does, or where one piece ends with a
    // high half or the next starts with a low half, and LONE_SURROGATE matches such a piece too.
    AddPiece : function(textVal, piece, lone) {
        textVal.data += piece;
        if (lone)
            textVal.lone = true;
    },

    // Ends the running line, empty or not. A lone half of a surrogate pair has no UTF-8 form, and a
    // report holding one could not be read by the host at all: it is written as U+FFFD, so that the
    // rest of the text still arrives. The line is searched only when one of its pieces matched (a
    // text node's translation is searched once, when its data changes, not on every key); the
    // replacement by code points, which only a line holding a lone half needs, comes after.
    AppendText : function(textVal, mbdTextLines) {
        var line = textVal.data;
        var search = textVal.lone !== false;
        mbdTextLines.push(search && WYSIWYG.Translator.LONE_SURROGATE.test(line)
                              ? line.replace(/\p{Cs}/gu, '\uFFFD')
                              : line);
        textVal.data = '';
        if (search)
            textVal.lone = false;
    },

    // A text node's MBD text before no-break spaces become spaces; '' for other nodes.
    GetMBDTextFromTextNode : function(textNode) {
        var tr = WYSIWYG.Translator;
        if (!textNode || textNode.nodeType !== Node.TEXT_NODE)
            return '';
        return tr.UpdateBlockFontCharacter(tr.ReplaceInvisibleCharFromString(textNode.data));
    },

    // "$", "<" and ">" are the host's markup characters; typed ones are written with a "$" in front.
    // A scan by code units: a text is translated on every key, and a global regular expression with
    // a replacement pattern costs several times as much.
    UpdateBlockFontCharacter : function(nodeText) {
        if (typeof nodeText !== 'string')
            return nodeText;
        var out = null;
        var last = 0;
        for (var i = 0; i < nodeText.length; i++) {
            var c = nodeText.charCodeAt(i);
            if (c === 36 || c === 60 || c === 62) {
                out = (out === null ? '' : out) + nodeText.slice(last, i) + '$';
                last = i;
            }
        }
        return out === null ? nodeText : out + nodeText.slice(last);
    },

    ReplaceInvisibleCharFromString : function(textStr) {
        if (typeof textStr !== 'string')
            return textStr;
        return WYSIWYG.Translator.ReplaceAll(textStr, '\u200B', '');
    },

    // Every occurrence of searchvalue replaced by newValue (plain text, no patterns).
    ReplaceAll : function(stringToProcess, searchvalue, newValue) {
        if (typeof stringToProcess !== 'string' || typeof searchvalue !== 'string' || searchvalue === '' ||
            stringToProcess.indexOf(searchvalue) < 0)
            return stringToProcess;
        return stringToProcess.split(searchvalue).join(newValue);
    },

    // The attribute's value when the node is an element and the value is present and non-empty.
    ExtractAttributeValue : function(elem, attributeName) {
        if (!elem || elem.nodeType !== Node.ELEMENT_NODE)
            return null;
        var value = elem.getAttribute(attributeName);
        return value ? value : null;
    },

    // The attribute's value with the host's "&apos;" and "&quot;" written as the characters.
    TranslateNodeAttributeToMBDCompatibleString : function(node, attrname) {
        var tr = WYSIWYG.Translator;
        var value = tr.ExtractAttributeValue(node, attrname);
        if (value === null)
            return null;
        return tr.ReplaceAll(tr.ReplaceAll(value, '&apos;', "'"), '&quot;', '"');
    }
};
