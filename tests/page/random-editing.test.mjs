// Random editing of the page with real key presses, checked against a shadow model after every step
// (tests/page/editing-model.mjs). A failing seed is shrunk to a short reproduction and printed.
//
// Bounded by default; WYSIWYG_RANDOM_EDITS (operations in all), WYSIWYG_RANDOM_SEEDS (comma list),
// WYSIWYG_RANDOM_EXCLUDE (operation classes to leave out) and WYSIWYG_RANDOM_REPLAY (a printed
// operation list, run and shrunk again) change the run.
import {after, before, test} from 'node:test';

import {
    bodyHtmlOfLines,
    checkOps,
    excludedClasses,
    generateOps,
    PAGE_PROBE_SOURCE,
    replayOps,
    runPlan
} from './editing-model.mjs';
import {lacks, launchBrowser, openEditorPage, setBody} from './harness.mjs';

// In-page: the stand-in host's events since the last call, read for "OnError" and the lines last
// reported (the "MbdJsonText" of any event that carries client data).
function installEventReader() {
    const reader = {next : 0, reported : null};
    window.__instrEvents = () => {
        const events = window.__standInHost ? window.__standInHost.events : [];
        const errors = [];
        for (; reader.next < events.length; reader.next++) {
            let envelope;
            try {
                envelope = JSON.parse(events[reader.next].text);
            } catch (e) {
                errors.push(`unreadable message ${events[reader.next].text}`);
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
                errors.push(`OnError ${JSON.stringify(data)}`);
            if (data && typeof data === 'object' && Array.isArray(data.MbdJsonText))
                reader.reported = data.MbdJsonText.map((s) => window.__instrSafe(s));
        }
        return {errors, reported : reader.reported};
    };
}

class PageDriver {
    constructor(editor) {
        this.editor = editor;
        this.page = editor.page;
        this.errorMark = 0;
    }
    async init() {
        // Wide enough that no line scrolls out of sight sideways.
        await this.page.setViewportSize({width : 4000, height : 1200});
        this.cdp = await this.page.context().newCDPSession(this.page);
    }
    // A fresh page: reloaded, multi-line, the host's empty text set as the block sets it.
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
        await this.page.evaluate(PAGE_PROBE_SOURCE);
        await this.page.evaluate(installEventReader);
        await this.page.evaluate(() => ConfigureMultilinePresentation());
        await setBody(this.page, '<br>');
        this.errorMark = this.editor.errors.length;
        await this.settle();
        return this.probe();
    }
    async settle() {
        await this.page.evaluate(
            () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    }
    // One key that types the character: the US layout's key for printable ASCII, else a key event
    // carrying the character as its text (as a key of another layout sends it). Where the browser's
    // key events cannot carry a character outside the basic plane (Qt WebEngine 6.4, Chromium 102,
    // cuts it to one code unit), it comes as the Qt host delivers it: a key press without text
    // ("Unidentified"), then an input-method commit of the character, then the key's release.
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
    // AltGr as Windows reports it: Ctrl and Alt held, the key carrying its character.
    async altGr(op) {
        const send = (params) => this.cdp.send('Input.dispatchKeyEvent', params);
        await send({
            type : 'rawKeyDown',
            key : 'Control',
            code : 'ControlLeft',
            windowsVirtualKeyCode : 17,
            modifiers : 2
        });
        await send(
            {type : 'rawKeyDown', key : 'Alt', code : 'AltRight', windowsVirtualKeyCode : 18, modifiers : 3});
        await send({
            type : 'keyDown',
            key : op.ch,
            code : op.code,
            windowsVirtualKeyCode : op.keyCode,
            text : op.ch,
            unmodifiedText : op.ch,
            modifiers : 3
        });
        await send(
            {type : 'keyUp', key : op.ch, code : op.code, windowsVirtualKeyCode : op.keyCode, modifiers : 3});
        await send(
            {type : 'keyUp', key : 'Alt', code : 'AltRight', windowsVirtualKeyCode : 18, modifiers : 2});
        await send({
            type : 'keyUp',
            key : 'Control',
            code : 'ControlLeft',
            windowsVirtualKeyCode : 17,
            modifiers : 0
        });
    }
    async perform(op) {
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
            await setBody(this.page, bodyHtmlOfLines(op.lines, op));
            break;
        case 'altgr':
            await this.altGr(op);
            break;
        }
        await this.settle();
    }
    async probe() {
        const state = await this.page.evaluate(() => {
            const s = window.__instrProbe();
            const e = window.__instrEvents();
            s.errors = e.errors;
            s.reported = e.reported;
            return s;
        });
        const pageErrors = this.editor.errors.slice(this.errorMark).map(String);
        this.errorMark = this.editor.errors.length;
        state.errors = pageErrors.concat(state.errors);
        return state;
    }
}

// The host text of the page cannot hold U+0000 (the HTML parser drops it): the shell's test covers it.
const excluded = new Set([...excludedClasses('page'), 'nul' ]);
const plan = runPlan([ 11, 23, 37, 41, 59, 73 ], 3000);

let browser, editor, driver;
before(async () => {
    browser = await launchBrowser();
    editor = await openEditorPage(browser, {});
    driver = new PageDriver(editor);
    await driver.init();
});
after(async () => {
    if (editor)
        await editor.close();
    if (browser)
        await browser.close();
});

const check = (driver, seed, ops, budget) => checkOps(driver, 'page', seed, ops, budget);

const replay = replayOps();
if (replay) {
    test('the operations of WYSIWYG_RANDOM_REPLAY keep the text, the caret and the reports right',
         () => check(driver, 'replay', replay, 150));
} else {
    for (const {seed, count} of plan) {
        test(`seed ${seed}: ${count} random edits keep the text, the caret and the reports right`,
             () => check(driver, seed, generateOps(seed, count, excluded), 60));
    }
}
