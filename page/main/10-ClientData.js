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
function GetClientData() { return JSON.stringify(ClientDataOfBody(false)); }

// The JSON text of the client data a report carries. Every report of the body takes its client data
// from here, so WYSIWYG.PageState always holds the last reported body.
function ReportClientData() { return JSON.stringify(ClientDataOfBody(true)); }

// Reports the body as eventType ("OnKeystroke", "OnKeyNavigation", "OnClick", ...), changed or not.
function SendBodyReport(eventType) {
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(eventType, ReportClientData());
}

// The modules ask for their reports through the page state.
WYSIWYG.PageState.SetReporter(SendBodyReport);
