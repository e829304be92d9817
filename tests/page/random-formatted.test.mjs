// Random editing of formatted text in the page with real key presses and mouse input, checked against
// the shadow model of tests/page/formatted-model.mjs after every step. The host's side is played by
// the reference host's own tools: wysiwyg-markup gives the bodies, the format specifications, the
// symbols' and fractions' HTML, and wysiwyg-page-commands the library's command texts; the clipboard
// is the host's (its copy preparation: plain text for other programs, the markup back when that same
// text is pasted). A failing seed is shrunk to a short script and printed.
//
// Bounded by default; WYSIWYG_RANDOM_FORMATTED_EDITS (operations in all), WYSIWYG_RANDOM_SEEDS,
// WYSIWYG_RANDOM_EXCLUDE and WYSIWYG_RANDOM_REPLAY change the run (docs/architecture.md).
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import {after, before, test} from 'node:test';

import {replayOps, runPlan} from './editing-model.mjs';
import {
    checkFormattedOps,
    closeCode,
    escapeParameter,
    escapeText,
    excludedFormattedClasses,
    FORMATTED_PROBE_SOURCE,
    FRACTION_STYLES,
    generateFormattedOps,
    parseMarkup,
    plainText,
    pointOf,
    SYMBOLS,
    TOOLBAR_FORMATS
} from './formatted-model.mjs';
import {
    fontconfigFile,
    lacks,
    launchBrowser,
    openEditorPage,
    pageToolPath,
    setBody,
    sourceDir
} from './harness.mjs';

const toolPath = (variable, ...relative) =>
    process.env[variable] || path.join(path.dirname(path.dirname(pageToolPath())), ...relative);
const markupToolPath = () => toolPath('WYSIWYG_MARKUP_TOOL', 'reference-host', 'wysiwyg-markup');
const commandToolPath = () => process.env.WYSIWYG_PAGE_COMMANDS ||
                              path.join(sourceDir, 'build', 'tests', 'page', 'wysiwyg-page-commands');

// The reference host's markup tool, one process answering a line per request.
class MarkupTool {
    constructor() {
        this.child = spawn(markupToolPath(), [], {stdio : [ 'pipe', 'pipe', 'inherit' ]});
        this.waiting = [];
        readline.createInterface({input : this.child.stdout})
            .on('line', (line) => this.waiting.shift()(JSON.parse(line)));
    }
    ask(lines) {
        return new Promise((resolve) => {
            this.waiting.push(resolve);
            this.child.stdin.write(JSON.stringify({lines}) + '\n');
        });
    }
    close() { this.child.stdin.end(); }
}

// The library's command texts for the requests.
function buildCommands(requests) {
    const run = spawnSync(commandToolPath(), [], {
        input : JSON.stringify(requests),
        encoding : 'utf8',
        maxBuffer : 64 * 1024 * 1024,
        env : {...process.env, FONTCONFIG_FILE : fontconfigFile()}
    });
    if (run.status !== 0)
        throw new Error(`wysiwyg-page-commands: ${run.stderr}`);
    return JSON.parse(run.stdout).map((a) => a.scripts.join('\n'));
}

// In-page: the stand-in host's events since the last call: "OnError" reports, the lines last reported,
// the copies and pastes; and the fraction requests, held until the test answers them as the host does.
function installHostSide() {
    const reader = {next : 0, reported : null};
    window.__fmtEvents = () => {
        const events = window.__standInHost ? window.__standInHost.events : [];
        const out = {errors : [], copies : [], pastes : 0};
        for (; reader.next < events.length; reader.next++) {
            let envelope;
            try {
                envelope = JSON.parse(events[reader.next].text);
            } catch (e) {
                out.errors.push(`unreadable message ${events[reader.next].text}`);
                continue;
            }
            let data = envelope.EventData;
            if (typeof data === 'string') {
                try {
                    data = JSON.parse(data);
                } catch (e) {
                    // not JSON text
                }
            }
            if (envelope.EventType === 'OnError')
                out.errors.push(`OnError ${JSON.stringify(data)}`);
            if (envelope.EventType === 'OnCutCopy' && data && typeof data === 'object') {
                out.copies.push(data.CopiedMBDText);
                // A cut's record carries the text that remains as its client data.
                try {
                    data = JSON.parse(data.ClientData);
                } catch (e) {
                    out.errors.push(
                        `a cut or copy record without readable client data: ${JSON.stringify(data)}`);
                }
            }
            if (envelope.EventType === 'OnPaste')
                out.pastes++;
            if (data && typeof data === 'object' && Array.isArray(data.MbdJsonText))
                reader.reported = data.MbdJsonText.map((s) => window.__fmtSafe(s));
        }
        out.reported = reader.reported;
        return out;
    };
    const requests = [];
    window.__fmtFractionRequests = requests;
    const callHost = globalhostedInfo.CallHost;
    globalhostedInfo.CallHost = function(descriptor, jsonText, callback) {
        let envelope = null;
        try {
            envelope = JSON.parse(jsonText);
        } catch (e) {
            // passed on
        }
        if (envelope && envelope.EventType === 'Fraction' && envelope.EventData &&
            envelope.EventData.isInsertEvent) {
            requests.push({data : envelope.EventData, callback});
            return;
        }
        callHost.call(this, descriptor, jsonText, callback);
    };
    window.__fmtAnswerFractions = (answers) => {
        const taken = requests.splice(0);
        taken.forEach((r, i) => r.callback(answers[i] || ''));
    };
}

class FormattedPageDriver {
    constructor(editor, tool, commands) {
        this.editor = editor;
        this.page = editor.page;
        this.tool = tool;
        this.commands = commands;
        this.errorMark = 0;
    }
    async init() {
        await this.page.setViewportSize({width : 4000, height : 1200});
        this.cdp = await this.page.context().newCDPSession(this.page);
    }
    async reset() {
        await this.page.reload({waitUntil : 'load'});
        await this.page.waitForFunction(
            () => window.__standInHost && window.__standInHost.events.some((r) => {
                try {
                    return JSON.parse(r.text).EventType === 'DOMContentLoaded';
                } catch (e) {
                    return false;
                }
            }));
        await this.page.evaluate(FORMATTED_PROBE_SOURCE);
        await this.page.evaluate(installHostSide);
        await this.page.evaluate(() => ConfigureMultilinePresentation());
        await setBody(this.page, '<br>');
        this.clipboard = null; // {text, markup} as the host keeps it
        this.pending = {copies : [], pastes : 0, errors : []};
        this.errorMark = this.editor.errors.length;
        await this.settle();
        return this.probe();
    }
    // Until the page has answered what the operation started: a frame and the tasks after it, twice,
    // as the page's answer to a selection change can bring another (on a loaded machine the second
    // comes late).
    async settle() {
        for (let i = 0; i < 2; i++)
            await this.page.evaluate(
                () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    }
    async typeKey(ch) {
        if (ch.length === 1 && ch >= ' ' && ch <= '~') {
            await this.page.keyboard.press(ch === ' ' ? 'Space' : ch);
            return;
        }
        if (ch.codePointAt(0) > 0xFFFF && lacks('key-text-outside-bmp')) {
            await this.cdp.send('Input.dispatchKeyEvent', {type : 'rawKeyDown', key : 'Unidentified'});
            await this.cdp.send('Input.insertText', {text : ch});
            await this.cdp.send('Input.dispatchKeyEvent', {type : 'keyUp', key : ch});
            return;
        }
        await this.cdp.send('Input.dispatchKeyEvent',
                            {type : 'keyDown', key : ch, text : ch, unmodifiedText : ch});
        await this.cdp.send('Input.dispatchKeyEvent', {type : 'keyUp', key : ch});
    }
    // Where the units are on the screen, once the font faces the text uses have loaded (faces load
    // when text first uses them, and a face arriving later moves the text).
    async layout() {
        return (await this.page.evaluate(async () => {
                   await document.fonts.ready;
                   return window.__fmtProbe(true);
               }))
            .layout;
    }
    // The host's side of what the page sent: copies go to the clipboard as the reference host
    // prepares them, a paste request is answered with the clipboard's HTML, fraction requests with the
    // fraction's HTML.
    async serveHost() {
        const events = await this.page.evaluate(() => window.__fmtEvents());
        this.pending.errors.push(...events.errors);
        this.pending.reported = events.reported;
        for (const lines of events.copies) {
            if (!Array.isArray(lines)) {
                this.pending.errors.push(`a cut or copy record without its lines: ${JSON.stringify(lines)}`);
                continue;
            }
            const parsed = parseMarkup(lines);
            if (parsed.ok && lines.length > 0)
                this.clipboard = {text : plainText(parsed.lines).join('\n'), markup : lines};
        }
        for (let i = 0; i < events.pastes; i++) {
            if (!this.clipboard)
                continue;
            const text = this.clipboard.text.split(/\r\n|\r|\n/);
            const lines = this.clipboard.markup && text.join('\n') === this.clipboard.text
                              ? this.clipboard.markup
                              : text.map(escapeText);
            const answer = await this.tool.ask(lines);
            const [script] = buildCommands([ {command : 'PasteHtml', html : answer.fragment} ]);
            await this.page.evaluate(script);
        }
        const requests = await this.page.evaluate(() => window.__fmtFractionRequests.map((r) => r.data));
        if (requests.length > 0) {
            const answers = [];
            for (const r of requests) {
                const style = FRACTION_STYLES[r.type];
                let code = '';
                const fromPage = (t) => t.replace(/\u200B/g, '').replace(/\u00A0/g, ' ');
                if (r.dataText) {
                    code = r.dataText.replace(/^<%[a-z]+:/, `<%${style}:`);
                } else if (fromPage(r.numerator) && fromPage(r.denominator)) {
                    code = `<%${style}:${escapeParameter(fromPage(r.numerator))}|${
                        escapeParameter(fromPage(r.denominator))}>`;
                }
                answers.push(code ? (await this.tool.ask([ code ])).fragment : '');
            }
            await this.page.evaluate((a) => window.__fmtAnswerFractions(a), answers);
        }
        await this.settle();
    }
    async perform(op, model) {
        let info = {precise : true};
        switch (op.k) {
        case 'type':
            await this.typeKey(op.ch);
            break;
        case 'key':
            await this.page.keyboard.press((op.shift ? 'Shift+' : '') + op.key);
            break;
        case 'selectAll':
            await this.page.keyboard.press('Control+a');
            break;
        case 'host':
            await setBody(this.page, (await this.tool.ask(op.lines)).body);
            break;
        case 'click': {
            const point = pointOf(model.resolvePoint(op.at), await this.layout());
            await this.page.mouse.click(point.x, point.y, {clickCount : op.count});
            info = {precise : point.precise};
            break;
        }
        case 'drag': {
            const layout = await this.layout();
            const a = pointOf(model.resolvePoint(op.from), layout),
                  b = pointOf(model.resolvePoint(op.to), layout);
            await this.page.mouse.move(a.x, a.y);
            await this.page.mouse.down();
            await this.page.mouse.move(b.x, b.y, {steps : 8});
            await this.page.mouse.up();
            info = {precise : a.precise && b.precise};
            break;
        }
        case 'format':
            await this.page.evaluate(this.commands.formats[op.code]);
            break;
        case 'symbol':
            await this.page.evaluate(this.commands.symbols[op.code]);
            break;
        case 'fraction':
            await this.page.evaluate(this.commands.fractions[op.type]);
            break;
        case 'clip':
            if (op.via === 'keys')
                await this.page.keyboard.press(`Control+${{copy : 'c', cut : 'x', paste : 'v'}[op.action]}`);
            else
                await this.page.evaluate(this.commands.clipboard[op.action]);
            break;
        case 'outside':
            this.clipboard = {text : op.text, markup : null};
            break;
        default:
            throw new Error(`the page's driver has no way to do ${JSON.stringify(op)}`);
        }
        await this.settle();
        await this.serveHost();
        return info;
    }
    async probe() {
        await this.serveHost();
        const state = await this.page.evaluate(() => window.__fmtProbe(false));
        const pageErrors = this.editor.errors.slice(this.errorMark).map(String);
        this.errorMark = this.editor.errors.length;
        state.errors = pageErrors.concat(this.pending.errors);
        state.reported = this.pending.reported;
        this.pending.errors = [];
        return state;
    }
}

// The context menu, "Edit Reference..." and the focus loss are the host's: the shell's test has them.
const excluded = new Set([...excludedFormattedClasses('page'), 'menu', 'editref', 'commit' ]);
const plan = runPlan([ 101, 202, 303 ], 450, 'WYSIWYG_RANDOM_FORMATTED_EDITS');

let browser, editor, driver, tool;
before(async () => {
    for (const tool of [markupToolPath(), commandToolPath()])
        if (!fs.existsSync(tool))
            throw new Error(`${tool} is not built`);
    tool = new MarkupTool();
    // The command texts the toolbar's formats, the palette's symbols, the fraction buttons and the
    // clipboard operations send, built by the library from the reference host's answers.
    const formats = TOOLBAR_FORMATS, symbols = Object.keys(SYMBOLS).map((s) => `<#${s}>`);
    const specifications = await Promise.all(formats.map((c) => tool.ask([ c + closeCode(c) ])));
    const fragments = await Promise.all(symbols.map((c) => tool.ask([ c ])));
    const requests = [
        ...specifications.map((a) => ({command : 'InsertAroundCursorPosition', json : a.specification})),
        ...fragments.map((a) => ({command : 'InsertAtCursorPosition', html : a.fragment})),
        ...FRACTION_STYLES.map((s, type) => ({command : 'ApplyFraction', type})), {command : 'Copy'},
        {command : 'Cut'}, {command : 'Paste'}
    ];
    const scripts = buildCommands(requests);
    const commands = {formats : {}, symbols : {}, fractions : [], clipboard : {}};
    formats.forEach((c, i) => { commands.formats[c] = scripts[i]; });
    symbols.forEach((c, i) => { commands.symbols[c] = scripts[formats.length + i]; });
    const rest = scripts.slice(formats.length + symbols.length);
    commands.fractions = rest.slice(0, FRACTION_STYLES.length);
    [commands.clipboard.copy, commands.clipboard.cut, commands.clipboard.paste] =
        rest.slice(FRACTION_STYLES.length);
    browser = await launchBrowser();
    editor = await openEditorPage(browser, {});
    driver = new FormattedPageDriver(editor, tool, commands);
    await driver.init();
});
after(async () => {
    if (editor)
        await editor.close();
    if (browser)
        await browser.close();
    tool?.close();
});

const check = (seed, ops, budget) => checkFormattedOps(driver, 'page', seed, ops, budget);

const replay = replayOps();
if (replay) {
    test('the formatted operations of WYSIWYG_RANDOM_REPLAY keep the text, its formats and the caret right',
         () => check('replay', replay, 100));
} else {
    for (const {seed, count} of plan) {
        test(`seed ${seed}: ${
                 count} random edits of formatted text keep the text, its formats and the caret right`,
             () => check(seed, generateFormattedOps(seed, count, excluded), 20));
    }
}
