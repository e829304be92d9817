// WYSIWYG.NodeManagement: the content model of the editable body. Predicates on node kinds, the rules
// for the invisible placeholder character U+200B, clean-up of empty nodes, leaf searches, element
// creation from a format specification, and the fragment operations that formatting and copying are
// built on.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.NodeManagement = WYSIWYG.NodeManagement || {
    INVISIBLE_CHAR : '\u200B',

    // --- predicates and look-ups ------------------------------------------------------------------

    // The node itself or its nearest ancestor named parentNodeName, below the body; null otherwise.
    TraverseParent : function(node, parentNodeName) {
        while (node && node.nodeName !== 'BODY') {
            if (node.nodeName === parentNodeName)
                return node;
            node = node.parentNode;
        }
        return null;
    },

    // True for an svg element and for everything inside one.
    IsSvg : function(node) { return WYSIWYG.NodeManagement.TraverseParent(node, 'svg') !== null; },

    // True for a non-editable element and for everything inside one.
    IsNonEditableText : function(
        node) { return WYSIWYG.NodeManagement.TraverseParent(node, 'NON-EDITABLE') !== null; },

    // The ancestor-or-self that is a direct child of the body (the body for the body, null for a node
    // outside the body).
    GetRootParent : function(node) {
        if (!node)
            return null;
        if (node.nodeName === 'BODY')
            return node;
        while (node && node.parentNode) {
            if (node.parentNode.nodeName === 'BODY')
                return node;
            node = node.parentNode;
        }
        return null;
    },

    IsContainerNode : function(
        node) { return !!node && (node.nodeName === 'SPAN' || node.nodeName === 'NON-EDITABLE'); },

    // The outermost container of a chain in which each container holds nothing but the next one.
    GetTopMostParentWithSimilarHTML : function(node) {
        var nm = WYSIWYG.NodeManagement;
        if (!nm.IsContainerNode(node))
            return null;
        var current = node;
        while (nm.IsContainerNode(current.parentNode) && current.parentNode.innerHTML === current.outerHTML)
            current = current.parentNode;
        return current;
    },

    // The nearest container ancestor with the node's class, looking only through container ancestors.
    GetParentNodeWithSimilarClass : function(node) {
        var nm = WYSIWYG.NodeManagement;
        if (!nm.IsContainerNode(node))
            return null;
        var className = node.getAttribute('class');
        if (!className)
            return null;
        var parent = node.parentNode;
        while (nm.IsContainerNode(parent)) {
            if ((parent.getAttribute('class') || '') === className)
                return parent;
            parent = parent.parentNode;
        }
        return null;
    },

    // --- leaf searches ----------------------------------------------------------------------------

    // The deepest last ("PREVIOUS") or first (any other direction) leaf of the node. The body, line
    // breaks and text nodes are leaves.
    FindPreviousOrNextElement : function(node, direction) {
        var last = direction === 'PREVIOUS';
        while (node && node.nodeName !== 'BODY' && node.nodeName !== 'BR' &&
               node.nodeType !== Node.TEXT_NODE && node.hasChildNodes())
            node = last ? node.lastChild : node.firstChild;
        return node;
    },

    // The leaf just before ("PREVIOUS") or after ("NEXT") the node in document order. The body element
    // as result means: no neighbour inside the body.
    FindAdjacentElement : function(node, direction) {
        if (!node || node.nodeName === 'BODY')
            return node;
        var previous = direction === 'PREVIOUS';
        var current = node;
        while (current && current.nodeName !== 'BODY') {
            var sibling = previous ? current.previousSibling : current.nextSibling;
            if (sibling)
                return WYSIWYG.NodeManagement.FindPreviousOrNextElement(sibling, direction);
            current = current.parentNode;
        }
        return current;
    },

    // The deepest element reached through last children that are elements.
    GetExtremeLastChildNode : function(node) {
        if (!node || node.nodeType === Node.TEXT_NODE)
            return null;
        while (node.lastChild && node.lastChild.nodeType === Node.ELEMENT_NODE)
            node = node.lastChild;
        return node;
    },

    // A line-end text node starts or ends with a line feed (the main script's IsEndLineTextNode).
    IsEndLineText : function(textNode) {
        var text = textNode.data;
        return text.length > 0 && (text.charCodeAt(0) === 10 || text.charCodeAt(text.length - 1) === 10);
    },

    // The first (findFirst) or last text node of the subtree, the node included, optionally skipping
    // empty ones and line-end ones; null when none qualifies.
    FindTextNode : function(node, findFirst, skipEmptyTextNode, skipEndLineTextNode) {
        if (!node)
            return null;
        if (node.nodeType === Node.TEXT_NODE) {
            if (skipEmptyTextNode && node.length === 0)
                return null;
            if (skipEndLineTextNode && WYSIWYG.NodeManagement.IsEndLineText(node))
                return null;
            return node;
        }
        var children = node.childNodes;
        for (var i = 0; i < children.length; i++) {
            var child = children[findFirst ? i : children.length - 1 - i];
            var found =
                WYSIWYG.NodeManagement.FindTextNode(child, findFirst, skipEmptyTextNode, skipEndLineTextNode);
            if (found)
                return found;
        }
        return null;
    },

    // Descends through the body and containers by first (last) children; returns where that stops.
    GetFirstOrLastChild : function(node, findFirstChild) {
        var nm = WYSIWYG.NodeManagement;
        while (node && (node.nodeName === 'BODY' || nm.IsContainerNode(node))) {
            var next = findFirstChild ? node.firstChild : node.lastChild;
            if (!next)
                break;
            node = next;
        }
        return node;
    },

    // --- invisible character ----------------------------------------------------------------------

    GetInvisibleTextCharacterFromString : function(strContent) {
        if (typeof strContent !== 'string')
            return null;
        var index = strContent.indexOf(WYSIWYG.NodeManagement.INVISIBLE_CHAR);
        return index < 0 ? null : index;
    },

    GetInvisibleTextCharacter : function(node) {
        if (!node || node.nodeType !== Node.TEXT_NODE)
            return null;
        return WYSIWYG.NodeManagement.GetInvisibleTextCharacterFromString(node.data);
    },

    // Gives an empty text node the placeholder so that it, and the spans around it, can hold the caret.
    AddInvisibleCharacter : function(textNode) {
        if (textNode && textNode.nodeType === Node.TEXT_NODE && textNode.length === 0)
            textNode.data = WYSIWYG.NodeManagement.INVISIBLE_CHAR;
    },

    IsSingleLengthInvisibleTextNode : function(textNode) {
        return !!textNode && textNode.nodeType === Node.TEXT_NODE && textNode.length === 1 &&
               textNode.data === WYSIWYG.NodeManagement.INVISIBLE_CHAR;
    },

    // Removes every placeholder from a text node outside non-editable elements.
    ReplaceInvisibleCharOfTextNode : function(node) {
        if (!node || node.nodeType !== Node.TEXT_NODE || WYSIWYG.NodeManagement.IsNonEditableText(node))
            return;
        var cleaned = WYSIWYG.Translator.ReplaceInvisibleCharFromString(node.data);
        if (cleaned.length !== node.length)
            node.data = cleaned;
    },

    // Removes the placeholders from a text node and returns where the offset lands among the visible
    // characters, so that the caret keeps its place.
    ReplaceInvisibleCharOfTextNodeAndAdjustOffset : function(node, offset) {
        var nm = WYSIWYG.NodeManagement;
        if (!node || node.nodeType !== Node.TEXT_NODE || nm.IsNonEditableText(node) ||
            nm.GetInvisibleTextCharacter(node) === null || offset === null || offset === undefined ||
            offset < 0)
            return offset;
        var before = WYSIWYG.Translator.ReplaceInvisibleCharFromString(node.data.substring(0, offset));
        var after = WYSIWYG.Translator.ReplaceInvisibleCharFromString(node.data.substring(offset));
        node.data = before + after;
        return before.length;
    },

    // --- spaces ------------------------------------------------------------------------------------

    // The text with every space the browser would collapse away written as a no-break space: spaces
    // at the start or the end of the text (a line's edge, or a neighbour's space that would swallow
    // them) and every space of a run. A single space between two other characters stays, so that
    // the line can still wrap there. The translator writes no-break spaces back as spaces.
    KeepSpacesOfString : function(text) {
        if (typeof text !== 'string' || text.indexOf(' ') < 0)
            return text;
        // An edge of the text counts as a blank neighbour, as do the other white-space characters.
        var blank = function(i) { return i < 0 || i >= text.length || /[ \u00A0\t\n\r]/.test(text[i]); };
        var out = '';
        for (var i = 0; i < text.length; i++)
            out += text[i] === ' ' && (blank(i - 1) || blank(i + 1)) ? '\u00A0' : text[i];
        return out;
    },

    // Keeps the spaces of an editable text node (see KeepSpacesOfString). The text's length does not
    // change, so a caret in it keeps its offset; it is put back because writing the data moves it.
    KeepSpacesOfTextNode : function(textNode) {
        var nm = WYSIWYG.NodeManagement;
        if (!textNode || textNode.nodeType !== Node.TEXT_NODE || nm.IsNonEditableText(textNode) ||
            nm.IsSvg(textNode))
            return false;
        var kept = nm.KeepSpacesOfString(textNode.data);
        if (kept === textNode.data)
            return false;
        // Writing the data moves a selection's ends in the text to its start; the length stays, so
        // they go back to their offsets.
        var selection = document.getSelection();
        var held = selection && selection.rangeCount > 0 &&
                   (selection.anchorNode === textNode || selection.focusNode === textNode);
        var anchor = held ? {node : selection.anchorNode, offset : selection.anchorOffset} : null;
        var focus = held ? {node : selection.focusNode, offset : selection.focusOffset} : null;
        textNode.data = kept;
        if (held)
            selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
        return true;
    },

    // Keeps the spaces of every editable text node below the node.
    KeepSpacesBelow : function(node) {
        if (!node)
            return;
        var walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
        var texts = [];
        for (var text = walker.nextNode(); text; text = walker.nextNode())
            texts.push(text);
        texts.forEach(function(t) { WYSIWYG.NodeManagement.KeepSpacesOfTextNode(t); });
    },

    // --- clean-up and unwrapping ------------------------------------------------------------------

    // Removes the empty nodes that editing left below the node; returns how many nodes were deleted.
    CleanUpNode : function(node) {
        var nm = WYSIWYG.NodeManagement;
        if (!node || node.nodeType === Node.TEXT_NODE || node.nodeName === 'BR')
            return 0;
        var candidates = [];
        for (var i = 0; i < node.childNodes.length; i++)
            nm.CollectEmptyNode(node.childNodes[i], candidates);
        var deletion = {num : 0};
        for (var j = candidates.length - 1; j >= 0; j--)
            nm.DeleteRecursively(candidates[j], deletion);
        return deletion.num;
    },

    // Collects the empty nodes of a subtree that clean-up may delete.
    CollectEmptyNode : function(node, nodeList) {
        var nm = WYSIWYG.NodeManagement;
        if (!node || node.nodeName === 'BODY' || node.nodeName === 'BR')
            return;
        if (node.nodeType === Node.TEXT_NODE) {
            var selection = document.getSelection();
            var parent = node.parentNode;
            if (node.length === 0) {
                // Empty text elsewhere goes with its container once that is empty.
                if (parent && parent.nodeName === 'BODY' && !nm.IsTouchedBySelection(node, selection))
                    nodeList.push(node);
            } else if (nm.IsSingleLengthInvisibleTextNode(node)) {
                if (!selection || selection.focusNode === node)
                    return;
                if (!nm.IsContainerNode(parent)) {
                    nodeList.push(node);
                } else if (parent.innerHTML.length === 1 && nm.IsEmptyFormatChain(parent)) {
                    // A format span that holds nothing but the placeholder.
                    nodeList.push(node);
                }
            }
            return;
        }
        if (node.nodeType !== Node.ELEMENT_NODE)
            return;
        if (node.innerHTML === '') {
            if (node.id === 'SkipDelete' || nm.IsSvg(node))
                return;
            nodeList.push(node);
            return;
        }
        for (var i = 0; i < node.childNodes.length; i++)
            nm.CollectEmptyNode(node.childNodes[i], nodeList);
    },

    // Whether the container holding nothing but the placeholder is a format left empty: it, or a
    // container around it that holds nothing else, is a format span (a strike-through holds its text
    // in a span of its own). The new line's piece of a format Enter continued is none: it holds the
    // line break.
    IsEmptyFormatChain : function(container) {
        var nm = WYSIWYG.NodeManagement;
        var top = nm.GetTopMostParentWithSimilarHTML(container);
        if (!top || WYSIWYG.Translator.ContinuedFrom(top) || WYSIWYG.Translator.ContinuedFrom(container))
            return false;
        for (var node = container;; node = node.parentNode) {
            if (WYSIWYG.TextFormattingUtils.QueryFormatDataFromNode(node) !== null)
                return true;
            if (node === top)
                return false;
        }
    },

    // Whether the selection touches the node. A caret inside an empty text node counts although the
    // browser's containment test does not always see it there.
    IsTouchedBySelection : function(node, selection) {
        if (!selection)
            return false;
        return selection.anchorNode === node || selection.focusNode === node ||
               selection.containsNode(node, true);
    },

    // Deletes the node, then each ancestor left empty by it, up to (not including) the body. An element
    // marked "SkipDelete" is kept even when it becomes empty, as clean-up keeps it when it finds it
    // empty.
    DeleteRecursively : function(node, nodeDeletionInfo) {
        while (node && node.nodeName !== 'BODY' && node.nodeName !== 'BR' && node.id !== 'SkipDelete') {
            var parent = node.parentNode;
            if (!parent)
                return;
            parent.removeChild(node);
            if (nodeDeletionInfo)
                nodeDeletionInfo.num++;
            if (parent.nodeType !== Node.ELEMENT_NODE || parent.innerHTML !== '')
                return;
            node = parent;
        }
    },

    // Unwraps every descendant carrying the class, inner ones first; returns how many were unwrapped.
    RemoveClassFromNode : function(node, className) {
        if (!className || !node || node.nodeType === Node.TEXT_NODE ||
            typeof node.querySelectorAll !== 'function')
            return 0;
        var selector = '.' + (typeof CSS !== 'undefined' && CSS.escape ? CSS.escape(className) : className);
        var count = 0;
        for (;;) {
            var matches = node.querySelectorAll(selector);
            if (matches.length === 0)
                break;
            var match = matches[matches.length - 1];
            while (match.firstChild)
                match.parentNode.insertBefore(match.firstChild, match);
            match.parentNode.removeChild(match);
            count++;
        }
        return count;
    },

    // Replaces a container by its children.
    MoveChildsToImmediateParent : function(node, nodeDeletionInfo) {
        if (!WYSIWYG.NodeManagement.IsContainerNode(node) || !node.parentNode)
            return;
        var parent = node.parentNode;
        while (node.firstChild)
            parent.insertBefore(node.firstChild, node);
        parent.removeChild(node);
        if (nodeDeletionInfo)
            nodeDeletionInfo.num++;
        WYSIWYG.WYSIWYGConsole.Print('Deleted ' + node.getAttribute('class') + ' data-text ' +
                                     node.getAttribute('data-text'));
    },

    // --- creation ---------------------------------------------------------------------------------

    // Parses a format specification; null when the text is not a JSON object.
    ParseSpecification : function(jsonString) {
        if (typeof jsonString !== 'string')
            return null;
        try {
            var parsed = JSON.parse(jsonString);
            return parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : null;
        } catch (e) {
            return null;
        }
    },

    // Makes the element a format specification describes: every key becomes an attribute, except
    // DisplayValue, which is the element's inner HTML. A specification that does not parse gives a bare
    // span; a tag or attribute name the document refuses is left out.
    CreateElemementFromJson : function(elementSpecification) {
        var spec = WYSIWYG.NodeManagement.ParseSpecification(elementSpecification);
        var tag = spec && spec.tag ? String(spec.tag) : 'span';
        var element;
        try {
            element = spec && spec.is ? document.createElement(tag, {is : String(spec.is)})
                                      : document.createElement(tag);
        } catch (e) {
            element = document.createElement('span');
        }
        if (!spec)
            return element;
        Object.keys(spec).forEach(function(key) {
            var value = spec[key] === null || spec[key] === undefined ? '' : String(spec[key]);
            if (key === 'DisplayValue') {
                element.innerHTML = value;
                return;
            }
            try {
                element.setAttribute(key, value);
            } catch (e) {
                WYSIWYG.WYSIWYGConsole.Print('Attribute name refused: ' + key);
            }
        });
        return element;
    },

    GetClassNameFromJsonString : function(jsonString) {
        var spec = WYSIWYG.NodeManagement.ParseSpecification(jsonString);
        return spec && typeof spec.class === 'string' ? spec.class : '';
    },

    // --- fragments and insertion at the start of the body -----------------------------------------

    // Cuts everything from the start of the body up to the anchor out of the document and returns it.
    // Ancestors of the anchor are split: the fragment gets the parts before the anchor.
    ExtractBodyFragmentTillAnchor : function(anchorNode, anchorOffset) {
        if (anchorNode && anchorNode.nodeType === Node.TEXT_NODE) {
            // The extraction would lose ordinary spaces at the cut.
            var kept = anchorNode.data.replace(/ /g, '\u00A0');
            if (kept !== anchorNode.data)
                anchorNode.data = kept;
        }
        // The end is set before the start node goes in: an anchor given as an offset among the body's
        // children would otherwise point one child too early, and the range follows the insertion.
        var range = document.createRange();
        range.setStart(anchorNode, anchorOffset);
        range.setEnd(anchorNode, anchorOffset);
        var start = document.createTextNode('');
        document.body.insertBefore(start, document.body.firstChild);
        var selection = document.getSelection();
        if (selection.rangeCount > 0)
            selection.getRangeAt(0).collapse(true);
        selection.removeAllRanges();
        range.setStart(start, 0);
        selection.addRange(range);
        return range.extractContents();
    },

    // Puts an element or fragment (or only its children) at the front of the body and records the
    // text positions around what was inserted in the range selection data, when given.
    InsertObjectsToBodyBeforeFirstChild : function(elementOrFragmentToInsert, addChildNodesOnly,
                                                   rangeSelectionData) {
        var body = document.body;
        var item = elementOrFragmentToInsert;
        if (!item)
            return;
        var startNode, endNode;
        // A fragment disappears into the body when inserted, so its children are the ends either way.
        if (addChildNodesOnly || item.nodeType === Node.DOCUMENT_FRAGMENT_NODE) {
            startNode = item.firstChild;
            endNode = item.lastChild;
            while (item.lastChild)
                body.insertBefore(item.lastChild, body.firstChild);
        } else {
            body.insertBefore(item, body.firstChild);
            startNode = endNode = item;
        }
        WYSIWYG.NodeManagement.FindRangeSelNode(rangeSelectionData, startNode, endNode);
    },

    FindRangeSelNode : function(rangeSelectionData, startNode, endNode) {
        if (!rangeSelectionData || !startNode || !endNode)
            return;
        rangeSelectionData.startNode = WYSIWYG.NodeManagement.FindCaretSelStartNode(startNode);
        rangeSelectionData.selectTill = WYSIWYG.NodeManagement.FindCaretSelEndNode(endNode);
    },

    // A text node where a range can start at the node's first leaf: the leaf itself, or an empty text
    // node made just before it.
    FindCaretSelStartNode : function(
        startNode) { return WYSIWYG.NodeManagement.FindCaretSelTextNode(startNode, true); },

    // The mirror of FindCaretSelStartNode at the last leaf; a made text node goes just after it.
    FindCaretSelEndNode : function(
        endNode) { return WYSIWYG.NodeManagement.FindCaretSelTextNode(endNode, false); },

    FindCaretSelTextNode : function(node, atStart) {
        if (!node)
            return null;
        if (node.nodeType === Node.TEXT_NODE)
            return node;
        var leaf = WYSIWYG.NodeManagement.GetFirstOrLastChild(node, atStart);
        if (leaf.nodeType === Node.TEXT_NODE)
            return leaf;
        if (!leaf.parentNode)
            return null;
        var text = document.createTextNode('');
        leaf.parentNode.insertBefore(text, atStart ? leaf : leaf.nextSibling);
        return text;
    },

    // Appends the subtree's text to nodeData.unformattedTextContent: text as it is, "<BR>" for a line
    // break, and the markup of the element holding the text inside non-editable elements.
    ExtractUnformattedTextContent : function(node, nodeData) {
        var nm = WYSIWYG.NodeManagement;
        if (!node)
            return;
        if (node.nodeType === Node.TEXT_NODE) {
            if (node.length === 0)
                return;
            if (nm.IsNonEditableText(node) && node.parentNode)
                nodeData.unformattedTextContent += node.parentNode.outerHTML;
            else
                nodeData.unformattedTextContent += node.data;
            return;
        }
        if (node.nodeName === 'BR') {
            nodeData.unformattedTextContent += '<BR>';
            return;
        }
        for (var i = 0; i < node.childNodes.length; i++)
            nm.ExtractUnformattedTextContent(node.childNodes[i], nodeData);
    },

    // Copies (no requested format) or cuts (a format being removed) the selected range and describes
    // it as content plus the chain of elements that re-creates the formats in force at the anchor,
    // leaving out the formats the content already carries and the one being removed. False without a
    // selected range.
    CreateNodeFromExtractedFragment : function(anchorNode, anchorOffset, requestedFormatSpecification,
                                               parentFormatSpecification, fragmentedNodeData) {
        var nm = WYSIWYG.NodeManagement;
        var tfu = WYSIWYG.TextFormattingUtils;
        var selection = document.getSelection();
        if (!selection || selection.rangeCount === 0)
            return false;
        var range = selection.getRangeAt(0);
        var extracting = !!requestedFormatSpecification;
        var wrapper = document.createElement('span');
        wrapper.appendChild(extracting ? range.extractContents() : range.cloneContents());
        nm.CleanUpNode(wrapper);
        if (extracting) {
            while (wrapper.lastChild && wrapper.lastChild.nodeName === 'BR') {
                wrapper.removeChild(wrapper.lastChild);
                fragmentedNodeData.numNewLine++;
            }
            nm.RemoveClassFromNode(wrapper, nm.GetClassNameFromJsonString(requestedFormatSpecification));
        }
        var carried = [];
        var firstText = nm.FindTextNode(wrapper, true, true, false);
        if (firstText)
            tfu.GetNodeFormat(firstText, wrapper, carried);
        var unformatted = {unformattedTextContent : ''};
        nm.ExtractUnformattedTextContent(wrapper, unformatted);
        var content;
        if (unformatted.unformattedTextContent === wrapper.innerHTML) {
            carried = [];
            content = unformatted.unformattedTextContent;
        } else {
            content = wrapper.innerHTML;
        }
        if (extracting)
            carried.push(requestedFormatSpecification);
        fragmentedNodeData.node = tfu.CreateFormattedInheritedElement(parentFormatSpecification, carried);
        fragmentedNodeData.content = content;
        return true;
    }
};
