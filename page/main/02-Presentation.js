// The two presentation modes. Both keep text from wrapping; only the multi-line mode scrolls and
// accepts Enter.

function ConfigureSinglelinePresentation() {
    multilinePresentation = false;
    var style = document.body.style;
    style.overflow = "hidden";
    style.display = "inline-block";
    style.whiteSpace = "nowrap";
    style.margin = "0px";
    style.marginLeft = "3px";
    style.marginRight = "3px";
    style.paddingLeft = "2px";
    style.paddingRight = "2px";
    style.width = "100%";
    style.caretColor = "black";
    style.height = "auto";
    style.verticalAlign = "middle";
}

function ConfigureMultilinePresentation() {
    multilinePresentation = true;
    var style = document.body.style;
    style.overflow = "auto";
    style.display = "inline-block";
    style.whiteSpace = "nowrap";
    style.margin = "0";
    style.padding = "0";
    style.width = "100%";
    style.height = "auto";
    style.caretColor = "black";
}
