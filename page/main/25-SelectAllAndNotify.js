// Select all with a report (SelectAllAndNotify). Not built yet: it belongs to the keyboard editing
// work; only the key handling calls it.
