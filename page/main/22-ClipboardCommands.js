// The clipboard commands of the native side (CanCut, CanCopy, CanDelete, Cut, ExecuteCutCopy, Copy,
// ExecutePaste, Paste, DeleteSelected, Delete). Not built yet: they belong to the clipboard work. The
// native commands call the entry points below; until then they do nothing.
function Cut() {}
function Copy() {}
function Paste() {}
function Delete() {}
