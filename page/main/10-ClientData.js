// The client data: the page's snapshot sent with most events.

// The JSON text of a ClientData record of the body as it is now. Every report goes through here, so
// innerBodyHTML always holds the last reported body.
function GetClientData() {
    innerBodyHTML = ReadBodyHtml();
    var clientData = new ClientData();
    clientData.MbdJsonText = WYSIWYG.Translator.GetMBDText(document.body, null, 0, false);
    // A changed text is one more step of the edit history.
    NoteEditHistory(clientData.MbdJsonText);
    clientData.CanUndo = CanUndoEdit();
    clientData.CanRedo = CanRedoEdit();
    clientData.BodyInnerHtml = innerBodyHTML;
    var focusNode = WYSIWYG.SelectionUtils.QueryCurrentFocus();
    if (focusNode) {
        clientData.TextFormat = WYSIWYG.TextFormattingUtils.GetNodeFormat(focusNode, null, []);
    }
    return JSON.stringify(clientData);
}
