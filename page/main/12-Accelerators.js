// Accelerator keys (IsDefaultShortCutKeys, IsCutCopyPasteKey, IsSelectAll, CanNotifyAccelerators,
// NotifyAccelerators). Not built yet: they belong to the keyboard editing work; only the key handling
// calls them.
