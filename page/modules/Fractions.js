// WYSIWYG.Fractions: turns a selected "numerator/denominator" text into a fraction drawn by the host,
// or gives a selected fraction another style, and keeps the host told whether the selection allows
// that. Both go to the hosting service as the method "Fraction".
var WYSIWYG = WYSIWYG || {};
WYSIWYG.Fractions = WYSIWYG.Fractions || {};

// The record the host receives, keys in this order.
WYSIWYG.Fractions.FractionData = function(type, numerator, denominator, dataText, isValidSel, isInsertEvent,
                                          textFormat) {
    this.type = type;
    this.numerator = numerator;
    this.denominator = denominator;
    this.dataText = dataText;
    this.isValidSelection = isValidSel;
    this.isInsertEvent = isInsertEvent;
    this.textFormat = textFormat;
};

WYSIWYG.Fractions.IsFraction = function(node) {
    return !!node && node.nodeName === 'NON-EDITABLE' && node.getAttribute('reftexttype') === 'Fraction';
};

WYSIWYG.Fractions.FractionProcessor = class {
    // The fraction nearest to the point in the given direction; null when the nearest non-editable
    // element there is not a fraction.
    static getClosestFractionNode(selNode, selOffset, atStart) {
        var element =
            WYSIWYG.NodeTraverseUtils.GetClosestNodeOfName(selNode, selOffset, atStart, 'NON-EDITABLE');
        return WYSIWYG.Fractions.IsFraction(element) ? element : null;
    }

    static get selectedFraction() {
        var selection = document.getSelection();
        if (!selection || selection.type !== 'Range' || selection.rangeCount === 0)
            return null;
        var range = selection.getRangeAt(0);
        var fp = WYSIWYG.Fractions.FractionProcessor;
        var first = fp.getClosestFractionNode(range.startContainer, range.startOffset, true);
        var last = fp.getClosestFractionNode(range.endContainer, range.endOffset, false);
        if (first && first === last && selection.containsNode(first, true))
            return first;
        return null;
    }

    // The numerator and the denominator the selection's text gives, each only when not empty.
    static get stringsForFraction() {
        var selection = document.getSelection();
        if (!selection || selection.rangeCount === 0)
            return [];
        var range = selection.getRangeAt(0);
        var nt = WYSIWYG.NodeTraverseUtils;
        var forward = nt.GetClosestNodeOfName(range.startContainer, range.startOffset, true, 'NON-EDITABLE');
        var backward = nt.GetClosestNodeOfName(range.endContainer, range.endOffset, false, 'NON-EDITABLE');
        if ((forward && selection.containsNode(forward, true)) ||
            (backward && selection.containsNode(backward, true)))
            return [];
        var contents = range.cloneContents();
        // An element, or a line break (which the text below would not show, so that the fraction
        // would take its place and the line break would be lost), makes no fraction.
        if (contents.querySelector('non-editable, br'))
            return [];
        var pieces = contents.textContent.split('/');
        if (pieces.length < 2)
            return [];
        var strings = [];
        var numerator = pieces[0];
        var denominator = pieces.slice(1).join('/');
        if (numerator.length > 0)
            strings.push(numerator);
        if (denominator.length > 0)
            strings.push(denominator);
        return strings;
    }

    static ValidateSelection() {
        var fp = WYSIWYG.Fractions.FractionProcessor;
        return fp.selectedFraction !== null || fp.stringsForFraction.length === 2;
    }

    static NotifyValidationState() {
        var fp = WYSIWYG.Fractions.FractionProcessor;
        var selected = fp.selectedFraction;
        var data = new WYSIWYG.Fractions.FractionData(
            -1, '', '', selected ? selected.getAttribute('data-text') || '' : '', fp.ValidateSelection(),
            false, {});
        WYSIWYG.NotificationCenter.InvokeWYSYWYGWebServiceMethod(wysiwygContract.Messages.Fraction, data,
                                                                 function() {});
    }

    // The format object at the selection's start; null without a range.
    static getTextFormatOfSelected() {
        var selection = document.getSelection();
        if (!selection || selection.rangeCount === 0)
            return null;
        var range = selection.getRangeAt(0);
        var nt = WYSIWYG.NodeTraverseUtils;
        var node = range.startContainer;
        if (node.nodeType === Node.ELEMENT_NODE && node.hasChildNodes()) {
            node = range.startOffset < node.childNodes.length ? node.childNodes[range.startOffset]
                                                              : nt.GetNextNode(node);
        }
        var text = nt.GetFirstTextNode(node);
        return WYSIWYG.TextFormattingUtils.GetNodeFormat(text || node, null, []);
    }

    static ApplyFraction(fractionType) {
        var fp = WYSIWYG.Fractions.FractionProcessor;
        if (!fp.ValidateSelection()) {
            WYSIWYG.WYSIWYGConsole.Print('Invalid Selection for ApplyFraction');
            return;
        }
        var selected = fp.selectedFraction;
        var data;
        if (selected) {
            data = new WYSIWYG.Fractions.FractionData(
                fractionType, '', '', selected.getAttribute('data-text') || '', true, true,
                WYSIWYG.TextFormattingUtils.GetNodeFormat(selected, null, []));
        } else {
            var strings = fp.stringsForFraction;
            data = new WYSIWYG.Fractions.FractionData(fractionType, strings[0], strings[1], '', true, true,
                                                      fp.getTextFormatOfSelected());
        }
        // The answer goes where the selection was when the request was made; the range follows the
        // page's changes meanwhile.
        var selection = document.getSelection();
        var requestRange = selection.getRangeAt(0).cloneRange();
        var pageGeneration = WYSIWYG.Fractions.pageGeneration;
        WYSIWYG.NotificationCenter.InvokeWYSYWYGWebServiceMethod(
            wysiwygContract.Messages.Fraction, data, function(html) {
                if (!html || pageGeneration !== WYSIWYG.Fractions.pageGeneration)
                    return;
                fp.PutFraction(html, selected, requestRange);
            });
    }

    static PutFraction(html, selected, requestRange) {
        var su = WYSIWYG.SelectionUtils;
        var fraction = null;
        if (selected) {
            // The selected fraction may have been removed while the host was drawing.
            if (!selected.isConnected || !document.body.contains(selected))
                return;
            var first = su.CreateDocFragment(html).firstChild;
            if (first) {
                selected.parentNode.replaceChild(first, selected);
                fraction = first;
            }
        } else {
            if (!document.body.contains(requestRange.startContainer) ||
                !document.body.contains(requestRange.endContainer))
                return;
            var selection = document.getSelection();
            selection.removeAllRanges();
            selection.addRange(requestRange);
            var inserted = su.InsertHtml(html);
            fraction = inserted.length > 0 ? inserted[0] : null;
        }
        if (fraction && fraction.parentNode)
            su.SelectNode(fraction, true);
        WYSIWYG.PageState.Report(wysiwygContract.Messages.Keystroke);
        WYSIWYG.UnderlineOverline.UpdateAll();
    }
};

WYSIWYG.Fractions.FractionProcessor.validationState = undefined;
WYSIWYG.Fractions.FractionProcessor.lastSelectedFraction = undefined;

// Counts the bodies the native side set: an answer asked for under an earlier body is dropped.
WYSIWYG.Fractions.pageGeneration = 0;

WYSIWYG.Fractions.ValidateAndNotifyState = function() {
    var fp = WYSIWYG.Fractions.FractionProcessor;
    WYSIWYG.Fractions.pageGeneration++;
    fp.validationState = fp.ValidateSelection();
    fp.lastSelectedFraction = fp.selectedFraction;
    fp.NotifyValidationState();
};

WYSIWYG.Fractions.OnSelectionChange = function() {
    var fp = WYSIWYG.Fractions.FractionProcessor;
    var valid = fp.ValidateSelection();
    var selected = fp.selectedFraction;
    if (valid === fp.validationState && selected === fp.lastSelectedFraction)
        return;
    fp.validationState = valid;
    fp.lastSelectedFraction = selected;
    fp.NotifyValidationState();
};

WYSIWYG.Fractions.Init =
    function() { document.addEventListener('selectionchange', WYSIWYG.Fractions.OnSelectionChange); };
