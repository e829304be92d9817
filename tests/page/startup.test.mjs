// Loading the page and its start-up sequence (globalhostedInfo.Init).
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {launchBrowser, openEditorPage, serviceDescriptors} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

describe('loading the page', () => {
    test('loads without a script error and reports DOMContentLoaded once with client data', async () => {
        const editor = await openEditorPage(browser);
        try {
            const events = await editor.events();
            assert.deepEqual(events.map((e) => e.eventType), [ 'DOMContentLoaded' ]);
            const [loaded] = events;
            assert.equal(loaded.service, 'editor');
            assert.deepEqual(loaded.descriptor, serviceDescriptors.editor);
            // The payload is the client data as a JSON text inside the envelope.
            assert.equal(typeof loaded.rawEventData, 'string');
            assert.deepEqual(Object.keys(loaded.eventData),
                             [ 'MbdJsonText', 'BodyInnerHtml', 'TextFormat', 'CanUndo', 'CanRedo' ]);
            // A page that starts has nothing to undo or redo.
            assert.deepEqual([ loaded.eventData.CanUndo, loaded.eventData.CanRedo ], [ false, false ]);
            assert.equal(loaded.eventData.BodyInnerHtml, '<br>');
            assert.deepEqual(editor.errors.map(String), []);
        } finally {
            await editor.close();
        }
    });

    test('the page is read as UTF-8, and so are its external scripts', async () => {
        // The page declares its encoding: loaded from a file it would otherwise be guessed from its
        // bytes (windows-1252 for a page that is all ASCII), and the external scripts with it.
        const editor = await openEditorPage(browser, {methodAnswers : {Probe : ' é😀 𝐀 € '}});
        try {
            assert.equal(await editor.page.evaluate(() => document.characterSet), 'UTF-8');
            // The stand-in interop script, an external script of the page, carries the answer.
            const answer = await editor.page.evaluate(
                () => new Promise((resolve) => globalhostedInfo.CallHost(
                                      {}, JSON.stringify({EventType : 'Probe'}), resolve)));
            assert.equal(answer, ' é😀 𝐀 € ');
        } finally {
            await editor.close();
        }
    });

    test('the editor service name ends as the hosting service requires, version 1.0', () => {
        assert.match(serviceDescriptors.editor.FQN, /^[a-z0-9]+(\.[a-z0-9]+)*\.mbd\.wysiwygtexteditor$/);
        assert.match(serviceDescriptors.webContext.FQN, /^[a-z0-9]+(\.[a-z0-9]+)*\.uitools\.webevent$/);
        assert.equal(serviceDescriptors.editor.SvcVersion, '1.0');
        assert.equal(serviceDescriptors.webContext.SvcVersion, '1.0');
    });

    test('before Init the page has listeners but sends nothing and is not in design mode', async () => {
        const editor = await openEditorPage(browser, {callInit : false, waitForInit : false});
        try {
            const state = await editor.page.evaluate(() => ({
                                                         designMode : document.designMode,
                                                         init : typeof globalhostedInfo.Init,
                                                         multiline : multilinePresentation,
                                                     }));
            assert.deepEqual(state, {designMode : 'off', init : 'function', multiline : false});
            assert.deepEqual(await editor.events(), []);
            assert.deepEqual(editor.errors.map(String), []);
        } finally {
            await editor.close();
        }
    });
});

describe('start-up sequence', () => {
    test('runs the initialisations, presentation, report and head protection in order', async () => {
        const editor = await openEditorPage(browser, {callInit : false, waitForInit : false});
        try {
            const steps = await editor.page.evaluate(() => {
                const steps = [];
                // Spies around each step; the library modules' Init may not exist yet.
                const spy = (owner, name, label) => {
                    const original = owner[name];
                    owner[name] = function(...args) {
                        steps.push(`${label} designMode=${document.designMode}`);
                        return typeof original === 'function' ? original.apply(this, args) : undefined;
                    };
                };
                spy(WYSIWYG.Error, 'Init', 'Error.Init');
                spy(WYSIWYG.SelectionUtils, 'Init', 'SelectionUtils.Init');
                spy(WYSIWYG.HtmlElements, 'Init', 'HtmlElements.Init');
                spy(window, 'ConfigureMultilinePresentation', 'ConfigureMultilinePresentation');
                spy(WYSIWYG.Fractions, 'Init', 'Fractions.Init');
                spy(WYSIWYG.Macro, 'Init', 'Macro.Init');
                spy(window, 'ProtectHeadDeletion', 'ProtectHeadDeletion');
                const send = globalhostedInfo.CallHostEvent;
                globalhostedInfo.CallHostEvent = function(descriptor, text) {
                    steps.push(`send ${JSON.parse(text).EventType} multiline=${multilinePresentation}`);
                    return send.call(this, descriptor, text);
                };
                globalhostedInfo.Init();
                return steps;
            });
            assert.deepEqual(steps, [
                'Error.Init designMode=on',
                'SelectionUtils.Init designMode=on',
                'HtmlElements.Init designMode=on',
                'ConfigureMultilinePresentation designMode=on',
                'send DOMContentLoaded multiline=true',
                'Fractions.Init designMode=on',
                'Macro.Init designMode=on',
                'ProtectHeadDeletion designMode=on',
            ]);
            assert.deepEqual(editor.errors.map(String), []);
        } finally {
            await editor.close();
        }
    });

    test('after start-up the page is multi-line with the focus colours', async () => {
        const editor = await openEditorPage(browser);
        try {
            const state = await editor.page.evaluate(() => ({
                                                         designMode : document.designMode,
                                                         multiline : multilinePresentation,
                                                         overflow : document.body.style.overflow,
                                                         rootId : document.documentElement.id,
                                                     }));
            assert.deepEqual(state,
                             {designMode : 'on', multiline : true, overflow : 'auto', rootId : 'FocusIn'});
        } finally {
            await editor.close();
        }
    });
});
