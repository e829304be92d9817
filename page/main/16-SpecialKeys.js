// Special keys and key processing (ProcessSpecialKeys, IsEndLineTextNodeAtLast, IsEndLineTextNode,
// ProcessKeyDown, ProcessKeyUp): not built yet, they belong to the keyboard editing work.

// Reports the body in any case, changed or not.
function NotifyDataChangedAlways() {
    innerBodyHTML = "";
    NotifyDataChanged();
}
