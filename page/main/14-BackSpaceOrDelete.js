// Backspace and Delete done by the page: the caret is first brought into the text the key acts on, then
// the invisible leftovers and the first visible thing in the key's direction are removed. What the page
// does not handle (a character inside a text) is left to the browser.

// The node the removal starts from when the caret sits between the children of the body or of a
// container: the leaf after the caret for "NEXT", the leaf before it for "PREVIOUS".
function GetLeafAtElementCaret(element, offset, direction) {
    var nm = WYSIWYG.NodeManagement;
    var children = element.childNodes;
    if (children.length === 0)
        return element;
    if (offset >= children.length)
        return direction === "NEXT" ? nm.FindAdjacentElement(element, "NEXT")
                                    : nm.FindPreviousOrNextElement(element.lastChild, "PREVIOUS");
    if (direction === "NEXT")
        return nm.FindPreviousOrNextElement(children[offset], "NEXT");
    return nm.FindAdjacentElement(children[offset], "PREVIOUS");
}

// The range {start, end} of the character beside the offset in the text that a key removes: the one
// before it for "PREVIOUS", the one after it for "NEXT"; null when there is none. A character is what
// the user sees as one (a grapheme cluster: a surrogate pair, a letter with its combining marks, a
// flag, a joined emoji sequence), so that no key leaves half of one behind.
function GetCharacterBesideOffset(text, offset, direction) {
    var segments = new Intl.Segmenter(undefined, {granularity : "grapheme"}).segment(text);
    if (direction === "PREVIOUS") {
        if (offset <= 0)
            return null;
        return {start : segments.containing(offset - 1).index, end : offset};
    }
    if (offset >= text.length)
        return null;
    var after = segments.containing(offset);
    return {start : offset, end : after.index + after.segment.length};
}

// Removes the character beside the offset in an editable text node, keeps the spaces left beside
// the gap and puts the caret there. Returns whether there was a character to remove.
function DeleteCharacterOfTextNode(node, offset, direction) {
    var character = GetCharacterBesideOffset(node.data, offset, direction);
    if (character === null)
        return false;
    node.deleteData(character.start, character.end - character.start);
    WYSIWYG.NodeManagement.KeepSpacesOfTextNode(node);
    WYSIWYG.SelectionUtils.SetCursor(node, character.start);
    return true;
}

// An editable text that holds placeholders beside visible characters loses its placeholders: the
// visible text keeps the node (and the spans around it) alive, and the key must act on the
// character beside the caret, never on a placeholder. When such a character lies in the key's
// direction the page removes it whole (the text may become empty, the node stays for the caret) and
// answers true; otherwise the caret is left at the same place among the visible characters.
function DeleteBesidePlaceholder(node, offset, direction) {
    var nm = WYSIWYG.NodeManagement;
    if (!node || node.nodeType !== Node.TEXT_NODE || nm.IsNonEditableText(node) ||
        nm.GetInvisibleTextCharacter(node) === null ||
        WYSIWYG.Translator.ReplaceInvisibleCharFromString(node.data).length === 0)
        return false;
    var caret = nm.ReplaceInvisibleCharOfTextNodeAndAdjustOffset(node, offset);
    if (DeleteCharacterOfTextNode(node, caret, direction))
        return true;
    WYSIWYG.SelectionUtils.SetCursor(node, caret);
    return false;
}

// A text inside a span that a key emptied at the caret keeps its format pending: it holds the
// placeholder, with the caret after it, so that the next typed character is formatted as the deleted
// one was. The browser, left to remove the last character of a format, removes the emptied span and
// remembers its format for the next typed character, and its own insertion of that character then
// loses text (Qt WebEngine 6.4 replaces the line with what lies before the caret).
function KeepPendingFormat(node) {
    var nm = WYSIWYG.NodeManagement;
    if (!node || node.nodeType !== Node.TEXT_NODE || node.length !== 0 ||
        !nm.IsContainerNode(node.parentNode) || nm.IsNonEditableText(node))
        return false;
    node.data = nm.INVISIBLE_CHAR;
    WYSIWYG.SelectionUtils.SetCursor(node, node.length);
    return true;
}

// Removes the character beside the caret when it is the last one of an editable text inside a span,
// which the browser must not do (see KeepPendingFormat). When the caret was in the text, the format
// stays pending there; when the key reached into the neighbouring text (returnTo is where the caret
// was), that text is left empty for the clean-up and the caret goes back. Returns whether it did so.
function DeleteLastCharacterOfFormattedText(node, offset, direction, returnTo) {
    var nm = WYSIWYG.NodeManagement;
    if (!node || node.nodeType !== Node.TEXT_NODE || nm.IsNonEditableText(node) ||
        !nm.IsContainerNode(node.parentNode) || nm.GetInvisibleTextCharacter(node) !== null)
        return false;
    var character = GetCharacterBesideOffset(node.data, offset, direction);
    if (character === null || character.end - character.start !== node.length)
        return false;
    node.data = "";
    if (returnTo && returnTo.node.isConnected && returnTo.node !== node &&
        !nm.IsNonEditableText(returnTo.node))
        WYSIWYG.SelectionUtils.SetCursor(returnTo.node, returnTo.offset);
    else
        KeepPendingFormat(node);
    return true;
}

// The chain of containers that holds nothing but the caret's placeholder: a format applied at the
// caret that holds no text yet (or the placeholder of a line inside a format). Its outermost
// container, or null when the caret is not in such a placeholder.
function GetPendingFormatAtCaret(node) {
    var nm = WYSIWYG.NodeManagement;
    if (!nm.IsSingleLengthInvisibleTextNode(node) || nm.IsNonEditableText(node))
        return null;
    var parent = node.parentNode;
    if (!nm.IsContainerNode(parent) || parent.innerHTML !== nm.INVISIBLE_CHAR)
        return null;
    return nm.GetTopMostParentWithSimilarHTML(parent);
}

// Backspace or Delete with the caret in a pending format: the key removes what lies beyond the format
// in its direction (the first character, element or line break, with the invisible leftovers on the
// way), and the format stays pending at the caret, so that it still carries the text typed next.
// Nothing beyond (the start or the end of the text): the key does nothing.
function DeleteBesidePendingFormat(placeholder, pending, direction) {
    var nm = WYSIWYG.NodeManagement;
    var start = nm.FindAdjacentElement(pending, direction);
    if (start && start.nodeType === Node.TEXT_NODE && start.length > 0 && !nm.IsNonEditableText(start) &&
        nm.GetInvisibleTextCharacter(start) === null && !IsEndLineTextNode(start)) {
        DeleteCharacterOfTextNode(start, direction === "NEXT" ? 0 : start.length, direction);
    } else if (start && start.nodeName === "BR") {
        // The line break beside the format joins the lines; the body's final one stays.
        if (!(direction === "NEXT" && start === document.body.lastChild))
            start.parentNode.removeChild(start);
    } else if (start && start.nodeName !== "BODY") {
        var nodes = [];
        CollectNodesToDeleteForBackSpaceOrDelete(start, direction, nodes);
        nodes.forEach(function(node) {
            if (node.parentNode && !node.contains(placeholder))
                node.parentNode.removeChild(node);
        });
    }
    if (placeholder.isConnected)
        WYSIWYG.SelectionUtils.SetCursor(placeholder, placeholder.length);
    return true;
}

function IsBodyOrContainer(node) {
    return !!node && (node.nodeName === "BODY" || WYSIWYG.NodeManagement.IsContainerNode(node));
}

// Returns true when the page handled the key, false when it is left to the browser.
function ProcessBackSpaceOrDelete(keyCode) {
    var nm = WYSIWYG.NodeManagement;
    var su = WYSIWYG.SelectionUtils;
    var print = WYSIWYG.WYSIWYGConsole.Print;
    if (keyCode !== 8 && keyCode !== 46)
        return false;
    var direction = keyCode === 8 ? "PREVIOUS" : "NEXT";
    WYSIWYG.PageState.ForceNextReport();
    var selection = document.getSelection();
    if (!selection || !selection.focusNode) {
        print("ProcessBackSpaceOrDelete focusNode is null");
        return false;
    }
    var body = document.body;
    if (!body.hasChildNodes()) {
        CreateAutoFocusElementOnEmptyBody();
        print("ProcessBackSpaceOrDelete does not find any child node to remove");
        return true;
    }
    var isText = function(node) { return !!node && node.nodeType === Node.TEXT_NODE; };
    var focus = selection.focusNode;
    var offset = selection.focusOffset;

    // The browser may put the caret between the children of the body or of a container.
    if (IsBodyOrContainer(focus)) {
        if (offset < focus.childNodes.length) {
            var child = focus.childNodes[offset];
            var target = direction === "PREVIOUS" ? nm.FindAdjacentElement(child, "PREVIOUS") : child;
            if (isText(target))
                su.SetCursor(target, direction === "PREVIOUS" ? target.length : 0);
        } else if (focus.nodeName !== "BODY") {
            var last = nm.FindTextNode(focus, false, false, false);
            if (last)
                su.SetCursor(last, last.length);
        }
        focus = selection.focusNode;
        offset = selection.focusOffset;
    }

    var deletedBesidePlaceholder = function() {
        if (!DeleteBesidePlaceholder(focus, offset, direction)) {
            focus = selection.focusNode;
            offset = selection.focusOffset;
            return false;
        }
        print("ProcessBackSpaceOrDelete deleted a character beside a placeholder");
        return true;
    };
    if (deletedBesidePlaceholder())
        return true;

    var pending = GetPendingFormatAtCaret(focus);
    if (pending) {
        print("ProcessBackSpaceOrDelete kept the pending format at the caret");
        return DeleteBesidePendingFormat(focus, pending, direction);
    }

    // Brings the caret into the text the key acts on.
    var start = null;
    var moved = false;
    var caretBefore = {node : focus, offset : offset};
    if (isText(focus) && focus.length > 0) {
        var p = focus.parentNode;
        var g = p ? p.parentNode : null;
        var next = nm.FindAdjacentElement(focus, direction);
        var moveTo = function(leaf) {
            su.SetCursor(leaf, direction === "NEXT" ? 0 : leaf.length);
            moved = true;
        };
        // An empty text node beside p, in g, to hold the caret outside the element.
        var besideElement = function() {
            var text = document.createTextNode("");
            g.insertBefore(text, direction === "NEXT" ? p.nextSibling : p);
            return text;
        };
        if (nm.IsNonEditableText(focus) && g) {
            if (nm.GetInvisibleTextCharacter(focus) !== null) {
                // A placeholder beside an element's drawing: the key acts on what lies beyond it.
                var atOuterEdge = direction === "NEXT" ? focus === p.lastChild : focus === p.firstChild;
                if (atOuterEdge) {
                    if (isText(next))
                        moveTo(next);
                    else
                        moveTo(besideElement());
                }
            } else if (direction === "NEXT" ? offset === focus.length : offset === 0) {
                // At the edge of an element's text: the key acts on what lies beyond the element.
                var outside = besideElement();
                var beyond = nm.FindAdjacentElement(outside, direction);
                if (isText(beyond)) {
                    moveTo(beyond);
                } else {
                    start = beyond;
                }
            }
        } else if (!nm.IsSingleLengthInvisibleTextNode(focus)) {
            var atEdge = direction === "NEXT" ? offset === focus.length && offset > 0 : offset === 0;
            if (atEdge && isText(next))
                moveTo(next);
        } else if (isText(next)) {
            moveTo(next);
            // The placeholder is no longer needed once the caret has left it.
            nm.CleanUpNode(body);
        }
        if (moved) {
            focus = selection.focusNode;
            offset = selection.focusOffset;
            if (deletedBesidePlaceholder())
                return true;
        }
    }
    if (start === null &&
        DeleteLastCharacterOfFormattedText(focus, offset, direction, moved ? caretBefore : null)) {
        print("ProcessBackSpaceOrDelete deleted the last character of a formatted text");
        return true;
    }
    if (start === null)
        start = IsBodyOrContainer(focus) ? GetLeafAtElementCaret(focus, offset, direction) : focus;
    print("ProcessBackSpaceOrDelete focusNode name " + (focus ? focus.nodeName : "null"));

    var nodes = [];
    var handled = CollectNodesToDeleteForBackSpaceOrDelete(start, direction, nodes);
    nodes.forEach(function(node) {
        if (node.parentNode)
            node.parentNode.removeChild(node);
    });
    if (!body.hasChildNodes()) {
        CreateAutoFocusElementOnEmptyBody();
        handled = true;
    }
    print(handled ? "ProcessBackSpaceOrDelete deleted or processed some node"
                  : "ProcessBackSpaceOrDelete deligated the job");
    return handled;
}
