// What Backspace and Delete remove: the invisible leftovers on the way (empty texts, placeholders,
// emptied spans) up to and including the first visible thing, where a non-editable element goes whole.

// Delete on an empty or placeholder-only text right before the body's final line break has nothing to
// remove: removing that text would make the caret jump to the line above, and the browser would
// remove the placeholder (Qt WebEngine 6.4 does) and leave the caret between the breaks, where the
// next key finds the line above. The key is swallowed (where the engine lacks "caret-on-empty-line").
function CanSkipLastInvisibleTextNode(node, direction) {
    if (!WYSIWYG.Engine.Lacks("caret-on-empty-line"))
        return false;
    var nm = WYSIWYG.NodeManagement;
    if (direction !== "NEXT" || !node || node.nodeType !== Node.TEXT_NODE)
        return false;
    if (node.length !== 0 && !nm.IsSingleLengthInvisibleTextNode(node))
        return false;
    var next = nm.FindAdjacentElement(node, "NEXT");
    return !!next && next.nodeName === "BR" && next === document.body.lastChild;
}

// Walks from the node in the direction ("PREVIOUS" for Backspace, "NEXT" for Delete) and appends to
// list the nodes the key removes, in the order they are to be removed. Returns true when the key is
// handled by removing them (or by the edit made here).
function CollectNodesToDeleteForBackSpaceOrDelete(node, direction, list) {
    var nm = WYSIWYG.NodeManagement;
    if (!node || node.nodeName === "BR" || (node.nodeType === Node.TEXT_NODE && IsEndLineTextNode(node)))
        return false;
    var handled = false;
    // Collects the outermost of the containers that hold nothing but this one; answers the leaf to
    // go on from.
    var collectContainer = function(container) {
        var outer = nm.GetTopMostParentWithSimilarHTML(container);
        list.push(outer);
        return nm.FindAdjacentElement(outer, direction);
    };
    var n = node;
    while (n) {
        if (n.nodeType === Node.TEXT_NODE) {
            var parent = n.parentNode;
            if (n.length === 0) {
                if (CanSkipLastInvisibleTextNode(n, direction)) {
                    handled = true;
                    break;
                }
                if (nm.IsContainerNode(parent) && parent.innerHTML === "") {
                    n = collectContainer(parent);
                } else {
                    list.push(n);
                    n = nm.FindAdjacentElement(n, direction);
                }
                continue;
            }
            if (nm.IsNonEditableText(n)) {
                var element = nm.GetTopMostParentWithSimilarHTML(nm.TraverseParent(n, "NON-EDITABLE"));
                if (direction === "PREVIOUS") {
                    // Keeps the caret on the line after the break once the element is gone.
                    var before = nm.FindAdjacentElement(element, "PREVIOUS");
                    if (before && before.nodeName === "BR")
                        before.parentNode.insertBefore(document.createTextNode(""), before.nextSibling);
                }
                list.push(element);
                break;
            }
            var invisible = nm.GetInvisibleTextCharacter(n);
            if (invisible === null) {
                // Visible text beyond the leftovers: the key removes its first character in the
                // key's direction, so that the press is not spent on the leftovers alone.
                if (n !== node && list.length > 0) {
                    var near = direction === "NEXT" ? 0 : n.length;
                    handled = DeleteCharacterOfTextNode(n, near, direction);
                }
                break;
            }
            if (n.length === 1) {
                if (CanSkipLastInvisibleTextNode(n, direction)) {
                    handled = true;
                    break;
                }
                if (nm.IsContainerNode(parent) && parent.innerHTML === nm.INVISIBLE_CHAR) {
                    n = collectContainer(parent);
                } else {
                    list.push(n);
                    n = nm.FindAdjacentElement(n, direction);
                }
                continue;
            }
            // Placeholders beside visible characters: they go with the first character in the key's
            // direction, removed whole; the text node stays for the caret.
            n.data = WYSIWYG.Translator.ReplaceInvisibleCharFromString(n.data);
            var edge = direction === "NEXT" ? 0 : n.length;
            if (!DeleteCharacterOfTextNode(n, edge, direction))
                WYSIWYG.SelectionUtils.SetCursor(n, edge);
            handled = true;
            break;
        }
        if (nm.IsContainerNode(n)) {
            if (n.innerHTML === "") {
                list.push(nm.GetTopMostParentWithSimilarHTML(n));
                n = nm.FindAdjacentElement(n, direction);
                continue;
            }
            if (n.nodeName === "NON-EDITABLE")
                list.push(nm.GetTopMostParentWithSimilarHTML(n));
            break;
        }
        if (n.nodeName === "BR") {
            if (!(direction === "NEXT" && n === document.body.lastChild))
                list.push(n);
            break;
        }
        break;
    }
    return handled || list.length > 0;
}
