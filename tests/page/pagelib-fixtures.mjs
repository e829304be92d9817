// Shared set-up for the tests of the page editing library: one browser and one editor page per test
// file; each case puts its own small fixture body into the page and runs its checks there.
import assert from 'node:assert/strict';
import {after, before} from 'node:test';

import {launchBrowser, openEditorPage} from './harness.mjs';

// Opens the editor page before the file's tests and closes it afterwards. The returned object's
// `page` is valid inside the tests; `assertNoPageErrors()` fails on uncaught errors in the page.
export function useEditorPage() {
    const context = {browser : null, editor : null, page : null};
    before(async () => {
        context.browser = await launchBrowser();
        context.editor = await openEditorPage(context.browser, {});
        context.page = context.editor.page;
        // Names nodes in results: "#text" data for text nodes, NAME#id or NAME for elements.
        await context.page.evaluate(() => {
            window.nodeLabel = (n) => {
                if (!n)
                    return null;
                if (n.nodeType === Node.TEXT_NODE)
                    return '#' + n.data;
                return n.id ? n.nodeName + '#' + n.id : n.nodeName;
            };
            // The selection as [anchor, anchor offset, focus, focus offset] with nodes named as above.
            window.selectionLabel = () => {
                const s = document.getSelection();
                return [ nodeLabel(s.anchorNode), s.anchorOffset, nodeLabel(s.focusNode), s.focusOffset ];
            };
        });
    });
    after(async () => {
        if (context.editor)
            await context.editor.close();
        if (context.browser)
            await context.browser.close();
    });
    context.assertNoPageErrors = () => { assert.deepEqual(context.editor.errors.map((e) => String(e)), []); };
    return context;
}

// Replaces the body by the fixture HTML (no clean-up, no selection change) and runs fn(arg) in the
// page; returns what fn returns. The selection is dropped first so that no case inherits one.
// Non-editable elements give themselves a pointer style, draggable="false" and spellcheck="false"
// when attached, and drawings get a background colour on selection changes; these are taken off
// again so that the cases see their fixture as written.
export async function inBody(page, html, fn, arg) {
    await page.evaluate((fixture) => {
        document.getSelection().removeAllRanges();
        document.body.innerHTML = fixture;
    }, html);
    await page.evaluate(() => {
        const strip = (element, property) => {
            element.style.removeProperty(property);
            if (element.getAttribute('style') === '')
                element.removeAttribute('style');
        };
        document.body.querySelectorAll('non-editable').forEach((element) => {
            strip(element, 'cursor');
            element.removeAttribute('draggable');
            element.removeAttribute('spellcheck');
        });
        document.body.querySelectorAll('svg').forEach((svg) => strip(svg, 'background-color'));
    });
    return page.evaluate(fn, arg);
}
