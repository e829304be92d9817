// WYSIWYG.TextFormattingUtils: what a format is. Each format is one element (normally a span) with a
// format class; its inline style renders it and its data-text and data-closure carry the host's
// markup. This part holds the format map, the recognition of format elements, format specifications,
// the format object in force at a node and the comparisons that decide whether a requested format is
// added or removed. Applying and removing formats, the font style fix-ups and the merging of nested
// formats extend the same object.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.TextFormattingUtils = WYSIWYG.TextFormattingUtils || {
    // Bit set of the faces a font provides (the supportedfontformat attribute).
    REGULAR_BIT : 1,
    BOLD_BIT : 2,
    ITALIC_BIT : 4,
    BOLDITALIC_BIT : 8,
    ALL_SUPPORTED_BIT : 15,

    DecorationLineStyle : Object.freeze({NONE : 0, SOLID : 1, DOUBLE : 2}),

    // Class name -> {keyWord, parentChildSupportedFormat, displayType}; a new map on every call.
    // keyWord is the style property carrying the format; formats whose elements may nest are always
    // added, never toggled off; displayType names the property carrying a variant of the format.
    GetFormatMap : function() {
        var map = new Map();
        var add = function(className, keyWord, parentChildSupportedFormat, displayType) {
            map.set(className, {
                keyWord : keyWord,
                parentChildSupportedFormat : parentChildSupportedFormat,
                displayType : displayType
            });
        };
        add('FontFormattedText', 'font-family', true, '');
        add('FontSizeFormattedText', '--textScaleFactor', true, '');
        add('FontColorFormattedText', '--colorId', true, '');
        add('BoldFormattedText', 'font-weight', true, '');
        add('ItalicFormattedText', 'font-style', true, '');
        add('SubScriptFormattedText', 'font-size', false, '');
        add('SuperScriptFormattedText', 'font-size', false, '');
        add('UnderLineFormattedText', '--lineType', false, '--lineStyle');
        add('StrikethroughFormattedText', '--lineType', false, '--lineStyle');
        add('OverlineFormattedText', '--lineType', false, '');
        return map;
    },

    QueryFormatDataFromClassName : function(className) {
        if (!className)
            return null;
        var entry = WYSIWYG.TextFormattingUtils.GetFormatMap().get(className);
        if (!entry)
            return null;
        return {
            className : className,
            keyWord : entry.keyWord,
            parentChildSupportedFormat : entry.parentChildSupportedFormat,
            displayType : entry.displayType
        };
    },

    QueryFormatDataFromNode : function(node) {
        if (!node || node.nodeType !== Node.ELEMENT_NODE || node.nodeName === 'BODY' ||
            node.nodeName === 'BR')
            return null;
        return WYSIWYG.TextFormattingUtils.QueryFormatDataFromClassName(node.getAttribute('class'));
    },

    // The format specification text of an element: its tag, then its attributes in order. Double
    // quotes inside names and values become apostrophes; everything else is written as JSON string
    // text, so that the specification always parses back.
    GetNodeAttributeJson : function(node) {
        if (!node || node.nodeType !== Node.ELEMENT_NODE)
            return '{}';
        var quoted = function(text) { return JSON.stringify(String(text).replace(/"/g, "'")); };
        var json = '{' + quoted('tag') + ':' + quoted(node.tagName.toLowerCase());
        for (var i = 0; i < node.attributes.length; i++) {
            var attribute = node.attributes[i];
            json += ',' + quoted(attribute.name) + ':' + quoted(attribute.value);
        }
        return json + '}';
    },

    // Recognises a format element. Returns null when the element does not count as one; otherwise
    // {key, value} where key is the format object key it sets and value its value, or {key: null}
    // for an element that is recorded but leaves every key open.
    RecogniseFormatElement : function(element, formatData, style) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var styleValue = function(
            name) { return WYSIWYG.CommonUtils.GetPropertyValueFromStyleString(style, name); };
        var lineStyle = function() {
            var value = styleValue('--lineStyle');
            if (value === 'solid')
                return tfu.DecorationLineStyle.SOLID;
            if (value === 'double')
                return tfu.DecorationLineStyle.DOUBLE;
            return tfu.DecorationLineStyle.NONE;
        };
        switch (formatData.className) {
        case 'FontSizeFormattedText': {
            var scale = element.style.getPropertyValue('--textScaleFactor').trim();
            if (scale === '')
                return null;
            return {key : 'fontSizeScale', value : parseFloat(scale)};
        }
        case 'FontColorFormattedText': {
            var colour = styleValue('--colorId');
            if (colour === '')
                return null;
            if (colour === 'initial')
                return {key : null};
            return {key : 'fontColor', value : parseInt(colour, 10)};
        }
        case 'FontFormattedText': {
            var identifier = element.getAttribute('identifier');
            if (identifier === '')
                return {key : null};
            return {key : 'fontName', value : identifier};
        }
        case 'BoldFormattedText': {
            var weight = element.style.fontWeight;
            if (!weight)
                return {key : null};
            // A browser normalising a style, and pasted HTML, write bold as the number 700.
            return {
                key : 'bold',
                value : weight === 'bold' || weight === 'bolder' || parseInt(weight, 10) >= 700
            };
        }
        case 'ItalicFormattedText': {
            var fontStyle = element.style.fontStyle;
            if (!fontStyle)
                return {key : null};
            return {key : 'italic', value : fontStyle === 'italic'};
        }
        case 'SubScriptFormattedText':
            return styleValue('font-size') === '' ? null : {key : 'subscript', value : true};
        case 'SuperScriptFormattedText':
            return styleValue('font-size') === '' ? null : {key : 'superscript', value : true};
        case 'UnderLineFormattedText':
            return styleValue('--lineType') === 'underline' ? {key : 'underline', value : lineStyle()} : null;
        case 'StrikethroughFormattedText':
            return styleValue('--lineType') === 'strikethrough' ? {key : 'strikethrough', value : lineStyle()}
                                                                : null;
        case 'OverlineFormattedText':
            return styleValue('--lineType') === 'overline' ? {key : 'overline', value : true} : null;
        }
        return null;
    },

    // The formats in force at a node: the innermost element of each kind wins, and keys that nothing
    // up to the top sets take the body's defaults. attributeData receives the specification of every
    // recognised format element met, innermost first. topMostParentNode null means the body.
    GetNodeFormat : function(node, topMostParentNode, attributeData) {
        var tfu = WYSIWYG.TextFormattingUtils;
        if (!node)
            return '';
        var format = {
            overline : false,
            underline : 0,
            strikethrough : 0,
            superscript : false,
            subscript : false,
            bold : false,
            italic : false,
            fontName : '',
            fontSizeScale : 1.0,
            fontColor : 216
        };
        var open = {};
        Object.keys(format).forEach(function(key) { open[key] = true; });
        var top = topMostParentNode || document.body;
        var element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentNode;
        for (;;) {
            if (!element || element === top || element.nodeName === 'BODY') {
                var bodyFormat = WYSIWYG.PageState.bodyFormat;
                var bodyValues = {
                    fontName : bodyFormat.fontName,
                    fontSizeScale : 1.0,
                    fontColor : bodyFormat.fontColor,
                    bold : bodyFormat.bold,
                    italic : bodyFormat.italic
                };
                Object.keys(bodyValues).forEach(function(key) {
                    if (open[key])
                        format[key] = bodyValues[key];
                });
                break;
            }
            var formatData =
                element.nodeType === Node.ELEMENT_NODE ? tfu.QueryFormatDataFromNode(element) : null;
            var style = formatData ? element.getAttribute('style') : null;
            if (formatData && style) {
                var recognised = tfu.RecogniseFormatElement(element, formatData, style);
                if (recognised) {
                    if (Array.isArray(attributeData))
                        attributeData.push(tfu.GetNodeAttributeJson(element));
                    var key = recognised.key;
                    if (key && open[key]) {
                        open[key] = false;
                        // A size or colour that does not parse closes the key with its initial value.
                        if (!(typeof recognised.value === 'number' && isNaN(recognised.value)))
                            format[key] = recognised.value;
                    }
                }
            }
            element = element.parentNode;
        }
        return format;
    },

    // Two parsed specifications describe the same format when their classes are equal.
    CompareFormatSpecification : function(specification1, specification2) {
        return !!specification1 && !!specification2 && specification1.class === specification2.class;
    },

    IsParentChildSupportedFormat : function(specificationParseData) {
        var data = WYSIWYG.TextFormattingUtils.QueryFormatDataFromClassName(
            specificationParseData ? specificationParseData.class : null);
            return !!data && data.parentChildSupportedFormat;
    },

    // Whether applying the requested format adds it (true) or removes it (false), given the
    // specifications in force where it is applied. Formats that nest are always added.
    CanAddFormat : function(requestedFormatSpecification, availableFormatSpecification) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var parse = WYSIWYG.NodeManagement.ParseSpecification;
        var requested = parse(requestedFormatSpecification) || {};
        if (tfu.IsParentChildSupportedFormat(requested))
            return true;
        var available = availableFormatSpecification || [];
        for (var i = 0; i < available.length; i++) {
            if (tfu.CompareFormatSpecification(requested, parse(available[i])))
                return false;
        }
        return true;
    },

    // A chain of new elements re-creating the listed formats, outermost first, leaving out every
    // format whose class is in the skip list; the chain's root, or null when nothing was made. The
    // lists hold specification texts, innermost first.
    CreateFormattedInheritedElement : function(parentFormatSpecification, skipSpecification) {
        var nm = WYSIWYG.NodeManagement;
        if (!parentFormatSpecification)
            return null;
        var skipped =
            (skipSpecification || []).map(function(spec) { return nm.GetClassNameFromJsonString(spec); });
        var root = null;
        var innermost = null;
        for (var i = parentFormatSpecification.length - 1; i >= 0; i--) {
            var spec = parentFormatSpecification[i];
            if (skipped.indexOf(nm.GetClassNameFromJsonString(spec)) >= 0)
                continue;
            var element = nm.CreateElemementFromJson(spec);
            if (root)
                innermost.appendChild(element);
            else
                root = element;
            innermost = element;
        }
        return root;
    }
};

// Applying and removing formats. A request adds its format or removes it, as decided by the formats
// in force where the selection starts; a second pass follows where one pass cannot do the whole job
// (a line style switch, a range selected right to left).
Object.assign(WYSIWYG.TextFormattingUtils, {
    // isSecondPass is for the function's own second pass; callers give the specification only.
    ApplyFormat : function(requestedFormatSpecification, isSecondPass) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var su = WYSIWYG.SelectionUtils;
        if (!su.IsValidSelection())
            return;
        var rightToLeft = su.IsRangeSelected() && !su.IsLeftToRightSelection();
        var selection = document.getSelection();
        var anchor = selection.anchorNode;
        if (anchor && anchor.nodeName === 'BODY')
            anchor = su.QueryCurrentFocus();
        var formatsAtAnchor = [];
        tfu.GetNodeFormat(anchor, null, formatsAtAnchor);
        su.ValidateAndRemapSelection(false);
        var formatAdded = null;
        // A collapsed selection is a caret, also where the browser still calls it a range (after a
        // range from the body's start was deleted).
        if (selection.type === 'Caret' || (selection.rangeCount > 0 && selection.isCollapsed)) {
            formatAdded = tfu.AddRemoveFormatInCaretSelection(requestedFormatSpecification);
        } else if (su.IsRangeSelected()) {
            var range = selection.getRangeAt(0);
            formatAdded = tfu.AddRemoveFormatInRangeSelection(range.startContainer, range.startOffset,
                                                              requestedFormatSpecification);
        }
        WYSIWYG.NodeManagement.CleanUpNode(document.body);
        // One second pass at most: it starts from a left-to-right selection, and a second answer of
        // "again" would only toggle back what the first pass did.
        if (!isSecondPass &&
            tfu.CanReApplyFormat(rightToLeft, formatAdded, requestedFormatSpecification, formatsAtAnchor))
            tfu.ApplyFormat(requestedFormatSpecification, true);
    },

    // A request to turn bold or italic off (boldparameter or italicparameter "false") where that
    // format comes from elements, not from the annotation's font: the format is cut out like a
    // toggled one, rather than an un-bold element being nested into the bold one, so that the text
    // does not keep both.
    IsTurnOffWhereFormatted : function(requestedFormatSpecification, inForce) {
        var nm = WYSIWYG.NodeManagement;
        var requested = nm.ParseSpecification(requestedFormatSpecification);
        if (!requested)
            return false;
        var parameter = {BoldFormattedText : 'boldparameter',
                         ItalicFormattedText : 'italicparameter'}[requested.class];
        if (!parameter || String(requested[parameter]) !== 'false')
            return false;
        var bodyFormat = WYSIWYG.PageState.bodyFormat;
        if (requested.class === 'BoldFormattedText' ? bodyFormat.bold : bodyFormat.italic)
            return false;
        return (inForce || []).some(function(text) {
            var entry = nm.ParseSpecification(text);
            return !!entry && entry.class === requested.class && String(entry[parameter]) !== 'false';
        });
    },

    // Whether the request adds its format here (otherwise it removes it).
    AddsFormatAt : function(requestedFormatSpecification, inForce) {
        var tfu = WYSIWYG.TextFormattingUtils;
        return tfu.CanAddFormat(requestedFormatSpecification, inForce) &&
               !tfu.IsTurnOffWhereFormatted(requestedFormatSpecification, inForce);
    },

    AddRemoveFormatInCaretSelection : function(requestedFormatSpecification) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var inForce = [];
        tfu.GetNodeFormat(document.getSelection().anchorNode, null, inForce);
        if (tfu.AddsFormatAt(requestedFormatSpecification, inForce))
            return tfu.AddFormatInCaretSelection(requestedFormatSpecification);
        return tfu.RemoveFormatInCaretSelection(requestedFormatSpecification, inForce);
    },

    // Removes the placeholders of the caret's text keeping the caret's place.
    DropPlaceholdersAtCaret : function() {
        var nm = WYSIWYG.NodeManagement;
        var selection = document.getSelection();
        var node = selection.anchorNode;
        if (!node || node.nodeType !== Node.TEXT_NODE)
            return;
        var before = node.data;
        var offset = nm.ReplaceInvisibleCharOfTextNodeAndAdjustOffset(node, selection.anchorOffset);
        if (node.data !== before)
            WYSIWYG.SelectionUtils.SetCursor(node, offset);
    },

    // The element's deepest last text, made when the element ends with something else.
    LastTextOfElement : function(element) {
        var last = WYSIWYG.NodeManagement.GetExtremeLastChildNode(element);
        var text = last ? last.lastChild : null;
        if (!text || text.nodeType !== Node.TEXT_NODE) {
            text = document.createTextNode('');
            (last || element).appendChild(text);
        }
        return text;
    },

    AddFormatInCaretSelection : function(requestedFormatSpecification) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var nm = WYSIWYG.NodeManagement;
        tfu.DropPlaceholdersAtCaret();
        var element = nm.CreateElemementFromJson(requestedFormatSpecification);
        element.textContent = nm.INVISIBLE_CHAR;
        element.id = 'SkipDelete';
        WYSIWYG.SelectionUtils.InsertHtml(element.outerHTML);
        var inserted = document.getElementById('SkipDelete');
        if (!inserted)
            return true;
        var text = tfu.LastTextOfElement(inserted);
        inserted.removeAttribute('id');
        WYSIWYG.SelectionUtils.SetCursor(text, text.length);
        return true;
    },

    RemoveFormatInCaretSelection : function(requestedFormatSpecification, parentFormatSpecification) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var nm = WYSIWYG.NodeManagement;
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        var anchor = selection.anchorNode;
        var className = nm.GetClassNameFromJsonString(requestedFormatSpecification);
        // A placeholder alone in its format chain: unwrap the format in place, nothing to split.
        if (nm.IsSingleLengthInvisibleTextNode(anchor) && anchor.parentNode &&
            anchor.parentNode.innerHTML === nm.INVISIBLE_CHAR) {
            var top = nm.GetTopMostParentWithSimilarHTML(anchor.parentNode);
            if (top && top.parentNode) {
                var scratch = document.createElement('span');
                scratch.innerHTML = top.outerHTML;
                if (nm.RemoveClassFromNode(scratch, className) > 0) {
                    var moved = scratch.firstChild || document.createTextNode(nm.INVISIBLE_CHAR);
                    top.parentNode.insertBefore(moved, top);
                    top.parentNode.removeChild(top);
                    var focus = moved;
                    if (moved.nodeType !== Node.TEXT_NODE) {
                        focus = tfu.LastTextOfElement(moved);
                        nm.AddInvisibleCharacter(focus);
                    }
                    su.SetCursor(focus, focus.length);
                    return false;
                }
            }
        }
        tfu.DropPlaceholdersAtCaret();
        var fragment = nm.ExtractBodyFragmentTillAnchor(selection.anchorNode, selection.anchorOffset);
        var chain =
            tfu.CreateFormattedInheritedElement(parentFormatSpecification, [ requestedFormatSpecification ]);
        var focusText = document.createTextNode(nm.INVISIBLE_CHAR);
        var innermost = null;
        if (chain) {
            innermost = chain;
            while (innermost.lastElementChild)
                innermost = innermost.lastElementChild;
            innermost.appendChild(focusText);
            innermost.id = 'SkipDelete';
        }
        nm.InsertObjectsToBodyBeforeFirstChild(chain || focusText, false, null);
        nm.InsertObjectsToBodyBeforeFirstChild(fragment, false, null);
        if (innermost)
            innermost.removeAttribute('id');
        if (focusText.data.length === 0)
            focusText.data = nm.INVISIBLE_CHAR;
        su.SetCursor(focusText, focusText.length);
        return false;
    },

    AddRemoveFormatInRangeSelection : function(anchorNode, anchorOffset, requestedFormatSpecification) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var inForce = [];
        var at = anchorNode;
        if (at && at.nodeType !== Node.TEXT_NODE && at.childNodes.length > 0)
            at = at.childNodes[Math.min(anchorOffset, at.childNodes.length - 1)];
        tfu.GetNodeFormat(at, null, inForce);
        if (tfu.AddsFormatAt(requestedFormatSpecification, inForce))
            return tfu.AddFormatInRangeSelection(requestedFormatSpecification);
        return tfu.RemoveFormatInRangeSelection(anchorNode, anchorOffset, requestedFormatSpecification,
                                                inForce);
    },

    // Selects from the start of the first text to the end of the last text of the nodes.
    SelectContent : function(startNode, endNode) {
        var data = {startNode : null, startIndex : 0, selectTill : null};
        WYSIWYG.NodeManagement.FindRangeSelNode(data, startNode, endNode);
        WYSIWYG.SelectionUtils.SelectRangeFromSelectionData(data);
    },

    AddFormatInRangeSelection : function(requestedFormatSpecification) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var nm = WYSIWYG.NodeManagement;
        var su = WYSIWYG.SelectionUtils;
        var selection = document.getSelection();
        if (!su.IsRangeSelected() || selection.rangeCount === 0)
            return null;
        su.RemoveEndBRFromRangeSelection();
        var contents = selection.getRangeAt(0).extractContents();
        var element = nm.CreateElemementFromJson(requestedFormatSpecification);
        element.appendChild(contents);
        element.id = 'AddRemoveTextFormatAroundText';
        nm.RemoveClassFromNode(element, nm.GetClassNameFromJsonString(requestedFormatSpecification));
        su.InsertHtml(element.outerHTML);
        var inserted = document.getElementById('AddRemoveTextFormatAroundText');
        if (!inserted)
            return true;
        inserted.removeAttribute('id');
        nm.CleanUpNode(document.body);
        if (inserted.parentNode) {
            tfu.OptimizeSingleFormat(inserted, false, null);
            tfu.SelectContent(inserted, inserted);
        }
        return true;
    },

    RemoveFormatInRangeSelection : function(anchorNode, anchorOffset, requestedFormatSpecification,
                                            parentFormatSpecification) {
        var nm = WYSIWYG.NodeManagement;
        var data = {node : null, content : '', numNewLine : 0};
        if (!nm.CreateNodeFromExtractedFragment(anchorNode, anchorOffset, requestedFormatSpecification,
                                                parentFormatSpecification, data))
            return null;
        var holder;
        var childrenOnly = false;
        if (data.node) {
            var innermost = data.node;
            while (innermost.lastElementChild)
                innermost = innermost.lastElementChild;
            innermost.innerHTML = data.content;
            holder = data.node;
        } else {
            holder = document.createElement('span');
            holder.innerHTML = data.content;
            childrenOnly = true;
        }
        var before = document.createElement('span');
        before.appendChild(nm.ExtractBodyFragmentTillAnchor(anchorNode, anchorOffset));
        nm.CleanUpNode(before);
        for (var i = 0; i < data.numNewLine; i++)
            document.body.insertBefore(document.createElement('br'), document.body.firstChild);
        nm.CleanUpNode(document.body);
        var rangeData = {startNode : null, startIndex : 0, selectTill : null};
        if (holder.hasChildNodes() || !childrenOnly)
            nm.InsertObjectsToBodyBeforeFirstChild(holder, childrenOnly, rangeData);
        nm.InsertObjectsToBodyBeforeFirstChild(before, true, null);
        WYSIWYG.SelectionUtils.SelectRangeFromSelectionData(rangeData);
        return false;
    },

    CanReApplyFormat : function(isRangeSelectedRightToLeftDirection, formatAdded,
                                requestedFormatSpecification, parentFormatSpecificationArray) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var parse = WYSIWYG.NodeManagement.ParseSpecification;
        if (formatAdded === null || formatAdded === undefined || !requestedFormatSpecification ||
            !parentFormatSpecificationArray)
            return false;
        var requested = parse(requestedFormatSpecification);
        if (!requested || tfu.IsParentChildSupportedFormat(requested))
            return false;
        var data = tfu.QueryFormatDataFromClassName(requested.class);
        if (!data)
            return false;
        var variantOf = function(spec) {
            return data.displayType ? WYSIWYG.CommonUtils.GetPropertyValueFromStyleString(
                                          spec && spec.style ? String(spec.style) : '', data.displayType)
                                    : '';
        };
        var requestedVariant = variantOf(requested);
        var matched = false;
        var decide = function(answer) {
            if (answer)
                WYSIWYG.WYSIWYGConsole.Print('CanReApplyFormat: ' + requested.class + ' applied again');
            return answer;
        };
        for (var i = 0; i < parentFormatSpecificationArray.length; i++) {
            var entry = parse(parentFormatSpecificationArray[i]);
            if (!entry || entry.class !== requested.class)
                continue;
            matched = true;
            if (requestedVariant === '')
                continue;
            var equal = variantOf(entry) === requestedVariant;
            if (formatAdded ? equal : !equal)
                return decide(true);
        }
        if (isRangeSelectedRightToLeftDirection) {
            if (requestedVariant !== '')
                return decide(!formatAdded && !matched);
            return decide(formatAdded ? matched : !matched);
        }
        return false;
    }
});

// Font style fix-ups: bold and italic are shown only in faces the font has (the supportedfontformat
// bit set of the body and of each font element); and merging of nested formats: an element whose
// whole content already carries its class from inner elements is unwrapped.
Object.assign(WYSIWYG.TextFormattingUtils, {
    UpdateFontFormat : function(updateInnerHtml) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var body = document.body;
        var value = parseInt(body.getAttribute('supportedfontformat'), 10);
        if (!body.hasAttribute('supportedfontformat') || isNaN(value))
            value = tfu.ALL_SUPPORTED_BIT;
        var state = WYSIWYG.PageState;
        var weight = state.bodyFormat.bold ? 'bold' : '';
        var style = state.bodyFormat.italic ? 'italic' : '';
        // Only a body the native side already has absorbs the fix-up: an edit not reported yet (text
        // typed over a range goes through HTML insertion) must still be seen by the next check.
        var reported = state.IsReported(body.innerHTML);
        tfu.FixFormat(body, value, weight, style, weight, style);
        if (updateInnerHtml && reported)
            state.NoteReported(body.innerHTML);
    },

    FixFontFamilyName : function(node, fontName) {
        if (!node || !node.style || typeof fontName !== 'string')
            return;
        node.style.fontFamily = fontName.indexOf(' ') >= 0 ? "'" + fontName + "'" : fontName;
    },

    FixFormat : function(node, supportedfontformatValue, weight, style, originalWeight, originalStyle) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var nm = WYSIWYG.NodeManagement;
        if (!node || node.nodeType !== Node.ELEMENT_NODE || node.nodeName === 'BR')
            return;
        var children = Array.prototype.slice.call(node.childNodes);
        children.forEach(function(child) {
            if (child.nodeType !== Node.ELEMENT_NODE)
                return;
            var data = tfu.QueryFormatDataFromNode(child);
            var args = [ child, supportedfontformatValue, weight, style, originalWeight, originalStyle ];
            if (data && data.className === 'BoldFormattedText')
                tfu.FixBoldFormat.apply(null, args);
            else if (data && data.className === 'ItalicFormattedText')
                tfu.FixItalicFormat.apply(null, args);
            else if (data && data.className === 'FontFormattedText')
                tfu.FixFontFormat.apply(null, args);
            else if (data)
                tfu.FixFormat.apply(null, args);
            else if (nm.IsContainerNode(child)) {
                var identifier = child.getAttribute('identifier');
                if (identifier)
                    tfu.FixFontFamilyName(child, identifier);
                tfu.FixFormat.apply(null, args);
            }
        });
    },

    FixBoldFormat : function(node, supportedfontformatValue, weight, style, originalWeight, originalStyle) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var bits = supportedfontformatValue;
        var previousStyle = style;
        if (node.getAttribute('boldparameter') === 'false') {
            node.style.fontWeight = 'initial';
            node.style.fontStyle = '';
            if (bits !== tfu.BOLD_BIT) {
                tfu.FixFormat(node, bits, 'initial', '', 'initial', originalStyle);
                return;
            }
        }
        node.style.fontWeight = 'bold';
        node.style.fontStyle = '';
        weight = 'bold';
        style = '';
        if (bits & tfu.BOLDITALIC_BIT) {
            tfu.FixFormat(node, bits, weight, style, 'bold', originalStyle);
            return;
        }
        if (!(bits & tfu.BOLD_BIT)) {
            node.style.fontWeight = 'normal';
            weight = 'normal';
        } else if (previousStyle === 'italic') {
            node.style.fontWeight = 'normal';
            weight = 'normal';
            if (bits & tfu.ITALIC_BIT) {
                // The italic of the parents gives way to the bold.
                node.style.fontWeight = 'bold';
                node.style.fontStyle = 'normal';
                weight = 'bold';
                style = 'normal';
            }
        }
        tfu.FixFormat(node, bits, weight, style, 'bold', originalStyle);
    },

    FixItalicFormat : function(node, supportedfontformatValue, weight, style, originalWeight, originalStyle) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var bits = supportedfontformatValue;
        var previousWeight = weight;
        if (node.getAttribute('italicparameter') === 'false') {
            node.style.fontWeight = '';
            node.style.fontStyle = 'initial';
            if (bits !== tfu.ITALIC_BIT) {
                tfu.FixFormat(node, bits, '', 'initial', originalWeight, 'initial');
                return;
            }
        }
        node.style.fontWeight = '';
        node.style.fontStyle = 'italic';
        weight = '';
        style = 'italic';
        if (bits & tfu.BOLDITALIC_BIT) {
            tfu.FixFormat(node, bits, weight, style, originalWeight, 'italic');
            return;
        }
        if (!(bits & tfu.ITALIC_BIT)) {
            node.style.fontStyle = 'normal';
            style = 'normal';
        } else if (previousWeight === 'bold') {
            // The bold of the parents wins.
            node.style.fontStyle = 'normal';
            style = 'normal';
        }
        tfu.FixFormat(node, bits, weight, style, originalWeight, 'italic');
    },

    FixFontFormat : function(node, supportedfontformatValue, weight, style, originalWeight, originalStyle) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var identifier = node.getAttribute('identifier');
        if (identifier)
            tfu.FixFontFamilyName(node, identifier);
        var bits = supportedfontformatValue;
        if (node.hasAttribute('supportedfontformat')) {
            var own = parseInt(node.getAttribute('supportedfontformat'), 10);
            if (!isNaN(own))
                bits = own;
        }
        node.style.fontWeight = '';
        node.style.fontStyle = '';
        if (bits & tfu.BOLDITALIC_BIT) {
            node.style.fontWeight = originalWeight;
            node.style.fontStyle = originalStyle;
        } else {
            var r = !!(bits & tfu.REGULAR_BIT), b = !!(bits & tfu.BOLD_BIT), i = !!(bits & tfu.ITALIC_BIT);
            var askBold = originalWeight === 'bold', askItalic = originalStyle === 'italic';
            if (r && b && i) {
                if (askBold && askItalic) {
                    node.style.fontWeight = 'bold';
                    node.style.fontStyle = 'normal';
                }
            } else if (r && !b && !i) {
                if (askBold)
                    node.style.fontWeight = 'normal';
                if (askItalic)
                    node.style.fontStyle = 'normal';
            } else if ((b && !r && !i) || (r && b && !i)) {
                if (askItalic)
                    node.style.fontStyle = 'normal';
            } else if ((i && !r && !b) || (r && i && !b)) {
                if (askBold)
                    node.style.fontWeight = 'normal';
            }
        }
        tfu.FixFormat(node, bits, originalWeight, originalStyle, originalWeight, originalStyle);
    },

    GetOptimizableClassList : function() {
        return [
            'BoldFormattedText', 'ItalicFormattedText', 'FontFormattedText', 'FontSizeFormattedText',
            'FontColorFormattedText', 'OverlineFormattedText', 'UnderLineFormattedText',
            'StrikethroughFormattedText', 'SuperScriptFormattedText', 'SubScriptFormattedText'
        ];
    },

    IsOptimizableClass : function(node) {
        return WYSIWYG.TextFormattingUtils.GetOptimizableClassList().indexOf(node.getAttribute('class')) >= 0;
    },

    IsValidNodeToOptimize : function(node) {
        var tfu = WYSIWYG.TextFormattingUtils;
        if (!node || node.nodeType !== Node.ELEMENT_NODE || node.nodeName === 'BR')
            return false;
        if (WYSIWYG.NodeManagement.IsContainerNode(node) && tfu.IsOptimizableClass(node))
            return true;
        for (var i = 0; i < node.childNodes.length; i++) {
            if (tfu.IsValidNodeToOptimize(node.childNodes[i]))
                return true;
        }
        return false;
    },

    CanMoveFormat : function(outerNode, innerNode) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var nm = WYSIWYG.NodeManagement;
        if (!nm.IsContainerNode(outerNode) || outerNode === innerNode)
            return false;
        var outerClass = outerNode.getAttribute('class') || '';
        if (outerClass && !tfu.IsValidNodeToOptimize(outerNode))
            return false;
        var strip = function(text) { return WYSIWYG.Translator.ReplaceAll(text, '\u200B', ''); };
        var content = strip(outerNode.innerHTML);
        var covered = '';
        var children = outerNode.childNodes;
        for (var i = 0; i < children.length; i++) {
            var child = children[i];
            if (!nm.IsContainerNode(child))
                continue;
            var holdsInner = child !== innerNode && child.contains(innerNode);
            if (holdsInner && !tfu.CanMoveFormat(child, innerNode))
                return false;
            if (child === innerNode || holdsInner || (child.getAttribute('class') || '') === outerClass)
                covered += child.outerHTML;
        }
        return content === strip(covered);
    },

    OptimizeSingleFormat : function(nodeToOptimize, optimizeCompleteChain, nodeDeletionInfo) {
        var tfu = WYSIWYG.TextFormattingUtils;
        var nm = WYSIWYG.NodeManagement;
        var node = nodeToOptimize;
        while (tfu.IsValidNodeToOptimize(node)) {
            var ancestor = nm.GetParentNodeWithSimilarClass(node);
            if (!ancestor)
                return;
            if (tfu.CanMoveFormat(ancestor, node))
                nm.MoveChildsToImmediateParent(ancestor, nodeDeletionInfo);
            else if (optimizeCompleteChain)
                node = ancestor;
            else
                return;
        }
    },

    OptimizeAllFormat : function(nodeToOptimize, nodeDeletionInfo) {
        var tfu = WYSIWYG.TextFormattingUtils;
        if (!tfu.IsValidNodeToOptimize(nodeToOptimize))
            return;
        tfu.GetOptimizableClassList().forEach(function(className) {
            var selector = '.' + className;
            var leaves =
                Array.prototype.filter.call(nodeToOptimize.querySelectorAll(selector),
                                            function(element) { return !element.querySelector(selector); });
            leaves.forEach(function(leaf) {
                if (leaf.isConnected || nodeToOptimize.contains(leaf))
                    tfu.OptimizeSingleFormat(leaf, true, nodeDeletionInfo);
            });
        });
    }
});
