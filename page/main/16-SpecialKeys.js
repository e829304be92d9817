// Key processing: which keys the page handles itself, which it swallows and which it leaves to the
// browser, and the report that follows a change.

// Enter, Backspace and Delete. A selected range is deleted first; Enter then always makes its line
// break. Returns whether the key was handled; a handled key is reported in any case.
function ProcessSpecialKeys(keyCode) {
    WYSIWYG.PageState.ForceNextReport();
    if (keyCode !== 13 && keyCode !== 8 && keyCode !== 46)
        return false;
    var su = WYSIWYG.SelectionUtils;
    var deleted = false;
    if (su.IsRangeSelected()) {
        DeleteSelected();
        deleted = !su.IsRangeSelected();
    }
    var handled;
    if (keyCode === 13)
        handled = ProcessEnter();
    else
        handled = deleted || ProcessBackSpaceOrDelete(keyCode);
    if (handled)
        NotifyDataChangedAlways();
    return handled;
}

function IsLineFeedAt(node, index) {
    return !!node && node.nodeType === Node.TEXT_NODE && node.length > 0 &&
           node.data.charCodeAt(index) === 10;
}

// A text whose last character is a line feed.
function IsEndLineTextNodeAtLast(node) { return IsLineFeedAt(node, node ? node.length - 1 : 0); }

// A text whose first or last character is a line feed.
function IsEndLineTextNode(node) { return IsLineFeedAt(node, 0) || IsEndLineTextNodeAtLast(node); }

function IsNavigationKey(keyCode) { return keyCode >= 33 && keyCode <= 40; }

// Before ArrowLeft or ArrowRight moves the caret (or a range's focus, with Shift), the caret passes
// the placeholders beside it in the key's direction: a placeholder has no width, and the browser
// would spend one press crossing it without a visible move.
function SkipPlaceholdersBesideCaret(keys) {
    var nm = WYSIWYG.NodeManagement;
    var selection = document.getSelection();
    if ((keys.keyCode !== 37 && keys.keyCode !== 39) || !selection || selection.rangeCount === 0 ||
        (!keys.shiftKey && !selection.isCollapsed))
        return;
    var forward = keys.keyCode === 39;
    var isEditableText = function(
        node) { return !!node && node.nodeType === Node.TEXT_NODE && !nm.IsNonEditableText(node); };
    var node = selection.focusNode;
    var offset = selection.focusOffset;
    if (!isEditableText(node)) {
        // At an element's outer edge in the key's direction (the end of its last text, the start of
        // its first): on from the text beside the element.
        var element = node ? WYSIWYG.SelectionUtils.NonEditableAround(node) : null;
        var edge = element ? WYSIWYG.SelectionUtils.ElementEdgeText(element, forward) : null;
        if (!edge || node !== edge || offset !== (forward ? edge.length : 0))
            return;
        node = nm.FindAdjacentElement(element, forward ? "NEXT" : "PREVIOUS");
        if (!isEditableText(node))
            return;
        offset = forward ? 0 : node.length;
    }
    var skipped = null;
    for (;;) {
        if (forward ? offset < node.length : offset > 0) {
            if (node.data.charAt(forward ? offset : offset - 1) !== nm.INVISIBLE_CHAR)
                break;
            offset += forward ? 1 : -1;
            skipped = {node : node, offset : offset};
            continue;
        }
        // On into the neighbouring text of the same line, which may start with a placeholder.
        var next = nm.FindAdjacentElement(node, forward ? "NEXT" : "PREVIOUS");
        if (!isEditableText(next))
            break;
        node = next;
        offset = forward ? 0 : next.length;
    }
    if (skipped === null)
        return;
    if (keys.shiftKey)
        selection.extend(skipped.node, skipped.offset);
    else
        selection.collapse(skipped.node, skipped.offset);
}

// A caret left on an empty line below another (between two line breaks, in an empty text or between
// the body's children, as Backspace or Delete leave it when they remove the line's last character or
// placeholder, or an arrow key on a line whose placeholder was cleaned up) gets the placeholder that
// Enter gives such a line: without it Qt WebEngine 6.4 (Chromium 102) takes the caret for one on the
// line above, and Home or typing act there. Only where the engine lacks "caret-on-empty-line".
function KeepCaretOnEmptyLine() {
    if (!WYSIWYG.Engine.Lacks("caret-on-empty-line"))
        return;
    var nm = WYSIWYG.NodeManagement;
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || !selection.isCollapsed)
        return;
    var focus = selection.focusNode;
    var offset = selection.focusOffset;
    var text = null;
    var before, after;
    if (focus && focus.nodeType === Node.TEXT_NODE) {
        if (focus.length !== 0 || nm.IsNonEditableText(focus))
            return;
        text = focus;
        before = nm.FindAdjacentElement(focus, "PREVIOUS");
        after = nm.FindAdjacentElement(focus, "NEXT");
    } else if (IsBodyOrContainer(focus) && focus.nodeName !== "NON-EDITABLE") {
        var children = focus.childNodes;
        after = offset < children.length ? nm.FindPreviousOrNextElement(children[offset], "NEXT")
                                         : nm.FindAdjacentElement(focus, "NEXT");
        before = offset > 0 ? nm.FindPreviousOrNextElement(children[offset - 1], "PREVIOUS")
                            : nm.FindAdjacentElement(focus, "PREVIOUS");
    } else {
        return;
    }
    // Empty texts and placeholders beside the caret hold nothing; a placeholder found there is the
    // line's own.
    var placeholder = null;
    var isInvisible = function(node) {
        if (!node || node.nodeType !== Node.TEXT_NODE || nm.IsNonEditableText(node))
            return false;
        if (node.length === 0)
            return true;
        if (!nm.IsSingleLengthInvisibleTextNode(node))
            return false;
        placeholder = placeholder || node;
        return true;
    };
    while (isInvisible(before))
        before = nm.FindAdjacentElement(before, "PREVIOUS");
    while (isInvisible(after))
        after = nm.FindAdjacentElement(after, "NEXT");
    if (!before || before.nodeName !== "BR" || !after || after.nodeName !== "BR")
        return;
    if (placeholder !== null) {
        WYSIWYG.SelectionUtils.SetCursor(placeholder, 0);
        return;
    }
    if (text === null) {
        text = document.createTextNode("");
        focus.insertBefore(text, offset < focus.childNodes.length ? focus.childNodes[offset] : null);
    }
    text.data = nm.INVISIBLE_CHAR;
    WYSIWYG.SelectionUtils.SetCursor(text, 0);
}

// Inserts a typed character where the browser would recreate formats the page does not hold: over a
// selected range (the character takes the format of the replaced text: "replaced"), and at the end
// of a text right before a line break (the browser might bring back a format span deleted there:
// "appended"). Returns which it did, or null.
function OverrideTyping(keys) {
    var nm = WYSIWYG.NodeManagement;
    var character = GetTypedCharacter(keys);
    var selection = document.getSelection();
    if (character === null || !selection || selection.rangeCount === 0)
        return null;
    if (WYSIWYG.SelectionUtils.IsRangeSelected()) {
        ReplaceSelectionByText(character);
        return "replaced";
    }
    var node = GetCaretEditableTextNode();
    if (!node || selection.focusOffset !== node.length)
        return null;
    var next = nm.FindAdjacentElement(node, "NEXT");
    if (!next || next.nodeName !== "BR")
        return null;
    AppendTypedCharacter(node, character, keys.keyCode === 32 || keys.key === " ");
    return "appended";
}

// Appends the typed character to the caret's text with the text as KeepTypedTextInModel leaves it
// (its blanks kept, its placeholder gone), and puts the caret after it once: every caret placement
// after a write makes the browser lay out the whole body again. The writes are those the clean-up
// would make (appending keeps the places of other ranges in the text, such as a pending fraction
// request's, as the browser's typing would; removing the placeholder moves them by one).
function AppendTypedCharacter(node, character, spaceTyped) {
    var nm = WYSIWYG.NodeManagement;
    var appended = node.data + character;
    var kept = appended;
    if (spaceTyped)
        kept = WYSIWYG.Translator.ReplaceAll(appended, " ", "\u00A0");
    else if (!nm.IsSvg(node))
        kept = nm.KeepSpacesOfString(appended);
    if (kept === appended)
        node.appendData(character);
    else
        node.data = kept;
    var caret = node.length;
    var invisible = nm.GetInvisibleTextCharacter(node);
    if (invisible !== null) {
        // The caret keeps its place among the visible characters.
        node.deleteData(invisible, 1);
        if (caret > invisible)
            caret--;
    }
    WYSIWYG.SelectionUtils.SetCursor(node, caret);
}

// A range that starts at a line's end just after a decoration line the page split at the line break
// (its piece before the break, a continued copy after it: one format in the text) starts at the
// end of the piece's text instead, so that what replaces the range keeps the format the text on both
// sides has.
function StartInsideSplitDecoration() {
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0)
        return;
    var range = selection.getRangeAt(0);
    var container = range.startContainer, offset = range.startOffset;
    if (container.nodeType !== Node.ELEMENT_NODE || offset === 0)
        return;
    var piece = container.childNodes[offset - 1], br = container.childNodes[offset];
    var copy = br ? br.nextSibling : null;
    if (!WYSIWYG.UnderlineOverline.IsDecorationLineElement(piece) || !br || br.nodeName !== "BR" || !copy ||
        copy.nodeType !== Node.ELEMENT_NODE || !copy.hasAttribute("data-continued") ||
        copy.getAttribute("data-text") !== piece.getAttribute("data-text"))
        return;
    var last = piece;
    while (last.lastChild && last.lastChild.nodeName === "SPAN")
        last = last.lastChild;
    var text = last.lastChild;
    if (!text || text.nodeType !== Node.TEXT_NODE)
        return;
    if (WYSIWYG.SelectionUtils.IsLeftToRightSelection())
        selection.setBaseAndExtent(text, text.length, selection.focusNode, selection.focusOffset);
    else
        selection.setBaseAndExtent(selection.anchorNode, selection.anchorOffset, text, text.length);
}

// Puts the text in place of the selected range; it takes the format of the replaced text.
function ReplaceSelectionByText(text) {
    var su = WYSIWYG.SelectionUtils;
    su.ValidateAndRemapSelection(false);
    StartInsideSplitDecoration();
    // The text is text, not markup.
    var holder = document.createElement("span");
    holder.textContent = text;
    su.InsertHtml(holder.innerHTML);
    WYSIWYG.NodeManagement.CleanUpNode(document.body);
    WYSIWYG.NodeManagement.KeepSpacesBelow(document.body);
}

// Types a character with AltGr. The page types it itself in every case: Chromium on Linux inserts no
// text for a key with Ctrl held, Windows does for Ctrl+Alt. In a text (a non-editable element's too,
// whose content handling moves it out) it goes in at the caret; over a range it replaces the range.
// Returns whether there was a place to type it.
function TypeAltGraphCharacter(character) {
    var su = WYSIWYG.SelectionUtils;
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0)
        return false;
    if (su.IsRangeSelected()) {
        ReplaceSelectionByText(character);
        return true;
    }
    var node = selection.focusNode;
    if (node && node.nodeType === Node.TEXT_NODE) {
        var offset = selection.focusOffset;
        node.insertData(offset, character);
        su.SetCursor(node, offset + character.length);
        return true;
    }
    var holder = document.createElement("span");
    holder.textContent = character;
    su.InsertHtml(holder.innerHTML);
    return true;
}

// Returns true when the key is swallowed (the browser's default action is prevented).
function ProcessKeyDown(keys) {
    NoteKeyForEditHistory(keys);
    // Undo, redo and the word-wise keys, when the page handles them (30-EditingKeys.js).
    if (ProcessEditingKeys(keys))
        return true;
    NotifyAccelerators(keys);
    var keyCode = keys.keyCode;
    if (keyCode === 13) {
        // Single-line presentation refuses line breaks.
        if (multilinePresentation)
            ProcessSpecialKeys(13);
        return true;
    }
    if (keyCode === 8 || keyCode === 46) {
        if (!ProcessSpecialKeys(keyCode))
            return false;
        ValidateBRAtEnd();
        KeepCaretOnEmptyLine();
        return true;
    }
    // The host's text has no tab, and the browser would move the focus away: the host moves it, to
    // the dialog's next or previous control, on the report (NotifyAccelerators).
    if (keyCode === 9)
        return true;
    if (IsAltGraphCharacter(keys)) {
        var character = GetTypedCharacter(keys);
        if (TypeAltGraphCharacter(character)) {
            ProcessCommittedText(character);
            NotifyDataChangedAlways();
        }
        return true;
    }
    if (keys.ctrlKey) {
        if (IsSelectAll(keys)) {
            SelectAllAndNotify();
            return true;
        }
        // Copy, paste and cut raise the browser's clipboard events; every other Ctrl key is swallowed.
        return !IsCutCopyPasteKey(keys);
    }
    if (IsNavigationKey(keyCode)) {
        CleanUpBodyAndReport();
        NoteCaretAtVerticalKey(keyCode);
        // A click on an empty line leaves the caret between the line breaks, where Qt WebEngine's
        // Home and End would act on the line above.
        KeepCaretOnEmptyLine();
        SkipPlaceholdersBesideCaret(keys);
        return false;
    }
    // Alt with a key is a shortcut for the host (reported above), never typing: the key comes with
    // its text (Qt gives Alt+O the text "o"), which the browser would insert. Alt itself, and Shift
    // or Ctrl pressed while Alt is held, are left to the browser.
    if (keys.altKey)
        return !IsModifierKey(keys.keyCode);
    var typed = IsTypeableKeyCharCode(keyCode) ? OverrideTyping(keys) : null;
    if (typed !== null) {
        WYSIWYG.WYSIWYGConsole.Print("NotifyKeyDown: overrideTyping");
        // An appended character's text is in the model already (AppendTypedCharacter).
        if (typed === "appended")
            ProcessTextNodeAfterTransfer(keys);
        else
            ProcessTextNode(keys);
        NotifyDataChangedAlways();
        return true;
    }
    return false;
}

// A selected range that holds nothing visible (placeholders or empty texts only, as Shift with a key
// that ends at a placeholder leaves it) is a caret for the user: it becomes the caret at its anchor,
// so that the next key acts from there and not from the range's far end.
function CollapseInvisibleRange() {
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed)
        return;
    // A range reaching into a non-editable element selects that element (its drawing shows it),
    // although the part of it in the range may be only the element's placeholder.
    var nm = WYSIWYG.NodeManagement;
    if (nm.IsNonEditableText(selection.anchorNode) || nm.IsNonEditableText(selection.focusNode))
        return;
    var content = selection.getRangeAt(0).cloneContents();
    var walker = document.createTreeWalker(content, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.nodeType === Node.TEXT_NODE) {
            if (WYSIWYG.Translator.ReplaceInvisibleCharFromString(node.data).length > 0)
                return;
        } else if (!WYSIWYG.NodeManagement.IsContainerNode(node) || node.nodeName === "NON-EDITABLE") {
            return;
        }
    }
    selection.collapse(selection.anchorNode, selection.anchorOffset);
}

// Whether the released key is a navigation key, which is reported as such.
function ProcessKeyUp(keys) {
    if (!IsNavigationKey(keys.keyCode))
        return false;
    CollapseInvisibleRange();
    KeepCaretOnEmptyLine();
    return true;
}

// Reports the body in any case, changed or not.
function NotifyDataChangedAlways() {
    WYSIWYG.PageState.ForceNextReport();
    NotifyDataChanged();
}
