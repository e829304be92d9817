// Cut, copy and paste notifications. The browser never touches the system clipboard: its clipboard
// events become messages to the native side, which owns the clipboard and answers a paste with HTML.

// The application-text lines of the selection with the formats that surround it; an empty list
// unless a range is selected and can be mapped to the page's model.
function GetSelectedMBDText() {
    var su = WYSIWYG.SelectionUtils;
    if (!su.IsRangeSelected() || !su.ValidateAndRemapSelection(false) || !su.IsRangeSelected())
        return [];
    var selection = document.getSelection();
    var anchorNode = selection.anchorNode;
    var anchorOffset = selection.anchorOffset;
    if (!su.IsLeftToRightSelection()) {
        anchorNode = selection.focusNode;
        anchorOffset = selection.focusOffset;
    }
    var formats = [];
    WYSIWYG.TextFormattingUtils.GetNodeFormat(anchorNode, null, formats);
    var data = {node : null, content : "", numNewLine : 0};
    if (!WYSIWYG.NodeManagement.CreateNodeFromExtractedFragment(anchorNode, anchorOffset, null, formats,
                                                                data))
        return [];
    var holder;
    if (data.node) {
        holder = WYSIWYG.NodeManagement.GetExtremeLastChildNode(data.node) || data.node;
        holder.innerHTML = data.content;
        holder = data.node;
    } else {
        holder = document.createElement("span");
        holder.innerHTML = data.content;
    }
    var lines = WYSIWYG.Translator.GetMBDText(holder, null, 0, false);
    // Every line break in the selection ends a line. The translation leaves out an empty last line
    // (the body's own last line break ends the text), so a selection that ends with a line break (a
    // line selected with its break, select-all over lines ending in an empty one) would lose that
    // break on the clipboard and a cut of it would lose the line.
    var breaks = holder.querySelectorAll("br").length;
    var finalBreak = document.body.lastChild;
    if (finalBreak && finalBreak.nodeName === "BR" && selection.rangeCount > 0 &&
        selection.getRangeAt(0).intersectsNode(finalBreak))
        breaks--;
    if (breaks > 0 && lines.length === breaks)
        lines.push("");
    return lines;
}

// The browser's cut and copy events: the page reports the selection itself and keeps the browser
// from writing the clipboard.
function NotifyOnCutCopy(event) {
    ExecuteCutCopy(event.type === "cut");
    event.stopPropagation();
    event.preventDefault();
}

// The browser's paste event: the native side reads the clipboard and answers with PasteHtml.
function NotifyOnPaste(event) {
    ExecutePaste();
    event.stopPropagation();
    event.preventDefault();
}

function ExecutePaste() {
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.Paste, "");
}

// Splices pasted HTML in at the caret so that it inherits none of the formats around the caret: the
// body's content before the caret is lifted out, the pasted HTML goes in front of the rest, and the
// lifted content goes back in front of it.
function PasteHtml(htmlData) {
    var su = WYSIWYG.SelectionUtils;
    var nm = WYSIWYG.NodeManagement;
    su.ValidateAndRemapSelection(false);
    var replacing = su.IsRangeSelected();
    if (replacing && !DeleteSelected()) {
        WYSIWYG.PageState.ForceNextReport();
        NotifyDataChanged();
        return;
    }
    var selection = document.getSelection();
    if (!su.FindFocusTextNodeOnSelection() || !selection.focusNode) {
        // The selection is gone already: the host must still learn of its deletion.
        if (replacing) {
            WYSIWYG.PageState.ForceNextReport();
            NotifyDataChanged();
        }
        return;
    }
    var anchorNode = selection.focusNode;
    var anchorOffset = selection.focusOffset;

    var pasted = document.createElement("span");
    pasted.innerHTML = typeof htmlData === "string" ? htmlData : "";
    var before = nm.CreateElemementFromJson("{}");
    before.appendChild(nm.ExtractBodyFragmentTillAnchor(anchorNode, anchorOffset));
    nm.CleanUpNode(before);
    nm.CleanUpNode(document.body);
    nm.InsertObjectsToBodyBeforeFirstChild(pasted, false);
    nm.InsertObjectsToBodyBeforeFirstChild(before, true);

    selection.removeAllRanges();
    if (WYSIWYG.TextFormattingUtils.IsValidNodeToOptimize(pasted))
        WYSIWYG.TextFormattingUtils.OptimizeAllFormat(document.body, null);
    var caretNode = pasted.parentNode ? nm.FindCaretSelEndNode(pasted) : null;
    if (pasted.parentNode)
        nm.MoveChildsToImmediateParent(pasted);

    WYSIWYG.TextFormattingUtils.UpdateFontFormat(true);
    WYSIWYG.SvgUtils.Recreate("Always");
    ValidateBRAtEnd();
    if (caretNode && caretNode.parentNode)
        su.SetCursor(caretNode, caretNode.length);
    nm.CleanUpNode(document.body);
    NotifyDataChangedAlways();
}
