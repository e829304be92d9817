// Inserting HTML at the caret (InsertHtml). Not built yet: it belongs to the clipboard and insertion
// work. The native insertion command calls it; until then it does nothing.
function InsertHtml(html) {}
