// The caret after the last text of the body.

// The last text node of the node that is neither empty nor a line-end text, or null.
function FindLastContentTextNode(node) {
    return WYSIWYG.NodeManagement.FindTextNode(node, false, true, true);
}

// True when the body holds no text node with content.
function HasEmptyTextInBody() {
    var textNode = FindLastContentTextNode(document.body);
    return !(textNode && textNode.nodeType === Node.TEXT_NODE);
}

function PlaceCursorAndNotify(textNode, offset) {
    SetFocus();
    WYSIWYG.SelectionUtils.SetCursor(textNode, offset);
    WYSIWYG.WYSIWYGConsole.Print("Last Cursor Text = " + textNode.textContent);
    SendBodyReport(wysiwygContract.Messages.KeyNavigation);
}

// Puts the caret at the end of the body's last text (creating an empty text node when there is none)
// and reports the caret move as "OnKeyNavigation".
function SetCursorLast() {
    var body = document.body;
    var textNode = FindLastContentTextNode(body);
    if (textNode && textNode.nodeType === Node.TEXT_NODE) {
        PlaceCursorAndNotify(textNode, textNode.length);
        return;
    }
    var lastChild = body.lastChild;
    if (lastChild && lastChild.nodeType === Node.TEXT_NODE) {
        PlaceCursorAndNotify(lastChild, lastChild.length);
        return;
    }
    var emptyText = document.createTextNode("");
    if (!body.hasChildNodes()) {
        body.appendChild(emptyText);
        body.appendChild(document.createElement("BR"));
    } else {
        body.insertBefore(emptyText, lastChild);
    }
    PlaceCursorAndNotify(emptyText, 0);
}
