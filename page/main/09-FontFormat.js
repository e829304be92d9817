// Re-reads the font format of the content after the body changed.

function UpdateFontFormatFromMBD() {
    // Guarded while the text formatting module does not define UpdateFontFormat yet.
    if (WYSIWYG.TextFormattingUtils.UpdateFontFormat) {
        WYSIWYG.TextFormattingUtils.UpdateFontFormat(true);
    }
}
