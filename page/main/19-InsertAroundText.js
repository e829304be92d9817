// Wrapping the selected text in elements (InsertSingleElementAroundText, InsertElementAroundText).
// Not built yet: they belong to the clipboard and insertion work. The native command calls
// InsertElementAroundText; until then it does nothing.
function InsertElementAroundText(itemCollection) {}
