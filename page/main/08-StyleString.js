// Reading one declaration out of an inline style text.

// The value of the declaration named propertyName in styleStr ("a: 1; --b: x"), with surrounding
// white space removed; "" for a null text or when no declaration has that name. The name must match
// a whole declaration name ("color" does not match "--colorId"), and the value is everything after
// the first colon, so values holding colons (url(file:///...)) come back whole.
function GetPropertyValueFromStyleString(styleStr, propertyName) {
    if (styleStr === null || styleStr === undefined) {
        return "";
    }
    var declarations = String(styleStr).split(";");
    for (var i = 0; i < declarations.length; ++i) {
        var colon = declarations[i].indexOf(":");
        if (colon < 0) {
            continue;
        }
        if (declarations[i].substring(0, colon).trim() === propertyName) {
            return declarations[i].substring(colon + 1).trim();
        }
    }
    return "";
}
