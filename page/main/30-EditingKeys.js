// The editing keys the page can handle itself: Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo),
// Ctrl+Left and Ctrl+Right (the previous and the next word start), Ctrl+Home and Ctrl+End (the text's
// start and end), each with Shift extending the selection, and Ctrl+Backspace and Ctrl+Delete (to the
// word's edge, through the page's own deletion). While they are off (the default) these keys are
// accelerators for the host like every other Ctrl key; the native side turns them on.

var editingKeysInEditor = false;

// The native command.
function ConfigureEditingKeys(on) { editingKeysInEditor = on === true; }

// Notes the kind of key for the edit history: a typed character joins the typing before it.
function NoteKeyForEditHistory(keys) {
    var character = GetTypedCharacter(keys);
    var typing = character !== null && keys.keyCode !== 13 && keys.keyCode !== 9 &&
                 ((!keys.ctrlKey && !keys.altKey) || IsAltGraphCharacter(keys));
    editHistory.keyKind = typing ? "typing" : "key";
    editHistory.keyCharacter = typing ? character : "";
}

// --- lines and words ------------------------------------------------------------------------------

// What a line holds, in order: characters of editable texts (placeholders left out) and non-editable
// elements (symbols, fractions, references), each of which counts as one character U+FFFC.
function EditingLineUnitFilter(node) {
    for (var up = node.parentNode; up && up !== document.body; up = up.parentNode) {
        if (up.nodeName === "NON-EDITABLE")
            return NodeFilter.FILTER_REJECT;
    }
    if (node.nodeType === Node.TEXT_NODE || node.nodeName === "BR" || node.nodeName === "NON-EDITABLE")
        return NodeFilter.FILTER_ACCEPT;
    return NodeFilter.FILTER_SKIP;
}

// The node's index among its parent's children.
function EditingChildIndex(node) {
    var index = 0;
    for (var at = node.previousSibling; at; at = at.previousSibling)
        index++;
    return index;
}

// Line number (from 0) of the line the point lies on: the number of BRs before it.
function EditingLineOfPoint(node, offset) {
    var breaks = document.body.getElementsByTagName("BR");
    var range = document.createRange();
    range.setStart(node, offset);
    // The first BR that is not before the point; a point inside a BR (it holds none) is after the
    // BR's start and before its end, so it compares as the BR itself.
    var low = 0, high = breaks.length;
    while (low < high) {
        var middle = (low + high) >> 1;
        if (range.comparePoint(breaks[middle], 0) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The line's units: {text, points}: text with one character per unit, and for every position 0 to
// text.length the DOM point there. A position before a character is that character's place in its
// text; otherwise the place after the unit before it; an empty line's only point is its placeholder
// or the place before its BR.
function EditingLine(lineIndex) {
    var body = document.body;
    var breaks = body.getElementsByTagName("BR");
    var startBr = lineIndex > 0 ? breaks[lineIndex - 1] : null;
    var endBr = lineIndex < breaks.length ? breaks[lineIndex] : null;
    var walker = document.createTreeWalker(body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT,
                                           {acceptNode : EditingLineUnitFilter});
    if (startBr)
        walker.currentNode = startBr;
    var units = [];
    var firstText = null;
    var invisible = WYSIWYG.NodeManagement.INVISIBLE_CHAR;
    for (var node = walker.nextNode(); node && node !== endBr; node = walker.nextNode()) {
        if (node.nodeName === "BR")
            break;
        if (node.nodeType === Node.TEXT_NODE) {
            firstText = firstText || node;
            for (var i = 0; i < node.length; i++) {
                var c = node.data.charAt(i);
                if (c === invisible)
                    continue;
                var code = node.data.charCodeAt(i);
                var wide = code >= 0xD800 && code <= 0xDBFF && i + 1 < node.length;
                units.push({
                    character : wide ? node.data.substr(i, 2) : c,
                    node : node,
                    offset : i,
                    end : i + (wide ? 2 : 1)
                });
                if (wide)
                    i++;
            }
        } else {
            units.push({character : "\uFFFC", element : node});
        }
    }
    var pointBefore = function(unit) {
        if (unit.node)
            return {node : unit.node, offset : unit.offset};
        var parent = unit.element.parentNode;
        return {node : parent, offset : EditingChildIndex(unit.element)};
    };
    var pointAfter = function(unit) {
        if (unit.node)
            return {node : unit.node, offset : unit.end};
        var point = pointBefore(unit);
        return {node : point.node, offset : point.offset + 1};
    };
    var text = "";
    var points = [];
    var starts = [];
    for (var u = 0; u < units.length; u++) {
        starts.push(text.length);
        points.push(units[u].node || u === 0 ? pointBefore(units[u]) : pointAfter(units[u - 1]));
        // A character outside the basic plane takes two positions; its second one is never a point
        // of its own.
        if (units[u].character.length === 2)
            points.push(pointBefore(units[u]));
        text += units[u].character;
    }
    if (units.length > 0) {
        points.push(pointAfter(units[units.length - 1]));
    } else if (firstText) {
        points.push({node : firstText, offset : 0});
    } else if (endBr) {
        points.push({node : endBr.parentNode, offset : EditingChildIndex(endBr)});
    } else {
        points.push({node : body, offset : body.childNodes.length});
    }
    return {index : lineIndex, text : text, points : points, units : units, starts : starts};
}

// The position in the line of a DOM point on it: the number of the line's characters before it.
function EditingPositionOfPoint(line, node, offset) {
    var range = document.createRange();
    range.setStart(node, offset);
    var position = 0;
    for (var u = 0; u < line.units.length; u++) {
        var unit = line.units[u];
        var after = unit.node ? {node : unit.node, offset : unit.end} : null;
        if (!after) {
            var parent = unit.element.parentNode;
            after = {node : parent, offset : EditingChildIndex(unit.element) + 1};
        }
        if (range.comparePoint(after.node, after.offset) > 0)
            break;
        position = line.starts[u] + unit.character.length;
    }
    return position;
}

// The positions where words start: every segment that is not blank, a run of marks counting as one
// word and an element always as one of its own.
function EditingWordStarts(text) {
    var starts = [];
    if (typeof Intl === "object" && typeof Intl.Segmenter === "function") {
        var segmenter = new Intl.Segmenter(undefined, {granularity : "word"});
        var previousMark = false;
        for (var segment of segmenter.segment(text)) {
            if (/^\s+$/.test(segment.segment)) {
                previousMark = false;
                continue;
            }
            var mark = !segment.isWordLike && segment.segment !== "\uFFFC";
            if (!(mark && previousMark))
                starts.push(segment.index);
            previousMark = mark;
        }
        return starts;
    }
    for (var i = 0; i < text.length; i++) {
        if (!/\s/.test(text.charAt(i)) && (i === 0 || /\s/.test(text.charAt(i - 1))))
            starts.push(i);
    }
    return starts;
}

function EditingLineCount() { return Math.max(1, document.body.getElementsByTagName("BR").length); }

// Where Ctrl+Left (forward false) or Ctrl+Right goes from the point: {line, position}.
function EditingWordTarget(node, offset, forward) {
    var lineIndex = EditingLineOfPoint(node, offset);
    var line = EditingLine(lineIndex);
    var position = EditingPositionOfPoint(line, node, offset);
    var starts = EditingWordStarts(line.text);
    if (forward) {
        for (var i = 0; i < starts.length; i++) {
            if (starts[i] > position)
                return {line : line, position : starts[i]};
        }
        if (position < line.text.length || lineIndex + 1 >= EditingLineCount())
            return {line : line, position : line.text.length};
        return {line : EditingLine(lineIndex + 1), position : 0};
    }
    for (var j = starts.length - 1; j >= 0; j--) {
        if (starts[j] < position)
            return {line : line, position : starts[j]};
    }
    if (position > 0 || lineIndex === 0)
        return {line : line, position : 0};
    var previous = EditingLine(lineIndex - 1);
    var previousStarts = EditingWordStarts(previous.text);
    return {
        line : previous,
        position : previousStarts.length > 0 ? previousStarts[previousStarts.length - 1] : 0
    };
}

function EditingPoint(target) { return target.line.points[target.position] || target.line.points[0]; }

// Moves the caret to the point, or the selection's focus with extend.
function MoveEditingFocus(point, extend) {
    var selection = document.getSelection();
    if (!selection || !point)
        return;
    if (extend && selection.rangeCount > 0)
        selection.extend(point.node, point.offset);
    else
        selection.collapse(point.node, point.offset);
    WYSIWYG.SelectionUtils.ScrollToCaretPosition();
}

// --- the keys -------------------------------------------------------------------------------------

function IsUndoKey(keys) { return keys.ctrlKey && !keys.altKey && !keys.shiftKey && keys.keyCode === 90; }

function IsRedoKey(keys) {
    return keys.ctrlKey && !keys.altKey &&
           ((!keys.shiftKey && keys.keyCode === 89) || (keys.shiftKey && keys.keyCode === 90));
}

function IsWordKey(keys) {
    var code = keys.keyCode;
    return keys.ctrlKey && !keys.altKey &&
           (code === 35 || code === 36 || code === 37 || code === 39 || code === 8 || code === 46);
}

// Whether the key is one of the editing keys the page handles while they are on.
function IsEditingKey(keys) {
    return editingKeysInEditor && !IsAltGraphCharacter(keys) &&
           (IsUndoKey(keys) || IsRedoKey(keys) || IsWordKey(keys));
}

// Deletes from the caret to the word's edge (Ctrl+Backspace backward, Ctrl+Delete forward); at a
// line's edge, or with a range selected, the key is Backspace or Delete.
function DeleteToWordEdge(keyCode) {
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0)
        return;
    if (selection.isCollapsed) {
        var target = EditingWordTarget(selection.focusNode, selection.focusOffset, keyCode === 46);
        var line = EditingLineOfPoint(selection.focusNode, selection.focusOffset);
        if (target.line.index === line) {
            var point = EditingPoint(target);
            selection.extend(point.node, point.offset);
        }
    }
    if (ProcessSpecialKeys(keyCode)) {
        ValidateBRAtEnd();
        KeepCaretOnEmptyLine();
    }
}

// Handles an editing key; false when the key is none (or they are off).
function ProcessEditingKeys(keys) {
    if (!IsEditingKey(keys))
        return false;
    if (IsUndoKey(keys)) {
        UndoEdit();
        return true;
    }
    if (IsRedoKey(keys)) {
        RedoEdit();
        return true;
    }
    var selection = document.getSelection();
    if (!selection || selection.rangeCount === 0)
        return true;
    var code = keys.keyCode;
    if (code === 8 || code === 46) {
        DeleteToWordEdge(code);
        return true;
    }
    WYSIWYG.NodeManagement.CleanUpNode(document.body);
    if (selection.rangeCount === 0)
        return true;
    var point;
    if (code === 36) {
        point = EditingLine(0).points[0];
    } else if (code === 35) {
        var last = EditingLine(EditingLineCount() - 1);
        point = last.points[last.points.length - 1];
    } else {
        var from = !keys.shiftKey && !selection.isCollapsed
                       ? (code === 39) === WYSIWYG.SelectionUtils.IsLeftToRightSelection()
                             ? {node : selection.focusNode, offset : selection.focusOffset}
                             : {node : selection.anchorNode, offset : selection.anchorOffset}
                       : {node : selection.focusNode, offset : selection.focusOffset};
        point = EditingPoint(EditingWordTarget(from.node, from.offset, code === 39));
    }
    MoveEditingFocus(point, keys.shiftKey);
    return true;
}
