// Key processing helpers (ProcessUnsupportedFormatNode, IsTypeableKeyCharCode, GetEventKeysData,
// GetEventKeysDataFromEvent, IsAcceleratorsKey, ProcessTextTransfer, ProcessTextNode).
// Not built yet: they belong to the keyboard editing work. Nothing outside the keyboard handling
// calls them, so the page runs without them.
