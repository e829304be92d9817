// Text settings from the native side: the body's default format and the custom properties that the
// format queries and the decoration lines read.

// The leading number of a text ("13.5px" -> 13.5); 0.0 when the text does not start with one.
function ParseFloat(text) {
    const value = parseFloat(text);
    return isNaN(value) ? 0.0 : value;
}

// The display character height: the body's computed --charHeight, in pixels.
function GetDisplayCharHeight() {
    return ParseFloat(window.getComputedStyle(document.body).getPropertyValue("--charHeight"));
}

// Display height over actual height, or null when the actual height is not a positive number (a
// factor of Infinity or NaN would make every length that uses it invalid).
function GetZoomScaleFactor(actualCharHeight) {
    const actual = ParseFloat(actualCharHeight);
    if (!(actual > 0) || !isFinite(actual)) {
        return null;
    }
    return GetDisplayCharHeight() / actual;
}

// A text setting, "" when it is absent or null.
function GetSettingText(settings, key) {
    const value = settings[key];
    return value === undefined || value === null ? "" : String(value);
}

// The text settings, in the order ApplySetting applies them. Each row: the setting's key; the body's
// style property (style), custom property (property) or attribute (attribute) its text is written
// to; what else it does (then(text, value, body)). A setting counts when its text is not empty, or,
// for a value row (value true), when it is present and not null.
const s_textSettings = [
    {
        key : "fontName",
        then : (text, value, body) => {
            WYSIWYG.TextFormattingUtils.FixFontFamilyName(body, text);
            WYSIWYG.PageState.bodyFormat.fontName = text;
        }
    },
    {
        key : "fontStyle",
        style : "fontStyle",
        then : (text) => { WYSIWYG.PageState.bodyFormat.italic = text === "italic"; }
    },
    {
        key : "fontWeight",
        style : "fontWeight",
        then : (text) => { WYSIWYG.PageState.bodyFormat.bold = text === "bold"; }
    },
    {key : "letterSpacing", style : "letterSpacing", property : "--letterSpacing"},
    {key : "color", style : "color", property : "--underlineColor"},
    {
        key : "colorId",
        value : true,
        property : "--colorId",
        then : (text, value) => { WYSIWYG.PageState.bodyFormat.fontColor = value; }
    },
    {key : "textAlign", style : "textAlign"},
    {key : "strokeStyle", style : "strokeDasharray"},
    {key : "strokeWidth", style : "strokeWidth"},
    {key : "supportedfontformatValue", value : true, attribute : "supportedfontformat"},
    {key : "fontScale", value : true, property : "--fontScale"},
    {
        key : "charHeight",
        property : "--actualCharHeight",
        then : (text, value, body) => {
            const zoomScaleFactor = GetZoomScaleFactor(text);
            if (zoomScaleFactor !== null) {
                body.style.setProperty("--zoomScaleFactor", String(zoomScaleFactor));
            }
        }
    },
    {key : "underlineThicknessFactor", property : "--underlineThicknessFactor"},
    {key : "underlinePosFactor", property : "--underlinePosFactor"},
];

// jsonSettings: the JSON text of the text format options. Text that does not parse as a JSON object
// is ignored; absent keys count as empty.
function ApplySetting(jsonSettings) {
    let settings;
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
    const body = document.body;
    for (const row of s_textSettings) {
        const value = settings[row.key];
        const text = GetSettingText(settings, row.key);
        if (row.value ? value === undefined || value === null : text.length === 0) {
            continue;
        }
        if (row.style) {
            body.style[row.style] = text;
        }
        if (row.property) {
            body.style.setProperty(row.property, text);
        }
        if (row.attribute) {
            body.setAttribute(row.attribute, text);
        }
        if (row.then) {
            row.then(text, value, body);
        }
    }
    UpdateFontFormatFromMBD();
    WYSIWYG.SvgUtils.RecreateAll();
    WYSIWYG.UnderlineOverline.UpdateAll();
    const clientData = ReportClientData();
    WYSIWYG.PageState.ForceNextReport();
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.ApplySetting, clientData);
}
