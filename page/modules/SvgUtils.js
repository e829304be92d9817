// WYSIWYG.SvgUtils: has the host draw symbols and fractions again for the lettering around them. The
// drawings concerned go to the hosting service in one "SVGRecreation" request; the drawings the host
// renews replace the old ones when the answer comes.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.SvgUtils = WYSIWYG.SvgUtils || {};

// The request's record of one drawing: its element's kind and application text, and the format at it.
WYSIWYG.SvgUtils.SvgRecreationInputData = function(svgNode) {
    var parent = svgNode ? svgNode.parentElement : null;
    if (!parent)
        return;
    this.refTextType = parent.getAttribute('reftexttype');
    this.dataText = parent.getAttribute('data-text');
    this.textFormat = WYSIWYG.TextFormattingUtils.GetNodeFormat(svgNode, null, []);
};

WYSIWYG.SvgUtils.RecreateSvgNodes = function(svgNodeList) {
    var svgNodes = Array.prototype.slice.call(svgNodeList || []);
    if (svgNodes.length === 0)
        return;
    var request = {
        svgRecreationDataVector :
            svgNodes.map(function(svg) { return new WYSIWYG.SvgUtils.SvgRecreationInputData(svg); })
    };
    WYSIWYG.NotificationCenter.InvokeWYSYWYGWebServiceMethod(
        wysiwygContract.Messages.SVGRecreation, request,
        function(answer) { WYSIWYG.SvgUtils.ApplyRecreated(svgNodes, answer); });
};

// Puts the renewed drawings of the answer in place of the drawings asked for. A drawing that left
// the document while the host was drawing is skipped (its element may be gone with it or set again).
WYSIWYG.SvgUtils.ApplyRecreated = function(svgNodes, answer) {
    var results = [];
    try {
        var parsed = JSON.parse(answer);
        if (parsed && Array.isArray(parsed.svgArray))
            results = parsed.svgArray;
    } catch (e) {
        // An answer that is not JSON renews nothing.
        WYSIWYG.WYSIWYGConsole.Print('SVGRecreation: the answer is not JSON');
    }
    try {
        svgNodes.forEach(function(oldSvg, i) {
            var result = results[i];
            if (!result || result.updateSvg !== true)
                return;
            var fragment =
                WYSIWYG.SelectionUtils.CreateDocFragment(typeof result.svg === 'string' ? result.svg : '');
            var newSvg = fragment.querySelector('svg');
            if (!newSvg)
                throw new Error('SVG cannot be null after recreation');
            if (oldSvg.parentNode && oldSvg.isConnected)
                oldSvg.parentNode.replaceChild(newSvg, oldSvg);
        });
    } finally {
        WYSIWYG.HtmlElements.NonEditableElement.UpdateBackGroundColor();
    }
};

WYSIWYG.SvgUtils.RecreateAll =
    function() { WYSIWYG.SvgUtils.RecreateSvgNodes(document.querySelectorAll('svg')); };

WYSIWYG.SvgUtils.Recreate = function(recreationPolicy) {
    var svgNodes = [];
    var selector = '[svgRecreationPolicy="' + CSS.escape(String(recreationPolicy)) + '"]';
    document.querySelectorAll(selector).forEach(function(element) {
        element.querySelectorAll('svg').forEach(function(svg) {
            if (svgNodes.indexOf(svg) < 0)
                svgNodes.push(svg);
        });
    });
    WYSIWYG.SvgUtils.RecreateSvgNodes(svgNodes);
};
