// Random editing of formatted text with a shadow model, shared by the page's browser test
// (tests/page/random-formatted.test.mjs, chromium and Qt WebEngine) and the shell's end-to-end test
// (tests/e2e/random-formatted.test.mjs): starting texts generated from the reference host's markup
// (docs/markup.md), operations as people make them (keys, clicks, drags, the toolbar's formats,
// symbols and fractions, the clipboard, the context menu), the checks run after every step and a
// shrinker that cuts a failing run down to a short script.
//
// The model holds the text as units: a character (one code point), or an element (a symbol, a
// fraction or a reference: its markup code); a line break separates lines. Each unit carries its
// formats as the state they give (bold, italic, underline, ... see formatState). Where the outcome
// of an operation is certain the model predicts it exactly; where it is the browser's choice (which
// side of a format boundary a typed character joins, where ArrowUp lands, what a double click
// selects) the model holds the candidates, checks the page's outcome against them and then takes
// the page's. A selection is an anchor and a focus, each a line and a column counted in units.
//
// A driver runs the operations against a real editor: reset() gives a fresh editor with one empty
// line, perform(op, model) does what a person does (answers {precise} for pointer operations:
// whether the point lay clear of a unit's edges), probe() answers what the editor holds (see
// checkFormattedStep), finish(model) runs the end-of-run checks and answers a failure or null.
import assert from 'node:assert/strict';

import {makeRandom} from './editing-model.mjs';

// --- markup ---------------------------------------------------------------------------------------

export const SYMBOLS = {
    dia : '\u2300',
    rad : 'R',
    sdia : 'S\u2300',
    srad : 'SR',
    deg : '°',
    pm : '±',
    sq : '□',
    depth : '↧',
    cbore : '⌴',
    csink : '⌵',
    cl : '℄',
    slope : '⌳',
    taper : '⌲',
    arc : '⌢',
    flat : '⏥',
    straight : '⏤',
    circ : '○',
    cyl : '⌭',
    par : '∥',
    perp : '⟂',
    ang : '∠',
    pos : '⌖',
    conc : '◎',
    sym : '⌯',
    runout : '↗',
    lprof : '⌒',
    sprof : '⌓',
    mmc : 'Ⓜ',
    lmc : 'Ⓛ',
    times : '×'
};
// The fraction styles by FractionType (the ApplyFraction type).
export const FRACTION_STYLES = [ 'stacked', 'tolerance', 'small', 'diagonal', 'inline' ];
const FORMAT_KINDS = [ 'b', 'i', 'u', 'o', 's', 'sup', 'sub', 'f', 'h', 'c' ];

export const escapeText = (t) => t.replace(/[$<>]/g, '$$$&');
export const escapeParameter = (t) => t.replace(/[$<>|;]/g, '$$$&').replace(/"/g, '$q').replace(/\\/g, '$b');
function unescapeParameter(t) {
    return t.replace(/\$([$<>|;qb])/g, (m, c) => (c === 'q' ? '"' : c === 'b' ? '\\' : c));
}

// The closing code of a format's opening code.
export function closeCode(code) {
    const kind = /^<([a-z]+)/.exec(code)[1];
    return '</' + kind + '>';
}

// Parses markup lines strictly by the grammar of docs/markup.md. Answers {ok: true, lines (arrays of
// units {ch} or {el}, each with its format codes f, outermost first), empty (the empty formats
// found)} or {ok: false, error}.
export function parseMarkup(lines) {
    const stack = []; // {code, kind, held}
    const out = [];
    let empty = 0;
    const param = /(?:[^$<>|;"\\]|\$[$<>|;qb])*/y;
    const readParam = (line, at) => {
        param.lastIndex = at;
        const m = param.exec(line);
        return m[0];
    };
    for (let ln = 0; ln < lines.length; ln++) {
        const line = lines[ln];
        const units = [];
        out.push(units);
        if (ln > 0)
            stack.forEach((s) => { s.held = true; });
        const add = (unit) => {
            unit.f = stack.map((s) => s.code);
            stack.forEach((s) => { s.held = true; });
            units.push(unit);
        };
        for (let i = 0; i < line.length;) {
            const c = line[i];
            if (c === '$') {
                if (!'$<>'.includes(line[i + 1] || ''))
                    return {ok : false, error : `line ${ln + 1}: a "$" before neither "$", "<" nor ">"`};
                add({ch : line[i + 1]});
                i += 2;
                continue;
            }
            if (c === '>')
                return {ok : false, error : `line ${ln + 1}: a ">" outside a code`};
            if (c !== '<') {
                const cp = String.fromCodePoint(line.codePointAt(i));
                add({ch : cp});
                i += cp.length;
                continue;
            }
            const fail = (why) => ({ok : false, error : `line ${ln + 1}, column ${i + 1}: ${why}`});
            if (line[i + 1] === '/') {
                const m = /^<\/([a-z]+)>/.exec(line.slice(i));
                if (!m || !FORMAT_KINDS.includes(m[1]))
                    return fail('an unknown closing code');
                const top = stack.pop();
                if (!top || top.kind !== m[1])
                    return fail(`"${m[0]}" closes no open "${m[1]}"`);
                if (!top.held)
                    empty++;
                i += m[0].length;
                continue;
            }
            if (line[i + 1] === '#') {
                const m = /^<#([a-z]+)>/.exec(line.slice(i));
                if (!m || !(m[1] in SYMBOLS))
                    return fail('an unknown symbol');
                add({el : m[0]});
                i += m[0].length;
                continue;
            }
            if (line[i + 1] === '%' || line[i + 1] === '@') {
                let at = i + 2;
                let style = '';
                if (line[i + 1] === '%') {
                    const m = /^[a-z]+:/.exec(line.slice(at));
                    if (!m || !FRACTION_STYLES.includes(m[0].slice(0, -1)))
                        return fail('an unknown fraction style');
                    style = m[0];
                    at += m[0].length;
                }
                const first = readParam(line, at);
                at += first.length;
                if (line[at] !== '|')
                    return fail('a fraction or reference without "|"');
                const second = readParam(line, at + 1);
                at += 1 + second.length;
                if (line[at] !== '>')
                    return fail('an unterminated fraction or reference');
                if (first === '' || (style && second === ''))
                    return fail('an empty part of a fraction or reference name');
                add({el : line.slice(i, at + 1)});
                i = at + 1;
                continue;
            }
            const m = /^<([a-z]+)(?::([^>]*))?>/.exec(line.slice(i));
            if (!m || !FORMAT_KINDS.includes(m[1]))
                return fail('an unknown code');
            const p = m[2] === undefined ? '' : m[2];
            const allowed = {
                b : /^(|off)$/,
                i : /^(|off)$/,
                u : /^(|double)$/,
                o : /^$/,
                s : /^(|double)$/,
                sup : /^$/,
                sub : /^$/,
                f : /^(?:[^$<>|;"\\]|\$[$<>|;qb])+$/,
                h : /^(?:\d+(?:\.\d+)?)$/,
                c : /^\d+$/
            };
            if (!allowed[m[1]].test(p))
                return fail(`the parameter of "${m[0]}"`);
            if (m[1] === 'h' && !(Number(p) >= 0.1 && Number(p) <= 10))
                return fail('a size scale out of range');
            if (m[1] === 'c' && !(Number(p) >= 1 && Number(p) <= 216))
                return fail('a colour index out of range');
            stack.push({code : m[0], kind : m[1], held : false});
            if (stack.length > 64)
                return fail('formats nested deeper than 64');
            i += m[0].length;
        }
    }
    if (stack.length > 0)
        return {ok : false, error : `"${stack[stack.length - 1].code}" is never closed`};
    return {ok : true, lines : out, empty};
}

// The state a list of format codes gives (innermost wins; size scales multiply).
export function formatState(codes) {
    const s = {b : '', i : '', u : '', o : '', s : '', script : '', f : '', c : '', h : 1};
    for (const code of codes) {
        const m = /^<([a-z]+)(?::(.*))?>$/.exec(code);
        const p = m[2] || '';
        switch (m[1]) {
        case 'b':
        case 'i':
            s[m[1]] = p === 'off' ? 'off' : 'on';
            break;
        case 'u':
        case 's':
            s[m[1]] = p === 'double' ? 'double' : 'single';
            break;
        case 'o':
            s.o = 'on';
            break;
        case 'sup':
        case 'sub':
            s.script = m[1];
            break;
        case 'f':
            s.f = unescapeParameter(p);
            break;
        case 'c':
            s.c = p;
            break;
        case 'h':
            s.h = Math.round(s.h * Number(p) * 1e6) / 1e6;
            break;
        }
    }
    return s;
}
// A short readable name of a state ("" for none).
export function stateKey(s) {
    const parts = [];
    if (s.b)
        parts.push(s.b === 'on' ? 'b' : 'b:off');
    if (s.i)
        parts.push(s.i === 'on' ? 'i' : 'i:off');
    if (s.u)
        parts.push(s.u === 'single' ? 'u' : 'u:double');
    if (s.o)
        parts.push('o');
    if (s.s)
        parts.push(s.s === 'single' ? 's' : 's:double');
    if (s.script)
        parts.push(s.script);
    if (s.f)
        parts.push(`f:${s.f}`);
    if (s.c)
        parts.push(`c:${s.c}`);
    if (s.h !== 1)
        parts.push(`h:${s.h}`);
    return parts.join(' ');
}
const NONE = formatState([]);

// A format code's effect on one unit's state, as the page applies formats over a range: bold and
// italic nest (applied again they stay on), the others toggle by the state at the selection's start
// (`first`). Answers the candidate states of the unit (one when certain).
function applyCodeToState(state, code, first) {
    const m = /^<([a-z]+)(?::(.*))?>$/.exec(code);
    const kind = m[1];
    const p = m[2] || '';
    const with_ = (patch) => ({...state, ...patch});
    switch (kind) {
    case 'b':
    case 'i':
        // Off: not bold (or italic) afterwards, with or without a format saying so.
        if (p === 'off')
            return [ with_({[kind] : ''}), with_({[kind] : 'off'}) ];
        // An explicit "off" inside keeps its place inside the new format, or is cut out.
        return state[kind] === 'off' ? [ with_({[kind] : 'on'}), state ] : [ with_({[kind] : 'on'}) ];
    case 'u':
    case 's': {
        const value = p === 'double' ? 'double' : 'single';
        if (first[kind] === value)
            return [ with_({[kind] : ''}) ];
        if (first[kind] === '' && state[kind] === '')
            return [ with_({[kind] : value}) ];
        return [ with_({[kind] : ''}), with_({[kind] : value}), state ];
    }
    case 'o':
        return first.o ? [ with_({o : ''}) ] : [ with_({o : 'on'}) ];
    case 'sup':
    case 'sub':
        if (first.script === kind)
            return [ with_({script : ''}) ];
        if (first.script === '' && state.script === '')
            return [ with_({script : kind}) ];
        return [ with_({script : ''}), with_({script : kind}), state ];
    case 'f':
    case 'c': {
        const value = kind === 'f' ? unescapeParameter(p) : p;
        // A unit with a font or colour of its own may keep it (the inner one wins).
        return state[kind] === '' || state[kind] === value ? [ with_({[kind] : value}) ]
                                                           : [ with_({[kind] : value}), state ];
    }
    case 'h': {
        const scale = Number(p);
        return state.h === 1
                   ? [ with_({h : scale}) ]
                   : [ with_({h : scale}), with_({h : Math.round(state.h * scale * 1e6) / 1e6}), state ];
    }
    }
    throw new Error(`unknown format code ${code}`);
}

// The unit's text on the clipboard as the reference host gives it to other programs.
function plainOfUnit(u) {
    if (u.ch !== undefined)
        return u.ch;
    const m = /^<#([a-z]+)>$/.exec(u.el);
    if (m)
        return SYMBOLS[m[1]];
    const fraction = /^<%[a-z]+:((?:[^$|>]|\$.)*)\|((?:[^$|>]|\$.)*)>$/.exec(u.el);
    if (fraction)
        return unescapeParameter(fraction[1]) + '/' + unescapeParameter(fraction[2]);
    const reference = /^<@(?:[^$|>]|\$.)*\|((?:[^$|>]|\$.)*)>$/.exec(u.el);
    return reference ? unescapeParameter(reference[1]) : '';
}

// The plain text of unit lines (parsed markup or the model's), as the host gives it to other programs.
export const plainText = (lines) => lines.map((l) => l.map(plainOfUnit).join(''));

// Right-to-left letters: the caret moves over them in visual order, which the model does not follow.
const RTL = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;
const isRtlUnit = (u) => u.ch !== undefined && RTL.test(u.ch);

// --- characters and starting texts ---------------------------------------------------------------

export const FPOOLS = {
    ascii : [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?-_=+*/()[]{}@#%^~|\'"' ],
    markup : [ '$', '<', '>', '&' ],
    space : [ ' ' ],
    nonascii : [ 'é', 'ü', 'ß', 'ñ', 'Å', 'ø', 'ő', '€', 'µ', 'Ж', 'λ', '中', '文', 'ア', '한' ],
    rtl : [ 'א', 'ש', 'ל', 'ع', 'م', 'ب' ],
    nonbmp : [ '😀', '𝐀', '🎉', '𠀋', '𝔸' ],
};
const TEXT_LETTERS = [...FPOOLS.ascii, ...FPOOLS.nonascii, ...FPOOLS.nonbmp, ...FPOOLS.markup ];

// The format codes the notes toolbar sends (its boxes' fonts, sizes and colours among them).
export const TOOLBAR_FORMATS = [
    '<b>', '<i>', '<u>', '<u:double>', '<o>', '<s>', '<s:double>', '<sup>', '<sub>', '<f:DejaVu Serif>',
    '<f:DejaVu Sans Mono>', '<h:1.5>', '<h:0.7>', '<c:36>', '<c:180>', '<b:off>', '<i:off>'
];
// Formats of starting texts: the toolbar's and a few more.
const TEXT_FORMATS =
    [...TOOLBAR_FORMATS.filter((c) => !/:off/.test(c)), '<h:2>', '<c:5>', '<f:DejaVu Sans>' ];

function randomWord(random, letters = TEXT_LETTERS) {
    let w = '';
    for (let n = 1 + random.int(5); n > 0; n--)
        w += random.pick(letters);
    return w;
}

// Markup lines: words with runs of spaces, U+00A0, accents, CJK, right-to-left letters and characters
// outside the BMP, "$", "<", ">"; formats nested and across lines; symbols, fractions of every kind
// and references; empty lines.
export function randomMarkupLines(random) {
    const lines = [ '' ];
    const open = []; // {code, empty}
    const put = (markup) => {
        lines[lines.length - 1] += markup;
        open.forEach((f) => { f.empty = false; });
    };
    const fractionPart = () => escapeParameter(randomWord(random, [...'0123456789+-.,xyé$|;"\\' ]));
    for (let n = 2 + random.int(12); n > 0; n--) {
        const what = random.int(20);
        if (what < 3 && open.length < 4) {
            const code = random.pick(TEXT_FORMATS);
            lines[lines.length - 1] += code;
            open.push({code, empty : true});
        } else if (what < 5 && open.length > 0 && !open[open.length - 1].empty) {
            lines[lines.length - 1] += closeCode(open.pop().code);
        } else if (what < 6 && lines.length < 5) {
            lines.push('');
            open.forEach((f) => { f.empty = false; });
        } else if (what < 8) {
            put(`<#${random.pick(Object.keys(SYMBOLS))}>`);
        } else if (what < 10) {
            put(`<%${random.pick(FRACTION_STYLES)}:${fractionPart()}|${fractionPart()}>`);
        } else if (what < 11) {
            put(`<@${escapeParameter(random.pick([ 'Länge', 'Tiefe', 'D', 'a|b' ]))}|${
                escapeParameter(random.pick([ '12,5 mm', '8', '', '$<x>', '😀' ]))}>`);
        } else if (what < 12) {
            put(random.pick([ '  ', '   ', '\u00A0', ' \u00A0 ' ]));
        } else if (what < 13) {
            put(randomWord(random, FPOOLS.rtl));
        } else {
            put((lines[lines.length - 1] && random.chance(0.6) ? ' ' : '') + escapeText(randomWord(random)));
        }
    }
    while (open.length > 0) {
        if (open[open.length - 1].empty)
            lines[lines.length - 1] += escapeText(randomWord(random));
        lines[lines.length - 1] += closeCode(open.pop().code);
    }
    return lines;
}

// --- operations -----------------------------------------------------------------------------------
//
// {k: 'type', ch, cls}              one key that types ch
// {k: 'key', key, shift}            Enter, Backspace, Delete, arrows, PageUp/PageDown, Home/End
// {k: 'selectAll'}                  Ctrl+A
// {k: 'host', lines}                the host sets the text (markup lines)
// {k: 'click', count, at}           a left click (count 2: double, 3: triple) at a point of the layout:
//                                   at = {l, u (fractions of the lines and units), side: 'before' |
//                                   'after' | 'on' (the unit's left quarter, right quarter, middle),
//                                   'end' (right of the line's end), 'empty' (an empty line)}
// {k: 'drag', from, to}             a left-button drag between two such points
// {k: 'format', code, at}           the toolbar's format (InsertAroundCursorPosition); at: 'caret' or
//                                   'range', what the generator expected (its class)
// {k: 'symbol', code}               the palette's symbol (InsertAtCursorPosition)
// {k: 'fraction', type}             the fraction button (ApplyFraction)
// {k: 'clip', action, via}          'copy', 'cut', 'paste' by 'keys' (Ctrl+C/X/V), 'call' (the block's
//                                   operation) or 'menu' (the context menu at the caret)
// {k: 'outside', text}              another program puts text on the clipboard
// {k: 'menu', item}                 the context menu at the caret: 'Delete', 'Select All'
// {k: 'editref', at, value}         "Edit Reference..." on a reference (at as for clicks), answered
// {k: 'commit'}                     focus loss and back: the block commits its text

export function classesOf(op) {
    switch (op.k) {
    case 'type':
        return [ op.cls ];
    case 'key': {
        const byKey = {
            Enter : 'enter',
            Backspace : 'backspace',
            Delete : 'delete',
            ArrowLeft : 'arrows',
            ArrowRight : 'arrows',
            ArrowUp : 'vertical',
            ArrowDown : 'vertical',
            PageUp : 'vertical',
            PageDown : 'vertical',
            Home : 'homeend',
            End : 'homeend'
        };
        return op.shift ? [ byKey[op.key], 'shift' ] : [ byKey[op.key] ];
    }
    case 'selectAll':
        return [ 'selectall' ];
    case 'click':
        return op.count > 1 ? [ 'click', 'multiclick' ] : [ 'click' ];
    case 'clip':
        return op.via === 'menu' ? [ 'clipboard', 'menu' ] : [ 'clipboard' ];
    case 'outside':
        return [ 'clipboard', 'outside' ];
    case 'editref':
        return [ 'menu', 'editref' ];
    case 'format':
        return [ op.at === 'caret' ? 'caretformat' : 'format' ];
    default:
        return [ op.k ];
    }
}

export const FORMATTED_CLASSES = [
    'ascii',  'markup',      'space',   'nonascii', 'rtl',       'nonbmp',  'enter', 'backspace',  'delete',
    'arrows', 'vertical',    'homeend', 'shift',    'selectall', 'host',    'click', 'multiclick', 'drag',
    'format', 'caretformat', 'symbol',  'fraction', 'clipboard', 'outside', 'menu',  'editref',    'commit'
];

// The classes to leave out for the driver: WYSIWYG_RANDOM_EXCLUDE as for the plain-text run.
export function excludedFormattedClasses(driverName, text = process.env.WYSIWYG_RANDOM_EXCLUDE || '') {
    const out = new Set();
    for (const raw of text.split(',').map((s) => s.trim()).filter(Boolean)) {
        const m = /^(.*?)(?:-(page|shell))?$/.exec(raw);
        if (!FORMATTED_CLASSES.includes(m[1]))
            throw new Error(
                `WYSIWYG_RANDOM_EXCLUDE: unknown class "${m[1]}" (known: ${FORMATTED_CLASSES.join(', ')})`);
        if (!m[2] || m[2] === driverName)
            out.add(m[1]);
    }
    return out;
}

const WEIGHTS = {
    ascii : 12,
    markup : 3,
    space : 5,
    nonascii : 3,
    rtl : 1,
    nonbmp : 2,
    enter : 4,
    backspace : 7,
    delete : 5,
    arrows : 9,
    vertical : 4,
    homeend : 4,
    shift : 7,
    selectall : 1,
    host : 2,
    click : 8,
    drag : 3,
    format : 5,
    caretformat : 3,
    symbol : 3,
    fraction : 3,
    clipboard : 4,
    outside : 1,
    menu : 1,
    editref : 1,
    commit : 1
};

const randomPoint = (random) => ({
    l : random.next(),
    u : random.next(),
    side : random.pick([ 'before', 'after', 'before', 'after', 'on', 'end', 'empty' ])
});

// count operations for the seed, without the excluded classes. The generator's own model (which
// guesses where the browser decides) keeps the text small and aims fractions at typed "n/d".
export function generateFormattedOps(seed, count, excluded = new Set()) {
    const random = makeRandom(seed);
    const model = new FormattedModel();
    const classes = Object.keys(WEIGHTS).filter((c) => !excluded.has(c));
    const allowed = (op) => classesOf(op).every((c) => !excluded.has(c));
    const ops = [];
    const push = (op) => {
        if (!allowed(op) || ops.length >= count)
            return false;
        ops.push(op);
        model.apply(op, {precise : true, guess : true});
        return true;
    };
    // The first operation sets a formatted text.
    if (!excluded.has('host'))
        push({k : 'host', lines : randomMarkupLines(random)});
    while (ops.length < count) {
        const units = model.lines.reduce((n, l) => n + l.length, 0);
        const weights = classes.map((c) => {
            if (units > 60 && (c === 'backspace' || c === 'delete'))
                return 25;
            if (units > 90 && c === 'selectall')
                return 10;
            if (Math.max(...model.lines.map((l) => l.length)) > 30 && c === 'enter')
                return 20;
            if (model.lines.length > 8 && c === 'enter')
                return 0;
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
        switch (cls) {
        case 'ascii':
        case 'markup':
        case 'space':
        case 'nonascii':
        case 'rtl':
        case 'nonbmp':
            op = {k : 'type', ch : random.pick(FPOOLS[cls]), cls};
            break;
        case 'enter':
        case 'backspace':
        case 'delete':
            op = {k : 'key', key : {enter : 'Enter', backspace : 'Backspace', delete : 'Delete'}[cls]};
            break;
        case 'arrows':
            op = {k : 'key', key : random.pick([ 'ArrowLeft', 'ArrowRight' ])};
            break;
        case 'vertical':
            op = {
                k : 'key',
                key : random.pick([ 'ArrowUp', 'ArrowDown', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown' ])
            };
            break;
        case 'homeend':
            op = {k : 'key', key : random.pick([ 'Home', 'End' ])};
            break;
        case 'shift':
            op = {
                k : 'key',
                key : random.pick([
                    'ArrowLeft', 'ArrowRight', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'ArrowUp',
                    'ArrowDown', 'PageUp', 'PageDown'
                ]),
                shift : true
            };
            break;
        case 'selectall':
            op = {k : 'selectAll'};
            break;
        case 'host':
            op = {k : 'host', lines : randomMarkupLines(random)};
            break;
        case 'click':
            op = {k : 'click', count : random.chance(0.8) ? 1 : 2 + random.int(2), at : randomPoint(random)};
            break;
        case 'drag':
            op = {k : 'drag', from : randomPoint(random), to : randomPoint(random)};
            break;
        case 'format':
        case 'caretformat':
            // Over the selection, or (class caretformat) at the caret for the text typed next; the
            // generator's guess of the selection decides the class, the editor's selection what it does.
            op = {
                k : 'format',
                code : random.pick(TOOLBAR_FORMATS),
                at : model.collapsed ? 'caret' : 'range'
            };
            if ((op.at === 'caret') !== (cls === 'caretformat'))
                continue;
            break;
        case 'symbol':
            op = {k : 'symbol', code : `<#${random.pick(Object.keys(SYMBOLS))}>`};
            break;
        case 'fraction': {
            // Mostly: type "n/d", select it with Shift+ArrowLeft and make it a fraction; sometimes on
            // whatever is selected (a fraction gets the new style, anything else nothing).
            if (random.chance(0.75)) {
                const n = randomWord(random, [...'0123456789+-.xé' ]).slice(0, 3);
                const d = randomWord(random, [...'0123456789xy' ]).slice(0, 2);
                for (const ch of`${n}/${d}`)
                    push({k : 'type', ch, cls : 'ascii'});
                for (let i = 0; i < n.length + d.length + 1; i++)
                    push({k : 'key', key : 'ArrowLeft', shift : true});
            }
            op = {k : 'fraction', type : random.int(5)};
            break;
        }
        case 'clipboard':
            op = {
                k : 'clip',
                action : random.pick([ 'copy', 'cut', 'paste', 'paste' ]),
                via : random.pick([ 'keys', 'keys', 'call', 'menu' ])
            };
            break;
        case 'outside':
            op = {
                k : 'outside',
                text : random.pick(
                    [ 'x', 'a$b<c>', '<b>nicht fett</b>', 'zwei\nZeilen', 'é😀 中', 'cr\r\nlf', '  ' ])
            };
            break;
        case 'menu':
            op = {k : 'menu', item : random.pick([ 'Delete', 'Select All' ])};
            break;
        case 'editref':
            op = {
                k : 'editref',
                at : {l : random.next(), u : random.next()},
                value : random.pick([ '9 mm', '$<>', '' ])
            };
            break;
        case 'commit':
            op = {k : 'commit'};
            break;
        }
        push(op);
        // After a format at the caret, usually type into it.
        if (op.k === 'format' && model.collapsed && random.chance(0.7))
            push({k : 'type', ch : random.pick(FPOOLS.ascii), cls : 'ascii'});
    }
    return ops;
}

// One line of a readable reproduction (the shell's commands where they are one).
export function describeFormattedOp(op) {
    const show = (text) => JSON.stringify(text).replace(
        /[\u00A0\u200B]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
    const point = (at) => `${at.side || 'on'} unit ${at.u.toFixed(2)} of line ${at.l.toFixed(2)}`;
    switch (op.k) {
    case 'type':
        return `type ${show(op.ch)}`;
    case 'key':
        return (op.shift ? 'Shift+' : '') + op.key;
    case 'selectAll':
        return 'Ctrl+A';
    case 'host':
        return `SetApplicationText ${show(op.lines)}`;
    case 'click':
        return `${['', 'click', 'double click', 'triple click'][op.count]} ${point(op.at)}`;
    case 'drag':
        return `drag from ${point(op.from)} to ${point(op.to)}`;
    case 'format':
        return `InsertAroundCursorPosition ${show([ op.code + closeCode(op.code) ])}`;
    case 'symbol':
        return `InsertAtCursorPosition ${show([ op.code ])}`;
    case 'fraction':
        return `ApplyFraction ${op.type}`;
    case 'clip':
        return `${op.action} by ${op.via}`;
    case 'outside':
        return `another program puts ${show(op.text)} on the clipboard`;
    case 'menu':
        return `context menu: ${op.item}`;
    case 'editref':
        return `context menu on the reference near unit ${op.at.u.toFixed(2)} of line ${
            op.at.l.toFixed(2)}: Edit Reference... ${show(op.value)}`;
    case 'commit':
        return 'focus loss and back';
    }
    return JSON.stringify(op);
}

// --- the model ------------------------------------------------------------------------------------

const cmp = (p, q) => (p.l - q.l) || (p.c - q.c);
const unitText = (u) => (u.ch !== undefined ? u.ch : u.el);
// A unit also keeps the format codes the page wrote around it (outermost first), where known.
const unitFromParsed = (u) =>
    ({...(u.ch !== undefined ? {ch : u.ch} : {el : u.el}), fmt : [ formatState(u.f) ], chain : u.f});
const sameState = (a, b) => stateKey(a) === stateKey(b);
// The states of a unit's enclosing formats (its format codes as the page last wrote them, outermost
// first) from the given depth on, without the unit's own: where a caret beside the unit may stand
// outside some of its formats.
const outerStates = (u, from) =>
    (u && u.chain ? u.chain.slice(from).map((code, k) => formatState(u.chain.slice(0, from + k))) : []);
// How many enclosing format codes two units share from the outside in (0 without a unit).
function sharedDepth(a, b) {
    if (!a || !b || !a.chain || !b.chain)
        return 0;
    let k = 0;
    while (k < a.chain.length && k < b.chain.length && a.chain[k] === b.chain[k])
        k++;
    return k;
}
const uniqueStates = (list) => {
    const seen = new Map();
    for (const s of list)
        seen.set(stateKey(s), s);
    return [...seen.values() ];
};
// The states between two neighbours (a unit or null, for a line's start) of a caret: the caret may
// stand at any depth of the formats that close after the left one and open before the right one, so
// that a character typed there takes the formats of a part of either's nesting.
function nestingBetween(left, right) {
    const a = left ? left.chain : [], b = right ? right.chain : [];
    if (!a || !b)
        return [];
    let shared = 0;
    while (shared < a.length && shared < b.length && a[shared] === b[shared])
        shared++;
    const out = [];
    for (const codes of [a, b])
        for (let n = shared; n < codes.length; n++)
            out.push(formatState(codes.slice(0, n)));
    return out;
}

// The markup of unit lines (each unit's formats written around it alone; the comparison is by units).
function markupOfUnits(lines) {
    return lines.map((line) => line.map((u) => {
                                       const s = u.fmt[0];
                                       const codes = [];
                                       if (s.b)
                                           codes.push(s.b === 'on' ? '<b>' : '<b:off>');
                                       if (s.i)
                                           codes.push(s.i === 'on' ? '<i>' : '<i:off>');
                                       if (s.u)
                                           codes.push(s.u === 'single' ? '<u>' : '<u:double>');
                                       if (s.o)
                                           codes.push('<o>');
                                       if (s.s)
                                           codes.push(s.s === 'single' ? '<s>' : '<s:double>');
                                       if (s.script)
                                           codes.push(`<${s.script}>`);
                                       if (s.f)
                                           codes.push(`<f:${escapeParameter(s.f)}>`);
                                       if (s.c)
                                           codes.push(`<c:${s.c}>`);
                                       if (s.h !== 1)
                                           codes.push(`<h:${s.h}>`);
                                       const inner = u.ch !== undefined ? escapeText(u.ch) : u.el;
                                       return codes.join('') + inner +
                                              codes.slice().reverse().map(closeCode).join('');
                                   })
                                   .join(''));
}

export class FormattedModel {
    constructor() {
        this.lines = [ [] ];
        this.anchor = {l : 0, c : 0};
        this.focus = {l : 0, c : 0};
        this.pending = [];         // format codes applied at the caret, for the text typed next
        this.pendingMaybe = false; // whether they may also have been dropped
        this.clipboard = null;     // {plain: lines, units: unit lines or null (outside text)}
    }
    clone() {
        const m = new FormattedModel();
        m.lines = this.lines.map((l) => l.map((u) => ({...u, fmt : u.fmt.slice()})));
        m.anchor = {...this.anchor};
        m.focus = {...this.focus};
        m.pending = this.pending.slice();
        m.pendingMaybe = this.pendingMaybe;
        m.deleted = this.deleted;
        m.clipboard = this.clipboard;
        return m;
    }
    get collapsed() { return cmp(this.anchor, this.focus) === 0; }
    get selection() { return {anchor : {...this.anchor}, focus : {...this.focus}}; }
    get markup() { return markupOfUnits(this.lines); }
    start() { return cmp(this.anchor, this.focus) <= 0 ? this.anchor : this.focus; }
    end() { return cmp(this.anchor, this.focus) <= 0 ? this.focus : this.anchor; }
    setSelection(sel) {
        this.anchor = {...sel.anchor};
        this.focus = {...sel.focus};
    }
    caretAt(p) {
        this.anchor = {...p};
        this.focus = {...p};
    }
    // The units of the selection, as lines.
    selectedUnits() {
        const s = this.start(), e = this.end();
        const out = [];
        for (let l = s.l; l <= e.l; l++)
            out.push(this.lines[l].slice(l === s.l ? s.c : 0, l === e.l ? e.c : this.lines[l].length));
        return out;
    }
    deleteRange() {
        const s = {...this.start()}, e = this.end();
        const head = this.lines[s.l].slice(0, s.c);
        const tail = this.lines[e.l].slice(e.c);
        this.lines.splice(s.l, e.l - s.l + 1, head.concat(tail));
        this.caretAt(s);
    }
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
    // The states a unit put at the caret may take from its surroundings: its neighbours on the line
    // (at a line's edge: the neighbouring line's last or first unit, or none), and the units a
    // replaced selection held (the browser keeps the formats at its start, or at its end, which may
    // be an empty line inside formats).
    contextAt(p, replaced = []) {
        const line = this.lines[p.l];
        const states = [];
        const take = (u) => states.push(...(u ? u.fmt : [ NONE ]));
        const left = p.c > 0 ? line[p.c - 1] : null, right = p.c < line.length ? line[p.c] : null;
        if (left && right && left.fmt.length === 1 && right.fmt.length === 1 &&
            sameState(left.fmt[0], right.fmt[0]) && left.ch !== undefined && right.ch !== undefined)
            states.push(left.fmt[0]);
        else {
            // At a line's edge: the nearest unit across the line breaks (empty lines between lie
            // inside the formats that span them, as Enter at a format's end leaves them).
            let before = left, after = right;
            if (left)
                take(left);
            else {
                take(null);
                for (let l = p.l - 1; l >= 0; l--) {
                    if (this.lines[l].length > 0) {
                        before = this.lines[l][this.lines[l].length - 1];
                        take(before);
                        break;
                    }
                }
            }
            if (right)
                take(right);
            else {
                for (let l = p.l + 1; l < this.lines.length; l++) {
                    if (this.lines[l].length > 0) {
                        after = this.lines[l][0];
                        take(after);
                        break;
                    }
                }
            }
            // The caret may stand outside formats of a neighbour that the other neighbour does not
            // share (at a line's end, after the last unit of a format that ends there): the browser
            // decides.
            const shared = sharedDepth(before, after);
            states.push(...outerStates(before, shared), ...outerStates(after, shared));
        }
        states.push(...this.nestingAt(p));
        for (const u of replaced)
            take(u);
        // A replaced selection's ends may lie at any depth between it and its neighbours.
        if (replaced.length > 0) {
            states.push(...nestingBetween(p.c > 0 ? line[p.c - 1] : null, replaced[0]));
            states.push(
                ...nestingBetween(replaced[replaced.length - 1], p.c < line.length ? line[p.c] : null));
        }
        return uniqueStates(states);
    }
    // The states of the depths between the caret's neighbours (nestingBetween): on the line, or at a
    // line's start none and the previous text's last unit, at its end the next text's first unit and
    // none (the line break may lie outside the formats the line ends in).
    nestingAt(p) {
        const line = this.lines[p.l];
        const lastOf = (from, step) => {
            for (let l = from; l >= 0 && l < this.lines.length; l += step)
                if (this.lines[l].length > 0)
                    return step < 0 ? this.lines[l][this.lines[l].length - 1] : this.lines[l][0];
            return undefined;
        };
        const lefts = p.c > 0 ? [ line[p.c - 1] ] : [ null, lastOf(p.l - 1, -1) ];
        const rights = p.c < line.length ? [ line[p.c] ] : [ lastOf(p.l + 1, 1), null ];
        const out = [];
        for (const a of lefts.filter((u) => u !== undefined))
            for (const b of rights.filter((u) => u !== undefined))
                out.push(...nestingBetween(a, b));
        return out;
    }
    // Puts the units (without formats: they take them from the caret's surroundings and the pending
    // formats) at the caret, replacing a selection.
    insertAtCaret(make) {
        let replaced = [];
        // A format left waiting where a click or drag started counts where the text goes: at the
        // caret, or within the range it replaces (the browser keeps formats at a range's ends).
        const at = this.pendingCaretBefore;
        const waits = !at || (cmp(this.start(), at) <= 0 && cmp(at, this.end()) <= 0);
        if (!this.collapsed) {
            replaced = this.selectedUnits().flat();
            this.deleteRange();
        }
        const {l, c} = this.focus;
        let states = this.contextAt({l, c}, replaced.concat(waits ? this.deletedBefore || [] : []));
        let carried = states;
        const pending = waits ? this.pending : [];
        for (const code of pending)
            carried = uniqueStates(carried.flatMap((s) => applyCodeToState(s, code, s)));
        // After an operation that left the page as it was, the formats may still wait, or not.
        states = this.pendingMaybe ? uniqueStates(states.concat(carried)) : carried;
        const unit = {...make, fmt : states};
        this.lines[l].splice(c, 0, unit);
        this.caretAt({l, c : c + 1});
        return unit;
    }
    // Puts unit lines with their own formats at the caret (a paste), replacing a selection.
    insertLines(unitLines) {
        if (!this.collapsed)
            this.deleteRange();
        const {l, c} = this.focus;
        const tail = this.lines[l].splice(c);
        const copies = unitLines.map((line) => line.map((u) => ({...u, fmt : u.fmt.slice()})));
        this.lines[l].push(...copies[0]);
        for (let i = 1; i < copies.length; i++)
            this.lines.splice(l + i, 0, copies[i]);
        const last = l + copies.length - 1;
        const col = this.lines[last].length;
        this.lines[last].push(...tail);
        this.caretAt({l : last, c : col});
    }
    lineHasRtl(l) { return this.lines[l].some(isRtlUnit); }

    // Where a pointer target lands: {l, c} of the caret the point gives, or null when it is the
    // browser's choice; with the unit the point lies on (for the driver's geometry).
    resolvePoint(at) {
        const l = Math.min(this.lines.length - 1, Math.floor(at.l * this.lines.length));
        let side = at.side;
        let line = l;
        if (side === 'empty') {
            const empties = this.lines.map((u, i) => (u.length === 0 ? i : -1)).filter((i) => i >= 0);
            if (empties.length === 0)
                side = 'end';
            else
                line = empties[Math.min(empties.length - 1, Math.floor(at.u * empties.length))];
        }
        const units = this.lines[line];
        if (side !== 'empty' && units.length === 0)
            side = 'empty';
        // Right of the end of a line holding right-to-left letters: the browser decides between the
        // logical ends of its last run.
        if (side === 'empty' || side === 'end')
            return {
                l : line,
                side,
                u : units.length,
                expect : side === 'end' && this.lineHasRtl(line) ? null : {l : line, c : units.length}
            };
        const u = Math.min(units.length - 1, Math.floor(at.u * units.length));
        const rtl = this.lineHasRtl(line);
        const expect = rtl || side === 'on' ? null : {l : line, c : side === 'before' ? u : u + 1};
        return {l : line, side, u, expect};
    }

    // Applies the operation. Answers {exact, unknown}: exact when the selection afterwards is known;
    // unknown when the text's outcome is not (the caller then takes the page's text after the
    // general checks). info: {precise} from the driver (whether pointer points lay clear of edges),
    // guess (the generator's own run: no page to ask).
    apply(op, info = {precise : true}) {
        const pendingBefore = this.pending;
        this.maybeBefore = this.pendingMaybe;
        this.deletedBefore = null;
        const deletedBefore = this.deleted;
        this.deletedEarlier = deletedBefore;
        this.pendingCaretBefore = this.pendingCaret;
        this.pendingCaret = null;
        // A triple click selects the line with its line break, and select-all may end past the last
        // unit's placeholder, which the selection's columns do not show: the first Shift and arrow
        // after them may only drop that.
        this.lineSelected = this.tripleClicked;
        this.tripleClicked = (op.k === 'click' && op.count === 3) || op.k === 'selectAll' ||
                             (op.k === 'menu' && op.item === 'Select All');
        this.deleted = null;
        if (op.k === 'type' || op.k === 'symbol')
            this.deletedBefore = deletedBefore;
        this.pending = [];
        this.pendingMaybe = false;
        const before = {
            anchor : {...this.anchor},
            focus : {...this.focus},
            text : JSON.stringify(this.lines)
        };
        const collapsedBefore = this.collapsed;
        const result = this.applyInner(op, info, pendingBefore);
        // What waits at the caret for the text typed next: a format applied there, and the formats of
        // what was just deleted there (the browser's typing style, or a format emptied and kept as
        // waiting). An operation that changes nothing and leaves a caret where it was (Shift+End on
        // an empty line, Delete at the text's end, a copy, the menu's Delete without a selection, a
        // focus loss) may leave them waiting. Backspace or Delete at a caret that holds a format
        // applied there keeps the format pending (docs/markup.md): the text typed next goes into it,
        // whatever the key removed beside it; Enter there takes it to the new line. A range Shift and
        // an arrow drew from there may still start at it, and so may the caret a key over that range
        // left; a click or drag that leaves the caret where it was may leave them waiting there.
        const same = (a, b) => a.l === b.l && a.c === b.c;
        const fromCaret = same(before.anchor, before.focus);
        const unchanged = before.text === JSON.stringify(this.lines);
        const keep = (maybe, deleted) => {
            if (pendingBefore.length > 0) {
                this.pending = pendingBefore;
                this.pendingMaybe = maybe;
            }
            if (deleted)
                this.deleted = deleted;
        };
        // A format applied at a caret where a key emptied formats nests in them.
        if (op.k === 'format' && collapsedBefore && deletedBefore)
            this.deleted = deletedBefore;
        const edits = op.k === 'key' && (op.key === 'Backspace' || op.key === 'Delete' || op.key === 'Enter');
        if (edits && fromCaret)
            keep(this.maybeBefore, (deletedBefore || []).concat(this.deleted || []));
        else if (edits && this.maybeBefore)
            keep(true, (deletedBefore || []).concat(this.deleted || []));
        else if (unchanged && fromCaret && this.collapsed && same(before.anchor, this.anchor) &&
                 same(before.focus, this.focus) &&
                 !['type', 'symbol', 'host', 'format', 'click', 'drag'].includes(op.k))
            keep(true, deletedBefore);
        else if (op.k === 'key' && op.shift && fromCaret && unchanged && same(before.anchor, this.anchor))
            keep(true, deletedBefore);
        else if ((op.k === 'click' || op.k === 'drag') && fromCaret) {
            keep(true, deletedBefore);
            this.pendingCaret = {...before.focus};
        }
        return result;
    }
    applyInner(op, info, pendingBefore) {
        const collapsed = this.collapsed;
        switch (op.k) {
        case 'type':
            this.pending = pendingBefore;
            this.pendingMaybe = this.maybeBefore;
            this.insertAtCaret({ch : op.ch});
            this.pending = [];
            this.pendingMaybe = false;
            return {exact : true};
        case 'selectAll':
            this.anchor = {l : 0, c : 0};
            this.focus = {l : this.lines.length - 1, c : this.lines[this.lines.length - 1].length};
            return {exact : true};
        case 'host': {
            const parsed = parseMarkup(op.lines);
            if (!parsed.ok)
                throw new Error(`the generator wrote markup that does not parse: ${parsed.error}`);
            this.lines = parsed.lines.map((line) => line.map(unitFromParsed));
            // The caret goes to the end of the last text (where that is an element, the browser
            // decides which side of it).
            let l = this.lines.length - 1;
            while (l > 0 && this.lines[l].length === 0)
                l--;
            if (this.lines[l].length === 0)
                l = this.lines.length - 1; // no line holds text: the last line
            const line = this.lines[l];
            this.caretAt({l, c : line.length});
            return {exact : line.length === 0 || line[line.length - 1].ch !== undefined};
        }
        case 'click': {
            const r = this.resolvePoint(op.at);
            if (op.count === 1 && r.expect && info.precise) {
                this.caretAt(r.expect);
                // A press a quarter into an element's box, away from its edges, selects the element
                // whole (the page's rule for a person's click, whether the release follows at once or
                // later); the model also takes a caret beside it.
                const unit = r.side === 'before' || r.side === 'after' ? this.lines[r.l][r.u] : null;
                if (unit && unit.el !== undefined)
                    return {
                        exact : true,
                        alternatives : [ {anchor : {l : r.l, c : r.u}, focus : {l : r.l, c : r.u + 1}} ]
                    };
                return {exact : true};
            }
            if (r.expect)
                this.caretAt(r.expect);
            return {exact : false};
        }
        case 'drag': {
            const a = this.resolvePoint(op.from), b = this.resolvePoint(op.to);
            if (a.expect && b.expect && info.precise) {
                this.anchor = a.expect;
                this.focus = b.expect;
                // A drag that starts and ends on one element's box may cross its drawing's inner
                // texts: the page then selects the element whole, which the drag touched.
                const unit = a.l === b.l && a.u === b.u && a.side !== 'end' && a.side !== 'empty' &&
                                     b.side !== 'end' && b.side !== 'empty'
                                 ? this.lines[a.l][a.u]
                                 : null;
                const alternatives = [];
                if (unit && unit.el !== undefined)
                    alternatives.push({anchor : {l : a.l, c : a.u}, focus : {l : a.l, c : a.u + 1}});
                // An end of the drag a quarter into an element's box: the browser takes either side
                // of the element (its drawing is one piece, the caret never stands in it).
                const sides = (r) => {
                    const u = r.side === 'before' || r.side === 'after' ? this.lines[r.l][r.u] : null;
                    return u && u.el !== undefined ? [ {l : r.l, c : r.u}, {l : r.l, c : r.u + 1} ]
                                                   : [ r.expect ];
                };
                for (const anchor of sides(a))
                    for (const focus of sides(b))
                        alternatives.push({anchor, focus});
                // A drag that ends on an element's box may take the element whole, as a range
                // reaching into an element does (its far side in the drag's direction).
                const onElement = (r) => r.side !== 'end' && r.side !== 'empty' && this.lines[r.l][r.u] &&
                                         this.lines[r.l][r.u].el !== undefined;
                if (onElement(b)) {
                    const forward = cmp(a.expect, b.expect) <= 0;
                    for (const anchor of sides(a))
                        alternatives.push({anchor, focus : {l : b.l, c : forward ? b.u + 1 : b.u}});
                }
                return alternatives.length > 1 ? {exact : true, alternatives} : {exact : true};
            }
            return {exact : false};
        }
        case 'format': {
            // A format at the caret, or over a selection of line breaks only (it goes to the
            // selection's start), holds nothing yet: it waits for the text typed next.
            if (collapsed || this.selectedUnits().flat().length === 0) {
                this.pending = pendingBefore.concat([ op.code ]);
                return {exact : false};
            }
            const units = this.selectedUnits().flat();
            // The formats in force at the selection's start decide; for a range made right to left
            // the page may take them at its anchor, the end.
            const backward = cmp(this.anchor, this.focus) > 0;
            const first = units.length === 0 ? [ NONE ]
                          : backward         ? uniqueStates(units[0].fmt.concat(units[units.length - 1].fmt))
                                             : units[0].fmt;
            for (const u of units) {
                const results = [];
                for (const f of first)
                    for (const s of u.fmt)
                        results.push(...applyCodeToState(s, op.code, f));
                u.fmt = uniqueStates(results);
            }
            return {exact : false};
        }
        case 'symbol':
            this.pending = pendingBefore;
            this.pendingMaybe = this.maybeBefore;
            this.insertAtCaret({el : op.code});
            this.pending = [];
            this.pendingMaybe = false;
            return {exact : true};
        case 'fraction': {
            const units = this.selectedUnits();
            const unchanged = () => {
                this.pending = pendingBefore;
                this.pendingMaybe = pendingBefore.length > 0;
                return {exact : true};
            };
            if (units.length !== 1)
                return unchanged();
            const line = units[0];
            const style = FRACTION_STYLES[op.type];
            if (line.length === 1 && line[0].el && line[0].el.startsWith('<%')) {
                line[0].el = line[0].el.replace(/^<%[a-z]+:/, `<%${style}:`);
                return {exact : false};
            }
            if (line.some((u) => u.el !== undefined))
                return unchanged();
            const text = line.map((u) => u.ch).join('');
            const slash = text.indexOf('/');
            if (slash <= 0 || slash === text.length - 1)
                return unchanged();
            const nbsp = (t) => t.replace(/\u00A0/g, ' ');
            const code = `<%${style}:${escapeParameter(nbsp(text.slice(0, slash)))}|${
                escapeParameter(nbsp(text.slice(slash + 1)))}>`;
            const s = {...this.start()};
            const fmt = line[0].fmt;
            this.deleteRange();
            const unit = {
                el : code,
                fmt : uniqueStates(fmt.concat(this.contextAt(s))),
                chain : line[0].chain
            };
            this.lines[s.l].splice(s.c, 0, unit);
            // The new fraction is selected.
            this.anchor = s;
            this.focus = {l : s.l, c : s.c + 1};
            return {exact : true, anyDirection : true};
        }
        case 'clip': {
            if (op.action === 'paste') {
                // Nothing to paste: the page is as it was, a format at the caret may still wait.
                if (!this.clipboard) {
                    this.pending = pendingBefore;
                    this.pendingMaybe = pendingBefore.length > 0;
                    return {exact : true};
                }
                if (this.clipboard.units)
                    this.insertLines(this.clipboard.units);
                else
                    this.insertLines(
                        this.clipboard.plain.map((t) => [...t].map((ch) => ({ch, fmt : [ NONE ]}))));
                // The pasted text takes no format from the caret, but a format waiting there (applied
                // at the caret, or kept by Backspace or Delete that emptied it) may still wait after it:
                // the rest of the format lies after the pasted text.
                if (collapsed) {
                    this.pending = pendingBefore;
                    this.pendingMaybe = pendingBefore.length > 0;
                    this.deleted = this.deletedEarlier;
                }
                return {exact : true};
            }
            if (collapsed) {
                this.pending = pendingBefore;
                this.pendingMaybe = pendingBefore.length > 0;
                return {exact : true};
            }
            const units = this.selectedUnits();
            const plain = units.map((l) => l.map(plainOfUnit).join(''));
            this.clipboard = {plain, units : units.map((l) => l.map((u) => ({...u, fmt : u.fmt.slice()})))};
            if (op.action === 'cut')
                this.deleteRange();
            return {exact : true};
        }
        case 'outside': {
            const plain = op.text.split(/\r\n|\r|\n/);
            this.clipboard = {plain, units : null};
            this.pending = pendingBefore;
            this.pendingMaybe = this.maybeBefore;
            return {exact : true};
        }
        case 'menu':
            if (op.item === 'Select All')
                return this.applyInner({k : 'selectAll'}, info, []);
            if (!collapsed)
                this.deleteRange();
            return {exact : true};
        case 'editref': {
            const target = this.findReference(op.at);
            if (target) {
                const u = this.lines[target.l][target.c];
                // (A function, so that the "$" of the escapes is taken as written.)
                const value = escapeParameter(op.value);
                u.el = u.el.replace(/\|((?:[^$|>]|\$.)*)>$/, () => `|${value}>`);
            }
            return {exact : false};
        }
        case 'commit':
            return {exact : false};
        }
        switch (op.key) {
        case 'Enter': {
            if (!collapsed)
                this.deleteRange();
            const {l, c} = this.focus;
            const tail = this.lines[l].splice(c);
            this.lines.splice(l + 1, 0, tail);
            this.caretAt({l : l + 1, c : 0});
            // A format applied at the caret goes with it onto the new line, still pending.
            this.pending = pendingBefore;
            this.pendingMaybe = this.maybeBefore;
            return {exact : true};
        }
        case 'Backspace':
        case 'Delete':
            // The deleted units' formats may stay for the text typed next (the browser's typing
            // style, or a format emptied and kept as waiting).
            if (!collapsed) {
                this.deleted = this.selectedUnits().flat();
                this.deleteRange();
                return {exact : true};
            }
            this.anchor = op.key === 'Backspace' ? this.left(this.focus) : this.right(this.focus);
            this.deleted = this.selectedUnits().flat();
            this.deleteRange();
            // A format applied at the caret stays pending beside what the key removed.
            this.pending = pendingBefore;
            this.pendingMaybe = this.maybeBefore;
            return {exact : true};
        case 'ArrowLeft':
        case 'ArrowRight': {
            const move = op.key === 'ArrowLeft' ? (p) => this.left(p) : (p) => this.right(p);
            const rtl = this.lineHasRtl(this.focus.l) || this.lineHasRtl(move(this.focus).l);
            if (op.shift) {
                this.focus = move(this.focus);
                return {exact : !rtl && !this.lineSelected};
            }
            this.caretAt(collapsed ? move(this.focus) : (op.key === 'ArrowLeft' ? this.start() : this.end()));
            return {exact : !rtl};
        }
        case 'Home':
        case 'End': {
            // On a line that wraps, Home and End go to the ends of the row on screen.
            if (info.wrapped || this.lineHasRtl(this.focus.l))
                return {exact : false};
            const p = {l : this.focus.l, c : op.key === 'Home' ? 0 : this.lines[this.focus.l].length};
            if (op.shift) {
                this.focus = p;
                return {exact : !this.lineSelected};
            }
            if (!collapsed)
                return {exact : false};
            this.caretAt(p);
            return {exact : true};
        }
        default:
            // ArrowUp/Down, PageUp/Down: where the caret lands depends on the glyphs' widths.
            return {exact : false};
        }
    }
    // The reference a context menu at the target opens on: the nearest reference on the target's
    // line, else the first in the text; null without one.
    findReference(at) {
        const refs = [];
        this.lines.forEach((line, l) => line.forEach((u, c) => {
            if (u.el && u.el.startsWith('<@'))
                refs.push({l, c});
        }));
        if (refs.length === 0)
            return null;
        return refs[Math.min(refs.length - 1, Math.floor(at.u * refs.length))];
    }
}

// --- the page-side probe --------------------------------------------------------------------------

// Installed into the editor page (as source text): window.__fmtProbe() answers the page's own
// translation of its body (mbd), whether the body ends with a BR (br), the selection as lines and
// columns in units (an element counts one; a point inside an element's content is marked inside),
// every unit's box and every line's box (for pointer operations) and the body's HTML.
export const FORMATTED_PROBE_SOURCE = `(function () {
var lone = /[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(?:[^\\uD800-\\uDBFF]|^)[\\uDC00-\\uDFFF]/g;
function safe(s) {
    return s.replace(lone, function (m) {
        var c = m.charCodeAt(m.length - 1);
        var prefix = m.length > 1 ? m.charAt(0) : '';
        return prefix + '<lone U+' + c.toString(16).toUpperCase() + '>';
    });
}
window.__fmtSafe = safe;
function isElement(n) { return n.nodeType === 1 && n.localName === 'non-editable'; }
window.__fmtProbe = function (withLayout) {
    // Walks the body in order: texts by code point (U+200B left out), elements as one unit, BR ends a
    // line. Records where selection points fall and, with layout, the units' boxes.
    var s = document.getSelection();
    var points = [];
    if (s && s.rangeCount > 0) points = [[s.anchorNode, s.anchorOffset], [s.focusNode, s.focusOffset]];
    var found = [null, null];
    var line = 0, col = 0;
    var lines = [[]], lineBoxes = [];
    function box(r) { return { x: r.left, y: r.top, w: r.width, h: r.height }; }
    function mark(node, offset, at) {
        for (var i = 0; i < points.length; i++)
            if (!found[i] && points[i][0] === node && points[i][1] === offset) found[i] = at;
    }
    function markInside(el) {
        for (var i = 0; i < points.length; i++) {
            if (found[i] || !el.contains(points[i][0]) || points[i][0] === el && false) continue;
            // Before the element's first visible content or after its last: beside it.
            var r = document.createRange();
            r.setStart(el, 0);
            try { r.setEnd(points[i][0], points[i][1]); } catch (e) { continue; }
            var before = r.cloneContents();
            var visibleBefore = (before.textContent || '').replace(/\\u200B/g, '') !== '' || before.querySelector && before.querySelector('svg');
            var r2 = document.createRange();
            try { r2.setStart(points[i][0], points[i][1]); } catch (e) { continue; }
            r2.setEnd(el, el.childNodes.length);
            var after = r2.cloneContents();
            var visibleAfter = (after.textContent || '').replace(/\\u200B/g, '') !== '' || after.querySelector && after.querySelector('svg');
            if (!visibleBefore) found[i] = { l: line, c: col };
            else if (!visibleAfter) found[i] = { l: line, c: col + 1 };
            else found[i] = { l: line, c: col, inside: true };
        }
    }
    function walk(n) {
        if (n.nodeType === 3) {
            var d = n.data;
            for (var i = 0; i <= d.length; ) {
                mark(n, i, { l: line, c: col });
                if (i === d.length) break;
                var c = d.charCodeAt(i), len = 1;
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < d.length) {
                    var e = d.charCodeAt(i + 1);
                    if (e >= 0xDC00 && e <= 0xDFFF) len = 2;
                }
                if (len === 2) mark(n, i + 1, { l: line, c: col + 0.5 });
                if (d.charAt(i) !== '\\u200B') {
                    if (withLayout) {
                        var r = document.createRange();
                        r.setStart(n, i); r.setEnd(n, i + len);
                        lines[line].push(box(r.getBoundingClientRect()));
                    }
                    col++;
                }
                i += len;
            }
            return;
        }
        if (n.nodeType !== 1) return;
        if (n.localName === 'br') {
            for (var k = 0; k < points.length; k++)
                if (!found[k] && points[k][0] === n) found[k] = { l: line, c: col };
            if (withLayout) {
                var rb = document.createRange();
                rb.selectNode(n);
                lineBoxes[line] = box(rb.getBoundingClientRect());
            }
            line++; col = 0; lines.push([]);
            return;
        }
        if (isElement(n)) {
            for (var j = 0; j < points.length; j++)
                if (!found[j] && points[j][0] === n.parentNode && n.parentNode.childNodes[points[j][1]] === n) found[j] = { l: line, c: col };
            markInside(n);
            if (withLayout) lines[line].push(box(n.getBoundingClientRect()));
            col++;
            return;
        }
        for (var m = 0; m <= n.childNodes.length; m++) {
            mark(n, m, { l: line, c: col });
            if (m < n.childNodes.length) walk(n.childNodes[m]);
        }
    }
    mark(document.body, 0, { l: 0, c: 0 });
    walk(document.body);
    var sel = found[0] && found[1] ? { anchor: found[0], focus: found[1] } : null;
    var last = document.body.lastChild;
    while (last && last.nodeType === 3 && last.length === 0) last = last.previousSibling;
    var out = {
        mbd: WYSIWYG.Translator.GetMBDText(document.body, null, 0, false).map(safe),
        br: !!last && last.nodeName === 'BR',
        sel: sel,
        html: safe(document.body.innerHTML)
    };
    if (withLayout) {
        out.layout = { lines: lines, lineBoxes: lineBoxes, body: box(document.body.getBoundingClientRect()) };
    }
    return out;
};
})();`;

// The page point for a resolved target (FormattedModel.resolvePoint) in the layout the probe gave,
// and whether it lies clear of a unit's edges (8 CSS pixels and wider, the point a quarter in).
export function pointOf(target, layout) {
    const line = layout.lines[target.l] || [];
    const lineBox = layout.lineBoxes[target.l];
    if (target.side === 'empty' || target.side === 'end' || line.length === 0) {
        const last = line[line.length - 1];
        const y = last ? last.y + last.h / 2 : lineBox ? lineBox.y + lineBox.h / 2 : layout.body.y + 8;
        const x = last ? last.x + last.w + 12 : layout.body.x + 12;
        return {x, y, precise : true};
    }
    const b = line[target.u];
    const inset = Math.max(2, b.w / 4);
    const x = target.side === 'before'  ? b.x + inset
              : target.side === 'after' ? b.x + b.w - inset
                                        : b.x + b.w / 2;
    return {x, y : b.y + b.h / 2, precise : b.w >= 8};
}

// Whether the line shows on more than one row (its units' boxes start lower than the first's).
export function lineWraps(layout, l) {
    const boxes = (layout.lines[l] || []).filter((b) => b.w > 0);
    return boxes.length > 1 && boxes.some((b) => b.y + b.h / 2 > boxes[0].y + boxes[0].h);
}

// --- checks, runs and shrinking -------------------------------------------------------------------

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const showPoint = (p) => `${p.l + 1}:${p.c}`;
const showSel = (s) =>
    (cmp(s.anchor, s.focus) === 0 ? `caret at line:column ${showPoint(s.focus)}`
                                  : `range ${showPoint(s.anchor)} to ${showPoint(s.focus)}`);
const showUnit = (u) => (u.ch !== undefined ? JSON.stringify(u.ch) : u.el);

// The failure of one step, or null; on success the model takes the page's formats where it held
// candidates. state: what the driver's probe answered (mbd, br, sel, html), errors (page errors and
// "OnError" reports since the last step), reported (the lines the editor last reported to its host).
export function checkFormattedStep(model, state,
                                   {exact, anyDirection = false, unknown = false, alternatives = []}) {
    if (state.errors && state.errors.length > 0)
        return {kind : 'error', detail : `page error or "OnError": ${state.errors.join(' | ')}`};
    if (!same(state.reported, state.mbd))
        return {
            kind : 'report',
            detail :
                `the block's text ${JSON.stringify(state.reported)} differs from the page's translation ${
                    JSON.stringify(state.mbd)}`
        };
    if (!state.br)
        return {kind : 'br', detail : 'the body does not end with its line break'};
    const parsed = parseMarkup(state.mbd);
    if (!parsed.ok)
        return {
            kind : 'parse',
            detail : `the page's text ${JSON.stringify(state.mbd)} does not parse: ${parsed.error}`
        };
    if (parsed.empty > 0)
        return {
            kind : 'empty-format',
            detail : `the page's text ${JSON.stringify(state.mbd)} holds an empty format`
        };
    const page = parsed.lines;
    if (unknown) {
        model.lines = page.map((line) => line.map(unitFromParsed));
    } else {
        const text = (lines) => lines.map((l) => l.map(unitText).join(''));
        const expected = text(model.lines), seen = text(page);
        if (!same(expected, seen) || page.some((l, i) => l.length !== model.lines[i].length))
            return {
                kind : 'units',
                detail : `expected the units ${JSON.stringify(model.markup)}, the page has ${
                    JSON.stringify(state.mbd)}`
            };
        for (let l = 0; l < page.length; l++) {
            for (let c = 0; c < page[l].length; c++) {
                const seenState = formatState(page[l][c].f);
                const unit = model.lines[l][c];
                if (!unit.fmt.some((s) => sameState(s, seenState)))
                    return {
                        kind : 'formats',
                        detail : `${showUnit(unit)} at line:column ${l + 1}:${c} has the formats "${
                            stateKey(seenState)}", expected ${
                            unit.fmt.map((s) => `"${stateKey(s)}"`).join(' or ')} (page text ${
                            JSON.stringify(state.mbd)})`
                    };
                unit.fmt = [ seenState ];
                unit.chain = page[l][c].f;
            }
        }
    }
    if (!state.sel)
        return {kind : 'caret', detail : 'the page has no selection in the body'};
    const shown = (p) =>
        (p.l === model.lines.length && p.c === 0 && p.l > 0 ? {l : p.l - 1, c : model.lines[p.l - 1].length}
                                                            : p);
    state.sel = {anchor : shown(state.sel.anchor), focus : shown(state.sel.focus)};
    for (const p of [state.sel.anchor, state.sel.focus]) {
        if (p.inside)
            return {kind : 'caret', detail : `the selection ${showSel(state.sel)} lies inside an element`};
        if (!Number.isInteger(p.c) || p.l >= model.lines.length || p.c > model.lines[p.l].length)
            return {
                kind : 'caret',
                detail : `the selection ${showSel(state.sel)} is not at a unit boundary of the text`
            };
    }
    if (exact) {
        const norm = (s) => (cmp(s.anchor, s.focus) <= 0 ? s : {anchor : s.focus, focus : s.anchor});
        const want = anyDirection ? norm(model.selection) : model.selection;
        const have = anyDirection ? norm(state.sel) : state.sel;
        const same = (w, h) => cmp(w.anchor, h.anchor) === 0 && cmp(w.focus, h.focus) === 0;
        // Alternatives are outcomes the browser may choose instead, in either direction.
        if (!same(want, have) && !alternatives.some((alt) => same(norm(alt), norm(state.sel))))
            return {
                kind : 'caret',
                detail :
                    `expected the selection ${showSel(model.selection)}, the page has ${showSel(state.sel)}`
            };
    }
    return null;
}

// Runs the operations from a fresh editor. Answers null when every step passed, or the failure with
// the index of its step.
export async function runFormattedOps(driver, ops) {
    const model = new FormattedModel();
    const first = await driver.reset();
    const initial = checkFormattedStep(model, first, {exact : true});
    if (initial)
        return {index : -1, ...initial, html : first.html};
    for (let i = 0; i < ops.length; i++) {
        const op = ops[i];
        const info = await driver.perform(op, model);
        // Where a right click moved the caret before the menu's item ran, the item acts there.
        if (info && info.selection && !info.selection.anchor.inside && !info.selection.focus.inside) {
            const fit = (p) =>
                (p.l >= model.lines.length
                     ? {l : model.lines.length - 1, c : model.lines[model.lines.length - 1].length}
                     : {l : p.l, c : Math.min(p.c, model.lines[p.l].length)});
            model.setSelection({anchor : fit(info.selection.anchor), focus : fit(info.selection.focus)});
        }
        const before = model.clone();
        const result = model.apply(op, info || {precise : true});
        const state = await driver.probe();
        // WYSIWYG_RANDOM_TRACE=1: every step, the model's text and selection beside the page's.
        if (process.env.WYSIWYG_RANDOM_TRACE)
            console.log(`${i + 1}. ${describeFormattedOp(op)}\n   model ${JSON.stringify(model.markup)} ${
                showSel(model.selection)} (waiting: ${model.pending.join('') || 'none'})\n   page  ${
                JSON.stringify(state.mbd)} ${state.sel ? showSel(state.sel) : 'no selection'}`);
        if (driver.check) {
            const extra = await driver.check(op, before, model, state);
            if (extra)
                return {index : i, ...extra, html : state.html};
        }
        const failure = checkFormattedStep(model, state, result);
        if (failure)
            return {index : i, ...failure, html : state.html};
        // Where only the range was known, the page's direction of it counts from now on.
        if (!result.exact || result.anyDirection || result.alternatives)
            model.setSelection(state.sel);
    }
    const end = driver.finish ? await driver.finish(model) : null;
    return end ? {index : ops.length, ...end} : null;
}

// Delta debugging as for the plain-text run: drops chunks, then single operations, while the run
// still fails the same way; each try from a fresh editor.
export async function shrinkFormatted(driver, ops, failure, {budget = 100} = {}) {
    let best = ops.slice(0, failure.index + 1);
    let bestFailure = failure;
    let replays = 0;
    const attempt = async (candidate) => {
        if (replays >= budget)
            return false;
        replays++;
        const f = await runFormattedOps(driver, candidate);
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

export function formatFormattedFailure({driverName, seed, original, shrunk}) {
    const steps =
        shrunk.ops.map((op, i) => `  ${String(i + 1).padStart(3)}. ${describeFormattedOp(op)}`).join('\n');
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
        `replay: WYSIWYG_RANDOM_REPLAY='${JSON.stringify(shrunk.ops).replace(/'/g, "'\\''")}'`,
    ].join('\n');
}

// Runs the operations through the driver; a failure is shrunk and reported as the test's failure.
export async function checkFormattedOps(driver, driverName, seed, ops, budget) {
    const failure = await runFormattedOps(driver, ops);
    if (!failure)
        return;
    const shrunk = await shrinkFormatted(driver, ops, failure, {budget});
    assert.fail(formatFormattedFailure({driverName, seed, original : failure, shrunk}));
}
