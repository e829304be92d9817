// Reading one declaration out of an inline style text.

// The value of the declaration named propertyName in styleStr ("a: 1; --b: x"), with surrounding
// white space removed; "" for a null text or when no declaration has that name. The name must match
// a whole declaration name ("color" does not match "--colorId"), and the value is everything after
// the first colon, so values holding colons (url(file:///...)) come back whole.
// The format model and the decoration lines read it as WYSIWYG.CommonUtils's.
function GetPropertyValueFromStyleString(styleStr, propertyName) {
    return WYSIWYG.CommonUtils.GetPropertyValueFromStyleString(styleStr, propertyName);
}
