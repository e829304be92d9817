// Keeps a BR as the body's last child whenever the last line holds content.

function ValidateBRAtEnd() {
    WYSIWYG.WYSIWYGConsole.Print("Validating BR at end");
    var body = document.body;
    if (body.lastChild && body.lastChild.nodeName === "BR") {
        return;
    }
    var hasContent = false;
    for (var child = body.lastChild; child; child = child.previousSibling) {
        if (child.nodeType === Node.TEXT_NODE) {
            var text = child.textContent;
            if (text.length > 0 && text.charCodeAt(0) !== 10) {
                hasContent = true;
                break;
            }
        } else if (child.nodeName === "BR") {
            break;
        } else if (IsShellContainerNode(child) && child.innerHTML.length > 0) {
            hasContent = true;
            break;
        }
    }
    if (hasContent) {
        body.appendChild(document.createElement("BR"));
    }
}

// Whether the node-management module counts the node as a container.
function IsShellContainerNode(node) { return WYSIWYG.NodeManagement.IsContainerNode(node) === true; }
