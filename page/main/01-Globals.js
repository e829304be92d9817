// Page state of the main script's sections. The state around the page's reports (the body as last
// reported, the body's default format, composition and held keys, selection recording) is
// WYSIWYG.PageState's.

// True in the multi-line presentation; Enter is refused while it is false.
var multilinePresentation = false;

// The snapshot sent with most events; ClientDataOfBody fills it.
function ClientData() {
    this.MbdJsonText = [];
    this.BodyInnerHtml = "";
    this.TextFormat = {};
    // Whether the edit history has a step to undo, and one to redo.
    this.CanUndo = false;
    this.CanRedo = false;
}
