// Key notifications and change detection.

// The body's key attributes, and the document for keys aimed at the root element, call these two.
// A key the page handles or refuses is swallowed: the browser does not act on it.
// Keys that an input method is processing (key code 229, or while a composition is open) are the
// input method's: the page reports what it commits, at the composition's end.
function IsInputMethodKey(event) { return event.isComposing || compositionOpen || event.keyCode === 229; }

function NotifyKeyDown(event) {
    WYSIWYG.WYSIWYGConsole.Print("NotifyKeyDown");
    if (IsInputMethodKey(event))
        return;
    if (ProcessKeyDown(GetEventKeysDataFromEvent(event))) {
        event.returnValue = false;
        event.preventDefault();
    }
}

// A released navigation key reports the caret's new place; any other key brings what the browser
// typed into the page's model and reports a change.
function NotifyKeyUp(event) {
    WYSIWYG.WYSIWYGConsole.Print("NotifyKeyUp");
    // The text of an open composition is not the user's yet, and rewriting its text node would
    // make the browser drop the composition.
    if (IsInputMethodKey(event))
        return;
    var keys = GetEventKeysDataFromEvent(event);
    if (ProcessKeyUp(keys)) {
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService("OnKeyNavigation", GetClientData());
        return;
    }
    ProcessTextNode(keys);
    NotifyDataChanged();
}

// Sends "OnKeystroke" when the body differs from what was last reported, and always for an empty
// body (an empty body must reach the native side every time).
function NotifyDataChanged() {
    var html = document.body.innerHTML;
    if (html !== innerBodyHTML || html.length === 0) {
        innerBodyHTML = html;
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService("OnKeystroke", GetClientData());
    }
}
