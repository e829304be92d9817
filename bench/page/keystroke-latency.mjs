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
// The editors take turns within each round (the order rotates every round), so that whatever else
// the machine does falls on all of them alike; each round's ratios are taken within the round and the
// table shows their median over the rounds.
//
//   node bench/page/keystroke-latency.mjs [--sizes 1,100,1000,5000] [--keys 200] [--rounds 3]
//        [--editors page,contenteditable,quill,prosemirror] [--json FILE]
//        [--profile DIR]   (a CPU profile of the page at each size, DevTools format, with a summary)
//        [--earlier-page-tool FILE]   (one more editor, "earlier": the page as that page tool prints
//                          it, e.g. the page of an earlier commit, to compare a change side by side)
//
// The page tool is the build tree's (WYSIWYG_PAGE_TOOL, else build/apps/wysiwyg-page/wysiwyg-page);
// chromium is WYSIWYG_CHROMIUM or chromium on PATH.
import fs from 'node:fs';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {
    launchBrowser,
    openEditorPage,
    pageFontFamilies,
    setBody,
    sourceDir
} from '../../tests/page/harness.mjs';

import {benchLines, lineHtml, summariseProfile, typedKeys} from './bench-support.mjs';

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
    },
});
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
    const bench = { start: 0, report: [], laidOut: [], armed: false };
    window.__bench = bench;
    window.addEventListener('keydown', () => { bench.start = performance.now(); bench.armed = true; }, true);
    bench.sent = () => {
        const reported = performance.now();
        if (!bench.armed)
            return;
        bench.armed = false;
        bench.report.push(reported - bench.start);
        void document.body.offsetHeight;
        bench.laidOut.push(performance.now() - bench.start);
    };
    bench.send = (eventType, data) => {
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
<style>body { font-size: 12px; }</style></head>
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

// Opens one editor holding the lines with the caret at their end; resolves to { page, close }.
async function openEditor(browser, name, lines) {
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
        await setBody(page, lines.map(lineHtml).join(''));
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
        await page.evaluate((html) => window.benchLoad(html), lines.map(lineHtml).join(''));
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

function percentile(samples, p) {
    const sorted = [...samples ].sort((a, b) => a - b);
    if (sorted.length === 0)
        return NaN;
    return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

const median = (values) => percentile(values, 50);

async function profilePage(browser, lines, keys, file) {
    const editor = await openEditor(browser, 'page', lines);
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

async function main() {
    const browser = await launchBrowser();
    const version = browser.version();
    const keys = typedKeys(warmup + keyCount);
    const results = {browser : version, keys : keyCount, rounds, sizes : {}};
    try {
        for (const size of sizes) {
            const lines = benchLines(size);
            const perRound = [];
            for (let round = 0; round < rounds; round++) {
                const order = editors.map((_, i) => editors[(i + round) % editors.length]);
                const figures = {};
                for (const name of order) {
                    const editor = await openEditor(browser, name, lines);
                    try {
                        const samples = await typeKeys(editor.page, keys);
                        if (samples.report.length !== keyCount)
                            throw new Error(`${name} at ${size} lines reported ${samples.report.length} of ${
                                keyCount} keys`);
                        // Space keys apart from the others: the page rewrites the text's blanks after one.
                        const measured = keys.slice(warmup);
                        const ofKeys = (space) =>
                            samples.report.filter((_, i) => (measured[i] === 'Space') === space);
                        figures[name] = {
                            spaceP50 : percentile(ofKeys(true), 50),
                            otherP50 : percentile(ofKeys(false), 50),
                            p50 : percentile(samples.report, 50),
                            p95 : percentile(samples.report, 95),
                            laidOutP50 : percentile(samples.laidOut, 50),
                            laidOutP95 : percentile(samples.laidOut, 95),
                        };
                    } finally {
                        await editor.close();
                    }
                }
                perRound.push(figures);
            }
            const entry = {};
            for (const name of editors) {
                const of = (field) => median(perRound.map((figures) => figures[name][field]));
                entry[name] = {
                    p50 : of('p50'),
                    p95 : of('p95'),
                    laidOutP50 : of('laidOutP50'),
                    laidOutP95 : of('laidOutP95'),
                    spaceP50 : of('spaceP50'),
                    otherP50 : of('otherP50')
                };
                if (name !== 'page' && editors.includes('page')) {
                    const ratio = (field) =>
                        median(perRound.map((figures) => figures.page[field] / figures[name][field]));
                    entry[name].pageRatio = {
                        p50 : ratio('p50'),
                        p95 : ratio('p95'),
                        laidOutP50 : ratio('laidOutP50'),
                        laidOutP95 : ratio('laidOutP95')
                    };
                }
            }
            results.sizes[size] = entry;
            if (options.profile) {
                fs.mkdirSync(options.profile, {recursive : true});
                const file = path.join(options.profile, `page-${size}-lines.cpuprofile`);
                entry.page.profile = await profilePage(browser, lines, keys, file);
            }
            printSize(size, entry);
        }
    } finally {
        await browser.close();
    }
    printTable(results);
    if (options.json)
        fs.writeFileSync(options.json, JSON.stringify(results, null, 2));
}

const ms = (value) => value.toFixed(3);
const ratio = (value) => value.toFixed(2);

function printSize(size, entry) {
    console.log(`${size} lines:`);
    for (const [name, figures] of Object.entries(entry)) {
        console.log(
            `  ${name.padEnd(16)} report p50 ${ms(figures.p50)} ms p95 ${ms(figures.p95)} ms; laid out p50 ${
                ms(figures.laidOutP50)} ms p95 ${ms(figures.laidOutP95)} ms; p50 of Space ${
                ms(figures.spaceP50)} ms, of the other keys ${ms(figures.otherP50)} ms`);
        if (figures.profile) {
            console.log(
                `  profile of the page (self time, ${figures.profile.totalMs.toFixed(0)} ms sampled):`);
            for (const row of figures.profile.top)
                console.log(`    ${row.percent.toFixed(1).padStart(5)} %  ${row.name}`);
            console.log('  inclusive:');
            for (const row of figures.profile.inclusive)
                console.log(`    ${row.percent.toFixed(1).padStart(5)} %  ${row.name}`);
        }
    }
}

function printTable(results) {
    const sizes = Object.keys(results.sizes);
    console.log(`\n${results.browser}; ${results.keys} keys typed at the end of the text; median of ${
        results.rounds} rounds`);
    console.log(`| page vs | ${sizes.map((size) => `${size} line${size === '1' ? '' : 's'}`).join(' | ')} |`);
    console.log(`|---|${sizes.map(() => '---').join('|')}|`);
    for (const name of editors.filter((name) => name !== 'page')) {
        for (const [label, a, b] of [[ 'reported', 'p50', 'p95' ],
                                     [ 'laid out', 'laidOutP50', 'laidOutP95' ]]) {
            const cells = sizes.map((size) => {
                const r = results.sizes[size][name].pageRatio;
                return r ? `${ratio(r[a])} / ${ratio(r[b])}` : '-';
            });
            console.log(`| ${name}, ${label}, p50 / p95 | ${cells.join(' | ')} |`);
        }
    }
    console.log(`| page, reported, p50 / p95 ms | ${
        sizes.map((size) => `${ms(results.sizes[size].page.p50)} / ${ms(results.sizes[size].page.p95)}`)
            .join(' | ')} |`);
}

await main();
