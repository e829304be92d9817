// WYSIWYG.NodeTraverseUtils: finds the element of a given name closest to a selection point. The
// downward searches never climb back up: once they enter a child, the siblings of its ancestors are
// not visited.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.NodeTraverseUtils = WYSIWYG.NodeTraverseUtils || {
    // The first node satisfying matches, met going down through first (last) children and on
    // through next (previous) siblings.
    FindDownward : function(fromNode, forward, matches) {
        var node = fromNode;
        while (node) {
            if (matches(node))
                return node;
            if (node.hasChildNodes())
                node = forward ? node.firstChild : node.lastChild;
            else
                node = forward ? node.nextSibling : node.previousSibling;
        }
        return null;
    },

    GetFirstTextNode : function(fromNode) {
        return WYSIWYG.NodeTraverseUtils.FindDownward(
            fromNode, true, function(node) { return node.nodeType === Node.TEXT_NODE; });
    },

    GetFirstNodeOfName : function(fromNode, nodeName) {
        return WYSIWYG.NodeTraverseUtils.FindDownward(fromNode, true,
                                                      function(node) { return node.nodeName === nodeName; });
    },

    GetLastNodeOfName : function(fromNode, nodeName) {
        return WYSIWYG.NodeTraverseUtils.FindDownward(fromNode, false,
                                                      function(node) { return node.nodeName === nodeName; });
    },

    // The node that follows fromNode outside its subtree; the body stands for itself.
    GetNextNode : function(fromNode) {
        var node = fromNode;
        while (node) {
            if (node.nodeName === 'BODY')
                return node;
            if (node.nextSibling)
                return node.nextSibling;
            node = node.parentNode;
        }
        return null;
    },

    // The element named nodeName nearest to the selection point (fromNode, fromNodeOffset), looking
    // forward or backward; null when there is none next to the point.
    GetClosestNodeOfName : function(fromNode, fromNodeOffset, findForward, nodeName) {
        var utils = WYSIWYG.NodeTraverseUtils;
        if (!fromNode)
            return null;
        if (fromNode.nodeType === Node.TEXT_NODE) {
            if (fromNode.parentNode && fromNode.parentNode.nodeName === nodeName)
                return fromNode.parentNode;
            if (findForward && fromNodeOffset === fromNode.length)
                return utils.GetFirstNodeOfName(fromNode.nextSibling, nodeName);
            if (!findForward && fromNodeOffset === 0)
                return utils.GetLastNodeOfName(fromNode.previousSibling, nodeName);
            return null;
        }
        if (!fromNode.hasChildNodes())
            return null;
        var children = fromNode.childNodes;
        var picked;
        if (fromNodeOffset >= children.length)
            picked = utils.GetNextNode(fromNode) || fromNode.lastChild;
        else if (fromNodeOffset < 0)
            picked = fromNode.firstChild;
        else
            picked = children[fromNodeOffset];
        if (picked.nodeType === Node.TEXT_NODE && fromNode.nodeName === nodeName)
            return fromNode;
        if (findForward)
            return utils.GetFirstNodeOfName(picked, nodeName);
        return utils.GetLastNodeOfName(picked.previousSibling, nodeName);
    }
};
