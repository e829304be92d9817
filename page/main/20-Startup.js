// Head protection and the start-up sequence.

// Editing can never delete the head with the page's scripts and styles: a head removed from the root
// element is put back before the body at once.
function ProtectHeadDeletion() {
    if (!document.head) {
        return;
    }
    var root = document.head.parentNode;
    var observer = new MutationObserver(function(mutations) {
        if (document.head) {
            return;
        }
        mutations.forEach(function(mutation) {
            mutation.removedNodes.forEach(function(node) {
                if (node.nodeName === "HEAD") {
                    root.insertBefore(node, document.body);
                }
            });
        });
    });
    observer.observe(root, {childList : true, characterData : false, subtree : false});
}

// Run once by the host's interop script when the document's content has loaded.
function OnDOMContentLoaded() {
    document.designMode = "on";
    WYSIWYG.Error.Init();
    WYSIWYG.SelectionUtils.Init();
    WYSIWYG.HtmlElements.Init();
    ConfigureMultilinePresentation();
    SendBodyReport(wysiwygContract.Messages.DOMContentLoaded);
    WYSIWYG.Fractions.Init();
    WYSIWYG.Macro.Init();
    ProtectHeadDeletion();
}

// The interop script defines globalhostedInfo before this script runs; should it have failed to load,
// the page still loads (and simply never starts) instead of stopping at a reference error.
window.globalhostedInfo = window.globalhostedInfo || {};
globalhostedInfo.Init = OnDOMContentLoaded;
