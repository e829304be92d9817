// WYSIWYG.Macro: the page's part in the host's macro journal. It reports every key pressed in the
// body and every selection change made with the mouse to the hosting service ("MacroRecord"), with
// selections as line and offset positions that can be found again in a page rebuilt from the same
// text, and it replays the selections and context menus the native side asks for. Keys are
// replayed by the native side as real keyboard input.
var WYSIWYG = WYSIWYG || {};

WYSIWYG.Macro = WYSIWYG.Macro || {};

// --- records (field order is the JSON key order) --------------------------------------------------

// A position in the text: the line, counted from 1, and the characters before it on that line.
// Every text node's characters count (no-break spaces, placeholders and the text inside
// non-editable elements alike); every BR starts a new line.
WYSIWYG.Macro.SelPosTraverseData = function(line, offset) {
    this.line = line;
    this.offset = offset;
};

// A position found again: a node and an offset in it (characters in a text node, children in an
// element).
WYSIWYG.Macro.SelData = function(selNode, offset) {
    this.selNode = selNode;
    this.offset = offset;
};

WYSIWYG.Macro.SelectionMacroData = function(selectionType, anchor, focus) {
    this.selectionType = selectionType;
    this.anchorLine = anchor.line;
    this.offsetInAnchorLine = anchor.offset;
    this.focusLine = focus.line;
    this.offsetInFocusLine = focus.offset;
};

WYSIWYG.Macro.KeyboardMacroData = function(event) {
    this.keyCode = event.keyCode;
    this.keyName = event.key;
    this.shiftKey = event.shiftKey;
    this.ctrlKey = event.ctrlKey;
    this.altKey = event.altKey;
    this.capsLock = event.getModifierState('CapsLock') || WYSIWYG.Macro.ShowsCapsLock(event);
    this.numLock = event.getModifierState('NumLock') || WYSIWYG.Macro.ShowsNumLock(event);
};

// Where the engine lacks "key-lock-state" (Qt WebEngine: Qt has no modifier for Caps Lock or Num
// Lock, so getModifierState answers false for both even while a lock is on) the key itself tells. A
// letter whose case goes against Shift was typed with Caps Lock on.
WYSIWYG.Macro.ShowsCapsLock = function(event) {
    if (!WYSIWYG.Engine.Lacks('key-lock-state'))
        return false;
    var key = event.key;
    if (typeof key !== 'string' || Array.from(key).length !== 1)
        return false;
    var upper = key.toUpperCase(), lower = key.toLowerCase();
    return upper !== lower && (key === upper) !== event.shiftKey;
};

// A keypad key that types a digit or the decimal separator was pressed with Num Lock on (with it off
// the same keys are Home, ArrowLeft, Delete, ...); asked only where the engine lacks "key-lock-state".
WYSIWYG.Macro.ShowsNumLock = function(event) {
    return WYSIWYG.Engine.Lacks('key-lock-state') && /^Numpad(\d|Decimal)$/.test(event.code) &&
           /^[\d.,]$/.test(event.key);
};

// The event data of "MacroRecord": the record's name and its fields as a JSON text of their own.
WYSIWYG.Macro.MacroData = function(name, fields) {
    this.name = name;
    this.macroJsonData = JSON.stringify(fields);
};

// --- positions --------------------------------------------------------------------------------------

// The line and offset of the selection point (selNode, selOffset) in the body; null when the point
// is not in the body.
WYSIWYG.Macro.GetSelPosition = function(selNode, selOffset) {
    if (!selNode || !document.body)
        return null;
    var position = new WYSIWYG.Macro.SelPosTraverseData(1, 0);
    return WYSIWYG.Macro.FindPosTillSelNode(document.body, selNode, selOffset, position) ? position : null;
};

// Walks traverseNode depth-first, moving selPos over what lies before the selection point; true once
// the point was reached.
WYSIWYG.Macro.FindPosTillSelNode = function(traverseNode, selNode, selOffset, selPos) {
    if (traverseNode.nodeType === Node.TEXT_NODE) {
        if (traverseNode === selNode) {
            selPos.offset += selOffset;
            return true;
        }
        selPos.offset += traverseNode.length;
        return false;
    }
    if (traverseNode.nodeName === 'BR') {
        selPos.line += 1;
        selPos.offset = 0;
        return traverseNode === selNode;
    }
    var children = traverseNode.childNodes;
    var isSelNode = traverseNode === selNode;
    var count = isSelNode ? Math.min(selOffset, children.length) : children.length;
    for (var i = 0; i < count; ++i) {
        if (WYSIWYG.Macro.FindPosTillSelNode(children[i], selNode, selOffset, selPos))
            return true;
    }
    return isSelNode;
};

// The node that follows node in document order outside node's own subtree, within the body; null at
// the body's end.
WYSIWYG.Macro.NextNodeInBody = function(node) {
    for (var at = node; at && at !== document.body; at = at.parentNode) {
        if (at.nextSibling)
            return at.nextSibling;
    }
    return null;
};

// The point just before node (in its parent).
WYSIWYG.Macro.PointBefore = function(node) {
    return new WYSIWYG.Macro.SelData(node.parentNode,
                                     Array.prototype.indexOf.call(node.parentNode.childNodes, node));
};

// The point at (lineNum, lineOffset) found again in the body; null when the body has no such line.
// The search starts after BR number lineNum - 1 and goes on through the nodes that follow in
// document order, also beyond the next BR when the offset is longer than the line: an offset equal
// to a text's length is the end of that text. A line holding no text (at offset 0) is the point
// before its BR, or the body's end.
WYSIWYG.Macro.GetSelData = function(lineNum, lineOffset) {
    var body = document.body;
    if (!body || !(lineNum >= 1) || !(lineOffset >= 0))
        return null;
    var start = body.firstChild;
    var afterBreak = null; // the BR the line starts after
    if (lineNum > 1) {
        var breaks = body.getElementsByTagName('BR');
        if (breaks.length < lineNum - 1)
            return null;
        afterBreak = breaks[lineNum - 2];
        start = WYSIWYG.Macro.NextNodeInBody(afterBreak);
    }
    var selData = new WYSIWYG.Macro.SelData(null, lineOffset);
    for (var node = start; node; node = WYSIWYG.Macro.NextNodeInBody(node)) {
        if (WYSIWYG.Macro.FindSelNodeAtOffsetInLine(node, selData))
            return selData;
    }
    if (selData.offset !== 0)
        return null;
    // Nothing to count on after the line's start: the line is empty and the body ends with it.
    if (afterBreak)
        return new WYSIWYG.Macro.SelData(
            afterBreak.parentNode,
            Array.prototype.indexOf.call(afterBreak.parentNode.childNodes, afterBreak) + 1);
    return new WYSIWYG.Macro.SelData(body, 0);
};

// Searches fromNode (and its descendants) for the text node holding selData.offset, subtracting the
// length of every shorter text; true when found (selData then names the node and the offset in it).
// A BR met with nothing left to count is the point before it: the end of an empty line.
WYSIWYG.Macro.FindSelNodeAtOffsetInLine = function(fromNode, selData) {
    if (fromNode.nodeType === Node.TEXT_NODE) {
        if (fromNode.length < selData.offset) {
            selData.offset -= fromNode.length;
            return false;
        }
        selData.selNode = fromNode;
        return true;
    }
    if (fromNode.nodeName === 'BR') {
        if (selData.offset !== 0)
            return false;
        var before = WYSIWYG.Macro.PointBefore(fromNode);
        selData.selNode = before.selNode;
        selData.offset = before.offset;
        return true;
    }
    for (var child = fromNode.firstChild; child; child = child.nextSibling) {
        if (WYSIWYG.Macro.FindSelNodeAtOffsetInLine(child, selData))
            return true;
    }
    return false;
};

// --- recording and replay ------------------------------------------------------------------------------

WYSIWYG.Macro.MacroHandler = class {
    // Reports the selection's anchor and focus as positions, when both lie in the body.
    static RecordSelection() {
        var selection = document.getSelection();
        if (!selection || !selection.anchorNode)
            return;
        var anchor = WYSIWYG.Macro.GetSelPosition(selection.anchorNode, selection.anchorOffset);
        var focus = WYSIWYG.Macro.GetSelPosition(selection.focusNode, selection.focusOffset);
        if (!anchor || !focus)
            return;
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(
            wysiwygContract.Messages.MacroRecord,
            JSON.stringify(new WYSIWYG.Macro.MacroData(
                "SELECTION", new WYSIWYG.Macro.SelectionMacroData(selection.type, anchor, focus))));
    }

    static RecordKeyboard(keyboardEvent) {
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(
            wysiwygContract.Messages.MacroRecord,
            JSON.stringify(
                new WYSIWYG.Macro.MacroData("KEYBOARD", new WYSIWYG.Macro.KeyboardMacroData(keyboardEvent))));
    }

    // Selects from the anchor position to the focus position; nothing changes when either is not found.
    static ReplaySelection(anchorLine, offsetInAnchorLine, focusLine, offsetInFocusLine) {
        var anchor = WYSIWYG.Macro.GetSelData(anchorLine, offsetInAnchorLine);
        var focus = WYSIWYG.Macro.GetSelData(focusLine, offsetInFocusLine);
        if (!anchor || !focus)
            return;
        var selection = document.getSelection();
        if (selection)
            selection.setBaseAndExtent(anchor.selNode, anchor.offset, focus.selNode, focus.offset);
    }

    // The non-editable element a selected range starts at (looking forward from its start), else the
    // one it ends at (looking backward from its end); null otherwise.
    static GetContextMenuNodeFromSelection() {
        var selection = document.getSelection();
        if (!selection || selection.type !== 'Range' || selection.rangeCount === 0)
            return null;
        var range = selection.getRangeAt(0);
        var nt = WYSIWYG.NodeTraverseUtils;
        return nt.GetClosestNodeOfName(range.startContainer, range.startOffset, true, 'NON-EDITABLE') ||
               nt.GetClosestNodeOfName(range.endContainer, range.endOffset, false, 'NON-EDITABLE');
    }

    // A right button's context-menu event, on the selected non-editable element when asked for and
    // there is one, else on the document; the page's context-menu handling then runs as for a click.
    static ReplayContextMenu(isOnSelection) {
        var target = document;
        if (isOnSelection === true) {
            var element = WYSIWYG.Macro.MacroHandler.GetContextMenuNodeFromSelection();
            if (element)
                target = element;
        }
        target.dispatchEvent(new MouseEvent('contextmenu', {
            bubbles : true,
            cancelable : true,
            view : window,
            detail : 0,
            screenX : 0,
            screenY : 0,
            clientX : 0,
            clientY : 0,
            ctrlKey : false,
            altKey : false,
            shiftKey : false,
            metaKey : false,
            button : 2,
            relatedTarget : null
        }));
    }
};

// The native side's commands.
WYSIWYG.Macro.ReplaySelectionMacro = function(anchorLine, offsetInAnchorLine, focusLine, offsetInFocusLine) {
    WYSIWYG.Macro.MacroHandler.ReplaySelection(anchorLine, offsetInAnchorLine, focusLine, offsetInFocusLine);
};

WYSIWYG.Macro.ReplayContextMenuMacro = function(
    isOnSelection) { WYSIWYG.Macro.MacroHandler.ReplayContextMenu(isOnSelection); };

// Called once, last, when the content has loaded.
WYSIWYG.Macro.Init = function() {
    document.addEventListener("selectionchange", function() {
        if (WYSIWYG.PageState.recordSelection)
            WYSIWYG.Macro.MacroHandler.RecordSelection();
    });
    document.addEventListener("mousedown", function() { WYSIWYG.PageState.recordSelection = true; });
    document.body.addEventListener("keydown", function(event) {
        WYSIWYG.Macro.MacroHandler.RecordKeyboard(event);
        WYSIWYG.PageState.recordSelection = false;
    });
    document.body.addEventListener("keyup", function() { WYSIWYG.PageState.recordSelection = false; });
};
