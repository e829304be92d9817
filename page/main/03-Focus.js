// Window focus. The root element's id selects the selection colours of the head's style rules;
// the blur state is set only by the native focus command, never by a window listener.

function OnWindowFocus() {
    document.body.style.caretColor = "black";
    document.documentElement.id = "FocusIn";
    RecolourDrawings();
}

// Selected drawings lose the selection colour with the text (UpdateBackGroundColor).
function OnWindowBlur() {
    document.body.style.caretColor = "transparent";
    document.documentElement.id = "FocusOut";
    RecolourDrawings();
}

function RecolourDrawings() {
    if (WYSIWYG.HtmlElements && WYSIWYG.HtmlElements.NonEditableElement)
        WYSIWYG.HtmlElements.NonEditableElement.UpdateBackGroundColor();
}

window.addEventListener("focus", function() { OnWindowFocus(); });

function SetFocus() { document.body.focus(); }

function RemoveFocus() { document.body.blur(); }
