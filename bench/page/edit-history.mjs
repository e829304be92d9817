// The page's edit history: what each step costs and what the history holds after many edits, in
// chromium.
//
// The editor page holds a text of --lines lines (the keystroke benchmark's lines) set as the native
// side sets it, with the caret at the end of the last line; --edits real key presses follow (typed
// characters, every tenth an Enter, every seventh a Backspace), each of them one step: the typing
// pause is set to nothing, so that no typed character joins the one before (the most steps the keys
// can make). Then --undos presses of Ctrl+Z and as many of Ctrl+Y.
//
// Figures: the time the history takes per step (NoteEditHistory, which every report of the page
// runs: the text compared, the HTML's changed part taken, the selection's positions counted), the
// whole key (keydown to the page's report) for comparison, the time of an undo and a redo (the body
// rewritten from the step, the selection put back and the report), the characters the steps hold, the
// page's JavaScript heap before and after the edits (after a collection each time), and what the same
// steps would hold as whole copies of the body.
//
//   node bench/page/edit-history.mjs [--lines 5000] [--edits 1000] [--undos 100] [--json FILE]
//
// The page tool is the build tree's (WYSIWYG_PAGE_TOOL, else build/apps/wysiwyg-page/wysiwyg-page);
// chromium is WYSIWYG_CHROMIUM or chromium on PATH.
import fs from 'node:fs';
import {parseArgs} from 'node:util';

import {launchBrowser, openEditorPage, setBody} from '../../tests/page/harness.mjs';

import {benchLines, lineHtml, typedKeys} from './bench-support.mjs';

const {values : options} = parseArgs({
    options : {
        lines : {type : 'string', default : '5000'},
        edits : {type : 'string', default : '1000'},
        undos : {type : 'string', default : '100'},
        json : {type : 'string'},
    },
});
const lineCount = Number(options.lines);
const editCount = Number(options.edits);
const undoCount = Number(options.undos);

// Times of the named page functions, kept in the page.
const INSTRUMENT = `(() => {
    window.__historyBench = { NoteEditHistory: [], UndoEdit: [], RedoEdit: [], key: [], start: 0 };
    for (const name of ['NoteEditHistory', 'UndoEdit', 'RedoEdit']) {
        const original = window[name];
        window[name] = function () {
            const t = performance.now();
            try { return original.apply(this, arguments); }
            finally { window.__historyBench[name].push(performance.now() - t); }
        };
    }
    window.addEventListener('keydown', () => { window.__historyBench.start = performance.now(); }, true);
    // The stand-in host keeps every message (each with the whole body): not here, where the heap is
    // measured.
    window.__standInHost.events.push = () => 0;
    window.__standInHost.methodCalls.push = () => 0;
    const send = globalhostedInfo.CallHostEvent;
    globalhostedInfo.CallHostEvent = function (descriptor, json) {
        if (json.indexOf('"OnKeystroke"') >= 0 && window.__historyBench.start > 0) {
            window.__historyBench.key.push(performance.now() - window.__historyBench.start);
            window.__historyBench.start = 0;
        }
        return send.apply(this, arguments);
    };
})()`;

const quantile = (values, q) => {
    if (values.length === 0)
        return NaN;
    const sorted = [...values ].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => v.toFixed(2);
const stats = (values) => ({
    n : values.length,
    p50 : quantile(values, 0.5),
    p95 : quantile(values, 0.95),
    max : Math.max(...values)
});

async function heapUsed(cdp) {
    await cdp.send('HeapProfiler.collectGarbage');
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}

const browser = await launchBrowser();
try {
    const editor = await openEditorPage(browser, {});
    const page = editor.page;
    const cdp = await page.context().newCDPSession(page);
    await page.evaluate(() => ConfigureEditingKeys(true));
    await setBody(page, benchLines(lineCount).map(lineHtml).join(''));
    await page.focus('body');
    await page.keyboard.press('Control+End');
    await page.evaluate(INSTRUMENT);
    await page.evaluate(() => {
        s_editHistoryTypingPause = -1;
        window.__historyBench.NoteEditHistory.length = 0;
    });
    const bodyLength = await page.evaluate(() => document.body.innerHTML.length);
    const heapBefore = await heapUsed(cdp);

    const keys = typedKeys(editCount);
    for (let i = 0; i < editCount; i++) {
        const key = i % 10 === 9 ? 'Enter' : i % 7 === 6 ? 'Backspace' : keys[i];
        await page.keyboard.press(key);
    }
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    const heapAfter = await heapUsed(cdp);
    // The undos and redos report too: the per-step figures are the edits' own.
    const editReports = await page.evaluate(() => ({
                                                history : window.__historyBench.NoteEditHistory.length,
                                                keys : window.__historyBench.key.length
                                            }));
    const held = await page.evaluate(() => ({
                                         steps : editHistory.undo.length + editHistory.redo.length,
                                         characters : editHistory.size,
                                         maxSteps : s_editHistoryMaxSteps,
                                         maxCharacters : s_editHistoryMaxCharacters
                                     }));
    for (let i = 0; i < undoCount; i++)
        await page.keyboard.press('Control+z');
    for (let i = 0; i < undoCount; i++)
        await page.keyboard.press('Control+y');
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    const times = await page.evaluate(() => window.__historyBench);
    await cdp.detach();
    await editor.close();

    const result = {
        lines : lineCount,
        edits : editCount,
        bodyCharacters : bodyLength,
        perStep : stats(times.NoteEditHistory.slice(0, editReports.history)),
        key : stats(times.key.slice(0, editReports.keys)),
        undo : stats(times.UndoEdit),
        redo : stats(times.RedoEdit),
        steps : held.steps,
        stepCharacters : held.characters,
        stepBytes : held.characters * 2,
        bounds : {steps : held.maxSteps, characters : held.maxCharacters},
        heapBefore,
        heapAfter,
        heapGrowth : heapAfter - heapBefore,
        wholeCopies : held.steps * bodyLength * 2,
    };
    console.log(`${lineCount} lines (${bodyLength} characters of HTML), ${editCount} edits, ${
        result.steps} steps kept (bounds: ${held.maxSteps} steps, ${held.maxCharacters} characters)`);
    const row = (name, s) => console.log(
        `  ${name.padEnd(34)} p50 ${ms(s.p50)} ms  p95 ${ms(s.p95)} ms  max ${ms(s.max)} ms  (${s.n})`);
    row('history per step (NoteEditHistory)', result.perStep);
    row('whole key, keydown to report', result.key);
    row('undo (Ctrl+Z)', result.undo);
    row('redo (Ctrl+Y)', result.redo);
    console.log(`  steps hold ${result.stepCharacters} characters (${
        (result.stepBytes / 1024).toFixed(1)} KiB); heap ${(heapBefore / 1048576).toFixed(1)} MiB before, ${
        (heapAfter / 1048576).toFixed(1)} MiB after (${
        ((heapAfter - heapBefore) / 1024).toFixed(0)} KiB more); whole copies would hold ${
        (result.wholeCopies / 1048576).toFixed(1)} MiB`);
    if (options.json)
        fs.writeFileSync(options.json, JSON.stringify(result, null, 2));
} finally {
    await browser.close();
}
