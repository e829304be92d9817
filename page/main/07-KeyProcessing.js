// Key records and the clean-up after a key: the typed text is brought back into the page's model
// (spaces held as no-break spaces, the placeholder character dropped once real text is there, and
// format elements the browser made on its own replaced by plain text).

// Keys that produce text: digits, space, letters, the numeric pad, and the punctuation keys
// ; = , - . / ` [ \ ] and '.
function IsTypeableKeyCharCode(keyCode) {
    return (keyCode >= 48 && keyCode <= 57) || keyCode === 32 || (keyCode >= 65 && keyCode <= 90) ||
           (keyCode >= 96 && keyCode <= 111) || (keyCode >= 186 && keyCode <= 192) ||
           (keyCode >= 219 && keyCode <= 222);
}

function GetEventKeysData(altKey, ctrlKey, shiftKey, key, keyCode, code) {
    return {
        altKey : altKey,
        ctrlKey : ctrlKey,
        shiftKey : shiftKey,
        key : key,
        keyCode : keyCode,
        code : code
    };
}

// The record of a keyboard event also notes the "AltGraph" modifier state: the AltGr key of many
// layouts, which types characters such as "@", the euro sign or "{".
function GetEventKeysDataFromEvent(event) {
    var keys =
        GetEventKeysData(event.altKey, event.ctrlKey, event.shiftKey, event.key, event.keyCode, event.code);
    keys.altGraph = event.getModifierState("AltGraph");
    return keys;
}

// Shift, Ctrl and Alt themselves.
function IsModifierKey(keyCode) { return keyCode === 16 || keyCode === 17 || keyCode === 18; }

// A key with Ctrl, Shift or Alt, or Escape; the modifier keys themselves are none.
function IsAcceleratorsKey(keys) {
    if (IsModifierKey(keys.keyCode))
        return false;
    return keys.ctrlKey || keys.shiftKey || keys.altKey || keys.keyCode === 27;
}

// The character a key record types, or null when the key does not type one character (dead keys,
// "Unidentified", named keys).
function GetTypedCharacter(keys) {
    var key = keys.key;
    if (typeof key !== "string" || key.length === 0)
        return null;
    // One code point: a character outside the basic plane is two code units.
    return Array.from(key).length === 1 ? key : null;
}

// What a physical key types by itself on the reference (US) layout, for the keys other than letters
// and digits: the character that Ctrl+Alt with the key gives when it is a shortcut, not AltGr.
var s_plainKeyCharacters = {
    Space : " ",
    Minus : "-",
    Equal : "=",
    BracketLeft : "[",
    BracketRight : "]",
    Backslash : "\\",
    IntlBackslash : "\\",
    Semicolon : ";",
    Quote : "'",
    Backquote : "`",
    Comma : ",",
    Period : ".",
    Slash : "/"
};

// Whether the key types a character with AltGr: the "AltGraph" modifier state, or Ctrl+Alt (which is
// AltGr on Windows and how many layouts type "@", the euro sign, "\", "{", "[", "|" or "~") with a
// key that gives one printable character other than its own. Ctrl+Alt with a letter or digit that
// types that letter or digit, or with a key of the numeric pad, is a shortcut.
function IsAltGraphCharacter(keys) {
    if (!keys.altGraph && !(keys.ctrlKey && keys.altKey))
        return false;
    var character = GetTypedCharacter(keys);
    if (character === null || character.codePointAt(0) < 0x20 || character === "\u007F")
        return false;
    if (keys.altGraph)
        return true;
    var keyCode = keys.keyCode;
    if ((keyCode >= 65 && keyCode <= 90) || (keyCode >= 48 && keyCode <= 57))
        return character.toUpperCase() !== String.fromCharCode(keyCode);
    var code = typeof keys.code === "string" ? keys.code : "";
    if (code.startsWith("Numpad"))
        return false;
    return !Object.prototype.hasOwnProperty.call(s_plainKeyCharacters, code) ||
           s_plainKeyCharacters[code] !== character;
}

// The caret's text node when the selection is a caret in editable text; null otherwise.
function GetCaretEditableTextNode() {
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || WYSIWYG.SelectionUtils.IsRangeSelected())
        return null;
    var node = selection.focusNode;
    if (!node || node.nodeType !== Node.TEXT_NODE || WYSIWYG.NodeManagement.IsNonEditableText(node))
        return null;
    return node;
}

// After a typed character: a space turns every blank of the caret's text into a no-break space, and
// the first placeholder character of that text goes, its job being done. A key of another layout, or
// one an input method passes on, may type its character with a key code outside the typeable keys:
// its one-character key tells. Shift only changes the character; Ctrl or Alt make a shortcut.
function ProcessTextTransfer(keys) {
    if (keys.ctrlKey || keys.altKey)
        return;
    if (!IsTypeableKeyCharCode(keys.keyCode) && GetTypedCharacter(keys) === null)
        return;
    KeepTypedTextInModel(keys.keyCode === 32 || keys.key === " ");
}

// The caret's text after text was typed or committed into it: with a space among the new text, every
// blank of the text turns into a no-break space; the first placeholder character goes.
function KeepTypedTextInModel(spaceTyped) {
    var node = GetCaretEditableTextNode();
    if (!node)
        return;
    var su = WYSIWYG.SelectionUtils;
    if (spaceTyped) {
        var offset = document.getSelection().focusOffset;
        var kept = WYSIWYG.Translator.ReplaceAll(node.data, " ", "\u00A0");
        if (kept !== node.data) {
            node.data = kept;
            su.SetCursor(node, offset);
        }
    } else {
        // The browser may have turned a no-break space beside the typed character into a space that
        // collapses at the text's edge, and would then drop it on the next deletion.
        WYSIWYG.NodeManagement.KeepSpacesOfTextNode(node);
    }
    var invisible = WYSIWYG.NodeManagement.GetInvisibleTextCharacter(node);
    if (invisible !== null) {
        // The caret keeps its place among the visible characters.
        var caret = document.getSelection().focusOffset;
        node.deleteData(invisible, 1);
        su.SetCursor(node, caret > invisible ? caret - 1 : caret);
    }
}

// Whether the element is one the browser made by itself to carry a remembered format: the page's own
// spans always carry a class.
function IsUnsupportedFormatElement(element) { return WYSIWYG.HtmlElements.IsBrowserFormatElement(element); }

// Replaces a format element the browser made around the caret's text by plain text. Inside a
// non-editable element the typed text moves out beside the element.
function ProcessUnsupportedFormatNode(keyCode, key) {
    var nm = WYSIWYG.NodeManagement;
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || WYSIWYG.SelectionUtils.IsRangeSelected())
        return;
    var focus = selection.focusNode;
    if (!focus || focus.nodeType !== Node.TEXT_NODE)
        return;
    var element = focus.parentNode;
    if (!IsUnsupportedFormatElement(element))
        return;
    var nonEditable = nm.TraverseParent(element, "NON-EDITABLE");
    if (nonEditable) {
        // The key's own character when it typed one; the key code alone does not tell the case or
        // the punctuation mark.
        var typed = focus.data;
        var character = GetTypedCharacter({key : key});
        if (IsTypeableKeyCharCode(keyCode) && character !== null)
            typed = character;
        var moved = document.createTextNode(typed);
        // Beside the element on the side where the browser put it: before the element when nothing
        // of the element's own (only its placeholders) comes before it.
        var top = element;
        while (top.parentNode !== nonEditable)
            top = top.parentNode;
        var atStart = true;
        for (var n = top.previousSibling; n && atStart; n = n.previousSibling)
            atStart = n.nodeType === Node.TEXT_NODE &&
                      WYSIWYG.Translator.ReplaceInvisibleCharFromString(n.data) === "";
        element.parentNode.removeChild(element);
        nonEditable.parentNode.insertBefore(moved, atStart ? nonEditable : nonEditable.nextSibling);
        WYSIWYG.SelectionUtils.SetCursor(moved, moved.length);
        return;
    }
    // The whole chain below the body goes when it holds nothing but this text; otherwise only the
    // browser's element, so that text beside it in the same span is kept.
    var root = nm.GetRootParent(element);
    var replaced = root && root !== document.body && root.textContent === focus.data ? root : element;
    if (replaced.textContent !== focus.data) {
        // The browser's element holds more than the caret's text: drop the element, keep its content
        // and the caret's place in it.
        var offset = selection.focusOffset;
        while (replaced.firstChild)
            replaced.parentNode.insertBefore(replaced.firstChild, replaced);
        replaced.parentNode.removeChild(replaced);
        WYSIWYG.SelectionUtils.SetCursor(focus, offset);
        return;
    }
    var plain = document.createTextNode(focus.data);
    replaced.parentNode.insertBefore(plain, replaced);
    replaced.parentNode.removeChild(replaced);
    WYSIWYG.SelectionUtils.SetCursor(plain, plain.length);
}

// The model's clean-up after a key other than Enter.
function ProcessTextNode(keys) {
    if (keys.keyCode === 13)
        return;
    ProcessTextTransfer(keys);
    ProcessTextNodeAfterTransfer(keys);
}

// The clean-up after the typed text is in the model.
function ProcessTextNodeAfterTransfer(keys) {
    ProcessUnsupportedFormatNode(keys.keyCode, keys.key);
    ValidateBRAtEnd();
    // The browser's own Backspace or Delete may have emptied the line, or left a space at an edge.
    if (keys.keyCode === 8 || keys.keyCode === 46) {
        WYSIWYG.NodeManagement.KeepSpacesOfTextNode(GetCaretEditableTextNode());
        KeepCaretOnEmptyLine();
    }
}

// The model's clean-up after text that no key typed: an input method's or a compose key's commit, or
// a character the page typed itself.
function ProcessCommittedText(text) {
    KeepTypedTextInModel(typeof text === "string" && text.indexOf(" ") >= 0);
    ProcessUnsupportedFormatNode(0, "");
    ValidateBRAtEnd();
}
