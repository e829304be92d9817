// WYSIWYG.Engine: what the browser engine the page runs in lacks, by name. Each engine workaround of
// the page asks Lacks(name) first and does nothing when the engine has the capability, so that a
// workaround can be deleted with its name once no supported engine lacks it. The names are those the
// page tests skip by (tests/page/harness.mjs, lacks(name)).
//
// A capability that a feature test can show is detected; where none can (how the engine places a
// caret, what its key events carry), the engine is known by its Chromium major version, and by Qt
// WebEngine's own name in the user agent where the host's window layer decides.
// eslint-disable-next-line no-var
var WYSIWYG = WYSIWYG || {};
WYSIWYG.Engine = WYSIWYG.Engine || {
    // The Chromium major version in the user agent ("Chrome/102.0.5005.177" gives 102,
    // "HeadlessChrome/156.0.8078.159" 156); 0 when it names none.
    ChromiumMajor(userAgent) {
        const match = /Chrome\/(\d+)\./.exec(userAgent);
        return match ? parseInt(match[1], 10) : 0;
    },

    // The engine is Qt WebEngine: the page is shown by a Qt host, whose key events come from Qt's.
    IsQtWebEngine(userAgent) { return /\bQtWebEngine\//.test(userAgent); },

    // The capabilities, each a function of the user agent answering whether the engine lacks it.
    capabilities : {
        // A collapsed caret on an empty line between two line breaks (in an empty text or between the
        // body's children) stays on that line and moves from it. Qt WebEngine 6.4 (Chromium 102)
        // takes it for a caret on the line above: Home, End, Shift with either and typing act there,
        // and a placeholder that a key leaves alone on such a line is removed by the browser. Current
        // Chromium (156) keeps it on the line but does not move it: after a symbol, Enter, Enter and
        // Backspace, ArrowLeft leaves the caret on the emptied line. No engine the page runs in has
        // the capability yet; the workarounds go when one that the page supports alone has it.
        'caret-on-empty-line' : () => true,
        // Key events carry the Caps Lock and Num Lock states (getModifierState). Qt has no modifier
        // for either, so the key events of Qt WebEngine say both are off whatever they are.
        'key-lock-state' : (userAgent) => WYSIWYG.Engine.IsQtWebEngine(userAgent),
    },

    // Answers per name, worked out once.
    answers : new Map(),

    // Whether the engine lacks the named capability; an unknown name is a fault of the caller.
    Lacks(name) {
        const engine = WYSIWYG.Engine;
        if (!engine.answers.has(name)) {
            const capability = engine.capabilities[name];
            if (typeof capability !== 'function')
                throw new Error('WYSIWYG.Engine: no capability named ' + name);
            engine.answers.set(name, !!capability(navigator.userAgent));
        }
        return engine.answers.get(name);
    }
};
