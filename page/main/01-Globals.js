// Page state shared by the main script's sections.

// The body's inner HTML as last reported to the native side; "" forces the next report.
var innerBodyHTML = "";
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
}
