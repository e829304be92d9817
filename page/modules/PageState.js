// WYSIWYG.PageState: the page's state around its reports to the host, kept in one place with its
// operations: the body as last reported, the body's default format, the input state (an input
// method's composition, the keys held down) and whether selection changes are recorded for the macro
// journal. The module only keeps the state: the main script reports to the host; a module that
// changed the body or the selection asks for the report through Report.
// The namespace object is shared by the page's script elements, so it is a var (a let or const of
// the same name in two script elements is an error).
// eslint-disable-next-line no-var
var WYSIWYG = WYSIWYG || {};
WYSIWYG.PageState = WYSIWYG.PageState || {
    // --- the body as last reported ----------------------------------------------------------------

    // The body's inner HTML as last reported to the native side; "" before the first report and
    // after ForceNextReport.
    reportedBody : '',

    // The next report is made whatever the body holds.
    ForceNextReport() { WYSIWYG.PageState.reportedBody = ''; },

    // The host has the body as html: a report carried it, or it is the body the native side set.
    NoteReported(html) { WYSIWYG.PageState.reportedBody = html; },

    // Whether html is the body as last reported.
    IsReported(html) { return html === WYSIWYG.PageState.reportedBody; },

    // Whether the body (its inner HTML) is to be reported when it changed: it differs from what was
    // last reported, or it is empty (an empty body must reach the native side every time).
    IsReportDue(html) { return !WYSIWYG.PageState.IsReported(html) || html.length === 0; },

    // The main script's report of the body (reporter(eventType): "OnKeystroke", "OnKeyNavigation",
    // "OnClick"), set once by the main script when it loads.
    reporter : null,

    SetReporter(reporter) { WYSIWYG.PageState.reporter = reporter; },

    // A module changed the body or the selection: the main script reports it as eventType.
    Report(eventType) {
        if (WYSIWYG.PageState.reporter)
            WYSIWYG.PageState.reporter(eventType);
    },

    // --- the body's default format ----------------------------------------------------------------

    // What text without a format of its own is shown in; the text settings (ApplySetting) set it
    // and the format queries read it. fontColor is a colour index.
    bodyFormat : {bold : false, italic : false, fontName : '', fontColor : 216},

    // --- input ------------------------------------------------------------------------------------

    // True while an input method's composition is open: what it shows is not the user's text yet.
    compositionOpen : false,

    // The physical keys (event codes) held down in the page; text that arrives while none is held
    // was committed by an input method or a compose key without a key press.
    heldKeys : new Set(),

    // --- the macro journal ------------------------------------------------------------------------

    // Selection changes are recorded while this is true: from the page's start and after every
    // mouse press, but not after a key (replaying the key makes its selection again).
    recordSelection : true
};
