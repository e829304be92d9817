// Wrapping the selection in formats (the native wrap command): each format specification of the
// collection is applied in turn, with decoration lines measured once at the end.

// The collection as specification texts: the command writes an array of specifications as a script
// expression; a single specification object counts as a collection of one, and items that are
// already texts are taken as they are.
function FormatSpecificationTexts(itemCollection) {
    var items = Array.isArray(itemCollection) ? itemCollection : [ itemCollection ];
    var texts = [];
    items.forEach(function(item) {
        if (typeof item === "string")
            texts.push(item);
        else if (item !== null && typeof item === "object" && !Array.isArray(item))
            texts.push(JSON.stringify(item));
    });
    return texts;
}

// A selection that holds no text (all of an empty text, only line breaks or placeholders) has nothing
// to format: the format goes to its start, where it waits for the text typed next, as at a caret.
// (A new, empty note starts with everything selected: Bold and then typing must give bold text.)
function CollapseSelectionHoldingNoText(selection) {
    if (selection.rangeCount === 0 || selection.isCollapsed)
        return;
    var range = selection.getRangeAt(0);
    if (WYSIWYG.Translator.HoldsText(range.cloneContents()))
        return;
    // A range over all of one element's content (a symbol a click selected) holds the element.
    var su = WYSIWYG.SelectionUtils;
    var element = su.NonEditableAround(range.commonAncestorContainer);
    if (element && su.RangeCovers(range, element))
        return;
    selection.collapse(range.startContainer, range.startOffset);
}

function InsertSingleElementAroundText(spec) {
    var selection = document.getSelection();
    if (!selection)
        return;
    CollapseSelectionHoldingNoText(selection);
    var nm = WYSIWYG.NodeManagement;
    if (!document.body.hasChildNodes()) {
        var focusText = CreateAutoFocusElementOnEmptyBody();
        var element = nm.CreateElemementFromJson(spec);
        var text = document.createTextNode("");
        element.appendChild(text);
        document.body.insertBefore(element, focusText);
        nm.AddInvisibleCharacter(text);
        WYSIWYG.SelectionUtils.SetCursor(text, text.length);
        return;
    }
    WYSIWYG.TextFormattingUtils.ApplyFormat(spec);
}

function InsertElementAroundText(itemCollection) {
    var decorationLine = WYSIWYG.UnderlineOverline.DecorationLine;
    decorationLine.skipUpdate = true;
    try {
        FormatSpecificationTexts(itemCollection)
            .forEach(function(spec) { InsertSingleElementAroundText(spec); });
    } finally {
        decorationLine.skipUpdate = false;
    }
    WYSIWYG.TextFormattingUtils.UpdateFontFormat(true);
    ValidateBRAtEnd();
    // Drawings in the new formats are drawn again for them.
    WYSIWYG.SvgUtils.Recreate("Always");
    WYSIWYG.UnderlineOverline.UpdateAll();
    SendBodyReport(wysiwygContract.Messages.InsertElementAroundText);
}
