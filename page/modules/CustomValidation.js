// WYSIWYG.CustomValidation: on the native side's request, describes the displayed text line by line
// (each run with its styles, its MBD text and its format states) and sends it as "CustomValidation".
var WYSIWYG = WYSIWYG || {};

WYSIWYG.CustomValidation = WYSIWYG.CustomValidation || {
    // CSS properties left out of every style list: they say nothing about the text.
    stylesToExclude : [ 'caret-color' ],

    // --- records (field order is the JSON key order) ----------------------------------------------

    StyleData : function(name, value) {
        this.name = name;
        this.value = value;
    },

    TextData : function(displayText, styles, appText, formatStates) {
        this.displayText = displayText;
        this.styles = styles;
        this.appText = appText;
        this.formatStates = formatStates;
    },

    TextLineData : function() { this.texts = []; },

    CustomValidationData : function(bodyStyles, textLineDataArray) {
        this.bodyStyles = bodyStyles;
        this.textLineDataArray = textLineDataArray;
    },

    // --- styles -----------------------------------------------------------------------------------

    // Parses a style attribute into StyleData entries, without the excluded names, sorted by name.
    ExtractProperties : function(jsonStr) {
        var cv = WYSIWYG.CustomValidation;
        var styles = [];
        if (typeof jsonStr !== 'string')
            return styles;
        jsonStr.split(';').forEach(function(piece) {
            var parts = piece.split(':');
            if (parts.length >= 2) {
                var style = new cv.StyleData(parts[0].trim(), parts[1].trim());
                if (cv.CanIncludeStyle(style))
                    styles.push(style);
            }
        });
        return cv.SortStyles(styles);
    },

    SortStyles : function(
        styles) { return styles.sort(function(a, b) { return a.name.localeCompare(b.name); }); },

    CopyStyles : function(sourceStyles, targetStyles) {
        var cv = WYSIWYG.CustomValidation;
        sourceStyles.forEach(function(
            style) { targetStyles.push(new cv.StyleData(style.name, style.value)); });
    },

    CanIncludeStyle : function(
        style) { return WYSIWYG.CustomValidation.stylesToExclude.indexOf(style.name) < 0; },

    GetStyles : function(node) {
        if (!node || node.nodeType !== Node.ELEMENT_NODE)
            return [];
        return WYSIWYG.CustomValidation.ExtractProperties(node.getAttribute('style'));
    },

    // The node's own styles plus every parent style it does not set itself, sorted by name.
    GetApplicableStyles : function(node, parentStyles) {
        var cv = WYSIWYG.CustomValidation;
        var styles = cv.GetStyles(node);
        var own = styles.map(function(style) { return style.name; });
        var inherited = [];
        cv.CopyStyles(parentStyles.filter(function(style) { return own.indexOf(style.name) < 0; }),
                      inherited);
        return cv.SortStyles(styles.concat(inherited));
    },

    // Same length, and every name/value pair of the one found in the other.
    AreEqual : function(styles1, styles2) {
        if (styles1.length !== styles2.length)
            return false;
        return styles1.every(function(
            a) { return styles2.some(function(b) { return a.name === b.name && a.value === b.value; }); });
    },

    // --- per-node values --------------------------------------------------------------------------

    GetFormatStates : function(node) { return WYSIWYG.TextFormattingUtils.GetNodeFormat(node, null, []); },

    GetAppText : function(node) {
        return WYSIWYG.Translator.TranslateNodeAttributeToMBDCompatibleString(node, 'data-text') || '';
    },

    GetDataClosure : function(node) {
        return WYSIWYG.Translator.TranslateNodeAttributeToMBDCompatibleString(node, 'data-closure') || '';
    },

    IsSVG : function(node) { return WYSIWYG.NodeManagement.IsSvg(node); },

    // --- building lines ---------------------------------------------------------------------------

    AppendTextsToTextData : function(textData, displayText, appText) {
        textData.displayText += displayText;
        textData.appText += appText;
    },

    AppendTextData : function(textLineData, textData) { textLineData.texts.push(textData); },

    AppendNewTextLineData : function(textLineDataArray) {
        var line = new WYSIWYG.CustomValidation.TextLineData();
        textLineDataArray.push(line);
        return line;
    },

    // A record joins the line's last one when that shows nothing yet or has the same styles; the
    // joined record keeps its format states.
    AddTextDataToTextLineData : function(textLineData, textData) {
        var cv = WYSIWYG.CustomValidation;
        var texts = textLineData.texts;
        if (texts.length === 0) {
            cv.AppendTextData(textLineData, textData);
            return;
        }
        var last = texts[texts.length - 1];
        if (last.displayText === '' || cv.AreEqual(last.styles, textData.styles)) {
            last.styles = textData.styles;
            cv.AppendTextsToTextData(last, textData.displayText, textData.appText);
            return;
        }
        cv.AppendTextData(textLineData, textData);
    },

    AddTextDataToTextLineDataArray : function(textLineDataArray, textData) {
        var cv = WYSIWYG.CustomValidation;
        if (textLineDataArray.length === 0)
            cv.AppendNewTextLineData(textLineDataArray);
        cv.AddTextDataToTextLineData(textLineDataArray[textLineDataArray.length - 1], textData);
    },

    GetBodyTextLinesData : function() {
        var cv = WYSIWYG.CustomValidation;
        var lines = [];
        var bodyFormat = cv.GetFormatStates(document.body);
        for (var child = document.body.firstChild; child; child = child.nextSibling)
            cv.CollectTextLinesData(child, lines, bodyFormat, []);
        return lines;
    },

    CollectTextLinesData : function(node, textLinesDataArray, parentFormatStates, parentStyles) {
        var cv = WYSIWYG.CustomValidation;
        var add = function(textData) { cv.AddTextDataToTextLineDataArray(textLinesDataArray, textData); };
        if (!node)
            return;
        if (node.nodeType === Node.TEXT_NODE) {
            var appText = WYSIWYG.NodeManagement.IsNonEditableText(node)
                              ? ''
                              : WYSIWYG.Translator.GetMBDTextFromTextNode(node);
            add(new cv.TextData(node.data, parentStyles, appText, parentFormatStates));
            return;
        }
        if (node.nodeType !== Node.ELEMENT_NODE)
            return;
        if (node.nodeName === 'BR') {
            cv.AppendNewTextLineData(textLinesDataArray);
            return;
        }
        var styles = cv.GetApplicableStyles(node, parentStyles);
        var formatStates = cv.GetFormatStates(node);
        var elementAppText = cv.GetAppText(node);
        if (cv.IsSVG(node)) {
            add(new cv.TextData('<SVG>', styles, elementAppText, formatStates));
        } else {
            add(new cv.TextData('', styles, elementAppText, formatStates));
            for (var child = node.firstChild; child; child = child.nextSibling)
                cv.CollectTextLinesData(child, textLinesDataArray, formatStates, styles);
        }
        var closure = cv.GetDataClosure(node);
        if (closure !== '')
            add(new cv.TextData('', styles, closure, formatStates));
    },

    // Builds the description of the whole body and sends it; nothing waits for an answer.
    PrintCustomValidation : function() {
        var cv = WYSIWYG.CustomValidation;
        var data = new cv.CustomValidationData(cv.ExtractProperties(document.body.getAttribute('style')),
                                               cv.GetBodyTextLinesData());
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.CustomValidation,
                                                           JSON.stringify(data));
    }
};
