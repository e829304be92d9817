// Cut, copy and paste notifications (GetSelectedMBDText, NotifyOnCutCopy, NotifyOnPaste, PasteHtml).
// Not built yet: they belong to the clipboard work. The body's clipboard attributes and the native
// paste command call the entry points below; until then the browser handles the clipboard itself.
function NotifyOnCutCopy(event) {}
function NotifyOnPaste(event) {}
function PasteHtml(htmlData) {}
