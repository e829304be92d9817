// Inserting HTML at the caret (the native insertion command): the host's HTML replaces the selection,
// then the page fixes font styles, keeps its line break at the end, has drawings redrawn and reports
// the change.
function InsertHtml(html) {
    var su = WYSIWYG.SelectionUtils;
    if (!su.IsValidSelection())
        return;
    su.ValidateAndRemapSelection(false);
    if (!su.IsRangeSelected() && !su.FindFocusTextNodeOnSelection())
        return;
    su.InsertHtml(typeof html === "string" ? html : "");
    WYSIWYG.NodeManagement.CleanUpNode(document.body);
    WYSIWYG.TextFormattingUtils.UpdateFontFormat(true);
    ValidateBRAtEnd();
    // Drawings inserted into other lettering are drawn again for it.
    WYSIWYG.SvgUtils.Recreate("Always");
    SendBodyReport(wysiwygContract.Messages.InsertElementAtCursorPosition);
}
