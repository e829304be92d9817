// The document's listeners for clicks, the context menu, keys aimed at the root element and input
// method compositions. Keys aimed at the body reach the body's own key attributes.

document.addEventListener("click", function() { NotifyOnClick(); });

document.addEventListener("contextmenu", function(event) {
    NotifyContextMenu(event, document);
    event.preventDefault();
});

document.addEventListener("keydown", function(event) {
    if (event.target && event.target.nodeName === "HTML") {
        WYSIWYG.WYSIWYGConsole.Print("HTML->keydown->NotifyKeyDown");
        NotifyKeyDown(event);
    }
});

document.addEventListener("keyup", function(event) {
    if (event.target && event.target.nodeName === "HTML") {
        WYSIWYG.WYSIWYGConsole.Print("HTML->keydown->NotifyKeyUp");
        NotifyKeyUp(event);
    }
});

document.addEventListener("compositionend", function() { NotifyDataChanged(); });
