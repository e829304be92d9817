// Shared set-up of the page shell's tests: one browser per test file, a fresh editor page per test.
import assert from 'node:assert/strict';
import {after, before} from 'node:test';

import {launchBrowser, openEditorPage} from './harness.mjs';

let browser = null;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Opens an editor page with the options, runs fn(editor), fails on page errors, and closes the page.
// Events recorded before fn runs (the start-up report) are in editor.startupEvents and left out of
// editor.newEvents().
export async function withEditor(options, fn) {
    const editor = await openEditorPage(browser, options);
    try {
        const startup = await editor.events();
        editor.startupEvents = startup;
        editor.newEvents = async () => (await editor.events()).slice(startup.length);
        editor.newEventTypes = async () => (await editor.newEvents()).map((e) => e.eventType);
        await fn(editor);
        assert.deepEqual(editor.errors.map(String), [], 'the page reported errors');
    } finally {
        await editor.close();
    }
}
