// The reference host's HTML in the real page: for generated markup lines, the page built from the
// generator's body HTML translates back to exactly those lines, and no user text, reference value
// or font name adds an element, an attribute or a script.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {pageToolPath, setBody} from './harness.mjs';
import {useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

// The generator's command line tool: $WYSIWYG_MARKUP_TOOL, else beside the page tool in the build.
function markupToolPath() {
    return process.env.WYSIWYG_MARKUP_TOOL ||
           path.join(path.dirname(path.dirname(pageToolPath())), 'reference-host', 'wysiwyg-markup');
}

// Asks the tool for its answers to each text (an array of lines).
function generate(texts) {
    const tool = markupToolPath();
    assert.ok(fs.existsSync(tool), `the markup tool ${tool} is built`);
    const input = texts.map((lines) => JSON.stringify({lines})).join('\n') + '\n';
    const run = spawnSync(tool, [], {input, encoding : 'utf8', maxBuffer : 64 * 1024 * 1024});
    assert.equal(run.status, 0, run.stderr);
    return run.stdout.trim().split('\n').map((l) => JSON.parse(l));
}

// A small deterministic generator, so that a failure can be replayed.
function randomSource(seed) {
    let state = seed >>> 0;
    const next = () => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        return state / 4294967296;
    };
    return {int : (n) => Math.floor(next() * n), pick : (list) => list[Math.floor(next() * list.length)]};
}

const textPieces = [
    'a',
    'Ä',
    'é',
    '😀',
    '𝐀',
    ' ',
    '  ',
    '$',
    '<',
    '>',
    '&',
    '"',
    "'",
    '&quot;',
    '&apos;',
    '|',
    ';',
    '\\',
    '</script>',
    '<img src=x onerror="document.title=1">',
    'javascript:alert(1)',
    '\u00A0',
    '\u200B',
    'ß'
];
const escapeText = (t) => t.replace(/[$<>]/g, '$$$&');
const escapeParameter = (t) => t.replace(/[$<>|;]/g, '$$$&').replace(/"/g, '$q').replace(/\\/g, '$b');
const symbols = [
    'dia', 'rad',   'sdia',  'srad', 'deg',    'pm',       'sq',    'depth', 'cbore', 'csink',
    'cl',  'slope', 'taper', 'arc',  'flat',   'straight', 'circ',  'cyl',   'par',   'perp',
    'ang', 'pos',   'conc',  'sym',  'runout', 'lprof',    'sprof', 'mmc',   'lmc',   'times'
];
const fractionStyles = [ 'stacked', 'tolerance', 'small', 'diagonal', 'inline' ];

function randomText(r, min = 0) {
    let t = '';
    for (let n = min + r.int(4); n > 0; n--)
        t += r.pick(textPieces);
    return t;
}

// Markup lines: formats (possibly across lines), symbols, fractions, references and escaped text.
function randomMarkup(r) {
    const formats = [
        () => ['<b>', '</b>'],
        () => ['<i>', '</i>'],
        () => ['<u>', '</u>'],
        () => ['<u:double>', '</u>'],
        () => ['<o>', '</o>'],
        () => ['<s>', '</s>'],
        () => ['<s:double>', '</s>'],
        () => ['<sup>', '</sup>'],
        () => ['<sub>', '</sub>'],
        () => [`<f:${escapeParameter(randomText(r, 1))}>`, '</f>'],
        () => [`<h:${r.pick([ '0.5', '1.5', '2' ])}>`, '</h>'],
        () => [`<c:${1 + r.int(216)}>`, '</c>'],
    ];
    const lines = [ '' ];
    const open = [];
    for (let n = 1 + r.int(10); n > 0; n--) {
        const what = r.int(8);
        if (what === 0) {
            const [opening, closing] = r.pick(formats)();
            lines[lines.length - 1] += opening;
            open.push({closing, empty : true});
        } else if (what === 1 && open.length > 0 && !open[open.length - 1].empty) {
            lines[lines.length - 1] += open.pop().closing;
        } else if (what === 2) {
            // A line break is no content: a format holding only line breaks holds nothing.
            lines.push('');
        } else if (what === 3) {
            lines[lines.length - 1] += `<#${r.pick(symbols)}>`;
            open.forEach((f) => { f.empty = false; });
        } else if (what === 4) {
            lines[lines.length - 1] += `<%${r.pick(fractionStyles)}:${escapeParameter(randomText(r, 1))}|${
                escapeParameter(randomText(r, 1))}>`;
            open.forEach((f) => { f.empty = false; });
        } else if (what === 5) {
            lines[lines.length - 1] +=
                `<@${escapeParameter(randomText(r, 1))}|${escapeParameter(randomText(r))}>`;
            open.forEach((f) => { f.empty = false; });
        } else {
            lines[lines.length - 1] += escapeText(randomText(r, 1));
            open.forEach((f) => { f.empty = false; });
        }
    }
    // A format that holds no text is no part of the text (docs/markup.md): every format gets content.
    while (open.length > 0) {
        if (open[open.length - 1].empty)
            lines[lines.length - 1] += escapeText(randomText(r, 1));
        lines[lines.length - 1] += open.pop().closing;
    }
    return lines;
}

const pageHandlers =
    new RegExp('^non-editable\\[reftexttype=(Symbol|Fraction|Reference)\\] ' +
               '(oncontextmenu=NotifyContextMenu|onmouseover=NotifyMouseHover|onmouseout=NotifyMouseOut)' +
               '\\(event, this\\)$');

test('the page built from the generator HTML translates back to exactly the markup lines', async () => {
    const r = randomSource(20261224);
    const texts = [
        [ '<b>Bohrung  Ø</b> <#dia>20 <%stacked:1|2>' ],
        [ '<u>eins', 'zwei', '', 'drei</u>' ],
        [ '  $$ $< $>  ', '' ],
        [ '<@Länge|5 $<m$>><%tolerance:+0.1|-0.05>' ],
    ];
    for (let i = 0; i < 150; i++)
        texts.push(randomMarkup(r));
    const answers = generate(texts);
    await ctx.page.evaluate(() => { document.title = 'untouched'; });
    for (let i = 0; i < texts.length; i++) {
        assert.equal(answers[i].valid, true, JSON.stringify(texts[i]));
        await setBody(ctx.page, answers[i].body);
        const seen = await ctx.page.evaluate(
            () => ({
                lines : WYSIWYG.Translator.GetMBDText(document.body, null, 0, false),
                title : document.title,
                scripts : document.querySelectorAll('body script, body img, body iframe, body a').length,
                handlers : [...document.body.querySelectorAll('*') ].flatMap(
                    (e) => [...e.attributes]
                               .filter((a) => a.name.startsWith('on'))
                               .map((a) => `${e.localName}[reftexttype=${e.getAttribute('reftexttype')}] ${
                                        a.name}=${a.value}`)),
            }));
        assert.deepEqual(seen.lines, texts[i], `text ${i}: ${JSON.stringify(texts[i])}`);
        assert.equal(seen.title, 'untouched');
        assert.equal(seen.scripts, 0);
        // The only handlers are the page's context-menu and hover handlers the generator puts on
        // symbols, fractions and references.
        const unexpected = seen.handlers.filter((h) => !pageHandlers.test(h));
        assert.deepEqual(unexpected, [], `text ${i}`);
    }
    ctx.assertNoPageErrors();
});

test('each element the page sees is one the generator wrote', async () => {
    // The same structure with harmless text and with hostile text has the same elements and attributes.
    const structure = (t) => [`<b>${escapeText(t)}</b><@${escapeParameter(t)}|${escapeParameter(t)}>`,
                              `<f:${escapeParameter(t)}>${escapeText(t)}</f><%diagonal:${
                                  escapeParameter(t)}|${escapeParameter(t)}>`];
    const hostile =
        '"><img src=x onerror="document.title=1"></span><script>document.title=2</script>$<&apos;';
    const [harmless, attack] = generate([ structure('x'), structure(hostile) ]);
    const shapeOf = async (html) => {
        await setBody(ctx.page, html);
        return ctx.page.evaluate(
            () => [...document.body.querySelectorAll('*')].map(
                (e) => e.nodeName + '[' + [...e.attributes ].map((a) => a.name).join(',') + ']'));
    };
    const expected = await shapeOf(harmless.body);
    const seen = await shapeOf(attack.body);
    assert.deepEqual(seen, expected);
    assert.deepEqual(
        await ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)),
        structure(hostile));
});

// The generator draws a fraction's two parts as texts of one group that carries what they share (size,
// anchor, lettering, xml:space). Against the same drawings with the group's attributes written on
// each text and the group taken away (as each part was drawn before), screenshots of every fraction
// kind and lettering are the same, spaces and the host's markup characters in the parts included.
test('a fraction whose parts share one group looks as one whose parts each carry every attribute', async () => {
    const lines = [
        '<%stacked:1  $<|😀 2> <%small:3|16> <%diagonal:5  6|8> <%inline:7|16> <%tolerance:+0.1|-0.05> <#mmc>',
        '<b><%stacked:12|4></b> <i><%diagonal:1 2|3></i> <f:DejaVu Serif><%tolerance:+1|0></f> <c:5><%small:1|2></c>',
    ];
    const [answer] = generate([ lines ]);
    assert.match(answer.body, /<g [^>]*font-size/, 'the generator groups the parts');
    await setBody(ctx.page, answer.body);
    const shots = [];
    for (const expand of [false, true]) {
        const box = await ctx.page.evaluate((ungroup) => {
            const drawings = [...document.querySelectorAll('svg') ];
            if (ungroup) {
                for (const group of document.querySelectorAll('svg g')) {
                    for (const text of group.querySelectorAll('text'))
                        for (const attribute of group.attributes)
                            if (!text.hasAttribute(attribute.name))
                                text.setAttributeNS(attribute.namespaceURI, attribute.name, attribute.value);
                    group.replaceWith(...group.childNodes);
                }
            }
            // Only the drawings: no caret, no letters around them.
            document.body.style.setProperty('caret-color', 'transparent');
            document.body.style.setProperty('-webkit-text-fill-color', 'transparent');
            const r = document.body.getBoundingClientRect();
            return {
                count : drawings.length,
                x : 0,
                y : 0,
                width : Math.ceil(r.right),
                height : Math.ceil(r.bottom)
            };
        }, expand);
        assert.equal(box.count, 10);
        await ctx.page.evaluate(
            () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
        shots.push(await ctx.page.screenshot(
            {clip : {x : box.x, y : box.y, width : box.width, height : box.height}}));
    }
    await ctx.page.evaluate(() => {
        document.body.style.removeProperty('caret-color');
        document.body.style.removeProperty('-webkit-text-fill-color');
    });
    assert.equal(await ctx.page.evaluate(() => document.querySelectorAll('svg g').length), 0);
    assert.ok(shots[0].equals(shots[1]), 'the grouped drawings look as the ungrouped ones');
    ctx.assertNoPageErrors();
});
