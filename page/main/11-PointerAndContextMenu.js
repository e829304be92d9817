// Clicks, drag and drop, tooltips and the context menu.

// A click: give an empty body a line to put the caret in, clean up, and report the click.
function NotifyOnClick() {
    CreateAutoFocusElementOnEmptyBody();
    // Guarded while the node-management module does not define CleanUpNode yet.
    if (WYSIWYG.NodeManagement.CleanUpNode) {
        WYSIWYG.NodeManagement.CleanUpNode(document.body);
    }
    // Guarded while the selection module does not define the click notification yet.
    if (WYSIWYG.SelectionUtils.NotifyRangeSelectionTypeOnMouseClick) {
        var selection = window.getSelection();
        WYSIWYG.SelectionUtils.NotifyRangeSelectionTypeOnMouseClick(selection ? selection.type : "None");
    }
    WYSIWYG.WYSIWYGConsole.Print("OnClick");
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService("OnClick", GetClientData());
}

// Dragging and dropping inside the page is not allowed.
function NotifyDragDrop(event) {
    event.preventDefault();
    return false;
}

// The element a context menu was opened on; the native context-menu action script rewrites it.
var currentContextMenuElement = null;

// Tooltips and the context menu request (ShowToolTip, NotifyMouseHover, NotifyMouseOut,
// GetHtmlElementDataForContextMenu, ProcessShowHtmlElementContextMenu, ShowContextMenu,
// NotifyContextMenu). Not built yet: they belong to the clipboard and context menu work. The entry
// points that listeners and the host's HTML call exist and do nothing until then.
function ShowToolTip(element, show) {}
function NotifyMouseHover(ev, element) {}
function NotifyMouseOut(ev, element) {}
function NotifyContextMenu(event, element) {}
