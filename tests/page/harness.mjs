// The browser harness of the page tests: chromium driven by playwright-core, the editor page loaded
// exactly as the page tool `wysiwyg-page` prints it, and a stand-in for the host's interop script that
// records every message the page sends.
//
// The page is written as index.html into a fresh installation directory (ZEBO_BASE_DIR of the page
// tool) together with the stand-in interop script at the place the page's head loads it from, and the
// browser opens that file, so the page's base URL, its relative script address and (with --debug) the
// debug script file all resolve as they do in the host.
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {promisify} from 'node:util';
import {chromium} from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');

const INTEROP_SCRIPT = 'zebo/menus/visualassistant/js/internal_only/hostInterop_async.js';

// The service names as the page and the native registration read them.
function readServiceNames() {
    const text = fs.readFileSync(path.join(sourceDir, 'page', 'main', '00-ServiceNames.js'), 'utf8');
    const names = JSON.parse(text.slice(text.indexOf('{'), text.lastIndexOf('}') + 1));
    return {
        editor : {FQN : names.Prefix + names.EditorServiceSuffix, SvcVersion : names.Version},
        webContext : {FQN : names.Prefix + names.WebEventServiceSuffix, SvcVersion : names.Version},
    };
}
export const serviceDescriptors = readServiceNames();

function findOnPath(name) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        if (!dir)
            continue;
        const candidate = path.join(dir, name);
        try {
            fs.accessSync(candidate, fs.constants.X_OK);
            return candidate;
        } catch {
            // not in this directory
        }
    }
    return null;
}

// The chromium to drive: $WYSIWYG_CHROMIUM, else chromium on PATH.
export function chromiumPath() {
    const chosen = process.env.WYSIWYG_CHROMIUM || findOnPath('chromium');
    if (!chosen)
        throw new Error('no chromium: set WYSIWYG_CHROMIUM or put chromium on PATH');
    return chosen;
}

// The page tool: $WYSIWYG_PAGE_TOOL (set by the ctest registration), else the default build tree's.
export function pageToolPath() {
    return process.env.WYSIWYG_PAGE_TOOL ||
           path.join(sourceDir, 'build', 'apps', 'wysiwyg-page', 'wysiwyg-page');
}

export async function launchBrowser() {
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'
    ];
    // Chromium refuses to start as root with its sandbox; everyone else keeps the sandbox, so
    // playwright must not turn it off on its own either (it does unless chromiumSandbox is set).
    const asRoot = process.getuid?.() === 0;
    if (asRoot)
        args.push('--no-sandbox');
    return chromium.launch({executablePath : chromiumPath(), args, chromiumSandbox : !asRoot});
}

// Runs the page tool; resolves to { stdout, stderr }.
export async function runPageTool(toolArgs, env) {
    return promisify(execFile)(pageToolPath(), toolArgs, {
        env : {...process.env, ...env},
        maxBuffer : 64 * 1024 * 1024,
    });
}

// The stand-in interop script: defines globalhostedInfo, records events and method calls in
// window.__standInHost, answers method calls from the table of answers, and calls Init once when the
// document's content has loaded (as the host's script does) unless told not to.
function standInInteropScript(methodAnswers, callInit) {
    return `// Stand-in for the host's interop script, written by the page test harness.
(function () {
    var answers = ${JSON.stringify(methodAnswers)};
    var host = { events: [], methodCalls: [] };
    window.__standInHost = host;
    function typeOf(text) {
        try { return JSON.parse(text).EventType; } catch (e) { return undefined; }
    }
    window.globalhostedInfo = {
        CallHostEvent: function (descriptor, jsonText) {
            host.events.push({ descriptor: descriptor, text: jsonText });
        },
        CallHost: function (descriptor, jsonText, callback) {
            var type = typeOf(jsonText);
            var answer = Object.prototype.hasOwnProperty.call(answers, type) ? String(answers[type]) : '';
            host.methodCalls.push({ descriptor: descriptor, text: jsonText, answer: answer });
            setTimeout(function () { callback(answer); }, 0);
        }
    };
    ${
        callInit ? `document.addEventListener('DOMContentLoaded', function () {
        if (typeof globalhostedInfo.Init === 'function') globalhostedInfo.Init();
    });`
                 : ''}
})();
`;
}

function serviceName(descriptor) {
    for (const [name, known] of Object.entries(serviceDescriptors)) {
        if (descriptor && descriptor.FQN === known.FQN && descriptor.SvcVersion === known.SvcVersion)
            return name;
    }
    return 'unknown';
}

// One recorded message as tests see it: service 'editor', 'webContext' or 'unknown', the envelope's
// event type, and its payload (parsed when it is JSON text, otherwise as sent).
function decodeMessage(record) {
    let envelope;
    try {
        envelope = JSON.parse(record.text);
    } catch {
        envelope = {EventType : undefined, EventData : record.text};
    }
    let eventData = envelope.EventData;
    if (typeof eventData === 'string') {
        try {
            eventData = JSON.parse(eventData);
        } catch {
            // not JSON text: kept as sent
        }
    }
    return {
        service : serviceName(record.descriptor),
        descriptor : record.descriptor,
        eventType : envelope.EventType,
        eventData,
        rawEventData : envelope.EventData
    };
}

// Loads the editor page as the page tool prints it.
// options: debug (use --debug), methodAnswers (event type -> answer text of CallHost, default ""),
// waitForInit (default true: wait until "DOMContentLoaded" was sent), callInit (default true: the
// stand-in calls globalhostedInfo.Init when the content has loaded), env (extra environment of the
// page tool), installDirName (the installation directory's name, default "zebo").
// Resolves to { page, events, methodCalls, errors, close, baseDir, tempDir }.
export async function openEditorPage(browser, options = {}) {
    const {
        debug = false,
        methodAnswers = {},
        waitForInit = true,
        callInit = true,
        env = {},
        installDirName = 'zebo'
    } = options;
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-page-'));
    const baseDir = path.join(root, installDirName);
    const tempDir = path.join(root, 'tmp');
    fs.mkdirSync(baseDir, {recursive : true});
    fs.mkdirSync(tempDir);
    const interopPath = path.join(baseDir, ...INTEROP_SCRIPT.split('/'));
    fs.mkdirSync(path.dirname(interopPath), {recursive : true});
    fs.writeFileSync(interopPath, standInInteropScript(methodAnswers, callInit));

    const {stdout} =
        await runPageTool(debug ? [ '--debug' ] : [], {ZEBO_BASE_DIR : baseDir, TMPDIR : tempDir, ...env});
    const pagePath = path.join(baseDir, 'index.html');
    fs.writeFileSync(pagePath, stdout);

    const context = await browser.newContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    page.on('console', (message) => {
        if (message.type() !== 'error')
            return;
        // The Qt WebChannel client is served by the host's browser only; outside it that load fails.
        if ((message.location().url || '').startsWith('qrc:'))
            return;
        if (/qwebchannel\.js/.test(message.text()))
            return;
        errors.push(new Error(`console error: ${message.text()}`));
    });

    await page.goto(pathToFileURL(pagePath).href, {waitUntil : 'load'});

    const readRecords = async (kind) => {
        try {
            return await page.evaluate((k) => (window.__standInHost ? window.__standInHost[k].slice() : []),
                                       kind);
        } catch (error) {
            if (page.isClosed())
                return [];
            throw error;
        }
    };
    const events = async () => (await readRecords('events')).map(decodeMessage);
    const methodCalls = async () =>
        (await readRecords('methodCalls'))
            .map((record) => ({...decodeMessage(record), answer : record.answer}));

    if (waitForInit && callInit) {
        await page.waitForFunction(
            () => window.__standInHost && window.__standInHost.events.some((record) => {
                try {
                    return JSON.parse(record.text).EventType === 'DOMContentLoaded';
                } catch (e) {
                    return false;
                }
            }));
    }

    const close = async () => {
        await context.close();
        fs.rmSync(root, {recursive : true, force : true});
    };
    return {page, events, methodCalls, errors, close, baseDir, tempDir};
}

// The escaping the native side applies to a text placed in a script string literal.
export function escapeScriptString(text) {
    return text.replace(/\\/g, '\\\\')
        .replace(/'/g, "\\'")
        .replace(/"/g, '\\"')
        .replace(/\n/g, '\\n')
        .replace(/\r/g, '\\r');
}

// The native body-content command for the HTML.
export function bodyContentCommand(html, selectAll = false) {
    return `document.body.innerHTML="${escapeScriptString(html)}";PostUpdateBodyInnerHTML(${
        selectAll ? 'true' : 'false'});`;
}

// Runs the body-content command in the page, as the native side does.
export async function setBody(page, html, selectAll = false) {
    await page.evaluate(bodyContentCommand(html, selectAll));
}

// Runs a native command text (statements) in the page's global scope.
export async function runCommand(page, command) { return page.evaluate(command); }
