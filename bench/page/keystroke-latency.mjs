// Keystroke latency of the editor page against the editors a user would pick instead, in chromium.
//
// Each editor holds the same lines of text with the caret at the end of the last line, and the same
// keys are typed there with real key presses (playwright keyboard). One sample is the time from the
// key's keydown (a capture listener on the window, the first to see the event) to the moment the
// editor has reported the key's change:
//   page          the editor page (as the page tool prints it): "OnKeystroke" handed to the host's
//                 interop object, as the native side receives it;
//   contenteditable  a bare editable body holding the page's body (lines of text ended by <br>):
//                 on the input event its innerHTML is sent in the same envelope;
//   quill         Quill 2: on "text-change" its contents (a delta) are sent as JSON;
//   prosemirror   ProseMirror with the basic schema, one paragraph a line: once a transaction that
//                 changed the document is applied, the document is sent as JSON.
// "Sent" is JSON.stringify of the envelope handed to a recorder that keeps nothing but the time.
// A second figure ends after the layout that the next frame needs (a forced layout right after the
// report), which every editor pays before the user sees the character.
//
// The headline figure is the frame time: the keys typed once more, paced one per frame at a random
// phase as a typist's are (after a frame, a random wait under a frame's length, the key pressed, its
// frame awaited, the key released), each sample from the key's keydown to the end of the first frame
// after it (a message posted from that frame's animation callback runs once the frame's rendering on
// the page's thread is done). In that pass the comparison editors serialise nothing; the page does
// what it always does (its report is part of its key handling).
//
// The page types into several texts (--texts), the comparison editors into the characters the page
// shows:
//   plain      the benchmark's lines (bench-support.mjs) in the body the block sends for plain text;
//   host       the same lines in the body the default (reference) host writes, from the host shell;
//   formatted  a format a line (underline, overline, strikethrough, double underline), host's body;
//   elements   a symbol and a fraction a line, host's body.
// The host's bodies come from the shell ($WYSIWYG_HOST, else the build tree's), `{"print": "html"}`.
// The editors take turns within each round (the order rotates every round), so that whatever else
// the machine does falls on all of them alike; each round's ratios are taken within the round and the
// table shows their median over the rounds.
//
//   node bench/page/keystroke-latency.mjs [--sizes 1,100,1000,5000] [--keys 200] [--rounds 3]
//        [--editors page,contenteditable,quill,prosemirror] [--json FILE]
//        [--texts plain,host,formatted,elements] [--measure report,frame]
//        [--profile DIR]   (a CPU profile of the page at each size, DevTools format, with a summary)
//        [--earlier-page-tool FILE]   (one more editor, "earlier": the page as that page tool prints
//                          it, e.g. the page of an earlier commit, to compare a change side by side)
//
// The page tool is the build tree's (WYSIWYG_PAGE_TOOL, else build/apps/wysiwyg-page/wysiwyg-page);
// chromium is WYSIWYG_CHROMIUM or chromium on PATH.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {fontconfigFile, shellPath} from '../../tests/e2e/shell.mjs';
import {
    launchBrowser,
    openEditorPage,
    pageFontFamilies,
    setBody,
    sourceDir
} from '../../tests/page/harness.mjs';

import {
    benchLines,
    lineHtml,
    markupTexts,
    shownTexts,
    summariseProfile,
    typedKeys
} from './bench-support.mjs';

const {values : options} = parseArgs({
    options : {
        sizes : {type : 'string', default : '1,100,1000,5000'},
        keys : {type : 'string', default : '200'},
        rounds : {type : 'string', default : '3'},
        warmup : {type : 'string', default : '10'},
        editors : {type : 'string', default : 'page,contenteditable,quill,prosemirror'},
        json : {type : 'string'},
        profile : {type : 'string'},
        'earlier-page-tool' : {type : 'string'},
        texts : {type : 'string', default : 'plain,host,formatted,elements'},
        measure : {type : 'string', default : 'report,frame'},
    },
});
const texts = options.texts.split(',');
for (const text of texts)
    if (text !== 'plain' && !markupTexts[text])
        throw new Error(`unknown text ${text}`);
const measures = options.measure.split(',');
const measureReport = measures.includes('report');
const measureFrame = measures.includes('frame');
const sizes = options.sizes.split(',').map(Number);
const keyCount = Number(options.keys);
const rounds = Number(options.rounds);
const warmup = Number(options.warmup);
const editors = options.editors.split(',');
if (options['earlier-page-tool'])
    editors.push('earlier');
for (const name of editors) {
    if (!['page', 'contenteditable', 'quill', 'prosemirror', 'earlier'].includes(name))
        throw new Error(`unknown editor ${name}`);
}

// The recorder every editor reports to, and the keydown stamp. Installed before the editor's own
// scripts run; the window's capture listener sees each keydown before any editor does.
const RECORDER = `(() => {
    const bench = { start: 0, report: [], laidOut: [], frames: [], armed: false, pacing: false, frameDone: null };
    window.__bench = bench;
    window.addEventListener('keydown', () => {
        const start = performance.now();
        bench.start = start;
        bench.armed = true;
        if (bench.pacing)
            bench.frameDone = new Promise((resolve) => requestAnimationFrame(() => {
                const channel = new MessageChannel();
                channel.port1.onmessage = () => {
                    bench.frames.push(performance.now() - start);
                    resolve();
                };
                channel.port2.postMessage(0);
            }));
    }, true);
    bench.sent = () => {
        const reported = performance.now();
        if (!bench.armed || bench.pacing)
            return;
        bench.armed = false;
        bench.report.push(reported - bench.start);
        void document.body.offsetHeight;
        bench.laidOut.push(performance.now() - bench.start);
    };
    bench.send = (eventType, data) => {
        if (bench.pacing)
            return;
        const text = JSON.stringify({ EventType: eventType, EventData: data });
        if (text.length > 0)
            bench.sent();
    };
})();`;

// The comparison editors are served from a made-up origin (ES modules do not load from file URLs).
const ORIGIN = 'http://bench.invalid';
const nodeModules = path.join(sourceDir, 'node_modules');

function contentEditableDocument() {
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><script>${RECORDER}</script>
<style>body { font-size: 12px; white-space: pre-wrap; }</style></head>
<body contenteditable="true"></body>
<script>
document.body.addEventListener('input', () => __bench.send('OnKeystroke', document.body.innerHTML));
window.benchLoad = (html) => { document.body.innerHTML = html; };
</script></html>`;
}

function quillDocument() {
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><script>${RECORDER}</script>
<link rel="stylesheet" href="/node_modules/quill/dist/quill.core.css">
<script src="/node_modules/quill/dist/quill.core.js"></script></head>
<body><div id="editor"></div>
<script>
const quill = new Quill('#editor', {});
quill.on('text-change', () => __bench.send('OnKeystroke', quill.getContents()));
window.benchLoad = (lines) => { quill.setText(lines.join('\\n') + '\\n', 'silent'); };
window.benchCaretAtEnd = () => { quill.focus(); quill.setSelection(quill.getLength() - 1, 0, 'silent'); };
</script></body></html>`;
}

function proseMirrorDocument() {
    const modules = [
        'prosemirror-model', 'prosemirror-state', 'prosemirror-transform', 'prosemirror-view',
        'prosemirror-schema-basic', 'orderedmap'
    ];
    const imports = Object.fromEntries(modules.map((name) => [name, `/node_modules/${name}/dist/index.js`]));
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><script>${RECORDER}</script>
<link rel="stylesheet" href="/node_modules/prosemirror-view/style/prosemirror.css">
<script type="importmap">${JSON.stringify({imports})}</script></head>
<body><div id="editor"></div>
<script type="module">
import {EditorState, TextSelection} from 'prosemirror-state';
import {EditorView} from 'prosemirror-view';
import {schema} from 'prosemirror-schema-basic';
let view = null;
window.benchLoad = (lines) => {
    const doc = schema.node('doc', null, lines.map((line) =>
        schema.node('paragraph', null, line.length > 0 ? [schema.text(line)] : [])));
    view?.destroy();
    view = new EditorView(document.querySelector('#editor'), {
        state: EditorState.create({doc}),
        dispatchTransaction(tr) {
            view.updateState(view.state.apply(tr));
            if (tr.docChanged)
                __bench.send('OnKeystroke', view.state.doc.toJSON());
        },
    });
};
window.benchCaretAtEnd = () => {
    view.focus();
    const end = view.state.doc.content.size - 1;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)));
};
window.benchReady = true;
</script></body></html>`;
}

async function serveComparisonEditors(page) {
    const documents = {
        '/contenteditable.html' : contentEditableDocument(),
        '/quill.html' : quillDocument(),
        '/prosemirror.html' : proseMirrorDocument(),
    };
    await page.route(`${ORIGIN}/**`, async (route) => {
        const url = new URL(route.request().url());
        if (documents[url.pathname] !== undefined)
            return route.fulfill({contentType : 'text/html', body : documents[url.pathname]});
        if (url.pathname.startsWith('/node_modules/')) {
            const file = path.join(nodeModules, ...url.pathname.slice('/node_modules/'.length).split('/'));
            if (file.startsWith(nodeModules + path.sep) && fs.existsSync(file)) {
                const type = file.endsWith('.css') ? 'text/css' : 'text/javascript';
                return route.fulfill({contentType : type, body : fs.readFileSync(file)});
            }
        }
        return route.fulfill({status : 404, body : ''});
    });
}

// The body the default host writes for lines of markup: the host shell's HTML of the text.
const bodyDir = fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-keystroke-bench-'));
process.on('exit', () => fs.rmSync(bodyDir, {recursive : true, force : true}));
function hostBody(markupLines) {
    const file = path.join(bodyDir, 'text.txt');
    fs.writeFileSync(file, markupLines.join('\n') + '\n');
    const run =
        spawnSync(shellPath(), [ '--offscreen', '--style', 'Multiline', '--text', file, '--script', '-' ], {
            input : '{"print": "html"}\n',
            encoding : 'utf8',
            env : {...process.env, QT_QPA_PLATFORM : 'offscreen', FONTCONFIG_FILE : fontconfigFile()},
            timeout : 600000,
            maxBuffer : 256 * 1024 * 1024,
        });
    const answer = (run.stdout || '').split('\n').find((line) => line.startsWith('{"print":"html"'));
    if (run.status !== 0 || !answer)
        throw new Error(`the shell gave no body (${run.status}): ${run.stderr}`);
    return JSON.parse(answer).value;
}

// What each text holds for the size: the page's body and the lines the comparison editors hold.
function textOf(text, size) {
    if (text === 'plain') {
        const lines = benchLines(size);
        return {body : lines.map(lineHtml).join(''), lines};
    }
    const of = (make) => Array.from({length : size}, (_, i) => make(i));
    return {body : hostBody(of(markupTexts[text])), lines : of(shownTexts[text])};
}

// A line in the bare contenteditable body, whose blanks do not collapse (white-space: pre-wrap).
const preWrapLineHtml = (line) =>
    line.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;') + '<br>';

// Opens one editor holding the lines (the page: the body) with the caret at their end; resolves to
// { page, close }.
async function openEditor(browser, name, lines, body) {
    if (name === 'page' || name === 'earlier') {
        const tool = process.env.WYSIWYG_PAGE_TOOL;
        if (name === 'earlier')
            process.env.WYSIWYG_PAGE_TOOL = options['earlier-page-tool'];
        let editor;
        try {
            editor = await openEditorPage(browser);
        } finally {
            if (tool === undefined)
                delete process.env.WYSIWYG_PAGE_TOOL;
            else
                process.env.WYSIWYG_PAGE_TOOL = tool;
        }
        const {page} = editor;
        await page.evaluate(RECORDER);
        // The host's interop object keeps nothing: it stamps "OnKeystroke" when it arrives.
        await page.evaluate(() => {
            window.globalhostedInfo.CallHostEvent = (descriptor, text) => {
                if (text.startsWith('{"EventType":"OnKeystroke"'))
                    window.__bench.sent();
            };
        });
        await setBody(page, body);
        await page.evaluate(() => {
            SetFocus();
            SetCursorLast();
        });
        return {page, close : editor.close};
    }
    const context = await browser.newContext();
    const page = await context.newPage();
    await serveComparisonEditors(page);
    // The fonts the editor page gets from the harness, so that every editor shapes the same faces.
    const session = await context.newCDPSession(page);
    await session.send('Page.setFontFamilies', {fontFamilies : pageFontFamilies});
    await session.detach();
    await page.goto(`${ORIGIN}/${name}.html`, {waitUntil : 'load'});
    if (name === 'prosemirror')
        await page.waitForFunction(() => window.benchReady === true);
    if (name === 'contenteditable') {
        await page.evaluate((html) => window.benchLoad(html), lines.map(preWrapLineHtml).join(''));
        await page.evaluate(() => {
            document.body.focus();
            const selection = document.getSelection();
            // The end of the last line: the last text, before the final line break.
            const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            let last = null;
            for (let node = texts.nextNode(); node; node = texts.nextNode())
                last = node;
            if (last)
                selection.collapse(last, last.length);
            else
                selection.collapse(document.body, 0);
        });
    } else {
        await page.evaluate((all) => window.benchLoad(all), lines);
        await page.evaluate(() => window.benchCaretAtEnd());
    }
    return {page, close : () => context.close()};
}

// Types the keys; resolves to { report: [ms], laidOut: [ms] } of the measured keys.
async function typeKeys(page, keys) {
    for (const key of keys.slice(0, warmup))
        await page.keyboard.press(key);
    await page.evaluate(() => {
        window.__bench.report.length = 0;
        window.__bench.laidOut.length = 0;
    });
    for (const key of keys.slice(warmup))
        await page.keyboard.press(key);
    return page.evaluate(
        () => ({report : window.__bench.report.slice(), laidOut : window.__bench.laidOut.slice()}));
}

// Types the keys paced one per frame at a random phase; resolves to the frame times [ms] of the
// measured keys.
async function typePaced(page, keys) {
    await page.evaluate(() => {
        window.__bench.pacing = true;
        window.__bench.frames.length = 0;
    });
    for (let i = 0; i < keys.length; i++) {
        if (i === warmup)
            await page.evaluate(() => { window.__bench.frames.length = 0; });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(
                                                  () => setTimeout(resolve, Math.random() * 16.7))));
        await page.keyboard.down(keys[i]);
        await page.evaluate(() => window.__bench.frameDone);
        await page.keyboard.up(keys[i]);
    }
    return page.evaluate(() => {
        window.__bench.pacing = false;
        return window.__bench.frames.slice();
    });
}

function percentile(samples, p) {
    const sorted = [...samples ].sort((a, b) => a - b);
    if (sorted.length === 0)
        return NaN;
    return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

const median = (values) => percentile(values, 50);

async function profilePage(browser, lines, body, keys, file) {
    const editor = await openEditor(browser, 'page', lines, body);
    const session = await editor.page.context().newCDPSession(editor.page);
    await session.send('Profiler.enable');
    await session.send('Profiler.setSamplingInterval', {interval : 100});
    await session.send('Profiler.start');
    await typeKeys(editor.page, keys);
    const {profile} = await session.send('Profiler.stop');
    await session.detach();
    await editor.close();
    fs.writeFileSync(file, JSON.stringify(profile));
    return summariseProfile(profile);
}

// The typing sessions of a size: the page (and the earlier page) in each text, the comparison editors
// in the plain text's characters. A session's id is the editor's name, with the text after it for a
// text other than plain.
const pageLike = (name) => name === 'page' || name === 'earlier';
function sessionsOf() {
    const list = [];
    for (const name of editors)
        for (const text of pageLike(name) ? texts : [ 'plain' ])
            list.push({id : text === 'plain' ? name : `${name} ${text}`, name, text});
    return list;
}

async function main() {
    const browser = await launchBrowser();
    const version = browser.version();
    const keys = typedKeys(warmup + keyCount);
    const sessions = sessionsOf();
    const results = {browser : version, keys : keyCount, rounds, texts, sizes : {}};
    try {
        for (const size of sizes) {
            const made =
                Object.fromEntries(texts.concat([ 'plain' ]).map((text) => [text, textOf(text, size)]));
            const perRound = [];
            for (let round = 0; round < rounds; round++) {
                const order = sessions.map((_, i) => sessions[(i + round) % sessions.length]);
                const figures = {};
                for (const session of order) {
                    const {lines, body} = made[session.text];
                    const editor = await openEditor(browser, session.name, lines, body);
                    try {
                        const entry = {};
                        if (measureReport) {
                            const samples = await typeKeys(editor.page, keys);
                            if (samples.report.length !== keyCount)
                                throw new Error(`${session.id} at ${size} lines reported ${
                                    samples.report.length} of ${keyCount} keys`);
                            // Space keys apart from the others: the page rewrites the text's blanks after
                            // one.
                            const measured = keys.slice(warmup);
                            const ofKeys = (space) =>
                                samples.report.filter((_, i) => (measured[i] === 'Space') === space);
                            Object.assign(entry, {
                                spaceP50 : percentile(ofKeys(true), 50),
                                otherP50 : percentile(ofKeys(false), 50),
                                p50 : percentile(samples.report, 50),
                                p95 : percentile(samples.report, 95),
                                laidOutP50 : percentile(samples.laidOut, 50),
                                laidOutP95 : percentile(samples.laidOut, 95),
                            });
                        }
                        if (measureFrame) {
                            const frames = await typePaced(editor.page, keys);
                            if (frames.length !== keyCount)
                                throw new Error(
                                    `${session.id} at ${size} lines: ${frames.length} of ${keyCount} frames`);
                            entry.frameP50 = percentile(frames, 50);
                            entry.frameP95 = percentile(frames, 95);
                        }
                        figures[session.id] = entry;
                    } finally {
                        await editor.close();
                    }
                }
                perRound.push(figures);
            }
            const fields =
                [ 'p50', 'p95', 'laidOutP50', 'laidOutP95', 'spaceP50', 'otherP50', 'frameP50', 'frameP95' ];
            const entry = {};
            const ratioOf = (a, b) => Object.fromEntries(fields.map(
                (field) => [field,
                            median(perRound.map((figures) => figures[a][field] / figures[b][field]))]));
            for (const {id} of sessions) {
                entry[id] = Object.fromEntries(
                    fields.map((field) => [field, median(perRound.map((figures) => figures[id][field]))]));
                entry[id].ratios = {};
            }
            // Each text of the page against the comparison editors and against the page in plain text.
            for (const session of sessions.filter((s) => s.name === 'page'))
                for (const other of sessions)
                    if (other.id !== session.id && (!pageLike(other.name) || other.id === 'page'))
                        entry[session.id].ratios[other.id] = ratioOf(session.id, other.id);
            // The page against the earlier page in the same text.
            for (const session of sessions.filter((s) => s.name === 'earlier')) {
                const page = session.text === 'plain' ? 'page' : `page ${session.text}`;
                if (entry[page])
                    entry[page].ratios[session.id] = ratioOf(page, session.id);
            }
            results.sizes[size] = entry;
            if (options.profile) {
                fs.mkdirSync(options.profile, {recursive : true});
                for (const text of texts) {
                    const file = path.join(options.profile, `page-${text}-${size}-lines.cpuprofile`);
                    entry[text === 'plain' ? 'page' : `page ${text}`].profile =
                        await profilePage(browser, made[text].lines, made[text].body, keys, file);
                }
            }
            printSize(size, entry);
        }
    } finally {
        await browser.close();
    }
    printTables(results);
    if (options.json)
        fs.writeFileSync(options.json, JSON.stringify(results, null, 2));
}

const ms = (value) => (Number.isFinite(value) ? value.toFixed(value < 10 ? 2 : 1) : '-');
const ratio = (value) => (Number.isFinite(value) ? value.toFixed(2) : '-');

function printSize(size, entry) {
    console.log(`${size} lines:`);
    for (const [id, figures] of Object.entries(entry)) {
        const parts = [];
        if (measureFrame)
            parts.push(`frame p50 ${ms(figures.frameP50)} ms p95 ${ms(figures.frameP95)} ms`);
        if (measureReport)
            parts.push(`report p50 ${ms(figures.p50)} ms p95 ${ms(figures.p95)} ms; laid out p50 ${
                ms(figures.laidOutP50)} ms p95 ${ms(figures.laidOutP95)} ms; p50 of Space ${
                ms(figures.spaceP50)} ms, of the other keys ${ms(figures.otherP50)} ms`);
        console.log(`  ${id.padEnd(20)} ${parts.join('; ')}`);
        if (figures.profile) {
            console.log(`  profile of ${id} (self time, ${figures.profile.totalMs.toFixed(0)} ms sampled):`);
            for (const row of figures.profile.top)
                console.log(`    ${row.percent.toFixed(1).padStart(5)} %  ${row.name}`);
            console.log('  inclusive:');
            for (const row of figures.profile.inclusive)
                console.log(`    ${row.percent.toFixed(1).padStart(5)} %  ${row.name}`);
        }
    }
}

function printTables(results) {
    const sizes = Object.keys(results.sizes);
    const header = (first) => {
        console.log(
            `| ${first} | ${sizes.map((size) => `${size} line${size === '1' ? '' : 's'}`).join(' | ')} |`);
        console.log(`|---|${sizes.map(() => '---').join('|')}|`);
    };
    const pages =
        Object.keys(results.sizes[sizes[0]]).filter((id) => id === 'page' || id.startsWith('page '));
    const row = (label, cell) =>
        console.log(`| ${label} | ${sizes.map((size) => cell(results.sizes[size])).join(' | ')} |`);
    const tables = [];
    if (measureFrame)
        tables.push(
            [ 'frame time, keydown to the next frame (keys paced one a frame)', 'frameP50', 'frameP95' ]);
    if (measureReport)
        tables.push([ 'report time, keydown to the report', 'p50', 'p95' ]);
    for (const [title, a, b] of tables) {
        console.log(`\n${results.browser}; ${title}; ${results.keys} keys at the end of the text; median of ${
            results.rounds} rounds; p50 / p95`);
        header('editor, text');
        for (const id of Object.keys(results.sizes[sizes[0]]))
            row(`${id}, ms`, (entry) => `${ms(entry[id][a])} / ${ms(entry[id][b])}`);
        for (const id of pages)
            for (const other of Object.keys(results.sizes[sizes[0]][id].ratios))
                row(`${id} / ${other}`,
                    (entry) => `${ratio(entry[id].ratios[other][a])} / ${ratio(entry[id].ratios[other][b])}`);
    }
}

await main();
