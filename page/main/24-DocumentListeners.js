// The document's listeners for clicks, the context menu, keys aimed at the root element and input
// method compositions. Keys aimed at the body reach the body's own key attributes.

document.addEventListener("click", function() { NotifyOnClick(); });

document.addEventListener("contextmenu", function(event) {
    NotifyContextMenu(event, document);
    event.preventDefault();
});

document.addEventListener("keydown", function(event) {
    if (event.target && event.target.nodeName === "HTML") {
        WYSIWYG.WYSIWYGConsole.Print("HTML->keydown->NotifyKeyDown");
        NotifyKeyDown(event);
    }
});

document.addEventListener("keyup", function(event) {
    if (event.target && event.target.nodeName === "HTML") {
        WYSIWYG.WYSIWYGConsole.Print("HTML->keydown->NotifyKeyUp");
        NotifyKeyUp(event);
    }
});

// Which keys are down, seen before any other handler. A key released elsewhere is forgotten when the
// window loses the focus.
window.addEventListener("keydown", function(event) {
    var state = WYSIWYG.PageState;
    state.heldKeys.add(event.code);
    // A key that no composition holds: a composition that ended without its event is over, and
    // the keys after it are the page's to report again.
    if (!event.isComposing && event.keyCode !== 229)
        state.compositionOpen = false;
}, true);
window.addEventListener("keyup", function(event) { WYSIWYG.PageState.heldKeys.delete(event.code); }, true);
window.addEventListener("blur", function() { WYSIWYG.PageState.heldKeys.clear(); });

// Input methods: nothing is reported while a composition is open; its end reports the committed text.
document.addEventListener("compositionstart", function() { WYSIWYG.PageState.compositionOpen = true; });
document.addEventListener("compositionend", function(event) {
    WYSIWYG.PageState.compositionOpen = false;
    ReportCommittedText(event.data);
});

// Text the browser would insert itself over a range (a character outside the basic plane comes with
// a key that carries no character, as Qt WebEngine delivers it, or with no key at all) goes in place
// of the range as a typed character does, taking the format of the replaced text: the browser's own
// insertion over a fraction selected inside a format lost the text with the fraction.
document.addEventListener("beforeinput", function(event) {
    if (event.isComposing || WYSIWYG.PageState.compositionOpen || event.inputType !== "insertText" ||
        !event.data)
        return;
    if (!WYSIWYG.SelectionUtils.IsRangeSelected())
        return;
    event.preventDefault();
    ReplaceSelectionByText(event.data);
    // Without a key held no release reports it, and the prevented insertion sends no "input".
    if (WYSIWYG.PageState.heldKeys.size === 0)
        ReportCommittedText(event.data);
});

// Text inserted with no key held (an input method or a compose key committing without a key press,
// a spelling correction) has no key release to report it.
document.addEventListener("input", function(event) {
    var state = WYSIWYG.PageState;
    if (event.isComposing || state.compositionOpen || state.heldKeys.size > 0)
        return;
    if (event.inputType !== "insertText" && event.inputType !== "insertReplacementText")
        return;
    ReportCommittedText(event.data);
});

// Committed text is cleaned up and reported after the mutation observers have run: a non-editable
// element's content handling may move the text out of the element first.
function ReportCommittedText(text) {
    queueMicrotask(function() {
        ProcessCommittedText(text);
        NoteCommittedTextForEditHistory(text);
        NotifyDataChanged();
    });
}
