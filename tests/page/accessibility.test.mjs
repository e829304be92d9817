// What a screen reader is told of the editor, read from the browser's accessibility tree for the
// sample note as the reference host shows it: one multi-line text box named as the block, each
// drawing one image named by what it shows, a reference named and read with its value, and none of
// the page's invisible placeholder characters or a drawing's parts read out.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {pageToolPath, setBody, sourceDir} from './harness.mjs';
import {useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

// The reference host's body for the lines, from its command line tool.
function referenceBody(lines) {
    const tool = process.env.WYSIWYG_MARKUP_TOOL ||
                 path.join(path.dirname(path.dirname(pageToolPath())), 'reference-host', 'wysiwyg-markup');
    const run = spawnSync(tool, [], {input : JSON.stringify({lines}) + '\n', encoding : 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    return JSON.parse(run.stdout.trim()).body;
}

// The tree's nodes that a reader meets (ignored ones left out), each as {role, the name of the image
// it lies in or null, name, text of the static texts below it, properties}.
async function readerNodes(page) {
    const cdp = await page.context().newCDPSession(page);
    try {
        const {nodes} = await cdp.send('Accessibility.getFullAXTree');
        const byId = new Map(nodes.map((n) => [n.nodeId, n]));
        const textBelow = (n) =>
            (n.childIds || [])
                .map((id) => byId.get(id))
                .filter(Boolean)
                .map((c) =>
                         (!c.ignored && c.role?.value === 'StaticText' ? c.name?.value ?? '' : textBelow(c)))
                .join('');
        // Which image a node lies in (a reader reads an image by its name alone), or null.
        const parentOf = new Map();
        for (const n of nodes)
            for (const id of n.childIds || [])
                parentOf.set(id, n.nodeId);
        const roleOf = (n) => (n.role?.value === 'img' ? 'image' : n.role?.value); // the engine's older name
        const imageAround = (n) => {
            for (let id = parentOf.get(n.nodeId); id !== undefined; id = parentOf.get(id)) {
                const p = byId.get(id);
                if (p && !p.ignored && roleOf(p) === 'image')
                    return p.name?.value ?? '';
            }
            return null;
        };
        const properties = (n) =>
            Object.fromEntries((n.properties || []).map((p) => [p.name, p.value?.value]));
        return nodes.filter((n) => !n.ignored).map((n) => ({
                                                       role : roleOf(n),
                                                       inImage : imageAround(n),
                                                       name : n.name?.value ?? '',
                                                       text : textBelow(n),
                                                       properties : properties(n),
                                                   }));
    } finally {
        await cdp.detach();
    }
}

const sampleNote =
    fs.readFileSync(path.join(sourceDir, 'apps', 'wysiwyg-host', 'samples', 'note.txt'), 'utf8')
        .replace(/\n$/, '')
        .split('\n');

test('the sample note reads as a named text box of its text, one name for each element', async () => {
    await setBody(ctx.page, referenceBody(sampleNote));
    await ctx.page.evaluate(() => {
        ConfigureMultilinePresentation();
        SetAccessibleName('Note text');
    });
    const nodes = await readerNodes(ctx.page);
    const box = nodes.find((n) => n.role === 'textbox');
    assert.ok(box, `a text box among ${nodes.map((n) => n.role).join(', ')}`);
    assert.equal(box.name, 'Note text');
    assert.equal(box.properties.multiline, true);
    assert.equal(box.properties.editable, 'richtext');

    const images = nodes.filter((n) => n.role === 'image').map((n) => n.name);
    assert.deepEqual(
        images, [ 'Diameter', 'plus 0.1 minus 0', 'Multiplication sign', 'Degree', '1 over 4', 'Depth' ]);
    const reference = nodes.find((n) => n.properties.roledescription === 'reference');
    assert.ok(reference, 'the reference is a node of its own');
    assert.deepEqual([ reference.name, reference.text ], [ 'Depth', '12 mm' ]);

    // The placeholders the page keeps around a drawing are inside its image, which a reader reads by
    // its name; none stands in the text itself.
    const texts = nodes.filter((n) => n.role === 'StaticText' && n.inImage === null).map((n) => n.name);
    assert.deepEqual(texts.filter((t) => /[\u200B\u2027]/.test(t)), [], 'no placeholder is read');
    // A drawing's parts are not read beside its name.
    for (const part of ['+0.1', '1', '4'])
        assert.ok(!texts.includes(part), `the drawing's part ${part} is not read: ${texts.join(' | ')}`);
    // The text reads in order, formats not breaking it into anything but pieces of the same text box.
    const text = texts.join('').replace(/\u00A0/g, ' ');
    for (const piece of ['NOTE:', 'ALL DIMENSIONS IN MILLIMETRES, HOLES', 'BREAK ALL SHARP EDGES 0.5',
                         '12 mm', 'SURFACE FINISH Ra 1.6 UNLESS STATED'])
        assert.ok(text.includes(piece), `"${piece}" in "${text}"`);
    ctx.assertNoPageErrors();
});

test('the single-line presentation and a name taken away read as such', async () => {
    await setBody(ctx.page, referenceBody([ 'a $< é 😀' ]));
    await ctx.page.evaluate(() => {
        ConfigureSinglelinePresentation();
        SetAccessibleName('');
    });
    const box = (await readerNodes(ctx.page)).find((n) => n.role === 'textbox');
    assert.ok(box);
    assert.equal(box.name, '');
    assert.notEqual(box.properties.multiline, true);
    await ctx.page.evaluate(() => ConfigureMultilinePresentation());
});
