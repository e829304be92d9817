// An empty body gets a line with an invisible character, so that the caret has a text to rest in.

// Answers the new text node holding the caret, or null when the body was not empty.
function CreateAutoFocusElementOnEmptyBody() {
    var body = document.body;
    if (body.hasChildNodes()) {
        return null;
    }
    var br = document.createElement("BR");
    body.appendChild(br);
    var textNode = document.createTextNode("");
    WYSIWYG.NodeManagement.AddInvisibleCharacter(textNode);
    body.insertBefore(textNode, br);
    WYSIWYG.SelectionUtils.SetCursor(textNode, textNode.length);
    return textNode;
}
