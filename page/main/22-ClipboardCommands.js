// The clipboard commands: availability for the native context menu, and cut, copy, paste and delete
// as the native commands and the browser's clipboard events call them.

// A range is selected and can be mapped to the page's model.
function CanCut() {
    var su = WYSIWYG.SelectionUtils;
    return su.IsRangeSelected() && !!su.ValidateAndRemapSelection(false);
}

function CanCopy() { return CanCut(); }

function CanDelete() { return WYSIWYG.SelectionUtils.IsRangeSelected(); }

// Reports the selection's lines; a cut removes the selection first, so that the client data carries
// the remaining text. Nothing is sent without a selected range.
function ExecuteCutCopy(isCut) {
    if (!CanCut())
        return;
    var record = {IsCut : !!isCut, CopiedMBDText : GetSelectedMBDText(), ClientData : ""};
    if (isCut)
        DeleteSelected();
    record.ClientData = ReportClientData();
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.CutCopy, record);
}

function Cut() { ExecuteCutCopy(true); }
function Copy() { ExecuteCutCopy(false); }
function Paste() { ExecutePaste(); }

function Delete() {
    if (!WYSIWYG.SelectionUtils.IsRangeSelected())
        return;
    DeleteSelected();
    NotifyDataChanged();
}

// Deletes the selected range (whole non-editable elements, never a part of one) and answers the new
// focus node; null when no range was selected.
function DeleteSelected() {
    var su = WYSIWYG.SelectionUtils;
    if (!su.IsRangeSelected())
        return null;
    su.ValidateAndRemapSelection(true);
    if (!su.IsRangeSelected())
        return null;
    WYSIWYG.PageState.ForceNextReport();
    var selection = document.getSelection();
    if (selection.rangeCount === 0)
        return null;
    selection.getRangeAt(0).extractContents();
    WYSIWYG.NodeManagement.CleanUpNode(document.body);
    // The texts now beside the gap may start or end with a space the browser would collapse.
    WYSIWYG.NodeManagement.KeepSpacesBelow(document.body);
    return selection.focusNode;
}
