// Select all with a report (SelectAllAndNotify), for Ctrl+A.

// Selects the whole body. SelectAll reports "OnKeyNavigation" itself; a second report follows, with
// the last reported body forgotten first.
function SelectAllAndNotify() {
    WYSIWYG.PageState.ForceNextReport();
    WYSIWYG.SelectionUtils.SelectAll();
    SendBodyReport(wysiwygContract.Messages.KeyNavigation);
}
