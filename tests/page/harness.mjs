// The browser harness of the page tests: a browser driven by playwright-core, the editor page loaded
// exactly as the page tool `wysiwyg-page` prints it, and a stand-in for the host's interop script that
// records every message the page sends.
//
// The browser is chromium, or with WYSIWYG_PAGE_BROWSER=qt the host's Qt WebEngine: the program
// wysiwyg-qt-page-browser (tests/page/qt) shows one view with remote debugging on, and playwright
// connects to it over the DevTools protocol. That view is the only page there: each editor page
// takes it in turn.
//
// Both browsers see only the project's fonts (tests/fonts/fonts.conf as FONTCONFIG_FILE, or the file
// WYSIWYG_FONTCONFIG_FILE names), and the page's generic font families are set to those fonts, so
// text measures the same on every machine.
//
// The page is written as index.html into a fresh installation directory (ZEBO_BASE_DIR of the page
// tool) together with the stand-in interop script at the place the page's head loads it from, and the
// browser opens that file, so the page's base URL, its relative script address and (with --debug) the
// debug script file all resolve as they do in the host.
import {execFile, spawn} from 'node:child_process';
import {once} from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {promisify} from 'node:util';
import {chromium} from 'playwright-core';
import utilsBundle from 'playwright-core/lib/utilsBundle';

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

// The browser the tests run in: 'chromium' or 'qt' (Qt WebEngine, WYSIWYG_PAGE_BROWSER=qt).
export const browserKind = process.env.WYSIWYG_PAGE_BROWSER === 'qt' ? 'qt' : 'chromium';

// What the browser under test lacks, by name, for tests to skip by: { skip: lacks('name') || false }.
// Qt WebEngine 6.4 (Chromium 102) has no Element.checkVisibility, so playwright's locator actions
// (which check visibility first) fail there; tests act through evaluate, the keyboard and the mouse.
// Its key events truncate a text outside the basic plane to one code unit ("𝐀" types U+D400, "𠀋"
// nothing), which the host works around by committing such text through the input method. The
// page's own workarounds ask the same names of WYSIWYG.Engine (page/modules/Engine.js).
const missingCapabilities = {
    qt : {
        'locator-actions' : 'Qt WebEngine 6.4 (Chromium 102) lacks Element.checkVisibility',
        'key-text-outside-bmp' :
            'Qt WebEngine 6.4 (Chromium 102) truncates a key event\'s text outside the basic plane',
        'caret-on-empty-line' :
            'Qt WebEngine 6.4 (Chromium 102) takes a caret on an empty line for one on the line above',
        'key-lock-state' : 'Qt WebEngine\'s key events carry no Caps Lock or Num Lock state',
    },
    chromium : {
        'caret-on-empty-line' :
            'Chromium does not move a caret left on an emptied line with the arrow keys (the page keeps it)',
    },
};
export function lacks(capability) {
    const reason = missingCapabilities[browserKind][capability];
    return reason ? `needs ${capability}: ${reason}` : false;
}

// The fontconfig file the browser and the page tool see (absolute: fontconfig reads a relative
// FONTCONFIG_FILE against its own configuration directory).
export function fontconfigFile() {
    const chosen = process.env.WYSIWYG_FONTCONFIG_FILE;
    return chosen ? path.resolve(chosen) : path.join(sourceDir, 'tests', 'fonts', 'fonts.conf');
}

// The families the page's generic font names stand for; the project's font file exposes these.
export const pageFontFamilies = {
    standard : 'DejaVu Sans',
    sansSerif : 'DejaVu Sans',
    serif : 'DejaVu Serif',
    fixed : 'DejaVu Sans Mono',
    cursive : 'DejaVu Sans',
    fantasy : 'DejaVu Sans',
};

// The environment of a browser process: the test fonts only.
function browserEnvironment() { return {...process.env, FONTCONFIG_FILE : fontconfigFile()}; }

export async function launchBrowser() {
    if (browserKind === 'qt')
        return launchQtBrowser();
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'
    ];
    // Chromium refuses to start as root with its sandbox; everyone else keeps the sandbox, so
    // playwright must not turn it off on its own either (it does unless chromiumSandbox is set).
    const asRoot = process.getuid?.() === 0;
    if (asRoot)
        args.push('--no-sandbox');
    return chromium.launch(
        {executablePath : chromiumPath(), args, chromiumSandbox : !asRoot, env : browserEnvironment()});
}

// The Qt WebEngine browser program: $WYSIWYG_QT_PAGE_BROWSER (set by the ctest registration), else
// the default build tree's.
export function qtBrowserPath() {
    return process.env.WYSIWYG_QT_PAGE_BROWSER ||
           path.join(sourceDir, 'build', 'tests', 'page', 'wysiwyg-qt-page-browser');
}

// A WebSocket endpoint between playwright and the browser's DevTools endpoint. Playwright asks for
// Browser.setDownloadBehavior when it connects and gives up when that fails; Qt WebEngine 6.4 refuses
// it (it has no downloads over the protocol), so the proxy answers it itself. Everything else passes.
async function startDevToolsProxy(browserUrl) {
    const {ws : WebSocket, wsServer : WebSocketServer} = utilsBundle;
    const server = new WebSocketServer({host : '127.0.0.1', port : 0});
    await once(server, 'listening');
    const sockets = new Set();
    server.on('connection', (client) => {
        const upstream = new WebSocket(browserUrl, {perMessageDeflate : false, maxPayload : 1 << 30});
        sockets.add(client);
        sockets.add(upstream);
        const queued = [];
        const closeBoth = () => {
            client.close();
            upstream.close();
        };
        upstream.on('open', () => queued.splice(0).forEach((text) => upstream.send(text)));
        upstream.on('message', (data) => client.send(data.toString()));
        upstream.on('close', closeBoth);
        upstream.on('error', closeBoth);
        client.on('close', closeBoth);
        client.on('error', closeBoth);
        client.on('message', (data) => {
            const text = data.toString();
            let message = null;
            try {
                message = JSON.parse(text);
            } catch {
                // not a protocol message: passed on as it is
            }
            if (message && message.method === 'Browser.setDownloadBehavior') {
                const answer = {id : message.id, result : {}};
                if (message.sessionId)
                    answer.sessionId = message.sessionId;
                client.send(JSON.stringify(answer));
                return;
            }
            if (upstream.readyState === WebSocket.OPEN)
                upstream.send(text);
            else
                queued.push(text);
        });
    });
    return {
        url : `ws://127.0.0.1:${server.address().port}/`,
        close : () => {
            for (const socket of sockets)
                socket.terminate();
            server.close();
        },
    };
}

// Lines of a child's output stream as they come, to wait for one.
function waitForLine(stream, test, what) {
    return new Promise((resolve, reject) => {
        let buffered = '';
        const onData = (chunk) => {
            buffered += chunk;
            const lines = buffered.split('\n');
            buffered = lines.pop();
            for (const line of lines) {
                const found = test(line);
                if (found !== undefined && found !== null) {
                    stream.off('data', onData);
                    resolve(found);
                    return;
                }
            }
        };
        stream.on('data', onData);
        stream.on('end', () => reject(new Error(`the Qt page browser ended before ${what}`)));
    });
}

// A port on the loopback address that no one listens on now.
async function freePort() {
    const server = net.createServer();
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    const {port} = server.address();
    server.close();
    await once(server, 'close');
    return port;
}

// The browser endpoint of the Qt page browser's DevTools server at the port, once it answers; null
// when it does not answer in time, or when the server there is not this browser's (another program
// took the port first): this browser's view shows about:blank#<name> first.
async function qtDevToolsEndpoint(port, name, exited) {
    let gone = false;
    exited.then(() => { gone = true; });
    const base = `http://127.0.0.1:${port}`;
    for (let attempt = 0; attempt < 100 && !gone; attempt++) {
        try {
            const targets = await (await fetch(`${base}/json/list`)).json();
            if (!targets.some((target) => target.url === `about:blank#${name}`))
                return null;
            return (await (await fetch(`${base}/json/version`)).json()).webSocketDebuggerUrl;
        } catch {
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    }
    return null;
}

// Starts the Qt WebEngine browser program with its DevTools server on a free port (tried again on
// another port when that one was taken meanwhile), connects playwright to its one view through the
// proxy, and answers the connected browser; its close() also ends the program.
async function launchQtBrowser() {
    const failures = [];
    for (let attempt = 0; attempt < 3; attempt++) {
        const runtimeDir = fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-qt-page-'));
        fs.chmodSync(runtimeDir, 0o700);
        const port = await freePort();
        const name = `wysiwyg-page-tests-${process.pid}-${attempt}`;
        const child = spawn(qtBrowserPath(), [ `127.0.0.1:${port}`, name ], {
            env : {
                ...browserEnvironment(),
                QT_QPA_PLATFORM : process.env.QT_QPA_PLATFORM || 'offscreen',
                XDG_RUNTIME_DIR : runtimeDir,
            },
            stdio : [ 'pipe', 'pipe', 'pipe' ],
        });
        child.stdout.setEncoding('utf8');
        child.stderr.setEncoding('utf8');
        let stderr = '';
        child.stderr.on('data', (chunk) => {
            if (stderr.length < 65536)
                stderr += chunk;
        });
        const exited = once(child, 'exit');
        const end = async () => {
            child.stdin.end();
            const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
            await exited;
            clearTimeout(timer);
            fs.rmSync(runtimeDir, {recursive : true, force : true});
        };
        let proxy = null;
        try {
            const ready = await Promise.race([
                waitForLine(child.stdout, (line) => (line.trim() === 'ready' ? true : undefined),
                            'it was ready'),
                exited.then(([ code, signal ]) => { throw new Error(`it exited (${code ?? signal})`); }),
            ]);
            const endpoint = ready && await qtDevToolsEndpoint(port, name, exited);
            if (!endpoint)
                throw new Error(`no DevTools server of Qt WebEngine answered on port ${port}`);
            proxy = await startDevToolsProxy(endpoint);
            const browser = await chromium.connectOverCDP(proxy.url);
            const disconnect = browser.close.bind(browser);
            browser.close = async () => {
                await disconnect().catch(() => {});
                proxy.close();
                await end();
            };
            return browser;
        } catch (error) {
            proxy?.close();
            await end();
            failures.push(`${error.message}\n${stderr}`);
        }
    }
    throw new Error(`the Qt page browser did not start:\n${failures.join('\n')}`);
}

// The browsers whose one page an editor page holds (Qt WebEngine makes no new pages on request).
const heldQtPages = new WeakSet();

// A page to load the editor page into, and how to give it back.
async function takePage(browser) {
    if (browserKind !== 'qt') {
        const context = await browser.newContext();
        return {page : await context.newPage(), release : () => context.close()};
    }
    if (heldQtPages.has(browser))
        throw new Error('Qt WebEngine has one page: close the editor page that holds it first');
    const page = browser.contexts()[0]?.pages()[0];
    if (!page)
        throw new Error('the Qt page browser shows no page');
    heldQtPages.add(browser);
    return {
        page,
        release : async () => {
            await page.goto('about:blank');
            heldQtPages.delete(browser);
        },
    };
}

// Sets the families the page's generic font names stand for (the browser's own defaults differ).
async function setPageFonts(page) {
    const session = await page.context().newCDPSession(page);
    try {
        await session.send('Page.setFontFamilies', {fontFamilies : pageFontFamilies});
    } finally {
        await session.detach();
    }
}

// Runs the page tool; resolves to { stdout, stderr }.
export async function runPageTool(toolArgs, env) {
    return promisify(execFile)(pageToolPath(), toolArgs, {
        env : {...process.env, FONTCONFIG_FILE : fontconfigFile(), ...env},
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
// Resolves to { page, events, allEvents, macroRecords, methodCalls, errors, close, baseDir, tempDir }.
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

    const {page, release} = await takePage(browser);
    const errors = [];
    const onPageError = (error) => errors.push(error);
    const onConsole = (message) => {
        if (message.type() !== 'error')
            return;
        // The Qt WebChannel client is served by the host's browser only; outside it that load fails.
        if ((message.location().url || '').startsWith('qrc:'))
            return;
        if (/qwebchannel\.js/.test(message.text()))
            return;
        errors.push(new Error(`console error: ${message.text()}`));
    };
    page.on('pageerror', onPageError);
    page.on('console', onConsole);
    const close = async () => {
        page.off('pageerror', onPageError);
        page.off('console', onConsole);
        await release();
        fs.rmSync(root, {recursive : true, force : true});
    };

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
    // The macro recorder sends "MacroRecord" for every key and mouse selection; tests of the other
    // messages see the page's messages without them (events), the macro tests read them apart
    // (macroRecords: each record's name and its parsed fields).
    const allEvents = async () => (await readRecords('events')).map(decodeMessage);
    const events = async () => (await allEvents()).filter((e) => e.eventType !== 'MacroRecord');
    const macroRecords = async () =>
        (await allEvents())
            .filter((e) => e.eventType === 'MacroRecord')
            .map((e) => ({name : e.eventData.name, fields : JSON.parse(e.eventData.macroJsonData)}));
    const methodCalls = async () =>
        (await readRecords('methodCalls'))
            .map((record) => ({...decodeMessage(record), answer : record.answer}));

    try {
        await setPageFonts(page);
        await page.goto(pathToFileURL(pagePath).href, {waitUntil : 'load'});
        if (waitForInit && callInit)
            await page.waitForFunction(
                () => window.__standInHost && window.__standInHost.events.some((record) => {
                    try {
                        return JSON.parse(record.text).EventType === 'DOMContentLoaded';
                    } catch (e) {
                        return false;
                    }
                }));
    } catch (error) {
        await close().catch(() => {});
        throw error;
    }
    return {page, events, allEvents, macroRecords, methodCalls, errors, close, baseDir, tempDir};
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
