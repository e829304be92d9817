// The two presentation modes. Both keep text from wrapping; only the multi-line mode scrolls and
// accepts Enter.

// For a screen reader the body is a text box of one line or several (a contenteditable body alone is
// an unnamed editable area), named by SetAccessibleName.
function DescribeTextBox(multiline) {
    document.body.setAttribute("role", "textbox");
    document.body.setAttribute("aria-multiline", multiline ? "true" : "false");
}

// The text box's name, as the host labels the block; an empty or missing name takes it away.
function SetAccessibleName(name) {
    if (typeof name === "string" && name.length > 0) {
        document.body.setAttribute("aria-label", name);
    } else {
        document.body.removeAttribute("aria-label");
    }
}

function ConfigureSinglelinePresentation() {
    multilinePresentation = false;
    DescribeTextBox(false);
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
    DescribeTextBox(true);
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
