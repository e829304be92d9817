// The clipboard commands of the native side (CanCut, CanCopy, CanDelete, Cut, ExecuteCutCopy, Copy,
// ExecutePaste, Paste, DeleteSelected, Delete). Only DeleteSelected is built, for the keyboard's
// deletion of a selected range; the others belong to the clipboard work. The native commands call the
// entry points below; until then they do nothing.
function Cut() {}
function Copy() {}
function Paste() {}
function Delete() {}

// Deletes the selected range (whole non-editable elements, never a part of one) and answers the new
// focus node; null when no range was selected.
function DeleteSelected() {
    var su = WYSIWYG.SelectionUtils;
    if (!su.IsRangeSelected())
        return null;
    su.ValidateAndRemapSelection(true);
    if (!su.IsRangeSelected())
        return null;
    innerBodyHTML = "";
    var selection = document.getSelection();
    if (selection.rangeCount === 0)
        return null;
    selection.getRangeAt(0).extractContents();
    WYSIWYG.NodeManagement.CleanUpNode(document.body);
    // The texts now beside the gap may start or end with a space the browser would collapse.
    WYSIWYG.NodeManagement.KeepSpacesBelow(document.body);
    return selection.focusNode;
}
