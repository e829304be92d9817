// Spelling. The engine marks misspelled words itself while the text box's spellcheck is on, which
// the native side turns on (off by default, as the page always was). A right click then reports the
// word under the pointer, read across formats ("Th<b>is</b>s" is one word) without placeholders,
// so that the host can offer its corrections; choosing one replaces that word in place, keeping
// the formats of its characters, as one edit. Symbols, fractions and references are never part of a
// word: a word ends at them, as at a line break.

var spellCheckOn = false;

// The word the last right click was on: its text and, for each of its characters, the text node
// and the offset there (a character outside the basic plane has two code units).
var currentSpellingWord = null;

// The native command.
function ConfigureSpellCheck(on) {
    spellCheckOn = on === true;
    if (document.body)
        document.body.spellcheck = spellCheckOn;
}

// The body checks nothing until the native side says so (a browser's default is to check an
// editable text).
document.addEventListener("DOMContentLoaded", function() { document.body.spellcheck = spellCheckOn; });

// Whether the text node is part of the editable text: not inside a symbol, fraction or reference.
function IsSpellingTextNode(node) {
    if (!node || node.nodeType !== Node.TEXT_NODE)
        return false;
    for (var up = node.parentNode; up; up = up.parentNode) {
        if (up === document.body)
            return true;
        if (up.nodeName === "NON-EDITABLE" ||
            (up.nodeType === Node.ELEMENT_NODE && up.getAttribute("contenteditable") === "false"))
            return false;
    }
    return false;
}

// The characters of the run of text around (node, offset) that a word may lie in: text nodes before
// and after it in document order up to a line break, an element or a bounded length, placeholders
// (U+200B, U+FEFF) left out. Answers {chars: [{node, offset, text}], at: the index of the character
// at the offset}.
function SpellingRunAround(node, offset) {
    var limit = 256;
    var isPlaceholder = function(c) { return c === "\u200B" || c === "\uFEFF"; };
    var charsOf = function(text) {
        var out = [];
        var data = text.data;
        for (var i = 0; i < data.length;) {
            var code = data.codePointAt(i);
            var length = code > 0xFFFF ? 2 : 1;
            var c = data.substr(i, length);
            if (!isPlaceholder(c))
                out.push({node : text, offset : i, text : c});
            i += length;
        }
        return out;
    };
    var stops = function(n) {
        return n.nodeType === Node.ELEMENT_NODE &&
               (n.nodeName === "BR" || n.nodeName === "NON-EDITABLE" || n.nodeName === "DIV" ||
                n.nodeName === "P" || n.getAttribute("contenteditable") === "false");
    };
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    var before = [];
    walker.currentNode = node;
    for (var n = walker.previousNode(); n && before.length < limit; n = walker.previousNode()) {
        if (n.nodeType === Node.TEXT_NODE) {
            if (!IsSpellingTextNode(n))
                break;
            before = charsOf(n).concat(before);
        } else if (stops(n) && !n.contains(node)) {
            break;
        }
    }
    var own = charsOf(node);
    var after = [];
    walker.currentNode = node;
    for (var m = walker.nextNode(); m && after.length < limit; m = walker.nextNode()) {
        if (m.nodeType === Node.TEXT_NODE) {
            if (!IsSpellingTextNode(m))
                break;
            after = after.concat(charsOf(m));
        } else if (stops(m)) {
            break;
        }
    }
    var at = before.length;
    while (at - before.length < own.length && own[at - before.length].offset < offset)
        at++;
    return {chars : before.concat(own, after), at : at};
}

// The word at (node, offset) of an editable text, or null: {text, chars}. A word is what the
// browser's word segmentation calls one, holding a letter and no digit (a size such as "6mm" is
// no word to correct).
function SpellingWordAt(node, offset) {
    if (!IsSpellingTextNode(node) || typeof Intl === "undefined" || !Intl.Segmenter)
        return null;
    var run = SpellingRunAround(node, offset);
    var text = "";
    var starts = []; // the code-unit index in text of each character
    run.chars.forEach(function(c) {
        starts.push(text.length);
        text += c.text;
    });
    var position = run.at < starts.length ? starts[run.at] : text.length;
    var segmenter = new Intl.Segmenter(undefined, {granularity : "word"});
    var found = null;
    for (var segment of segmenter.segment(text)) {
        var end = segment.index + segment.segment.length;
        // The segment holding the position, or ending at it (a caret after the word's last letter).
        if (segment.index <= position && (position < end || (position === end && !found))) {
            if (segment.isWordLike)
                found = segment;
            if (position < end)
                break;
        }
    }
    if (!found || !/\p{L}/u.test(found.segment) || /\p{Nd}/u.test(found.segment))
        return null;
    var first = starts.indexOf(found.index);
    var last = first;
    while (last < starts.length && starts[last] < found.index + found.segment.length)
        last++;
    return {text : found.segment, chars : run.chars.slice(first, last)};
}

// Whether the viewport point lies on the word's characters as drawn (a click right of a line's end
// puts the caret after its last word, but is on no word).
function SpellingWordIsAtPoint(word, x, y) {
    for (var i = 0; i < word.chars.length; i++) {
        var c = word.chars[i];
        var range = document.createRange();
        range.setStart(c.node, c.offset);
        range.setEnd(c.node, c.offset + c.text.length);
        var boxes = range.getClientRects();
        for (var k = 0; k < boxes.length; k++) {
            var box = boxes[k];
            if (x >= box.left - 1 && x <= box.right + 1 && y >= box.top && y <= box.bottom)
                return true;
        }
    }
    return false;
}

// The word under the right click at the viewport point, or null; with a range selected only a
// selection within one word counts.
function SpellingWordAtPoint(x, y) {
    var range = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, y) : null;
    if (!range || range.startContainer.nodeType !== Node.TEXT_NODE)
        return null;
    var word = SpellingWordAt(range.startContainer, range.startOffset);
    if (!word || !SpellingWordIsAtPoint(word, x, y))
        return null;
    if (!WYSIWYG.SelectionUtils.IsRangeSelected())
        return word;
    var selected = document.getSelection().toString().replace(/[\u200B\uFEFF]/g, "");
    return selected.length > 0 && word.text.indexOf(selected) >= 0 ? word : null;
}

// Adds the word under the right click to the context-menu record, while spelling is checked.
function AddSpellingWordToRecord(record, event) {
    currentSpellingWord = null;
    if (!spellCheckOn || !event || typeof event.clientX !== "number")
        return;
    var word = SpellingWordAtPoint(event.clientX, event.clientY);
    if (!word)
        return;
    currentSpellingWord = word;
    record.SpellingWord = word.text;
}

// Whether the characters of the word the right click was on still hold it, in the body.
function SpellingWordStillThere(word, text) {
    if (!word || word.text !== text)
        return false;
    var now = "";
    for (var i = 0; i < word.chars.length; i++) {
        var c = word.chars[i];
        if (!c.node.isConnected || !IsSpellingTextNode(c.node) ||
            c.node.data.substr(c.offset, c.text.length) !== c.text)
            return false;
        now += c.text;
    }
    return now === text;
}

// The native command: replaces the word of the last right click with the replacement. The
// characters both share at the start and at the end stay as they are; the changed ones in between
// are replaced in the text node of the first of them (or, where characters are only added, beside
// the last character kept before them), so that every character keeps its format and the new ones
// take the format of the place they replace. One report, so one step of the edit history.
function ReplaceSpellingWord(word, replacement) {
    var target = currentSpellingWord;
    if (typeof word !== "string" || typeof replacement !== "string" || replacement.length === 0 ||
        !SpellingWordStillThere(target, word))
        return;
    currentSpellingWord = null;
    var oldChars = target.chars;
    var newChars = Array.from(replacement);
    var prefix = 0;
    while (prefix < oldChars.length && prefix < newChars.length && oldChars[prefix].text === newChars[prefix])
        prefix++;
    var suffix = 0;
    while (suffix < oldChars.length - prefix && suffix < newChars.length - prefix &&
           oldChars[oldChars.length - 1 - suffix].text === newChars[newChars.length - 1 - suffix])
        suffix++;
    var removed = oldChars.slice(prefix, oldChars.length - suffix);
    var inserted = newChars.slice(prefix, newChars.length - suffix).join("");
    // Where the new characters go: before the first removed character, else after the last kept one
    // before them, else before the first character of the word.
    var place = removed.length > 0 ? {node : removed[0].node, offset : removed[0].offset}
                : prefix > 0       ? {
                            node : oldChars[prefix - 1].node,
                            offset : oldChars[prefix - 1].offset + oldChars[prefix - 1].text.length
                  }
                             : {node : oldChars[0].node, offset : oldChars[0].offset};
    // Removed from the last to the first, so that the offsets before them stay right.
    for (var i = removed.length - 1; i >= 0; i--)
        removed[i].node.deleteData(removed[i].offset, removed[i].text.length);
    if (inserted.length > 0)
        place.node.insertData(place.offset, inserted);
    // The caret after the word: after its last character where one was kept (moved by what was
    // removed and inserted before it in its text), else after the inserted characters.
    var lastKept = suffix > 0 ? oldChars[oldChars.length - 1] : null;
    if (lastKept) {
        var shift = place.node === lastKept.node ? inserted.length : 0;
        removed.forEach(function(c) {
            if (c.node === lastKept.node)
                shift -= c.text.length;
        });
        WYSIWYG.SelectionUtils.SetCursor(lastKept.node, lastKept.offset + shift + lastKept.text.length);
    } else {
        WYSIWYG.SelectionUtils.SetCursor(place.node, place.offset + inserted.length);
    }
    editHistory.keyKind = null;
    NotifyDataChangedAlways();
}
