// Clicks, drag and drop, tooltips and the context menu.

// A click: give an empty body a line to put the caret in, clean up, and report the click.
function NotifyOnClick() {
    CreateAutoFocusElementOnEmptyBody();
    CleanUpBodyAndReport();
    var selection = window.getSelection();
    WYSIWYG.SelectionUtils.NotifyRangeSelectionTypeOnMouseClick(selection ? selection.type : "None");
    WYSIWYG.WYSIWYGConsole.Print("OnClick");
    SendBodyReport(wysiwygContract.Messages.Click);
}

// Dragging and dropping inside the page is not allowed.
function NotifyDragDrop(event) {
    event.preventDefault();
    return false;
}

// The element a context menu was opened on; the native context-menu action script rewrites it.
var currentContextMenuElement = null;

// The record of a reference element (one the host's HTML marks with "reftexttype") for the native
// side; an empty object for any other element. withScale adds the font scale at the element.
function GetHtmlElementData(element, withScale) {
    var data = {};
    if (!element || element.nodeType !== Node.ELEMENT_NODE || !element.hasAttribute("reftexttype"))
        return data;
    var tr = WYSIWYG.Translator;
    data.ClassName = element.getAttribute("reftexttype");
    data.DataText = tr.TranslateNodeAttributeToMBDCompatibleString(element, "data-text");
    data.DataName = tr.TranslateNodeAttributeToMBDCompatibleString(element, "data-name");
    data.InnerHtml = element.innerHTML;
    if (withScale)
        data.Scale = WYSIWYG.CommonUtils.GetScaleAtElement(element);
    return data;
}

function GetHtmlElementDataForContextMenu() { return GetHtmlElementData(currentContextMenuElement, true); }

// Whether the right click concerns an element, which then becomes currentContextMenuElement: with no
// range selected, or with exactly that non-editable element selected.
function ProcessShowHtmlElementContextMenu(elem) {
    if (!elem || elem === document)
        return false;
    if (elem.nodeType === Node.TEXT_NODE)
        elem = elem.parentNode;
    if (!elem)
        return false;
    currentContextMenuElement = elem;
    var su = WYSIWYG.SelectionUtils;
    if (!su.IsRangeSelected())
        return true;
    var selection = document.getSelection();
    return WYSIWYG.NodeManagement.IsNonEditableText(elem.firstChild || elem) &&
           selection.containsNode(elem, true) && selection.toString() === elem.innerText;
}

// Asks the native side for its context menu (right button only).
function ShowContextMenu(elem, event) {
    if (!event || event.button !== 2)
        return;
    var record = {CutAvailable : CanCut(), CopyAvailable : CanCopy(), DeleteAvailable : CanDelete()};
    record.UndoAvailable = CanUndoEdit();
    record.RedoAvailable = CanRedoEdit();
    if (ProcessShowHtmlElementContextMenu(elem))
        record.HtmlElementData = GetHtmlElementDataForContextMenu();
    AddSpellingWordToRecord(record, event);
    SendBodyReport(wysiwygContract.Messages.Click);
    WYSIWYG.NotificationCenter.NotifyWebContextEventService(wysiwygContract.WebEvents.ContextMenu, {
        ContextID : JSON.stringify(record),
        MenuType : "",
        CursorX : event.screenX,
        CursorY : event.screenY
    });
}

// The document's contextmenu listener passes the document; the host's reference elements pass
// themselves, and their event then goes no further. The browser's own menu never shows: the
// element's event does not reach the document listener that would prevent it.
function NotifyContextMenu(event, element) {
    ShowContextMenu(element, event);
    event.stopPropagation();
    event.preventDefault();
}

// The balloon tooltip request for a reference element; null for any other element.
function ShowToolTip(element, show, event) {
    if (!element || element.nodeType !== Node.ELEMENT_NODE || !element.hasAttribute("reftexttype"))
        return null;
    return {
        ContextID : JSON.stringify(GetHtmlElementData(element, false)),
        TooltipType : "",
        CursorX : event ? event.screenX : 0,
        CursorY : event ? event.screenY : 0,
        ShowBalloon : !!show,
        WindowWidth : window.outerWidth,
        WindowHeight : window.outerHeight,
        ScreenLeft : window.screenX,
        ScreenTop : window.screenY,
        DelayTime : 200,
        Title : "",
        Message : "",
        Image : ""
    };
}

function NotifyMouseHover(ev, element) {
    var request = ShowToolTip(element, true, ev);
    if (request)
        WYSIWYG.NotificationCenter.NotifyWebContextEventService(wysiwygContract.WebEvents.BalloonTip,
                                                                request);
}

function NotifyMouseOut(ev, element) {
    var request = ShowToolTip(element, false, ev);
    if (request)
        WYSIWYG.NotificationCenter.NotifyWebContextEventService(wysiwygContract.WebEvents.BalloonTip,
                                                                request);
}
