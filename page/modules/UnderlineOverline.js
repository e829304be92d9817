// WYSIWYG.UnderlineOverline: underline, overline and strikethrough drawn by the page. Each decoration
// span is a customised span ("tq-decorationline") that measures its content and writes the line's
// geometry into custom properties on itself; the style block draws the line from them (a background of
// the element while the caret is collapsed, a box above the highlight while a range is selected).
// Strikethrough is drawn piece by piece on child spans, since each piece of text has its own baseline
// and size. The elements keep themselves up to date through mutation observers, unless skipUpdate
// suspends that.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.UnderlineOverline = WYSIWYG.UnderlineOverline || {};

WYSIWYG.UnderlineOverline.ChildClassName = Object.freeze(
    {STRIKETHROUGH : 'StrikethroughChild', UNDERLINE : 'UnderlineChild', OVERLINE : 'OverlineChild'});

// Writes custom properties into the element's style attribute text without blanks ("name:value"); a
// property whose value is null is taken out. The style block finds the line kind and style by
// substrings such as "--lineType:underline"; writing through the style object would make the browser
// serialise the attribute anew with blanks.
WYSIWYG.UnderlineOverline.SetStyleProperties = function(element, properties) {
    var declarations =
        (element.getAttribute('style') || '').split(';').filter(function(d) { return d.trim() !== ''; });
    Object.keys(properties).forEach(function(name) {
        var at = declarations.findIndex(function(d) { return d.split(':')[0].trim() === name; });
        if (properties[name] === null) {
            if (at >= 0)
                declarations.splice(at, 1);
            return;
        }
        var text = name + ':' + properties[name];
        if (at >= 0)
            declarations[at] = text;
        else
            declarations.push(text);
    });
    var joined = declarations.join(';');
    if (joined !== element.getAttribute('style'))
        element.setAttribute('style', joined);
};

WYSIWYG.UnderlineOverline.DecorationLine = class extends HTMLSpanElement {
    static #skipUpdate = false;
    static get skipUpdate() { return WYSIWYG.UnderlineOverline.DecorationLine.#skipUpdate; }
    static set skipUpdate(value) { WYSIWYG.UnderlineOverline.DecorationLine.#skipUpdate = !!value; }

    constructor() {
        super();
        this.m_isInUpdate = false;
        this.m_childSet = new Set();
        this.m_updateList = new Set();
        this.m_mutationObserver = null;
    }

    connectedCallback() {
        this.m_childSet = new Set();
        this.m_updateList = new Set();
        this.Update();
        this.InitMutationObserver();
        this.ConnectObserver();
    }

    disconnectedCallback() {
        this.DisconnectObserver();
        this.m_mutationObserver = null;
        var children = Array.from(this.m_childSet);
        this.m_childSet.clear();
        children.forEach(function(child) { WYSIWYG.UnderlineOverline.RemoveNode(child); });
    }

    InitMutationObserver() {
        if (!this.m_mutationObserver)
            this.m_mutationObserver = new MutationObserver(WYSIWYG.UnderlineOverline.MutationObserverCb);
    }

    CanConnectObserver() {
        if (this.m_isInUpdate)
            return false;
        var related = new Set();
        WYSIWYG.UnderlineOverline.GetAllParentAndChildDecorNodes(this, related);
        for (var node of related) {
            if (node.m_isInUpdate)
                return false;
        }
        return true;
    }

    ConnectObserver() {
        if (this.m_mutationObserver && this.CanConnectObserver())
            this.m_mutationObserver.observe(this, {childList : true, characterData : true, subtree : true});
    }

    DisconnectObserver() {
        if (this.m_mutationObserver)
            this.m_mutationObserver.disconnect();
    }

    get MutationObserver() { return this.m_mutationObserver; }

    IsDecorationLine() { return true; }

    getLineType() {
        return WYSIWYG.CommonUtils.GetPropertyValueFromStyleString(this.getAttribute('style'), '--lineType');
    }
    IsStrikethrough() { return this.getLineType() === 'strikethrough'; }
    IsUnderline() { return this.getLineType() === 'underline'; }
    IsOverline() { return this.getLineType() === 'overline'; }

    GetChildDecorClassName() {
        var names = WYSIWYG.UnderlineOverline.ChildClassName;
        if (this.IsStrikethrough())
            return names.STRIKETHROUGH;
        if (this.IsUnderline())
            return names.UNDERLINE;
        if (this.IsOverline())
            return names.OVERLINE;
        return '';
    }

    UpdateData() {
        if (this.IsUnderline() || this.IsOverline()) {
            this.MakeValidUnderline();
            this.UpdateUnderlineData();
        } else if (this.IsStrikethrough()) {
            this.MakeStrikethrough();
            this.UpdateStrikethroughData();
        }
    }

    Update() {
        var uo = WYSIWYG.UnderlineOverline;
        if (uo.DecorationLine.skipUpdate || !this.isConnected)
            return;
        if (uo.composing) {
            uo.updatesAfterComposition.add(this);
            return;
        }
        this.m_isInUpdate = true;
        var related = new Set();
        uo.GetAllParentAndChildDecorNodes(this, related);
        this.DisconnectObserver();
        related.forEach(function(node) { node.DisconnectObserver(); });
        try {
            this.UpdateData();
        } finally {
            this.m_isInUpdate = false;
        }
        this.ConnectObserver();
        related.forEach(function(node) { node.ConnectObserver(); });
        var queued = Array.from(this.m_updateList);
        this.m_updateList.clear();
        var self = this;
        queued.forEach(function(node) {
            if (node !== self)
                node.Update();
        });
    }

    UpdateUnderlineData() {
        var uo = WYSIWYG.UnderlineOverline;
        var tallest = uo.FindMaxHeightNode(this);
        var height = uo.GetHeightInPx(tallest);
        var style = uo.StyleOf(tallest.nodeType === Node.ELEMENT_NODE ? tallest : this);
        var thickness = uo.GetFloatPropertyValue(style, '--underlineThicknessFactor') * height;
        if (thickness < 1e-5)
            thickness = 0.1 * height;
        var position = -uo.GetFloatPropertyValue(style, '--underlinePosFactor') * height;
        var drop = this.getMaxBaselineDrop();
        var offset = drop > position ? drop : position;
        if (offset < 1e-5)
            offset = 0.1 * height;
        var box = uo.GetContentBox(this);
        var baseline = box.baseline;
        // Over plain text the overline lies above the letters but inside the line's own height, at
        // most the text's ascent above the baseline: a character height above it would leave the
        // text's line (cut off on the first line). Over a fraction it lies above the drawing.
        var overline = height;
        if (!(tallest.nodeType === Node.ELEMENT_NODE && tallest.getAttribute('reftexttype') === 'Fraction')) {
            var ascent = (parseFloat(baseline) - 0.5 * thickness) / 1.1;
            if (ascent > 0 && ascent < overline)
                overline = ascent;
        }
        // Room for a line beyond the content box (the style block draws a solid line at least a pixel
        // thick; a double underline ends where a single one of the same thickness ends).
        var above = 0, below = 0;
        if (this.IsOverline())
            above = 1.1 * overline + 0.5 * thickness - parseFloat(baseline);
        else
            below = parseFloat(baseline) + offset - 0.5 * thickness + Math.max(thickness, 1) - box.height;
        uo.SetStyleProperties(this, {
            '--overlineOffset' : overline + 'px',
            '--lineThickness' : thickness + 'px',
            '--underlineOffset' : offset + 'px',
            '--baselinePosition' : baseline,
            '--lineRoomAbove' : above > 1e-3 ? above + 'px' : null,
            '--lineRoomBelow' : below > 1e-3 ? below + 'px' : null
        });
    }

    getMaxBaselineDrop() {
        var uo = WYSIWYG.UnderlineOverline;
        var drop = 0;
        this.querySelectorAll("[reftexttype='Fraction']").forEach(function(fraction) {
            var svg = fraction.querySelector('svg');
            if (!svg)
                return;
            var style = uo.StyleOf(svg);
            var value = (uo.GetFloatPropertyValue(style, '--distBelowBaseline') *
                             uo.GetFloatPropertyValue(style, '--zoomScaleFactor') -
                         uo.GetFloatPropertyValue(style, '--underlinePosFactor') *
                             uo.GetFloatPropertyValue(style, '--charHeight') *
                             uo.GetFloatPropertyValue(style, '--fractionScale')) *
                        WYSIWYG.CommonUtils.GetScaleAtElement(fraction);
            if (value > drop)
                drop = value;
        });
        return drop;
    }

    ValidateUnderline() { return this.querySelector('br') === null; }

    // One decoration element per text line: the element is split at each line break inside it.
    MakeValidUnderline() {
        var uo = WYSIWYG.UnderlineOverline;
        if (this.ValidateUnderline())
            return;
        // Only line breaks directly inside the element split it, and only when text lies before the
        // first and after the last: the pieces that carry the opening and the closing code must
        // keep content, or clean-up would drop them and the format would be lost from the text.
        var breaks = Array.from(this.childNodes).filter(function(node) { return node.nodeName === 'BR'; });
        var holdsContent = function(node) {
            return node.nodeType === Node.ELEMENT_NODE ? node.nodeName !== 'BR'
                                                       : node.nodeType === Node.TEXT_NODE && node.length > 0;
        };
        if (breaks.length === 0)
            return;
        var hasBefore = false, hasAfter = false;
        for (var n = breaks[0].previousSibling; n; n = n.previousSibling)
            hasBefore = hasBefore || holdsContent(n);
        for (var m = breaks[breaks.length - 1].nextSibling; m; m = m.nextSibling)
            hasAfter = hasAfter || holdsContent(m);
        if (!hasBefore || !hasAfter)
            return;
        var selData = {};
        uo.GetCurrentSelectionData(selData);
        var piece = this;
        for (var i = 0; i < breaks.length; i++) {
            var br = breaks[i];
            var range = document.createRange();
            range.setStartAfter(br);
            if (i + 1 < breaks.length)
                range.setEndBefore(breaks[i + 1]);
            else
                range.setEndAfter(this.lastChild || br);
            var copy = piece.cloneNode(false);
            piece.parentNode.insertBefore(br, piece.nextSibling);
            piece.parentNode.insertBefore(copy, br.nextSibling);
            if (!range.collapsed)
                copy.appendChild(range.extractContents());
            // The copy continues the element before the break: the translation writes them as one.
            copy.setAttribute('data-continued', '');
            piece = copy;
            this.m_updateList.add(copy);
        }
        uo.SetSelection(selData);
    }

    NotifyRemovedNodes(removedNodesList) {
        var self = this;
        var className = this.GetChildDecorClassName();
        Array.prototype.forEach.call(removedNodesList || [], function(node) {
            self.m_childSet.delete(node);
            if (className && node.nodeType === Node.ELEMENT_NODE)
                node.querySelectorAll('.' + className)
                    .forEach(function(child) { self.m_childSet.delete(child); });
        });
    }

    MakeStrikethrough() {
        // Pieces moved out while updates were suspended were never reported.
        var self = this;
        Array.from(this.m_childSet).forEach(function(node) {
            if (!self.contains(node))
                self.m_childSet.delete(node);
        });
        this.RemoveInValidDecorNodes();
        this.ApplyDecorations();
    }

    UpdateStrikethroughDataOfNode(node) {
        var uo = WYSIWYG.UnderlineOverline;
        var baseline = uo.GetBaselinePositionFromTop(node);
        var style = uo.StyleOf(node);
        var fontScale = uo.GetFloatPropertyValue(style, '--fontScale');
        var charHeight = fontScale > 0 ? parseFloat(style.fontSize) / fontScale : parseFloat(style.fontSize);
        if (isNaN(charHeight))
            charHeight = 0;
        // As for underlines: a font without underline data (factor 0) still gets a visible line.
        var thickness = uo.GetFloatPropertyValue(style, '--underlineThicknessFactor') * charHeight;
        if (!(thickness >= 1e-5))
            thickness = 0.1 * charHeight;
        uo.SetStyleProperties(node, {
            '--baselinePosition' : baseline,
            '--lineThickness' : thickness + 'px',
            '--strikethroughPosition' : charHeight / 3 + 'px'
        });
    }

    UpdateStrikethroughData() {
        var self = this;
        this.m_childSet.forEach(function(node) { self.UpdateStrikethroughDataOfNode(node); });
    }

    RemoveInValidDecorNodes() {
        var self = this;
        var className = this.GetChildDecorClassName();
        var children = Array.from(this.querySelectorAll('.' + className));
        children.forEach(function(child) {
            WYSIWYG.UnderlineOverline.RemoveNode(child);
            self.NotifyRemovedNodes([ child ]);
        });
    }

    ApplyDecorations() {
        var uo = WYSIWYG.UnderlineOverline;
        var selData = {};
        uo.GetCurrentSelectionData(selData);
        var className = this.GetChildDecorClassName();
        var self = this;
        this.QueryNodesForDecoration().forEach(function(node) {
            var span = document.createElement('span');
            span.className = className;
            node.parentNode.insertBefore(span, node.nextSibling);
            span.appendChild(node);
            self.m_childSet.add(span);
        });
        uo.SetSelection(selData);
    }

    QueryNodesForDecoration() {
        var nodes = [];
        this.CollectNodesForDecoration(this, nodes);
        return nodes;
    }

    CollectNodesForDecoration(node, nodesToDecor) {
        for (var i = 0; i < node.childNodes.length; i++) {
            var child = node.childNodes[i];
            if (this.CanDecorateNode(child, true))
                nodesToDecor.push(child);
            else if (child.nodeName !== 'NON-EDITABLE')
                this.CollectNodesForDecoration(child, nodesToDecor);
        }
    }

    CanDecorateNode(node, traverseChilds) {
        var parent = node.parentNode;
        if (!parent || parent.nodeName === 'NON-EDITABLE')
            return false;
        if (node.nodeType === Node.TEXT_NODE)
            return node.length > 0 && (parent.getAttribute('class') || '') !== this.GetChildDecorClassName();
        if (node.nodeName === 'NON-EDITABLE')
            return node.getAttribute('reftexttype') !== 'Fraction';
        return false;
    }
};

WYSIWYG.UnderlineOverline.MutationObserverCb = function(mutations, observer) {
    var uo = WYSIWYG.UnderlineOverline;
    if (uo.DecorationLine.skipUpdate)
        return;
    var owners = new Set();
    mutations.forEach(function(mutation) {
        var owner = uo.GetDecorationLineNode(mutation.target);
        if (!owner)
            return;
        owner.NotifyRemovedNodes(mutation.removedNodes);
        owners.add(owner);
    });
    owners.forEach(function(owner) {
        var parents = new Set();
        uo.GetAllDecorationlineParent(owner, parents);
        parents.forEach(function(parent) {
            if (parent.MutationObserver === observer)
                parent.Update();
        });
        if (owner.MutationObserver === observer)
            owner.Update();
    });
};

WYSIWYG.UnderlineOverline.IsDecorationLineElement = function(node) {
    return !!node && node.nodeType === Node.ELEMENT_NODE && typeof node.IsDecorationLine === 'function';
};

WYSIWYG.UnderlineOverline.GetAllDecorationlineParent = function(decorationline, decorationLinesSet) {
    for (var node = decorationline.parentNode; node && node.nodeName !== 'BODY'; node = node.parentNode) {
        if (WYSIWYG.UnderlineOverline.IsDecorationLineElement(node))
            decorationLinesSet.add(node);
    }
};

WYSIWYG.UnderlineOverline.GetDecorationLineNode = function(node) {
    for (; node && node.nodeName !== 'BODY'; node = node.parentNode) {
        if (WYSIWYG.UnderlineOverline.IsDecorationLineElement(node))
            return node;
    }
    return null;
};

WYSIWYG.UnderlineOverline.GetAllParentAndChildDecorNodes = function(node, decorLineSet) {
    var uo = WYSIWYG.UnderlineOverline;
    uo.GetAllDecorationlineParent(node, decorLineSet);
    node.querySelectorAll("[is='tq-decorationline']").forEach(function(child) {
        if (uo.IsDecorationLineElement(child))
            decorLineSet.add(child);
    });
};

WYSIWYG.UnderlineOverline.GetFloatPropertyValue = function(cssStyle, propertyName) {
    var value = parseFloat(cssStyle.getPropertyValue(propertyName));
    return isNaN(value) ? 0.0 : value;
};

WYSIWYG.UnderlineOverline.GetHeightInPx = function(node) {
    var uo = WYSIWYG.UnderlineOverline;
    var element = node && node.nodeType === Node.TEXT_NODE ? node.parentNode : node;
    if (!element || element.nodeType !== Node.ELEMENT_NODE)
        return 0;
    var scale = WYSIWYG.CommonUtils.GetScaleAtElement(element);
    var svg = element.getAttribute('reftexttype') === 'Fraction' ? element.querySelector('svg') : null;
    var height;
    if (svg) {
        var svgStyle = uo.StyleOf(svg);
        height = uo.GetFloatPropertyValue(svgStyle, '--distAboveBaseline') *
                 uo.GetFloatPropertyValue(svgStyle, '--zoomScaleFactor');
    } else {
        height = uo.GetFloatPropertyValue(uo.StyleOf(element), '--charHeight');
    }
    return height * scale;
};

WYSIWYG.UnderlineOverline.FindMaxHeightNode = function(node) {
    var uo = WYSIWYG.UnderlineOverline;
    var best = node;
    var bestHeight = uo.GetHeightInPx(node);
    for (var i = 0; i < node.childNodes.length; i++) {
        var child = node.childNodes[i];
        if (child.nodeType !== Node.ELEMENT_NODE || child.nodeName === 'BR' ||
            child.namespaceURI !== node.namespaceURI)
            continue;
        var candidate = uo.FindMaxHeightNode(child);
        var height = uo.GetHeightInPx(candidate);
        if (height > bestHeight) {
            best = candidate;
            bestHeight = height;
        }
    }
    return best;
};

// --- measurements kept by what decides them ------------------------------------------------------
//
// Every decoration reads computed styles and measures a baseline with a probe, then writes its line's
// geometry into its style. Each read after a write makes the engine compute styles again, and each
// probe makes it lay out the whole block of lines again (the body is one), so a text with a
// decoration on every line took time growing with the square of its lines to load, and typing in it
// was slow. What is read depends only on the element and its ancestors (their names and attributes:
// the page's rules select by element, class, "is" and style, and custom properties and fonts are
// inherited), the device pixel ratio (zoom) and the document's font faces: measurements are kept by
// that key. UpdateAll (settings) and fonts that finish loading empty the table.

// The declarations this module writes: custom properties that no rule applies to a probe or to
// what the module reads, so they are left out of the key.
WYSIWYG.UnderlineOverline.WrittenProperties = Object.freeze([
    '--baselinePosition', '--lineThickness', '--strikethroughPosition', '--overlineOffset',
    '--underlineOffset', '--lineRoomAbove', '--lineRoomBelow'
]);

// The computed properties the module reads.
WYSIWYG.UnderlineOverline.ReadProperties = Object.freeze([
    '--underlineThicknessFactor', '--underlinePosFactor', '--charHeight', '--fontScale', 'font-size',
    '--distBelowBaseline', '--distAboveBaseline', '--zoomScaleFactor', '--fractionScale'
]);

WYSIWYG.UnderlineOverline.measurements = new Map();

WYSIWYG.UnderlineOverline.ForgetMeasurements = function() { WYSIWYG.UnderlineOverline.measurements.clear(); };

if (document.fonts && document.fonts.addEventListener) {
    document.fonts.addEventListener('loadingdone', WYSIWYG.UnderlineOverline.ForgetMeasurements);
    document.fonts.addEventListener('loadingerror', WYSIWYG.UnderlineOverline.ForgetMeasurements);
}

// The key of what decides the node's styles: the names and attributes of the node and its ancestors
// (data attributes, which no rule reads, and the declarations this module writes left out), the
// device pixel ratio and the number of font faces. "" for a node outside the document.
WYSIWYG.UnderlineOverline.StyleKey = function(node) {
    if (!node || !node.isConnected)
        return '';
    var written = WYSIWYG.UnderlineOverline.WrittenProperties;
    var parts = [ window.devicePixelRatio, document.fonts ? document.fonts.size : 0 ];
    for (var element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement; element;
         element = element.parentElement) {
        var part = element.tagName;
        for (var i = 0; i < element.attributes.length; i++) {
            var attribute = element.attributes[i];
            if (attribute.name.startsWith('data-'))
                continue;
            var value = attribute.value;
            // Only the decorations' own style holds what this module writes.
            if (attribute.name === 'style' && value.indexOf('--lineThickness') >= 0) {
                value = value.split(';')
                            .filter(function(d) { return written.indexOf(d.split(':')[0].trim()) < 0; })
                            .join(';');
                // A strikethrough piece holds nothing else: a new piece, without the attribute,
                // has the same styles.
                if (value === '')
                    continue;
            }
            part += ' ' + attribute.name + '=' + value;
        }
        parts.push(part);
    }
    return parts.join('\n');
};

// The measurement of what(node) under the node's key and the name, made once per key.
WYSIWYG.UnderlineOverline.Measured = function(name, node, what) {
    var uo = WYSIWYG.UnderlineOverline;
    var key = uo.StyleKey(node);
    if (key === '')
        return what(node);
    key = name + '\n' + key;
    if (uo.measurements.has(key))
        return uo.measurements.get(key);
    var value = what(node);
    // A bound on what one page keeps: a text with more distinct styles than this measures again.
    if (uo.measurements.size >= 1024)
        uo.measurements.clear();
    uo.measurements.set(key, value);
    return value;
};

// The computed properties of ReadProperties of the element, as an object answering
// getPropertyValue(name) and fontSize like a computed style.
WYSIWYG.UnderlineOverline.StyleOf = function(element) {
    return WYSIWYG.UnderlineOverline.Measured('style', element, function(e) {
        var computed = window.getComputedStyle(e);
        var values = {};
        WYSIWYG.UnderlineOverline.ReadProperties.forEach(function(
            name) { values[name] = computed.getPropertyValue(name); });
        return {
            fontSize : values['font-size'],
            getPropertyValue : function(name) { return values.hasOwnProperty(name) ? values[name] : ''; }
        };
    });
};

// The distance from the top of a line box in the node's style to its baseline.
WYSIWYG.UnderlineOverline.GetBaselinePositionFromTop = function(
    node) { return WYSIWYG.UnderlineOverline.GetContentBox(node).baseline; };

// The content box of an inline box in the node's style: {baseline: the distance from its top to the
// baseline ("Npx"), height: its height in px}. A zero-size probe sits on the baseline next to a normal
// one.
WYSIWYG.UnderlineOverline.GetContentBox = function(node) {
    if (!node || !node.parentNode)
        return {baseline : '0px', height : 0};
    return WYSIWYG.UnderlineOverline.Measured('baseline', node, WYSIWYG.UnderlineOverline.MeasureContentBox);
};

WYSIWYG.UnderlineOverline.MeasureContentBox = function(node) {
    var uo = WYSIWYG.UnderlineOverline;
    var selData = {};
    uo.GetCurrentSelectionData(selData);
    var probe = uo.InsertProbe(node);
    var result = uo.ReadProbe(probe);
    probe.parentNode.removeChild(probe);
    uo.SetSelection(selData);
    return result;
};

// Measures the content boxes of the nodes whose styles have none kept yet in one layout: a probe for
// each such style is put in beside its first node, all are read, then all are taken out. Each probe
// is read within itself, so the others beside it change nothing of what it gives.
WYSIWYG.UnderlineOverline.MeasureContentBoxes = function(nodes) {
    var uo = WYSIWYG.UnderlineOverline;
    var pending = [];
    var keys = new Set();
    nodes.forEach(function(node) {
        if (!node || !node.parentNode)
            return;
        var key = uo.StyleKey(node);
        if (key === '')
            return;
        key = 'baseline\n' + key;
        if (uo.measurements.has(key) || keys.has(key))
            return;
        keys.add(key);
        pending.push({node : node, key : key});
    });
    if (pending.length === 0)
        return;
    var selData = {};
    uo.GetCurrentSelectionData(selData);
    var probes = pending.map(function(item) { return uo.InsertProbe(item.node); });
    pending.forEach(function(item, i) {
        var value = uo.ReadProbe(probes[i]);
        if (uo.measurements.size >= 1024)
            uo.measurements.clear();
        uo.measurements.set(item.key, value);
    });
    probes.forEach(function(probe) { probe.parentNode.removeChild(probe); });
    uo.SetSelection(selData);
};

// A probe in the node's style after it: a normal "X" and one of no size, which sits on the baseline.
WYSIWYG.UnderlineOverline.InsertProbe = function(node) {
    var probe = document.createElement('span');
    var style = node.getAttribute ? node.getAttribute('style') : null;
    if (style)
        probe.setAttribute('style', style);
    var normal = document.createElement('span');
    normal.textContent = 'X';
    var zero = document.createElement('span');
    zero.textContent = 'X';
    zero.style.fontSize = '0';
    zero.style.visibility = 'hidden';
    probe.appendChild(normal);
    probe.appendChild(zero);
    node.parentNode.insertBefore(probe, node.nextSibling);
    return probe;
};

WYSIWYG.UnderlineOverline.ReadProbe = function(probe) {
    var box = probe.firstChild.getBoundingClientRect();
    return {baseline : probe.lastChild.getBoundingClientRect().top - box.top + 'px', height : box.height};
};

WYSIWYG.UnderlineOverline.GetSelOffsetNode = function(node, offset) {
    if (node && node.nodeType === Node.ELEMENT_NODE && node.hasChildNodes()) {
        if (offset < node.childNodes.length)
            return node.childNodes[offset];
        return node.nextSibling || node.lastChild;
    }
    return node;
};

WYSIWYG.UnderlineOverline.GetCurrentSelectionData = function(selData) {
    var selection = document.getSelection();
    selData.anchorNode = selection ? selection.anchorNode : null;
    selData.anchorOffset = selection ? selection.anchorOffset : 0;
    selData.focusNode = selection ? selection.focusNode : null;
    selData.focusOffset = selection ? selection.focusOffset : 0;
    // An end after an element's last child is kept as the place after that child. Kept as the
    // element's next sibling or as its last child, it would come back outside the element (typing
    // there loses the format) or before that last child (an insertion then lands before a symbol
    // the caret was after).
    var atEnd = function(node, offset) {
        return !!node && node.nodeType === Node.ELEMENT_NODE && node.hasChildNodes() &&
               offset >= node.childNodes.length;
    };
    selData.anchorAfter = atEnd(selData.anchorNode, selData.anchorOffset);
    selData.focusAfter = atEnd(selData.focusNode, selData.focusOffset);
    selData.offsetAnchorNode =
        selData.anchorAfter
            ? selData.anchorNode.lastChild
            : WYSIWYG.UnderlineOverline.GetSelOffsetNode(selData.anchorNode, selData.anchorOffset);
    selData.offsetFocusNode =
        selData.focusAfter
            ? selData.focusNode.lastChild
            : WYSIWYG.UnderlineOverline.GetSelOffsetNode(selData.focusNode, selData.focusOffset);
};

WYSIWYG.UnderlineOverline.GetIndexInParent = function(node) {
    return node && node.parentNode ? Array.prototype.indexOf.call(node.parentNode.childNodes, node) : -1;
};

WYSIWYG.UnderlineOverline.IsSelectionChanged = function(oldSelData, newSelData) {
    return [
        'anchorNode', 'anchorOffset', 'focusNode', 'focusOffset', 'offsetAnchorNode', 'offsetFocusNode'
    ].some(function(key) { return oldSelData[key] !== newSelData[key]; });
};

WYSIWYG.UnderlineOverline.IsValidSelectionData = function(node, nodeoffset) {
    if (!node || !node.isConnected || nodeoffset < 0)
        return false;
    var length = node.nodeType === Node.TEXT_NODE ? node.length : node.childNodes.length;
    return nodeoffset <= length;
};

WYSIWYG.UnderlineOverline.SetSelection = function(selData) {
    var uo = WYSIWYG.UnderlineOverline;
    if (!selData.anchorNode || !selData.focusNode)
        return;
    var current = {};
    uo.GetCurrentSelectionData(current);
    if (!uo.IsSelectionChanged(selData, current)) {
        // The selection's ends read back unchanged, but the engine may have moved its own selection
        // when a node was inserted and removed next to an end (a probe, a piece unwrapped): a range
        // around a fraction then counts as a caret, and the next key neither replaces nor deletes
        // it. Setting the same ends again makes the engine's selection agree with them.
        if (uo.IsValidSelectionData(selData.anchorNode, selData.anchorOffset) &&
            uo.IsValidSelectionData(selData.focusNode, selData.focusOffset))
            document.getSelection().setBaseAndExtent(selData.anchorNode, selData.anchorOffset,
                                                     selData.focusNode, selData.focusOffset);
        return;
    }
    var end = function(node, offset, offsetNode, after) {
        if (offsetNode && offsetNode !== node && offsetNode.parentNode)
            return {node : offsetNode.parentNode, offset : uo.GetIndexInParent(offsetNode) + (after ? 1 : 0)};
        return {node : node, offset : offset};
    };
    var anchor = end(selData.anchorNode, selData.anchorOffset, selData.offsetAnchorNode, selData.anchorAfter);
    var focus = end(selData.focusNode, selData.focusOffset, selData.offsetFocusNode, selData.focusAfter);
    if (uo.IsValidSelectionData(anchor.node, anchor.offset) &&
        uo.IsValidSelectionData(focus.node, focus.offset))
        document.getSelection().setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
};

WYSIWYG.UnderlineOverline.RemoveNode = function(node) {
    var uo = WYSIWYG.UnderlineOverline;
    if (!node || !node.parentNode)
        return;
    var selData = {};
    uo.GetCurrentSelectionData(selData);
    var parent = node.parentNode;
    while (node.firstChild)
        parent.insertBefore(node.firstChild, node);
    parent.removeChild(node);
    uo.SetSelection(selData);
};

WYSIWYG.UnderlineOverline.CleanUpDanglingChilds = function(decorClassName, parentSelector) {
    document.querySelectorAll('.' + decorClassName).forEach(function(child) {
        if (!child.parentNode || !child.parentNode.closest(parentSelector))
            WYSIWYG.UnderlineOverline.RemoveNode(child);
    });
};

WYSIWYG.UnderlineOverline.CleanUp = function() {
    var uo = WYSIWYG.UnderlineOverline;
    var names = uo.ChildClassName;
    var base = "[is='tq-decorationline']";
    uo.CleanUpDanglingChilds(names.STRIKETHROUGH, base + "[style*='--lineType:strikethrough']");
    uo.CleanUpDanglingChilds(names.UNDERLINE, base + "[style*='--lineType:underline']");
    uo.CleanUpDanglingChilds(names.OVERLINE, base + "[style*='--lineType:overline']");
};

// Every decoration measured and written anew. The content boxes are measured first, in one layout
// (each measured while the updates write would lay the body out again).
WYSIWYG.UnderlineOverline.UpdateAll = function() {
    var uo = WYSIWYG.UnderlineOverline;
    uo.ForgetMeasurements();
    uo.CleanUp();
    var elements = Array.prototype.filter.call(document.querySelectorAll("[is='tq-decorationline']"),
                                               uo.IsDecorationLineElement);
    var measured = [];
    elements.forEach(function(element) {
        if (element.IsStrikethrough())
            element.querySelectorAll('.' + uo.ChildClassName.STRIKETHROUGH)
                .forEach(function(piece) { measured.push(piece); });
        else
            measured.push(element);
    });
    uo.MeasureContentBoxes(measured);
    elements.forEach(function(element) { element.Update(); });
};

// An input method's composition must keep its text node where it is: a strike-through's update
// unwraps and rewraps its pieces, and the engine then ends the composition at every change of it
// (each state of the composition stays in the text as typed) without telling the page, which takes
// the composition for open from then on and reports nothing more. Updates wait for its end.
WYSIWYG.UnderlineOverline.composing = false;
WYSIWYG.UnderlineOverline.updatesAfterComposition = new Set();

WYSIWYG.UnderlineOverline.EndComposition = function() {
    var uo = WYSIWYG.UnderlineOverline;
    if (!uo.composing)
        return;
    uo.composing = false;
    var waiting = Array.from(uo.updatesAfterComposition);
    uo.updatesAfterComposition.clear();
    waiting.forEach(function(element) { element.Update(); });
};

document.addEventListener('compositionstart', function() { WYSIWYG.UnderlineOverline.composing = true; });
document.addEventListener('compositionend', function() { WYSIWYG.UnderlineOverline.EndComposition(); });
// A key that no composition holds: a composition that ended without its event is over.
document.addEventListener('keydown', function(event) {
    if (!event.isComposing && event.keyCode !== 229)
        WYSIWYG.UnderlineOverline.EndComposition();
}, true);

// The style block draws the lines above a selection's highlight while a range is selected: the
// root's data-decoration-selection says so (the root, so that the body's HTML does not change). A
// change of it styles every decoration again and lays them out as boxes or back, so it is taken at
// the next frame, before its style and layout: a range that a script makes and collapses within one
// task (a body set, a command) changes nothing.
WYSIWYG.UnderlineOverline.selectionKindFrame = 0;

WYSIWYG.UnderlineOverline.ScheduleSelectionKind = function() {
    var uo = WYSIWYG.UnderlineOverline;
    if (uo.selectionKindFrame)
        return;
    uo.selectionKindFrame = requestAnimationFrame(function() {
        uo.selectionKindFrame = 0;
        uo.ShowSelectionKind();
    });
};

WYSIWYG.UnderlineOverline.ShowSelectionKind = function() {
    var selection = document.getSelection();
    var range = !!selection && selection.rangeCount > 0 && !selection.isCollapsed;
    var root = document.documentElement;
    if (!root || range === root.hasAttribute('data-decoration-selection'))
        return;
    if (range)
        root.setAttribute('data-decoration-selection', '');
    else
        root.removeAttribute('data-decoration-selection');
};
document.addEventListener('selectionchange', WYSIWYG.UnderlineOverline.ScheduleSelectionKind);

if (!customElements.get('tq-decorationline'))
    customElements.define('tq-decorationline', WYSIWYG.UnderlineOverline.DecorationLine, {extends : 'span'});
