// Collecting the nodes that Backspace and Delete remove (CanSkipLastInvisibleTextNode,
// CollectNodesToDeleteForBackSpaceOrDelete). Not built yet: they belong to the keyboard editing work.
