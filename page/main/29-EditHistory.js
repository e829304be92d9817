// The edit history: undo and redo of the user's edits in the page.
//
// Every report of the body (ReportClientData) compares the page's text with the text last recorded: a
// different text is one more step. A step keeps what changed in the body's HTML (the part between
// the common start and the common end of the HTML before and after it, both ways) and the selection
// before and after it (as line and offset positions, which a body rebuilt from the same HTML finds
// again). Typed characters join the step before while the caret stays where that step left it, no
// pause came between them and no new word starts. An undo or a redo puts the body's HTML and
// selection back and reports the body as an ordinary edit. A body the native side sets starts a new
// history; a body it sets back after refusing an edit only drops that edit's step.

var editHistory = {
    // Steps that can be undone, the oldest first, and steps that can be redone, the next one last.
    undo : [],
    redo : [],
    // The body as last recorded: its HTML, its text (the report's lines) and the selection
    // the user last had in it. null until the first report.
    current : null,
    // The characters the undo and redo steps hold (two bytes each).
    size : 0,
    // What the last report did, so that a refused edit can be taken back.
    last : null,
    // The kind of the key being handled ("typing" with its character, or "key"); null for edits no
    // key made (the native side's commands, input methods).
    keyKind : null,
    keyCharacter : "",
    // Set by DropRejectedEdit until the native side's body arrives; restoring while that body is
    // settled.
    rejecting : false,
    restoring : false,
    // While an undo or a redo reports its body.
    applying : false
};

// The bounds: at most this many steps in all, holding at most this many characters of HTML; the
// oldest undo steps go first, then the redo steps farthest away. The newest step is always kept.
var s_editHistoryMaxSteps = 1000;
var s_editHistoryMaxCharacters = 4 * 1024 * 1024;
// Typing after a pause this long (milliseconds) starts a new step.
var s_editHistoryTypingPause = 1000;

// The part of two HTML texts between their common start and common end.
function DiffEditHistoryHtml(before, after) {
    var max = Math.min(before.length, after.length);
    var start = 0;
    while (start < max && before.charCodeAt(start) === after.charCodeAt(start))
        start++;
    var end = 0;
    while (end < max - start &&
           before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end))
        end++;
    return {
        start : start,
        end : end,
        before : before.substring(start, before.length - end),
        after : after.substring(start, after.length - end)
    };
}

// The HTML before the change from the HTML after it, and the other way round.
function EditHistoryHtmlBefore(html, diff) {
    return html.substring(0, diff.start) + diff.before + html.substring(html.length - diff.end);
}
function EditHistoryHtmlAfter(html, diff) {
    return html.substring(0, diff.start) + diff.after + html.substring(html.length - diff.end);
}

function EditHistoryStepSize(step) { return step.diff.before.length + step.diff.after.length; }

// The macro position (line from 1, the text characters before the point on its line) of a point in
// the body, as WYSIWYG.Macro.GetSelPosition counts it, without walking the lines before: the line is
// found among the BRs by halving, the offset by walking back to the line's start. null outside the
// body.
function EditHistoryPosition(node, offset) {
    var body = document.body;
    if (!node || !body || (node !== body && !body.contains(node)))
        return null;
    if (node.nodeName === "BR")
        return WYSIWYG.Macro.GetSelPosition(node, offset);
    var line = EditingLineOfPoint(node, offset) + 1;
    var count = 0;
    var walker = document.createTreeWalker(body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    var at;
    if (node.nodeType === Node.TEXT_NODE) {
        count = Math.min(offset, node.length);
        walker.currentNode = node;
        at = walker.previousNode();
    } else if (offset > 0 && offset <= node.childNodes.length) {
        walker.currentNode = node.childNodes[offset - 1];
        while (walker.lastChild()) {
        }
        at = walker.currentNode;
    } else {
        walker.currentNode = node;
        at = node === body ? null : walker.previousNode();
    }
    for (; at && at !== body; at = walker.previousNode()) {
        if (at.nodeName === "BR")
            break;
        if (at.nodeType === Node.TEXT_NODE)
            count += at.length;
    }
    return new WYSIWYG.Macro.SelPosTraverseData(line, count);
}

// The selection as line and offset positions; null when it is not in the body.
function CaptureEditHistorySelection() {
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0 || !selection.anchorNode)
        return null;
    var anchor = EditHistoryPosition(selection.anchorNode, selection.anchorOffset);
    var focus =
        selection.focusNode === selection.anchorNode && selection.focusOffset === selection.anchorOffset
            ? anchor
            : EditHistoryPosition(selection.focusNode, selection.focusOffset);
    if (!anchor || !focus)
        return null;
    return {
        anchorLine : anchor.line,
        anchorOffset : anchor.offset,
        focusLine : focus.line,
        focusOffset : focus.offset
    };
}

function IsSameEditHistorySelection(a, b) {
    return !!a && !!b && a.anchorLine === b.anchorLine && a.anchorOffset === b.anchorOffset &&
           a.focusLine === b.focusLine && a.focusOffset === b.focusOffset;
}

function RestoreEditHistorySelection(sel) {
    var selection = document.getSelection();
    if (!selection)
        return;
    var anchor = sel ? WYSIWYG.Macro.GetSelData(sel.anchorLine, sel.anchorOffset) : null;
    var focus = sel ? WYSIWYG.Macro.GetSelData(sel.focusLine, sel.focusOffset) : null;
    if (anchor && focus && anchor.selNode && focus.selNode) {
        selection.setBaseAndExtent(anchor.selNode, anchor.offset, focus.selNode, focus.offset);
        WYSIWYG.SelectionUtils.ScrollToCaretPosition();
    } else {
        SetCursorLast();
    }
}

function CanUndoEdit() { return editHistory.undo.length > 0; }
function CanRedoEdit() { return editHistory.redo.length > 0; }

// Keeps the history within its bounds.
function TrimEditHistory() {
    var h = editHistory;
    while ((h.undo.length + h.redo.length > s_editHistoryMaxSteps || h.size > s_editHistoryMaxCharacters) &&
           h.undo.length + h.redo.length > 1) {
        var dropped = h.undo.length > 1 || h.redo.length === 0 ? h.undo.shift() : h.redo.shift();
        h.size -= EditHistoryStepSize(dropped);
    }
}

// Starts a new history for the body as it is now.
function ResetEditHistory(lines) {
    editHistory.undo = [];
    editHistory.redo = [];
    editHistory.size = 0;
    editHistory.last = null;
    editHistory.current = {
        html : ReadBodyHtml(),
        text : lines || WYSIWYG.Translator.GetMBDText(document.body, null, 0, false),
        sel : CaptureEditHistorySelection()
    };
}

// A typed character joins the typing step before it: same place, no pause, and not the start of a
// new word (a character other than a blank after a blank).
function CanJoinTypingStep(step, previous, now) {
    var h = editHistory;
    if (!step || step.kind !== "typing" || h.keyKind !== "typing" ||
        now - step.time > s_editHistoryTypingPause)
        return false;
    // Only the step the last report made, with the caret where that step left it.
    if (!h.last || h.last.step !== step || (h.last.what !== "step" && h.last.what !== "join"))
        return false;
    if (!IsSameEditHistorySelection(step.selAfter, previous.sel))
        return false;
    var blank = /^\s$/;
    return !(blank.test(step.lastCharacter) && !blank.test(h.keyCharacter));
}

// Whether two reports' lines are the same text.
function IsSameEditHistoryText(a, b) {
    if (a === b)
        return true;
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; i++) {
        if (a[i] !== b[i])
            return false;
    }
    return true;
}

// Called with every report's lines: records a step when the text changed.
function NoteEditHistory(lines) {
    var h = editHistory;
    var html = WYSIWYG.PageState.reportedBody;
    if (h.current === null) {
        ResetEditHistory(lines);
        return;
    }
    if (html === h.current.html) {
        if (h.applying)
            h.current.text = lines;
        else if (!h.restoring)
            // A report without a change follows a caret move, a click or a selection: typing after
            // it starts a new step.
            h.last = null;
        h.current.sel = CaptureEditHistorySelection();
        return;
    }
    var text = lines;
    if (h.restoring && !IsSameEditHistoryText(text, h.current.text)) {
        // The body given back after a refused edit is not the text before it.
        ResetEditHistory(lines);
        return;
    }
    var sel = CaptureEditHistorySelection();
    var previous = h.current;
    h.current = {html : html, text : text, sel : sel};
    var top = h.undo.length > 0 ? h.undo[h.undo.length - 1] : null;
    var next = h.redo.length > 0 ? h.redo[h.redo.length - 1] : null;
    if (h.applying || IsSameEditHistoryText(text, previous.text)) {
        // The same text in other HTML (a clean-up, lines measured again): the steps beside the body
        // now start and end at this HTML.
        if (top) {
            h.size -= EditHistoryStepSize(top);
            top.diff = DiffEditHistoryHtml(EditHistoryHtmlBefore(previous.html, top.diff), html);
            h.size += EditHistoryStepSize(top);
        }
        if (next) {
            h.size -= EditHistoryStepSize(next);
            next.diff = DiffEditHistoryHtml(html, EditHistoryHtmlAfter(previous.html, next.diff));
            h.size += EditHistoryStepSize(next);
        }
        return;
    }
    var now = Date.now();
    if (CanJoinTypingStep(top, previous, now)) {
        h.last = {
            what : "join",
            step : top,
            diff : top.diff,
            selAfter : top.selAfter,
            time : top.time,
            lastCharacter : top.lastCharacter,
            current : previous
        };
        h.size -= EditHistoryStepSize(top);
        top.diff = DiffEditHistoryHtml(EditHistoryHtmlBefore(previous.html, top.diff), html);
        h.size += EditHistoryStepSize(top);
        top.selAfter = sel;
        top.time = now;
        top.lastCharacter = h.keyCharacter;
    } else {
        var step = {
            diff : DiffEditHistoryHtml(previous.html, html),
            selBefore : previous.sel,
            selAfter : sel,
            kind : h.keyKind === "typing" ? "typing" : "edit",
            time : now,
            lastCharacter : h.keyCharacter
        };
        h.last = {what : "step", step : step, redo : h.redo, current : previous};
        h.redo.forEach(function(dropped) { h.size -= EditHistoryStepSize(dropped); });
        h.redo = [];
        h.undo.push(step);
        h.size += EditHistoryStepSize(step);
        TrimEditHistory();
    }
    // One key makes one step.
    h.keyKind = null;
}

// Puts the body and the selection of the other side of a step back and reports it as an edit.
// The length of a body child's HTML as the body's innerHTML writes it.
function EditHistoryChildHtmlLength(child) {
    if (child.nodeType === Node.ELEMENT_NODE)
        return child.outerHTML.length;
    if (child.nodeType === Node.TEXT_NODE) {
        var length = child.length;
        var data = child.data;
        for (var i = 0; i < data.length; i++) {
            var c = data.charCodeAt(i);
            if (c === 38)
                length += 4; // &amp;
            else if (c === 60 || c === 62)
                length += 3; // &lt; &gt;
            else if (c === 0xA0)
                length += 5; // &nbsp;
        }
        return length;
    }
    if (child.nodeType === Node.COMMENT_NODE)
        return child.data.length + 7;
    return -1;
}

// Makes the body's HTML the given one by rewriting only the body's children that hold the part of
// the HTML that differs (a long note keeps its other lines, their layout and their cached
// translations); the whole body is set when the body is not as recorded or the result is not the
// HTML asked for.
function SetEditHistoryBodyHtml(from, to) {
    var body = document.body;
    var diff = DiffEditHistoryHtml(from, to);
    var done = false;
    if (ReadBodyHtml() === from && body.childNodes.length > 0) {
        var children = body.childNodes;
        var first = -1, last = -1, firstStart = 0, lastEnd = 0;
        var changedEnd = from.length - diff.end;
        var at = 0;
        for (var i = 0; i < children.length; i++) {
            var length = EditHistoryChildHtmlLength(children[i]);
            if (length < 0) {
                first = -1;
                break;
            }
            var end = at + length;
            if (first < 0 && (end > diff.start || (end === diff.start && i === children.length - 1))) {
                first = i;
                firstStart = at;
            }
            if (first >= 0 && at <= changedEnd) {
                last = i;
                lastEnd = end;
            }
            at = end;
            if (first >= 0 && at > changedEnd)
                break;
        }
        if (first >= 0 && last >= first) {
            var range = document.createRange();
            range.setStartBefore(children[first]);
            range.setEndAfter(children[last]);
            var replacement =
                range.createContextualFragment(to.substring(firstStart, to.length - (from.length - lastEnd)));
            range.deleteContents();
            range.insertNode(replacement);
            done = ReadBodyHtml() === to;
        }
    }
    if (!done)
        body.innerHTML = to;
}

function ApplyEditHistoryStep(html, sel) {
    var h = editHistory;
    SetEditHistoryBodyHtml(h.current.html, html);
    // The steps beside it start and end at this HTML; a body the browser writes otherwise is brought
    // in line by the report.
    h.current = {html : html, text : h.current.text, sel : sel};
    RestoreEditHistorySelection(sel);
    h.applying = true;
    try {
        NotifyDataChangedAlways();
    } finally {
        h.applying = false;
    }
    WYSIWYG.Fractions.ValidateAndNotifyState();
}

// Brings the history in line with an edit not reported yet.
function SyncEditHistory() {
    if (!WYSIWYG.PageState.IsReported(ReadBodyHtml()) || editHistory.current === null)
        NotifyDataChanged();
}

// One step back (undo) or forward (redo): the step moves from one list to the other, and its diff,
// which runs from the body before it to the body after it, gives the body of the other end.
function MoveThroughEditHistory(undo) {
    var h = editHistory;
    SyncEditHistory();
    if (!(undo ? CanUndoEdit() : CanRedoEdit()))
        return false;
    var step = (undo ? h.undo : h.redo).pop();
    var previous = h.current;
    var html = undo ? EditHistoryHtmlBefore(previous.html, step.diff)
                    : EditHistoryHtmlAfter(previous.html, step.diff);
    (undo ? h.redo : h.undo).push(step);
    h.last = {what : undo ? "undo" : "redo", step : step, current : previous};
    h.keyKind = null;
    ApplyEditHistoryStep(html, undo ? step.selBefore : step.selAfter);
    return true;
}

// The native command and Ctrl+Z.
function UndoEdit() { return MoveThroughEditHistory(true); }

// The native command, Ctrl+Y and Ctrl+Shift+Z.
function RedoEdit() { return MoveThroughEditHistory(false); }

// The native side sets back the body the page reported (an emptied page gets its line break back):
// the history goes on with it.
function KeepEditHistory() { editHistory.rejecting = editHistory.current !== null; }

// The native side refused the last reported text and sets the body back: the history forgets what
// that report did.
function DropRejectedEdit() {
    var h = editHistory;
    var last = h.last;
    h.last = null;
    h.rejecting = true;
    if (!last)
        return;
    if (last.what === "step") {
        h.undo.pop();
        h.size -= EditHistoryStepSize(last.step);
        h.redo = last.redo;
        h.redo.forEach(function(kept) { h.size += EditHistoryStepSize(kept); });
    } else if (last.what === "join") {
        h.size -= EditHistoryStepSize(last.step);
        last.step.diff = last.diff;
        last.step.selAfter = last.selAfter;
        last.step.time = last.time;
        last.step.lastCharacter = last.lastCharacter;
        h.size += EditHistoryStepSize(last.step);
    } else if (last.what === "undo") {
        h.undo.push(h.redo.pop());
    } else if (last.what === "redo") {
        h.redo.push(h.undo.pop());
    }
    h.current = last.current;
}

// Before and after the native side replaced the body (PostUpdateBodyInnerHTML): a new history,
// unless the body is the one given back after a refused edit.
function BeginEditHistoryBodySet() {
    var h = editHistory;
    h.restoring = h.rejecting && h.current !== null;
    h.rejecting = false;
    if (!h.restoring)
        h.current = null;
}

function EndEditHistoryBodySet() {
    var h = editHistory;
    h.restoring = false;
    if (h.current === null)
        ResetEditHistory(null);
}

// Text an input method or a compose key commits is typing too.
function NoteCommittedTextForEditHistory(text) {
    var characters = typeof text === "string" ? Array.from(text) : [];
    editHistory.keyKind = characters.length > 0 ? "typing" : null;
    editHistory.keyCharacter = characters.length > 0 ? characters[characters.length - 1] : "";
}

document.addEventListener("keyup", function() { editHistory.keyKind = null; });
