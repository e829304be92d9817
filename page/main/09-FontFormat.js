// Re-reads the font format of the content after the body changed.

function UpdateFontFormatFromMBD() { WYSIWYG.TextFormattingUtils.UpdateFontFormat(true); }

// The faces of the host's fonts this page registered, by family, style and weight.
var hostFontFaces = new Map();

// Registers a face of one of the host's fonts, unless the document's font set already holds that
// family, style and weight. The face is added to the document's font set without being loaded: the
// engine loads it when text first uses its family, style and weight, as it does a @font-face rule,
// so a host that offers every face of its families costs only the faces the text shows.
// document.fonts.check cannot decide whether the set holds a face: it answers whether text would
// render without a load, and current Chromium answers true for a family the set does not hold at all
// (a system font, or none), so faces that are not installed on the system would never reach the page.
// localName, when given, is the name the face file is installed under: the face is looked up by it
// first (the engine then uses the installed file, which all its processes share, instead of a copy
// in each page), and loaded from its URL when the name finds nothing.
function LoadFontFace(fontFamily, url, style, weight, localName) {
    var weightNumber = function(value) {
        var text = String(value);
        return text === "bold" ? "700" : text === "normal" ? "400" : text;
    };
    var unquoted = function(text) { return String(text).replace(/^(["'])(.*)\1$/, "$2"); };
    var key = JSON.stringify([ fontFamily, style, weightNumber(weight) ]);
    if (hostFontFaces.has(key))
        return;
    var held = false;
    document.fonts.forEach(function(face) {
        if (unquoted(face.family) === fontFamily && face.style === style &&
            weightNumber(face.weight) === weightNumber(weight))
            held = true;
    });
    if (held)
        return;
    var cssString = function(text) {
        return "\"" + String(text).replace(/[\\"]/g, "\\$&").replace(/[\n\r\f]/g, function(c) {
            return "\\" + c.charCodeAt(0).toString(16) + " ";
        }) + "\"";
    };
    var source = "url(\"" + url + "\")";
    if (localName)
        source = "local(" + cssString(localName) + "), " + source;
    var fontFace = new FontFace(fontFamily, source, {style : style, weight : weight});
    hostFontFaces.set(key, fontFace);
    // Settles once the engine loaded the face for text that uses it; never for a face no text uses.
    fontFace.loaded.catch(function(error) {
        WYSIWYG.WYSIWYGConsole.Print("LoadFontFace: " + fontFamily + " " + style + " " + weight +
                                     " did not load: " + error);
    });
    document.fonts.add(fontFace);
}
