// Backspace and Delete (ProcessBackSpaceOrDelete). Not built yet: it belongs to the keyboard editing
// work.
