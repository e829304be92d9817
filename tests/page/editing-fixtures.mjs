// Shared set-up of the editing tests that press real keys: one browser and one editor page per test
// file, fixture bodies written with selection markers, and a marked rendering of the body to compare
// results with.
//
// Markers in a fixture: "|" a caret in a text, "[" and "]" the anchor and focus of a range in a text,
// and the comment <!--|--> a caret between the children of an element. The markers are removed before
// the fixture reaches the page. The rendering writes elements with their id only, text escaped as the
// browser writes inner HTML (&nbsp; for U+00A0), U+200B as it is, and the selection as "|" for a caret
// (at element level too) or "[" and "]" for the start and end of a range in document order.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, openEditorPage} from './harness.mjs';

export const ZWSP = '\u200B';

// In-page helpers, installed once per page as window.editingFixture.
function installHelpers() {
    const fixture = {};
    window.editingFixture = fixture;
    fixture.keyLog = [];
    // Runs after the body's key attributes and the document's listeners: records whether the page
    // swallowed the key.
    window.addEventListener(
        'keydown',
        (event) => { fixture.keyLog.push({key : event.key, prevented : event.defaultPrevented}); });

    // Moves the fixture's nodes into the body (no copy, no re-parsing, so that empty texts survive)
    // and selects what the markers say.
    fixture.load = (html) => {
        const template = document.createElement('template');
        template.innerHTML = html;
        const content = template.content;
        const marks = {};
        const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT);
        const found = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            found.push(node);
        for (const node of found) {
            if (node.nodeType === Node.COMMENT_NODE) {
                if (node.data === '|') {
                    const parent = node.parentNode;
                    marks.caret = {
                        node : parent,
                        offset : Array.prototype.indexOf.call(parent.childNodes, node)
                    };
                    parent.removeChild(node);
                }
                continue;
            }
            let text = node.data;
            for (const mark of ['|', '[', ']']) {
                const at = text.indexOf(mark);
                if (at < 0)
                    continue;
                text = text.slice(0, at) + text.slice(at + 1);
                // A later marker in the same text sits one character further left.
                for (const other of Object.values(marks)) {
                    if (other.node === node && other.offset > at)
                        other.offset--;
                }
                marks[mark === '|' ? 'caret' : mark] = {node, offset : at};
            }
            node.data = text;
        }
        const resolve = (mark) =>
            ({node : mark.node === content ? document.body : mark.node, offset : mark.offset});
        document.getSelection().removeAllRanges();
        document.body.replaceChildren(...content.childNodes);
        document.body.focus();
        const selection = document.getSelection();
        if (marks.caret) {
            const at = resolve(marks.caret);
            selection.collapse(at.node, at.offset);
        } else if (marks['['] && marks[']']) {
            const anchor = resolve(marks['[']);
            const focus = resolve(marks[']']);
            selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
        }
        fixture.keyLog.length = 0;
    };

    const escapeText = (text) =>
        text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00A0/g, '&nbsp;');

    // The body rendered with the selection's markers.
    fixture.marked = () => {
        const selection = document.getSelection();
        let start = null;
        let end = null;
        if (selection.rangeCount > 0) {
            const range = selection.getRangeAt(0);
            start = {node : range.startContainer, offset : range.startOffset};
            end = {node : range.endContainer, offset : range.endOffset};
        }
        const collapsed = start && start.node === end.node && start.offset === end.offset;
        const marksAt = (node, offset) => {
            if (!start)
                return '';
            if (collapsed)
                return start.node === node && start.offset === offset ? '|' : '';
            return (start.node === node && start.offset === offset ? '[' : '') +
                   (end.node === node && end.offset === offset ? ']' : '');
        };
        const render = (node) => {
            if (node.nodeType === Node.TEXT_NODE) {
                let out = '';
                for (let i = 0; i <= node.length; i++) {
                    out += marksAt(node, i);
                    if (i < node.length)
                        out += escapeText(node.data[i]);
                }
                return out;
            }
            if (node.nodeType !== Node.ELEMENT_NODE)
                return '';
            const name = node.localName;
            const id = node.getAttribute('id');
            let out = `<${name}${id ? ` id="${id}"` : ''}>`;
            if (name === 'br')
                return out;
            out += renderChildren(node);
            return out + `</${name}>`;
        };
        const renderChildren = (parent) => {
            let out = '';
            for (let i = 0; i <= parent.childNodes.length; i++) {
                out += marksAt(parent, i);
                if (i < parent.childNodes.length)
                    out += render(parent.childNodes[i]);
            }
            return out;
        };
        return renderChildren(document.body);
    };

    // The body's children: "#" and the data for texts, the name (and #id) for elements.
    fixture.children = () => Array.prototype.map.call(document.body.childNodes, (node) => {
        if (node.nodeType === Node.TEXT_NODE)
            return '#' + node.data;
        return node.id ? `${node.nodeName}#${node.id}` : node.nodeName;
    });
}

// Opens the editor page before the file's tests and closes it afterwards.
export function useEditingPage() {
    const ctx = {browser : null, editor : null, page : null, eventMark : 0};
    before(async () => {
        ctx.browser = await launchBrowser();
        ctx.editor = await openEditorPage(ctx.browser, {});
        ctx.page = ctx.editor.page;
        await ctx.page.evaluate(installHelpers);
    });
    after(async () => {
        if (ctx.editor)
            await ctx.editor.close();
        if (ctx.browser)
            await ctx.browser.close();
    });

    // Lets the events the last step queued (selection changes, mutation reports) run.
    ctx.settle = async () => {
        await ctx.page.evaluate(
            () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    };

    // Puts the fixture into the page in the multi-line presentation and waits until the selection
    // handling has run; events from before are not counted by events().
    ctx.load = async (html, {singleLine = false} = {}) => {
        await ctx.page.evaluate((single) => {
            if (single)
                ConfigureSinglelinePresentation();
            else
                ConfigureMultilinePresentation();
        }, singleLine);
        await ctx.page.evaluate((fixtureHtml) => window.editingFixture.load(fixtureHtml), html);
        await ctx.settle();
        // The fixture counts as reported, as a body loaded by the native side does.
        await ctx.page.evaluate(() => {
            window.editingFixture.keyLog.length = 0;
            WYSIWYG.PageState.NoteReported(document.body.innerHTML);
        });
        ctx.eventMark = (await ctx.editor.events()).length;
    };

    ctx.marked = () => ctx.page.evaluate(() => window.editingFixture.marked());
    ctx.children = () => ctx.page.evaluate(() => window.editingFixture.children());
    // Keys pressed since the fixture was loaded, with whether the page swallowed them.
    ctx.keyLog = () => ctx.page.evaluate(() => window.editingFixture.keyLog.slice());

    // Events sent since the fixture was loaded, optionally of one type.
    ctx.events = async (eventType) => {
        const all = (await ctx.editor.events()).slice(ctx.eventMark);
        return eventType ? all.filter((e) => e.eventType === eventType) : all;
    };

    // Presses the keys one after the other and lets their effects run.
    ctx.press = async (...keys) => {
        for (const key of keys)
            await ctx.page.keyboard.press(key);
        await ctx.settle();
    };
    ctx.type = async (text) => {
        await ctx.page.keyboard.type(text);
        await ctx.settle();
    };

    ctx.assertNoErrors = async () => {
        assert.deepEqual(ctx.editor.errors.map(String), []);
        const reported = (await ctx.editor.events()).filter((e) => e.eventType === 'OnError');
        assert.deepEqual(reported.map((e) => e.eventData), []);
    };
    return ctx;
}

// A test that also fails when a script error occurred in the page or reached "OnError".
export function editingTest(ctx, name, fn) {
    test(name, async () => {
        await fn();
        await ctx.assertNoErrors();
    });
}
