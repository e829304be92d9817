// Mouse-up detection: a left-button release that changed a range selection is reported as
// "OnMouseUp" (the host application's observers act on finished selections).

// The selection's text when the mouse button went down.
var mouseDownSelText = null;

// The selection's text, or null without a selection.
function GetCurrentSelectedString() {
    var selection = window.getSelection();
    return selection ? selection.toString() : null;
}

// True when the selection is a range holding exactly one non-editable element and nothing else.
function IsOnlyNonEditableElementSelected() {
    var selection = window.getSelection();
    if (!selection || selection.type !== "Range" || selection.rangeCount === 0) {
        return false;
    }
    var contents = selection.getRangeAt(0).cloneContents();
    var elements = contents.querySelectorAll("non-editable");
    return elements.length === 1 && elements[0].textContent === selection.toString();
}

function NotifyMouseUp(event) {
    if (event.button !== 0) {
        return;
    }
    var selection = window.getSelection();
    if (!selection || selection.type !== "Range") {
        return;
    }
    var changed = GetCurrentSelectedString() !== mouseDownSelText || IsOnlyNonEditableElementSelected();
    if (changed) {
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.MouseUp, {
            isSelectionChanged : true,
            isRangeSelected : true,
            mouseButton : event.button,
            cursorX : event.screenX,
            cursorY : event.screenY
        });
    }
}

document.addEventListener("mousedown", function() { mouseDownSelText = GetCurrentSelectedString(); });

document.addEventListener("mouseup", function(event) {
    // A range a double or triple click ended inside a fraction, symbol or reference takes it whole.
    if (event.button === 0 && event.detail >= 2) {
        WYSIWYG.SelectionUtils.MoveRangeEndsOutOfElements();
        // One on an empty line selects only its placeholder: that is a caret there.
        CollapseInvisibleRange();
    }
    NotifyMouseUp(event);
    mouseDownSelText = null;
});
