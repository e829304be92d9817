// Key notifications and change detection.

// The body's key attributes, and the document for keys aimed at the root element, call these two.
// A key the page handles or refuses is swallowed: the browser does not act on it.
// Keys that an input method is processing (key code 229, or while a composition is open) are the
// input method's: the page reports what it commits, at the composition's end.
function IsInputMethodKey(event) {
    return event.isComposing || WYSIWYG.PageState.compositionOpen || event.keyCode === 229;
}

// A key that reaches the page while a composition is open, although the input method did not mark
// it as its own (key code 229), leaked past the input method, which took it: its default action (a
// line break, a deletion, a tab, a character) would edit the text under the composition, or the
// composition itself. Shortcuts and navigation are not the composition's.
function IsLeakedCompositionEditKey(event) {
    if (event.keyCode === 229)
        return false;
    var keyCode = event.keyCode;
    if (keyCode === 8 || keyCode === 9 || keyCode === 13 || keyCode === 46)
        return true;
    var altGraph = event.getModifierState("AltGraph");
    if ((event.ctrlKey || event.altKey) && !altGraph)
        return false;
    return GetTypedCharacter({key : event.key}) !== null;
}

function NotifyKeyDown(event) {
    WYSIWYG.WYSIWYGConsole.Print("NotifyKeyDown");
    if (IsInputMethodKey(event)) {
        // The browser's own flag: a composition flag of the page's that a lost "compositionend" left
        // set must not keep every key from typing.
        if (event.isComposing && IsLeakedCompositionEditKey(event)) {
            event.returnValue = false;
            event.preventDefault();
        }
        return;
    }
    if (ProcessKeyDown(GetEventKeysDataFromEvent(event))) {
        event.returnValue = false;
        event.preventDefault();
    }
}

// A format applied at the caret that holds no text yet is gone once the caret leaves it (a pending
// format carried across Enter holds line breaks, and ArrowUp, ArrowDown or ArrowLeft leave the caret
// inside it on another line), and one left behind earlier is no format for the caret that such a key
// brings into it: the release of a navigation key that moved the caret unwraps the formats around
// both places that hold no text.
var s_caretAtVerticalKey = null;

function NoteCaretAtVerticalKey(keyCode) {
    var selection = document.getSelection();
    s_caretAtVerticalKey =
        IsNavigationKey(keyCode) && selection && selection.isCollapsed && selection.focusNode
            ? {node : selection.focusNode, offset : selection.focusOffset}
            : null;
}

// The new line's piece of a format Enter continued (it holds the line break, as the clean-up and the
// translation keep it) is not empty in this sense.
function EmptyFormatsAround(node, into) {
    for (; node && node !== document.body; node = node.parentNode) {
        if (node.nodeType === Node.ELEMENT_NODE && node.hasAttribute("data-text") &&
            !WYSIWYG.NodeManagement.IsNonEditableText(node) && !WYSIWYG.Translator.HoldsText(node) &&
            WYSIWYG.Translator.ContinuedFrom(node) === null && into.indexOf(node) < 0)
            into.push(node);
    }
}

function DropEmptyFormatsAfterVerticalKey() {
    var noted = s_caretAtVerticalKey;
    s_caretAtVerticalKey = null;
    var selection = document.getSelection();
    if (!noted || !selection || !selection.isCollapsed || !selection.focusNode)
        return;
    // Across placeholders alone the caret stays where it was (a key on the last line's end).
    if (selection.focusNode === noted.node) {
        var data = noted.node.nodeType === Node.TEXT_NODE ? noted.node.data : "";
        var between = data.slice(Math.min(noted.offset, selection.focusOffset),
                                 Math.max(noted.offset, selection.focusOffset));
        if (WYSIWYG.Translator.ReplaceInvisibleCharFromString(between) === "")
            return;
    }
    var focus = selection.focusNode, offset = selection.focusOffset;
    var spans = [];
    if (document.body.contains(noted.node))
        EmptyFormatsAround(noted.node, spans);
    EmptyFormatsAround(focus, spans);
    if (spans.length === 0)
        return;
    spans.forEach(function(span) {
        if (!span.parentNode)
            return;
        while (span.firstChild)
            span.parentNode.insertBefore(span.firstChild, span);
        span.parentNode.removeChild(span);
    });
    if (document.body.contains(focus))
        WYSIWYG.SelectionUtils.SetCursor(focus, offset);
}

// A released navigation key reports the caret's new place; any other key brings what the browser
// typed into the page's model and reports a change.
function NotifyKeyUp(event) {
    WYSIWYG.WYSIWYGConsole.Print("NotifyKeyUp");
    // The text of an open composition is not the user's yet, and rewriting its text node would
    // make the browser drop the composition.
    if (IsInputMethodKey(event))
        return;
    DropEmptyFormatsAfterVerticalKey();
    var keys = GetEventKeysDataFromEvent(event);
    if (ProcessKeyUp(keys)) {
        // The browser scrolled to the caret; a fraction on its line is shown whole too.
        WYSIWYG.SelectionUtils.ScrollToCaretPosition();
        SendBodyReport(wysiwygContract.Messages.KeyNavigation);
        return;
    }
    ProcessTextNode(keys);
    NotifyDataChanged();
}

// Sends "OnKeystroke" when the body differs from what was last reported, and always for an empty
// body (an empty body must reach the native side every time).
function NotifyDataChanged() {
    if (WYSIWYG.PageState.IsReportDue(ReadBodyHtml()))
        SendBodyReport(wysiwygContract.Messages.Keystroke);
}

// The page's own clean-up of the body between edits (on a click, before a navigation key): when it
// removed something the text held (an empty format's markup, say), the host is told, as it is after
// an edit; otherwise the block would keep a text the page no longer has and commit it.
function CleanUpBodyAndReport() {
    var nm = WYSIWYG.NodeManagement;
    var body = document.body;
    var candidates = [];
    for (var i = 0; i < body.childNodes.length; i++)
        nm.CollectEmptyNode(body.childNodes[i], candidates);
    // Empty texts alone (the caret handling leaves them beside elements) hold nothing of the text.
    var textual =
        candidates.some(function(node) { return node.nodeType !== Node.TEXT_NODE || node.length > 0; });
    if (!textual)
        return nm.CleanUpNode(body);
    var translator = WYSIWYG.Translator;
    var before = JSON.stringify(translator.GetMBDText(body, null, 0, false));
    var removed = nm.CleanUpNode(body);
    if (removed > 0 && JSON.stringify(translator.GetMBDText(body, null, 0, false)) !== before)
        NotifyDataChangedAlways();
    return removed;
}

// The body's innerHTML. Serialising a long body costs more than anything else a key does, and most
// keys ask for it twice or three times (the check for a change, the report, the check after the key
// is released): while nothing below the body changed since the last serialisation, that text is
// still the body's. A mutation observer on the body tells; its records are taken synchronously, so a
// change made just before the call is seen.
var s_bodyHtml = {body : null, html : "", changed : true, observer : null};

function ReadBodyHtml() {
    var body = document.body;
    var cache = s_bodyHtml;
    if (!cache.observer)
        cache.observer = new MutationObserver(function() { s_bodyHtml.changed = true; });
    if (cache.body !== body) {
        cache.observer.disconnect();
        cache.body = body;
        cache.changed = true;
        cache.observer.observe(body,
                               {childList : true, subtree : true, characterData : true, attributes : true});
    }
    if (cache.observer.takeRecords().length > 0)
        cache.changed = true;
    if (cache.changed) {
        cache.html = body.innerHTML;
        cache.changed = false;
    }
    return cache.html;
}
