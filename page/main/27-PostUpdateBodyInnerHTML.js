// After the native side replaced the body's content: clean it up, keep its spaces, record it, place
// the caret or select everything, and report a clean-up that changed the content or a format the
// text leaves out.

function PostUpdateBodyInnerHTML(selectAll) {
    BeginEditHistoryBodySet();
    var selection = window.getSelection();
    if (selection && selection.type !== "None") {
        // The clean-up skips selected nodes.
        selection.removeAllRanges();
    }
    // A format that holds no text is no part of the page's text (the clean-up removes it, or only
    // its line breaks remain): the host's copy of the text must hear that it is gone.
    var droppedFormat = WYSIWYG.Translator.HoldsEmptyFormat(document.body);
    var removedNodes = 0;
    // Guarded while the node-management module does not define CleanUpNode yet.
    if (WYSIWYG.NodeManagement.CleanUpNode) {
        removedNodes = WYSIWYG.NodeManagement.CleanUpNode(document.body);
    }
    // What the clean-up leaves of such a format (its line breaks) is no format either: text typed
    // on its lines later does not take it.
    if (droppedFormat) {
        Array.prototype.forEach.call(document.body.querySelectorAll("[data-text]"), function(elem) {
            if (!elem.parentNode || WYSIWYG.NodeManagement.IsNonEditableText(elem) ||
                WYSIWYG.Translator.HoldsText(elem))
                return;
            while (elem.firstChild)
                elem.parentNode.insertBefore(elem.firstChild, elem);
            elem.parentNode.removeChild(elem);
        });
    }
    // Spaces the browser would collapse (leading, trailing, runs) are shown and edited as no-break
    // spaces; the text they translate to stays the same, so this is no change to report.
    WYSIWYG.NodeManagement.KeepSpacesBelow(document.body);
    WYSIWYG.PageState.NoteReported(document.body.innerHTML);
    UpdateFontFormatFromMBD();
    if (selectAll && WYSIWYG.SelectionUtils.SelectAll) {
        WYSIWYG.SelectionUtils.SelectAll();
    } else {
        // Also taken while the selection module does not define SelectAll yet, so that the caret
        // move is still reported.
        SetCursorLast();
    }
    WYSIWYG.Fractions.ValidateAndNotifyState();
    if (removedNodes > 0 || droppedFormat) {
        // "OnKeyNavigation" alone does not update the host's copy of the text.
        NotifyDataChangedAlways();
    }
    EndEditHistoryBodySet();
}
