// Text settings from the native side: the body's default format and the custom properties that the
// format queries and the decoration lines read.

// The leading number of a text ("13.5px" -> 13.5); 0.0 when the text does not start with one.
function ParseFloat(text) {
    var value = parseFloat(text);
    return isNaN(value) ? 0.0 : value;
}

// The display character height: the body's computed --charHeight, in pixels.
function GetDisplayCharHeight() {
    return ParseFloat(window.getComputedStyle(document.body).getPropertyValue("--charHeight"));
}

// Display height over actual height, or null when the actual height is not a positive number (a
// factor of Infinity or NaN would make every length that uses it invalid).
function GetZoomScaleFactor(actualCharHeight) {
    var actual = ParseFloat(actualCharHeight);
    if (!(actual > 0) || !isFinite(actual)) {
        return null;
    }
    return GetDisplayCharHeight() / actual;
}

// A text setting, "" when it is absent or null.
function GetSettingText(settings, key) {
    var value = settings[key];
    return value === undefined || value === null ? "" : String(value);
}

// jsonSettings: the JSON text of the text format options. Text that does not parse as a JSON object
// is ignored; absent keys count as empty.
function ApplySetting(jsonSettings) {
    var settings;
    try {
        settings = JSON.parse(jsonSettings);
    } catch (error) {
        WYSIWYG.WYSIWYGConsole.Print("ApplySetting: settings that do not parse are ignored: " +
                                     error.message);
        return;
    }
    if (settings === null || typeof settings !== "object" || Array.isArray(settings)) {
        WYSIWYG.WYSIWYGConsole.Print("ApplySetting: settings that are not an object are ignored");
        return;
    }
    var body = document.body;
    var style = body.style;

    var fontName = GetSettingText(settings, "fontName");
    if (fontName.length > 0) {
        WYSIWYG.TextFormattingUtils.FixFontFamilyName(body, fontName);
        WYSIWYG.PageState.bodyFormat.fontName = fontName;
    }
    var fontStyle = GetSettingText(settings, "fontStyle");
    if (fontStyle.length > 0) {
        style.fontStyle = fontStyle;
        WYSIWYG.PageState.bodyFormat.italic = fontStyle === "italic";
    }
    var fontWeight = GetSettingText(settings, "fontWeight");
    if (fontWeight.length > 0) {
        style.fontWeight = fontWeight;
        WYSIWYG.PageState.bodyFormat.bold = fontWeight === "bold";
    }
    var letterSpacing = GetSettingText(settings, "letterSpacing");
    if (letterSpacing.length > 0) {
        style.letterSpacing = letterSpacing;
        style.setProperty("--letterSpacing", letterSpacing);
    }
    var color = GetSettingText(settings, "color");
    if (color.length > 0) {
        style.color = color;
        style.setProperty("--underlineColor", color);
    }
    if (settings.colorId !== undefined && settings.colorId !== null) {
        WYSIWYG.PageState.bodyFormat.fontColor = settings.colorId;
        style.setProperty("--colorId", String(settings.colorId));
    }
    var textAlign = GetSettingText(settings, "textAlign");
    if (textAlign.length > 0) {
        style.textAlign = textAlign;
    }
    var strokeStyle = GetSettingText(settings, "strokeStyle");
    if (strokeStyle.length > 0) {
        style.strokeDasharray = strokeStyle;
    }
    var strokeWidth = GetSettingText(settings, "strokeWidth");
    if (strokeWidth.length > 0) {
        style.strokeWidth = strokeWidth;
    }
    if (settings.supportedfontformatValue !== undefined && settings.supportedfontformatValue !== null) {
        body.setAttribute("supportedfontformat", String(settings.supportedfontformatValue));
    }
    if (settings.fontScale !== undefined && settings.fontScale !== null) {
        style.setProperty("--fontScale", String(settings.fontScale));
    }
    var charHeight = GetSettingText(settings, "charHeight");
    if (charHeight.length > 0) {
        style.setProperty("--actualCharHeight", charHeight);
        var zoomScaleFactor = GetZoomScaleFactor(charHeight);
        if (zoomScaleFactor !== null) {
            style.setProperty("--zoomScaleFactor", String(zoomScaleFactor));
        }
    }
    UpdateFontFormatFromMBD();
    var underlineThicknessFactor = GetSettingText(settings, "underlineThicknessFactor");
    if (underlineThicknessFactor.length > 0) {
        style.setProperty("--underlineThicknessFactor", underlineThicknessFactor);
    }
    var underlinePosFactor = GetSettingText(settings, "underlinePosFactor");
    if (underlinePosFactor.length > 0) {
        style.setProperty("--underlinePosFactor", underlinePosFactor);
    }
    WYSIWYG.SvgUtils.RecreateAll();
    WYSIWYG.UnderlineOverline.UpdateAll();
    var clientData = ReportClientData();
    WYSIWYG.PageState.ForceNextReport();
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService("OnApplySetting", clientData);
}
