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
        var styleValue = function(name) { return GetPropertyValueFromStyleString(style, name); };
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
            return {key : 'bold', value : weight === 'bold'};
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
                var bodyValues = {
                    fontName : bodyFontName,
                    fontSizeScale : 1.0,
                    fontColor : bodyFontColor,
                    bold : bodyBoldFormat,
                    italic : bodyItalicFormat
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
