// Re-reads the font format of the content after the body changed.

function UpdateFontFormatFromMBD() { WYSIWYG.TextFormattingUtils.UpdateFontFormat(true); }
