// Random editing with a shadow model, shared by the page's browser test and the shell's end-to-end
// test: a seeded generator of editing operations (real key presses and host texts), a model of the
// lines and the selection that the editor must show after each operation, the checks run after every
// step, and a shrinker that cuts a failing operation list down to a short reproduction.
//
// The model holds the text as the user sees it: lines of characters, a space as a space. The MBD
// text that the page reports is that text with "$", "<" and ">" written with a "$" in front. A
// selection is an anchor and a focus, each a line and a column counted in code points. The character
// pools hold only characters that are one grapheme cluster of one code point each, so that deleting or
// moving by code point and by grapheme cluster mean the same.
//
// A driver runs the operations against a real editor: reset() gives a fresh editor with one empty
// line, perform(op) presses the keys, probe() answers what the editor holds now (see checkStep),
// finish(model) runs the end-of-run checks and answers a failure or null.
import assert from 'node:assert/strict';

// --- seeded random numbers ----------------------------------------------------------------------

// mulberry32: small, fast and the same on every machine.
export function makeRandom(seed) {
    let state = seed >>> 0;
    const next = () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    return {
        next,
        int : (n) => Math.floor(next() * n),
        pick : (list) => list[Math.floor(next() * list.length)],
        chance : (p) => next() < p,
    };
}

// --- characters and texts -------------------------------------------------------------------------

export const POOLS = {
    // Printable ASCII on the US layout, without the markup characters and the space (own classes).
    ascii :
        [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?-_=+*/\\()[]{}@#%^~`|\'"' ],
    markup : [ '$', '<', '>', '&' ],
    space : [ ' ' ],
    nonascii : [ 'é', 'ü', 'ß', 'ñ', 'Å', 'ø', 'ő', '€', '°', '±', 'µ', '½', 'Ж', 'λ', '中', '文', 'ア' ],
    nonbmp : [ '😀', '𝐀', '🎉', '𠀋', '𝔸', '🙂' ],
};

// Characters AltGr types on common layouts, with the key that carries each (Windows reports AltGr as
// Ctrl+Alt).
export const ALTGR_KEYS = [
    {ch : '@', code : 'KeyQ', keyCode : 81},
    {ch : '€', code : 'KeyE', keyCode : 69},
    {ch : '{', code : 'Digit7', keyCode : 55},
    {ch : '[', code : 'Digit8', keyCode : 56},
    {ch : '\\', code : 'Minus', keyCode : 189},
    {ch : '|', code : 'IntlBackslash', keyCode : 226},
    {ch : '~', code : 'BracketRight', keyCode : 221},
];

export const escapeMbd = (text) => text.replace(/[$<>]/g, (c) => '$' + c);
export const unescapeMbd = (text) => text.replace(/\$([$<>])/g, '$1');

// The body the block shows for the lines (display text): each line escaped for HTML, a BR after every
// line, spaces as U+00A0 so that none collapses; with plainInnerSpaces, a single space between two
// other characters (which HTML keeps) stays a space.
export function bodyHtmlOfLines(lines, {plainInnerSpaces = false} = {}) {
    const escape = (t) =>
        t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    const spaces = (line) => line.replace(/ /g, (space, at) => {
        const inner = at > 0 && at < line.length - 1 && line[at - 1] !== ' ' && line[at + 1] !== ' ';
        return plainInnerSpaces && inner ? ' ' : '\u00A0';
    });
    return lines.map((line) => escape(spaces(line)) + '<br>').join('');
}

// A host text: one to four lines of words from every pool, with leading, trailing and inner runs of
// spaces, empty lines and markup characters; with nul, some lines hold U+0000.
function randomHostLines(random, {nul = false, pools = POOLS} = {}) {
    const letters = [...pools.ascii, ...pools.nonascii, ...pools.nonbmp, ...pools.markup ];
    const count = 1 + random.int(4);
    const lines = [];
    for (let i = 0; i < count; i++) {
        if (random.chance(0.15)) {
            lines.push(random.chance(0.5) ? '' : ' '.repeat(1 + random.int(3)));
            continue;
        }
        let line = random.chance(0.3) ? ' '.repeat(1 + random.int(3)) : '';
        const words = 1 + random.int(4);
        for (let w = 0; w < words; w++) {
            if (w > 0)
                line += ' '.repeat(random.chance(0.7) ? 1 : 2 + random.int(3));
            const length = 1 + random.int(5);
            for (let k = 0; k < length; k++)
                line += random.pick(letters);
        }
        if (random.chance(0.3))
            line += ' '.repeat(1 + random.int(3));
        if (nul && random.chance(0.6)) {
            const at = random.int([...line ].length + 1);
            const chars = [...line ];
            chars.splice(at, 0, '\u0000');
            line = chars.join('');
        }
        lines.push(line);
    }
    return lines;
}

// --- operations -----------------------------------------------------------------------------------
//
// {k: 'type', ch, cls}             one key that types ch (cls: the pool)
// {k: 'key', key, shift}           Enter, Backspace, Delete, ArrowLeft/Right/Up/Down, Home, End
// {k: 'selectAll'}                 Ctrl+A
// {k: 'host', lines, nul, plainInnerSpaces}
//                                  the host sets the text (lines as shown; MBD: escapeMbd; the page's
//                                  body as bodyHtmlOfLines writes it)
// {k: 'altgr', ch, code, keyCode}  AltGr (Ctrl+Alt) with a key that types ch

// The classes an operation belongs to; WYSIWYG_RANDOM_EXCLUDE names classes to leave out.
export function classesOf(op) {
    switch (op.k) {
    case 'type':
        return [ op.cls ];
    case 'selectAll':
        return [ 'selectall' ];
    case 'host':
        return op.nul ? [ 'host', 'nul' ] : [ 'host' ];
    case 'altgr':
        return [ 'altgr' ];
    default: {
        const byKey = {
            Enter : 'enter',
            Backspace : 'backspace',
            Delete : 'delete',
            ArrowLeft : 'arrows',
            ArrowRight : 'arrows',
            ArrowUp : 'vertical',
            ArrowDown : 'vertical',
            Home : 'homeend',
            End : 'homeend'
        };
        return op.shift ? [ byKey[op.key], 'shift' ] : [ byKey[op.key] ];
    }
    }
}

export const ALL_CLASSES = [
    'ascii', 'markup', 'space', 'nonascii', 'nonbmp', 'enter', 'backspace', 'delete', 'arrows', 'vertical',
    'homeend', 'shift', 'selectall', 'host', 'nul', 'altgr'
];

// The classes to leave out for the driver ("page" or "shell"): WYSIWYG_RANDOM_EXCLUDE is a comma list
// of class names, each optionally suffixed with "-page" or "-shell" to apply to that driver only.
export function excludedClasses(driverName, text = process.env.WYSIWYG_RANDOM_EXCLUDE || '') {
    const out = new Set();
    for (const raw of text.split(',').map((s) => s.trim()).filter(Boolean)) {
        const m = /^(.*?)(?:-(page|shell))?$/.exec(raw);
        if (!ALL_CLASSES.includes(m[1]))
            throw new Error(
                `WYSIWYG_RANDOM_EXCLUDE: unknown class "${m[1]}" (known: ${ALL_CLASSES.join(', ')})`);
        if (!m[2] || m[2] === driverName)
            out.add(m[1]);
    }
    return out;
}

const WEIGHTS = {
    ascii : 14,
    markup : 4,
    space : 9,
    nonascii : 6,
    nonbmp : 5,
    enter : 6,
    backspace : 10,
    delete : 7,
    arrows : 12,
    vertical : 3,
    homeend : 6,
    shift : 6,
    selectall : 2,
    host : 3,
    nul : 1,
    altgr : 2
};

// count operations for the seed, without the excluded classes. The generator follows a model of its
// own only to keep lines short and few.
export function generateOps(seed, count, excluded = new Set()) {
    const random = makeRandom(seed);
    const model = new EditingModel();
    const classes = Object.keys(WEIGHTS).filter((c) => !excluded.has(c));
    const ops = [];
    const allowed = (op) => classesOf(op).every((c) => !excluded.has(c));
    while (ops.length < count) {
        const longest = Math.max(...model.lines.map((l) => l.length));
        const weights = classes.map((c) => {
            if (longest > 40 && c === 'enter')
                return 30;
            if (model.lines.length > 12 && (c === 'backspace' || c === 'delete'))
                return 30;
            return WEIGHTS[c];
        });
        let roll = random.next() * weights.reduce((a, b) => a + b, 0);
        let cls = classes[classes.length - 1];
        for (let i = 0; i < classes.length; i++) {
            roll -= weights[i];
            if (roll < 0) {
                cls = classes[i];
                break;
            }
        }
        let op;
        const arrow = () => random.pick([ 'ArrowLeft', 'ArrowRight' ]);
        switch (cls) {
        case 'ascii':
        case 'markup':
        case 'space':
        case 'nonascii':
        case 'nonbmp':
            op = {k : 'type', ch : random.pick(POOLS[cls]), cls};
            break;
        case 'enter':
            op = {k : 'key', key : 'Enter'};
            break;
        case 'backspace':
            op = {k : 'key', key : 'Backspace'};
            break;
        case 'delete':
            op = {k : 'key', key : 'Delete'};
            break;
        case 'arrows':
            op = {k : 'key', key : arrow()};
            break;
        case 'vertical':
            op = {k : 'key', key : random.pick([ 'ArrowUp', 'ArrowDown' ])};
            break;
        case 'homeend':
            op = {k : 'key', key : random.pick([ 'Home', 'End' ])};
            break;
        case 'shift':
            op = {
                k : 'key',
                key : random.pick([
                    'ArrowLeft', 'ArrowRight', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'ArrowUp',
                    'ArrowDown'
                ]),
                shift : true
            };
            break;
        case 'selectall':
            op = {k : 'selectAll'};
            break;
        case 'host':
            op = {k : 'host', lines : randomHostLines(random)};
            if (random.chance(0.5))
                op.plainInnerSpaces = true;
            break;
        case 'nul':
            op = {k : 'host', lines : randomHostLines(random, {nul : true}), nul : true};
            break;
        case 'altgr':
            op = {k : 'altgr', ...random.pick(ALTGR_KEYS)};
            break;
        }
        if (!allowed(op))
            continue;
        ops.push(op);
        model.apply(op);
        // After Ctrl+A, usually type over the whole text (or delete it).
        if (op.k === 'selectAll' && random.chance(0.8)) {
            const next = random.chance(0.7)
                             ? {k : 'type', ch : random.pick(POOLS.nonascii), cls : 'nonascii'}
                             : {k : 'key', key : random.pick([ 'Backspace', 'Delete', 'Enter' ])};
            if (allowed(next) && ops.length < count) {
                ops.push(next);
                model.apply(next);
            }
        }
    }
    return ops;
}

// One line of a readable reproduction.
export function describeOp(op) {
    const show = (text) => JSON.stringify(text).replace(
        /[\u00A0\u200B\u0000]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
    switch (op.k) {
    case 'type':
        return `type ${show(op.ch)}`;
    case 'key':
        return (op.shift ? 'Shift+' : '') + op.key;
    case 'selectAll':
        return 'Ctrl+A';
    case 'host':
        return `host sets the text ${show(op.lines.map(escapeMbd))}`;
    case 'altgr':
        return `AltGr (Ctrl+Alt) + ${op.code} typing ${show(op.ch)}`;
    }
    return JSON.stringify(op);
}

// --- the model ------------------------------------------------------------------------------------

const cmp = (p, q) => (p.l - q.l) || (p.c - q.c);

export class EditingModel {
    constructor() {
        this.lines = [ [] ]; // arrays of code points
        this.anchor = {l : 0, c : 0};
        this.focus = {l : 0, c : 0};
    }
    clone() {
        const m = new EditingModel();
        m.lines = this.lines.map((l) => l.slice());
        m.anchor = {...this.anchor};
        m.focus = {...this.focus};
        return m;
    }
    get text() { return this.lines.map((l) => l.join('')); }
    get mbd() { return this.text.map(escapeMbd); }
    get collapsed() { return cmp(this.anchor, this.focus) === 0; }
    get selection() { return {anchor : {...this.anchor}, focus : {...this.focus}}; }
    setSelection(sel) {
        this.anchor = {...sel.anchor};
        this.focus = {...sel.focus};
    }
    caretAt(p) {
        this.anchor = {...p};
        this.focus = {...p};
    }
    // Removes the selected range and puts the caret where it started.
    deleteRange() {
        const [s, e] =
            cmp(this.anchor, this.focus) <= 0 ? [ this.anchor, this.focus ] : [ this.focus, this.anchor ];
        const head = this.lines[s.l].slice(0, s.c);
        const tail = this.lines[e.l].slice(e.c);
        this.lines.splice(s.l, e.l - s.l + 1, head.concat(tail));
        this.caretAt(s);
    }
    start() { return cmp(this.anchor, this.focus) <= 0 ? this.anchor : this.focus; }
    end() { return cmp(this.anchor, this.focus) <= 0 ? this.focus : this.anchor; }
    left(p) {
        if (p.c > 0)
            return {l : p.l, c : p.c - 1};
        return p.l > 0 ? {l : p.l - 1, c : this.lines[p.l - 1].length} : p;
    }
    right(p) {
        if (p.c < this.lines[p.l].length)
            return {l : p.l, c : p.c + 1};
        return p.l < this.lines.length - 1 ? {l : p.l + 1, c : 0} : p;
    }
    insert(chars) {
        if (!this.collapsed)
            this.deleteRange();
        const {l, c} = this.focus;
        this.lines[l].splice(c, 0, ...chars);
        this.caretAt({l, c : c + chars.length});
    }

    // Applies the operation. Answers true when the selection afterwards is known exactly; false when
    // it is not (the text still is), and the caller takes the selection from the editor.
    apply(op) {
        switch (op.k) {
        case 'type':
        case 'altgr':
            this.insert([...op.ch ]);
            return true;
        case 'selectAll':
            this.anchor = {l : 0, c : 0};
            this.focus = {l : this.lines.length - 1, c : this.lines[this.lines.length - 1].length};
            return true;
        case 'host': {
            this.lines = op.lines.map((l) => [...l]);
            // The caret goes to the end of the last line that holds text, or to the last line.
            let l = this.lines.length - 1;
            while (l > 0 && this.lines[l].length === 0)
                l--;
            if (this.lines[l].length === 0)
                l = this.lines.length - 1;
            this.caretAt({l, c : this.lines[l].length});
            return true;
        }
        }
        const collapsed = this.collapsed;
        switch (op.key) {
        case 'Enter': {
            if (!collapsed)
                this.deleteRange();
            const {l, c} = this.focus;
            const tail = this.lines[l].splice(c);
            this.lines.splice(l + 1, 0, tail);
            this.caretAt({l : l + 1, c : 0});
            return true;
        }
        case 'Backspace':
        case 'Delete':
            if (!collapsed) {
                this.deleteRange();
                return true;
            }
            if (op.key === 'Backspace')
                this.anchor = this.left(this.focus);
            else
                this.anchor = this.right(this.focus);
            this.deleteRange();
            return true;
        case 'ArrowLeft':
        case 'ArrowRight': {
            const move = op.key === 'ArrowLeft' ? (p) => this.left(p) : (p) => this.right(p);
            if (op.shift) {
                this.focus = move(this.focus);
                return true;
            }
            // A range collapses to its start or end.
            this.caretAt(collapsed ? move(this.focus) : (op.key === 'ArrowLeft' ? this.start() : this.end()));
            return true;
        }
        case 'Home':
        case 'End': {
            const p = {l : this.focus.l, c : op.key === 'Home' ? 0 : this.lines[this.focus.l].length};
            if (op.shift) {
                this.focus = p;
                return true;
            }
            if (!collapsed)
                return false; // which end of the range the line is taken from is the browser's choice
            this.caretAt(p);
            return true;
        }
        case 'ArrowUp':
        case 'ArrowDown':
            // Where the caret lands depends on the glyphs' widths.
            return false;
        }
        throw new Error(`unknown operation ${JSON.stringify(op)}`);
    }
}

// --- the page-side probe --------------------------------------------------------------------------

// Installed into the editor page (as source text): window.__instrProbe() answers the page's own
// translation of its body (mbd), whether the body ends with a BR (br), the selection as lines and
// columns in code points of the shown text (a column ending in .5 splits a surrogate pair; null
// when the selection is outside the body) and the body's HTML. Lone surrogates in texts are written as
// "<lone U+XXXX>" so that every channel carries them.
export const PAGE_PROBE_SOURCE = `(function () {
var lone = /[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(?:[^\\uD800-\\uDBFF]|^)[\\uDC00-\\uDFFF]/g;
function safe(s) {
    return s.replace(lone, function (m) {
        var c = m.charCodeAt(m.length - 1);
        var prefix = m.length > 1 ? m.charAt(0) : '';
        return prefix + '<lone U+' + c.toString(16).toUpperCase() + '>';
    });
}
window.__instrSafe = safe;
window.__instrProbe = function () {
    function count(s) {
        s = s.replace(/\\u200B/g, '');
        var n = 0;
        for (var i = 0; i < s.length; i++) {
            var c = s.charCodeAt(i);
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.length) {
                var d = s.charCodeAt(i + 1);
                if (d >= 0xDC00 && d <= 0xDFFF) i++;
            }
            n++;
        }
        return n;
    }
    function locate(target, offset) {
        if (!target || !document.body.contains(target)) return null;
        var line = 0, col = 0, done = false;
        function walk(n) {
            if (done) return;
            if (n === target) {
                if (n.nodeType === 3) {
                    var before = n.data.slice(0, offset);
                    col += count(before);
                    var last = before.charCodeAt(before.length - 1), next = n.data.charCodeAt(offset);
                    if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) col -= 0.5;
                } else {
                    for (var i = 0; i < offset && i < n.childNodes.length; i++) walk(n.childNodes[i]);
                }
                done = true;
                return;
            }
            if (n.nodeType === 3) { col += count(n.data); return; }
            if (n.nodeName === 'BR') { line++; col = 0; return; }
            for (var k = 0; k < n.childNodes.length && !done; k++) walk(n.childNodes[k]);
        }
        walk(document.body);
        return { l: line, c: col };
    }
    var s = document.getSelection();
    var sel = null;
    if (s && s.rangeCount > 0) {
        var anchor = locate(s.anchorNode, s.anchorOffset), focus = locate(s.focusNode, s.focusOffset);
        if (anchor && focus) sel = { anchor: anchor, focus: focus };
    }
    // An empty text node after the final BR shows nothing and holds nothing.
    var last = document.body.lastChild;
    while (last && last.nodeType === 3 && last.length === 0) last = last.previousSibling;
    return {
        mbd: WYSIWYG.Translator.GetMBDText(document.body, null, 0, false).map(safe),
        br: !!last && last.nodeName === 'BR',
        sel: sel,
        html: safe(document.body.innerHTML)
    };
};
})();`;

// --- checks, runs and shrinking -------------------------------------------------------------------

// The failure of one step, or null. state: what the driver's probe answered: mbd, br, sel, html as
// above, errors (page errors and "OnError" reports since the last step), reported (the lines the
// editor last reported to its host). exact: whether the model knows the selection.
export function checkStep(model, state, exact) {
    if (state.errors && state.errors.length > 0)
        return {kind : 'error', detail : `page error or "OnError": ${state.errors.join(' | ')}`};
    if (!isDeepEqual(state.reported, state.mbd))
        return {
            kind : 'report',
            detail : `the last reported lines ${
                JSON.stringify(
                    state.reported)} differ from the page's translation ${JSON.stringify(state.mbd)}`
        };
    if (!state.br)
        return {kind : 'br', detail : 'the body does not end with its line break'};
    if (!isDeepEqual(state.mbd, model.mbd))
        return {
            kind : 'lines',
            detail : `expected lines ${JSON.stringify(model.mbd)}, the page has ${JSON.stringify(state.mbd)}`
        };
    if (!state.sel)
        return {kind : 'caret', detail : 'the page has no selection in the body'};
    // A point after the body's final BR is the end of the last line on screen.
    const shown = (p) =>
        (p.l === model.lines.length && p.c === 0 && p.l > 0 ? {l : p.l - 1, c : model.lines[p.l - 1].length}
                                                            : p);
    state.sel = {anchor : shown(state.sel.anchor), focus : shown(state.sel.focus)};
    const whole = (p) => Number.isInteger(p.c) && p.l < model.lines.length && p.c <= model.lines[p.l].length;
    if (!whole(state.sel.anchor) || !whole(state.sel.focus))
        return {
            kind : 'caret',
            detail : `the selection ${showSel(state.sel)} is not at a character boundary of the text`
        };
    if (exact && !isDeepEqual(state.sel, model.selection))
        return {
            kind : 'caret',
            detail : `expected the selection ${showSel(model.selection)}, the page has ${showSel(state.sel)}`
        };
    return null;
}

function isDeepEqual(a, b) {
    try {
        assert.deepStrictEqual(a, b);
        return true;
    } catch {
        return false;
    }
}

const showPoint = (p) => `${p.l + 1}:${p.c}`;
const showSel = (s) =>
    (cmp(s.anchor, s.focus) === 0 ? `caret at line:column ${showPoint(s.focus)}`
                                  : `range ${showPoint(s.anchor)} to ${showPoint(s.focus)}`);

// Runs the operations from a fresh editor. Answers null when every step passed, or the failure with
// the index of its step and what the model and the page held.
export async function runOps(driver, ops) {
    const model = new EditingModel();
    const first = await driver.reset();
    const initial = checkStep(model, first, true);
    if (initial)
        return {index : -1, ...initial, html : first.html};
    for (let i = 0; i < ops.length; i++) {
        const op = ops[i];
        const before = model.clone();
        const exact = model.apply(op);
        await driver.perform(op);
        const state = await driver.probe();
        let failure = checkStep(model, state, exact);
        // A text with U+0000 may be refused at the boundary: then the text before stays.
        if (failure && op.k === 'host' && op.nul && isDeepEqual(state.mbd, before.mbd)) {
            model.lines = before.lines;
            model.setSelection(state.sel || before.selection);
            failure = checkStep(model, state, false);
        }
        if (failure)
            return {index : i, ...failure, html : state.html, expected : model.mbd};
        if (!exact)
            model.setSelection(state.sel);
    }
    const end = driver.finish ? await driver.finish(model) : null;
    return end ? {index : ops.length, ...end} : null;
}

// Delta debugging: drops chunks of operations, halving the chunk size down to single operations, as
// long as the run still fails the same way (same kind of failure). Every try replays from a fresh
// editor. Answers {ops, failure, replays}.
export async function shrink(driver, ops, failure, {budget = 150} = {}) {
    let best = ops.slice(0, failure.index + 1);
    let bestFailure = failure;
    let replays = 0;
    const attempt = async (candidate) => {
        if (replays >= budget)
            return false;
        replays++;
        const f = await runOps(driver, candidate);
        if (f && f.kind === failure.kind) {
            best = candidate.slice(0, f.index + 1);
            bestFailure = f;
            return true;
        }
        return false;
    };
    for (let size = Math.max(1, Math.floor(best.length / 2)); size >= 1 && replays < budget;
         size = size === 1 ? 0 : Math.max(1, Math.floor(size / 2))) {
        for (let at = 0; at < best.length && replays < budget;) {
            const candidate = best.slice(0, at).concat(best.slice(at + size));
            if (candidate.length === 0 || !(await attempt(candidate)))
                at += size;
        }
    }
    return {ops : best, failure : bestFailure, replays, exhausted : replays >= budget};
}

// The report of a failing run: the seed, the shrunk reproduction as a numbered list, what failed, and
// the operations as JSON for WYSIWYG_RANDOM_REPLAY.
export function formatFailure({driverName, seed, original, shrunk}) {
    const steps = shrunk.ops.map((op, i) => `  ${String(i + 1).padStart(3)}. ${describeOp(op)}`).join('\n');
    return [
        `${driverName}: seed ${seed} failed at operation ${original.index + 1}: ${original.kind}: ${
            original.detail}`,
        `${
            shrunk.exhausted ? 'shortest reproduction found before the replay budget ran out'
                             : 'minimal reproduction'} (${shrunk.ops.length} operations, ${
            shrunk.replays} replays), from an empty editor:`,
        steps,
        `  -> ${shrunk.failure.kind}: ${shrunk.failure.detail}`,
        `  body: ${shrunk.failure.html}`,
        `replay: WYSIWYG_RANDOM_REPLAY='${JSON.stringify(shrunk.ops)}'`,
    ].join('\n');
}

// The seeds and operation counts of a run: WYSIWYG_RANDOM_SEEDS (comma list) and the variable named
// by totalVariable (operations in all, spread over the seeds) override the bounded defaults.
export function runPlan(defaultSeeds, defaultTotal, totalVariable = 'WYSIWYG_RANDOM_EDITS') {
    const seeds = process.env.WYSIWYG_RANDOM_SEEDS
                      ? process.env.WYSIWYG_RANDOM_SEEDS.split(',').map((s) => Number.parseInt(s.trim(), 10))
                      : defaultSeeds;
    if (seeds.some((s) => !Number.isInteger(s)))
        throw new Error('WYSIWYG_RANDOM_SEEDS must be a comma list of whole numbers');
    const total = process.env[totalVariable] ? Number.parseInt(process.env[totalVariable], 10) : defaultTotal;
    if (!Number.isInteger(total) || total < 1)
        throw new Error(`${totalVariable} must be a positive whole number`);
    const per = Math.ceil(total / seeds.length);
    return seeds.map((seed) => ({seed, count : per}));
}

// The operations of WYSIWYG_RANDOM_REPLAY (a JSON list printed by a failing run), or null.
export function replayOps() {
    const text = process.env.WYSIWYG_RANDOM_REPLAY;
    return text ? JSON.parse(text) : null;
}

// Runs the operations through the driver; a failure is shrunk (within the replay budget) and
// reported as the test's failure.
export async function checkOps(driver, driverName, seed, ops, budget) {
    const failure = await runOps(driver, ops);
    if (!failure)
        return;
    const shrunk = await shrink(driver, ops, failure, {budget});
    assert.fail(formatFailure({driverName, seed, original : failure, shrunk}));
}
