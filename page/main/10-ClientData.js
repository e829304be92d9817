// The client data: the page's snapshot sent with most events, and the report of the body.

// The ClientData record of the body as it is now. For a report (report true) the body is noted as
// the one the host has and its text as a step of the edit history; otherwise nothing changes.
function ClientDataOfBody(report) {
    const html = ReadBodyHtml();
    const clientData = new ClientData();
    clientData.MbdJsonText = WYSIWYG.Translator.GetMBDText(document.body, null, 0, false);
    if (report) {
        WYSIWYG.PageState.NoteReported(html);
        // A changed text is one more step of the edit history.
        NoteEditHistory(clientData.MbdJsonText);
    }
    clientData.CanUndo = CanUndoEdit();
    clientData.CanRedo = CanRedoEdit();
    clientData.BodyInnerHtml = html;
    const focusNode = WYSIWYG.SelectionUtils.QueryCurrentFocus();
    if (focusNode) {
        clientData.TextFormat = WYSIWYG.TextFormattingUtils.GetNodeFormat(focusNode, null, []);
    }
    return clientData;
}

// The JSON text of the body's client data, without side effects.
function PeekClientData() { return JSON.stringify(ClientDataOfBody(false)); }

// The JSON text of the client data a report carries. Every report of the body takes its client data
// from here, so WYSIWYG.PageState always holds the last reported body.
function ReportClientData() { return JSON.stringify(ClientDataOfBody(true)); }

// The page's long-standing entry point for client data, which callers outside the page may use: its
// answer counts as reported, as every report's does.
function GetClientData() { return ReportClientData(); }

// The last reported body under its long-standing global name (read and written by scripts that set
// "" to have the next change reported), kept in WYSIWYG.PageState.
Object.defineProperty(window, 'innerBodyHTML', {
    get : () => WYSIWYG.PageState.reportedBody,
    set : (html) => { WYSIWYG.PageState.reportedBody = String(html); },
    configurable : true
});

// Reports the body as eventType ("OnKeystroke", "OnKeyNavigation", "OnClick", ...), changed or not.
function SendBodyReport(eventType) {
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(eventType, ReportClientData());
}

// The modules ask for their reports through the page state.
WYSIWYG.PageState.SetReporter(SendBodyReport);
