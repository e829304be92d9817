// The client data: the page's snapshot sent with most events.

// The JSON text of a ClientData record of the body as it is now. Every report goes through here, so
// innerBodyHTML always holds the last reported body.
function GetClientData() {
    innerBodyHTML = document.body.innerHTML;
    var clientData = new ClientData();
    // Guarded while the translator module does not define GetMBDText yet.
    if (WYSIWYG.Translator.GetMBDText) {
        clientData.MbdJsonText = WYSIWYG.Translator.GetMBDText(document.body, null, 0, false);
    }
    clientData.BodyInnerHtml = innerBodyHTML;
    // Guarded while the selection and formatting modules do not define these queries yet.
    if (WYSIWYG.SelectionUtils.QueryCurrentFocus && WYSIWYG.TextFormattingUtils.GetNodeFormat) {
        var focusNode = WYSIWYG.SelectionUtils.QueryCurrentFocus();
        if (focusNode) {
            clientData.TextFormat = WYSIWYG.TextFormattingUtils.GetNodeFormat(focusNode, null, []);
        }
    }
    return JSON.stringify(clientData);
}
