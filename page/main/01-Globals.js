// Page state shared by the main script's sections.

// The body's inner HTML as last reported to the native side; "" forces the next report.
var innerBodyHTML = "";
// True while an input method's composition is open: what it shows is not the user's text yet.
var compositionOpen = false;
// The physical keys (event codes) held down in the page; text that arrives while none is held was
// committed by an input method or a compose key without a key press.
var heldKeys = new Set();
// True in the multi-line presentation; Enter is refused while it is false.
var multilinePresentation = false;
// The body's default format, set by ApplySetting and read by the format queries.
var bodyBoldFormat = false;
var bodyItalicFormat = false;
var bodyFontName = "";
var bodyFontColor = 216;

// The snapshot sent with most events; GetClientData fills it.
function ClientData() {
    this.MbdJsonText = [];
    this.BodyInnerHtml = "";
    this.TextFormat = {};
    // Whether the edit history has a step to undo, and one to redo.
    this.CanUndo = false;
    this.CanRedo = false;
}
