// Enter done by the page: a line break is a BR, and the text after it keeps the format of the line
// (a new text node inside the same format span, held alive by the placeholder character).

// A text node outside non-editable elements with a character other than placeholders.
function IsVisibleEditableText(node) {
    var nm = WYSIWYG.NodeManagement;
    return !!node && node.nodeType === Node.TEXT_NODE && !nm.IsNonEditableText(node) &&
           WYSIWYG.Translator.ReplaceInvisibleCharFromString(node.data).length > 0 &&
           !IsEndLineTextNode(node);
}

// Makes the line break at a caret in a text node and puts the caret at the start of the new line.
function CreateEnterNodeFromTextNode(focus, offset) {
    var nm = WYSIWYG.NodeManagement;
    var print = WYSIWYG.WYSIWYGConsole.Print;
    var parent = focus.parentNode;
    var addBRAtTop = false;
    var addInvisibleCharacter = false;
    var invisibleSpan = null;
    if (nm.IsContainerNode(parent) && WYSIWYG.TextFormattingUtils.QueryFormatDataFromNode(parent) !== null) {
        var span = nm.GetTopMostParentWithSimilarHTML(parent);
        if (span.innerHTML === nm.INVISIBLE_CHAR) {
            // The caret is in a span that holds nothing but the placeholder.
            invisibleSpan = span;
            var previous = span.previousSibling;
            addBRAtTop = !!previous && previous.nodeName !== "BR";
        } else {
            // The new line's text must carry the placeholder to stay inside the span.
            addInvisibleCharacter = true;
        }
    }
    var invisibleText = function() { return document.createTextNode(nm.INVISIBLE_CHAR); };
    var insertAfter = function(node,
                               reference) { reference.parentNode.insertBefore(node, reference.nextSibling); };
    var newNode = null;
    if (IsEndLineTextNodeAtLast(focus)) {
        if (addInvisibleCharacter)
            nm.ReplaceInvisibleCharOfTextNode(focus);
        newNode = document.createTextNode("");
        insertAfter(newNode, focus);
    } else if (addBRAtTop) {
        invisibleSpan.parentNode.insertBefore(document.createElement("BR"), invisibleSpan);
        newNode = focus;
    } else if (invisibleSpan && offset === 0) {
        var brBefore = document.createElement("BR");
        parent.insertBefore(brBefore, focus);
        parent.insertBefore(invisibleText(), brBefore);
        newNode = focus;
    } else if (invisibleSpan) {
        var brAfter = document.createElement("BR");
        insertAfter(brAfter, focus);
        newNode = invisibleText();
        insertAfter(newNode, brAfter);
    } else if (offset >= focus.length && !nm.IsSingleLengthInvisibleTextNode(focus) &&
               IsVisibleEditableText(focus.nextSibling)) {
        // The caret ends a text that another text follows: that text starts the new line, which
        // needs no placeholder.
        print("CreateEnterNodeFromTextNode : Break before the next text;");
        insertAfter(document.createElement("BR"), focus);
        newNode = focus.nextSibling.nextSibling;
    } else if (nm.IsSingleLengthInvisibleTextNode(focus) || offset >= focus.length) {
        print("CreateEnterNodeFromTextNode : New nodes appended;");
        var br = document.createElement("BR");
        insertAfter(br, focus);
        newNode = invisibleText();
        insertAfter(newNode, br);
    } else {
        var part = focus.splitText(offset);
        print("CreateEnterNodeFromTextNode : Existing node splitted");
        nm.AddInvisibleCharacter(focus);
        nm.AddInvisibleCharacter(part);
        if (focus.nextSibling === part) {
            part.parentNode.insertBefore(document.createElement("BR"), part);
            newNode = part;
        } else if (part.nextSibling === focus) {
            focus.parentNode.insertBefore(document.createElement("BR"), focus);
            newNode = focus;
        } else {
            print("unknown Sibling after split");
        }
    }
    // The break makes the ends of the texts beside it line ends, where the browser would collapse
    // a space.
    nm.KeepSpacesOfTextNode(focus);
    nm.KeepSpacesOfTextNode(newNode);
    ValidateBRAtEnd();
    if (newNode) {
        if (addInvisibleCharacter)
            nm.AddInvisibleCharacter(newNode);
        WYSIWYG.SelectionUtils.SetCursor(newNode, 0);
    }
}

// Makes the line break at a caret between the children of the body or of a container (next to a
// non-editable element, whose text the caret cannot enter).
function CreateEnterNodeInsideBody(node, offset) {
    var text = document.createTextNode(WYSIWYG.NodeManagement.INVISIBLE_CHAR);
    if (offset >= node.childNodes.length)
        node.appendChild(text);
    else
        node.insertBefore(text, node.childNodes[offset]);
    node.insertBefore(document.createElement("BR"), text);
    ValidateBRAtEnd();
    WYSIWYG.SelectionUtils.SetCursor(text, 0);
}

function ProcessEnter() {
    var nm = WYSIWYG.NodeManagement;
    var selection = document.getSelection();
    if (!selection || !selection.focusNode)
        return false;
    var focus = selection.focusNode;
    if (focus.nodeType === Node.TEXT_NODE && IsEndLineTextNodeAtLast(focus)) {
        // A text that only ends a line: the break goes after the text before it.
        var previous = nm.FindAdjacentElement(focus, "PREVIOUS");
        if (previous && previous.nodeName === "BR")
            previous = nm.FindAdjacentElement(previous, "PREVIOUS");
        if (previous && previous.nodeType === Node.TEXT_NODE)
            WYSIWYG.SelectionUtils.SetCursor(previous, previous.length);
    }
    WYSIWYG.SelectionUtils.ValidateAndRemapSelection(false);
    focus = selection.focusNode;
    var offset = selection.focusOffset;
    if (!focus)
        return false;
    if (focus.nodeType === Node.TEXT_NODE)
        CreateEnterNodeFromTextNode(focus, offset);
    else if (IsBodyOrContainer(focus))
        CreateEnterNodeInsideBody(focus, offset);
    // The body's inner HTML is reported by the key-up after this, with the fix-ups in it.
    WYSIWYG.TextFormattingUtils.UpdateFontFormat(false);
    return true;
}
