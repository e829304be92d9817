// Enter (CreateEnterNodeFromTextNode, CreateEnterNodeInsideBody, ProcessEnter). Not built yet: they
// belong to the keyboard editing work.
