// Key notifications and change detection.

// NotifyKeyDown and NotifyKeyUp: not built yet, they belong to the keyboard editing work. The body's
// key attributes call them; until then the browser edits by itself and nothing is reported per key.
function NotifyKeyDown(event) {}
function NotifyKeyUp(event) {}

// Sends "OnKeystroke" when the body differs from what was last reported, and always for an empty
// body (an empty body must reach the native side every time).
function NotifyDataChanged() {
    var html = document.body.innerHTML;
    if (html !== innerBodyHTML || html.length === 0) {
        innerBodyHTML = html;
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService("OnKeystroke", GetClientData());
    }
}
