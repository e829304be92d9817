// The page as the page tool prints it: its installation directory, the debug page and the font faces.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {describe, test} from 'node:test';

import {runPageTool} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

describe('installation directory', () => {
    // Names that would end the base element's attribute or change its URL if written raw.
    for (const name of ['my zebo', 'quote"d', "it's", 'hash#1?q=2&x', '100% done', '<b>zebo</b>', 'zébo']) {
        test(`the page finds its interop script under ${JSON.stringify(name)}`, async () => {
            await withEditor({installDirName : name}, async (editor) => {
                assert.deepEqual(editor.startupEvents.map((e) => e.eventType), [ 'DOMContentLoaded' ]);
                const base = await editor.page.evaluate(() => document.baseURI);
                assert.equal(decodeURIComponent(new URL(base).pathname),
                             path.join(editor.baseDir, 'index.html'));
            });
        });
    }
});

describe('debug page', () => {
    test('loads its scripts from the debug script file and starts like the page', async () => {
        await withEditor({debug : true}, async (editor) => {
            assert.deepEqual(editor.startupEvents.map((e) => e.eventType), [ 'DOMContentLoaded' ]);
            const scripts = await editor.page.evaluate(
                () => Array.from(document.scripts, (s) => (s.src ? s.src.replace(/^.*\//, '') : 'inline')));
            assert.deepEqual(scripts.slice(0, 2), [ 'qwebchannel.js', 'hostInterop_async.js' ]);
            assert.equal(scripts.length, 3);
            // A file of its own in the temporary directory, for this user alone.
            const written = fs.readdirSync(editor.tempDir).filter((n) => /^WYSIWYGDebug-.{6}\.js$/.test(n));
            assert.deepEqual(written, [ scripts[2] ]);
            const file = fs.readFileSync(path.join(editor.tempDir, scripts[2]), 'utf8');
            assert.ok(file.startsWith('var WYSIWYG = WYSIWYG || {};'));
            assert.equal(fs.statSync(path.join(editor.tempDir, scripts[2])).mode & 0o777, 0o600);
            // The debug page behaves as the page: the shell's functions are there.
            assert.equal(await editor.page.evaluate(() => typeof PostUpdateBodyInnerHTML), 'function');
        });
    });
});

describe('font faces', () => {
    test('the script loads a face from a file whose path needs encoding', async () => {
        // A font directory of our own, with a blank, an apostrophe and parentheses in the file name.
        const root = fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-fonts-'));
        try {
            const fontDir = path.join(root, 'font dir (test)');
            fs.mkdirSync(fontDir);
            fs.copyFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf',
                            path.join(fontDir, "It's a font (1).ttf"));
            const config = path.join(root, 'fonts.conf');
            fs.writeFileSync(config, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>${fontDir}</dir><cachedir>${path.join(root, 'cache')}</cachedir></fontconfig>
`);
            const {stdout} = await runPageTool([ '--font-faces' ], {FONTCONFIG_FILE : config});
            assert.equal((stdout.match(/LoadFontFace\(/g) || []).length, 1, stdout);

            await withEditor({}, async (editor) => {
                const faces = await editor.page.evaluate(async (script) => {
                    // The document's font set does not hold the face (whatever the system has), so the
                    // script loads it.
                    const added = new Promise((resolve) => {
                        const add = document.fonts.add.bind(document.fonts);
                        document.fonts.add = (face) => {
                            add(face);
                            resolve();
                            return document.fonts;
                        };
                    });
                    eval(script);
                    await added;
                    // Registered, the face loads when text uses it.
                    const before = Array.from(document.fonts, (f) => f.status);
                    const line = document.createElement('div');
                    line.style.fontFamily = '"DejaVu Sans"';
                    line.textContent = 'Größe';
                    document.documentElement.appendChild(line);
                    line.getBoundingClientRect();
                    await document.fonts.ready;
                    line.remove();
                    return [
                        before, ...Array.from(document.fonts, (f) => ({
                                                                  family : f.family.replace(/^"|"$/g, ''),
                                                                  status : f.status,
                                                                  style : f.style,
                                                                  weight : f.weight
                                                              }))
                    ];
                }, stdout);
                assert.deepEqual(faces, [
                    [ 'unloaded' ],
                    {family : 'DejaVu Sans', status : 'loaded', style : 'normal', weight : 'normal'}
                ]);
            });
        } finally {
            fs.rmSync(root, {recursive : true, force : true});
        }
    });

    // The face's PostScript name goes with it only when that name leads to this file alone, so that
    // a browser looking the name up among the installed fonts shows the very face of the file.
    const dejavu = '/usr/share/fonts/truetype/dejavu';
    for (const {
             name,
             files,
             calls
         } of [{
             name : 'a face installed once is named',
             files : {'a/Sans.ttf' : 'DejaVuSans.ttf', 'a/Sans Bold.ttf' : 'DejaVuSans-Bold.ttf'},
             calls : [
                 [ 'a/Sans.ttf', 'normal', 'DejaVuSans' ], [ 'a/Sans Bold.ttf', 'bold', 'DejaVuSans-Bold' ]
             ],
         },
               {
                   name : 'a name two files share is not given',
                   files : {
                       'a/Sans.ttf' : 'DejaVuSans.ttf',
                       'b/Sans copy.ttf' : 'DejaVuSans.ttf',
                       'b/Sans Bold.ttf' : 'DejaVuSans-Bold.ttf'
                   },
                   calls :
                       [ [ 'a/Sans.ttf', 'normal', null ], [ 'b/Sans Bold.ttf', 'bold', 'DejaVuSans-Bold' ] ],
               },
    ]) {
        test(name, async () => {
            const root = fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-fonts-'));
            try {
                for (const [file, source] of Object.entries(files)) {
                    fs.mkdirSync(path.dirname(path.join(root, file)), {recursive : true});
                    fs.copyFileSync(path.join(dejavu, source), path.join(root, file));
                }
                const config = path.join(root, 'fonts.conf');
                fs.writeFileSync(config, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>${path.join(root, 'a')}</dir><dir>${path.join(root, 'b')}</dir><cachedir>${
                                             path.join(root, 'cache')}</cachedir></fontconfig>
`);
                const {stdout} = await runPageTool([ '--font-faces' ], {FONTCONFIG_FILE : config});
                const url = (file) =>
                    'file://' + path.join(root, file).split('/').map(encodeURIComponent).join('/');
                const expected = calls.map(([ file, weight, local ]) =>
                                               `LoadFontFace('DejaVu Sans', '${url(file)}', ` +
                                               `'normal', '${weight}'${local ? `, '${local}'` : ''});`);
                assert.equal(stdout.trim(), `document.fonts.ready.then(function () {${expected.join('')}});`);
            } finally {
                fs.rmSync(root, {recursive : true, force : true});
            }
        });
    }

    // Every family, weight and style of the test fonts (bold and italic synthesised where the face
    // is missing) looks the same with the host's faces registered and loaded on first use as with the
    // same faces loaded before the text is shown. The host's families are renamed in the page, so that
    // text the page failed to give its face falls back to another font instead of the installed one.
    test('text in each face of the host shows that face when the face loads on first use', async () => {
        const {stdout} = await runPageTool([ '--font-faces' ], {});
        await withEditor({}, async (editor) => {
            const lines = await editor.page.evaluate(async (script) => {
                const calls = [];
                const register = LoadFontFace;
                window.LoadFontFace = (family, ...rest) => {
                    calls.push([ family, ...rest ]);
                    register('Host ' + family, ...rest);
                };
                try {
                    eval(script);
                    await document.fonts.ready;
                    await new Promise((resolve) => setTimeout(resolve, 0));
                } finally {
                    window.LoadFontFace = register;
                }
                const sources = [];
                for (const [family, url, style, weight, localName] of calls) {
                    const source = (localName ? `local("${localName}"), ` : '') + `url("${url}")`;
                    sources.push(new FontFace('Eager ' + family, source, {style, weight}).load());
                }
                for (const face of await Promise.all(sources))
                    document.fonts.add(face);
                const families = [...new Set(calls.map(([ family ]) => family)) ];
                const make = (prefix) => {
                    const box = document.createElement('div');
                    box.className = 'face-lines';
                    box.style.cssText =
                        'position:fixed;left:0;top:0;z-index:10;background:white;color:black;' +
                        'padding:4px;font-size:20px;white-space:pre;display:none';
                    for (const family of families)
                        for (const weight of ['normal', 'bold'])
                            for (const style of ['normal', 'italic']) {
                                const line = document.createElement('div');
                                line.style.cssText = `font-family:"${prefix} ${family}", monospace;` +
                                                     `font-weight:${weight};font-style:${style}`;
                                line.textContent =
                                    `${family} ${weight} ${style}: Größe $5 <A> & "B" fi ffl AV`;
                                box.appendChild(line);
                            }
                    document.documentElement.appendChild(box);
                    return box;
                };
                make('Host').id = 'lazy';
                make('Eager').id = 'eager';
                const status = () => [...hostFontFaces.values()].map((f) => f.status);
                return {calls : calls.length, families : families.length, unused : status()};
            }, stdout);
            assert.ok(lines.families >= 3 && lines.calls >= 6, JSON.stringify(lines));
            assert.deepEqual(lines.unused, Array(lines.calls).fill('unloaded'),
                             'no face loads before text uses it');
            const shot = async (id) => {
                const box = await editor.page.evaluate(async (id) => {
                    for (const box of document.querySelectorAll('.face-lines'))
                        box.style.display = box.id === id ? 'block' : 'none';
                    document.getElementById(id).getBoundingClientRect();
                    await document.fonts.ready;
                    await new Promise((resolve) =>
                                          requestAnimationFrame(() => requestAnimationFrame(resolve)));
                    const {width, height} = document.getElementById(id).getBoundingClientRect();
                    return {x : 0, y : 0, width : Math.ceil(width), height : Math.ceil(height)};
                }, id);
                // The page's clip, not an element's: the element checks need a newer engine.
                return editor.page.screenshot({clip : box});
            };
            const lazy = await shot('lazy');
            const eager = await shot('eager');
            assert.ok(lazy.equals(eager), 'the faces loaded on first use look as the faces loaded before');
            // The faces the text used are loaded now, the same in both.
            assert.deepEqual(
                await editor.page.evaluate(() => [...hostFontFaces.values()].map((f) => f.status)),
                Array(lines.calls).fill('loaded'));
            // Against text that lost its face: the fallback looks different.
            await editor.page.evaluate(() => {
                for (const line of document.getElementById('lazy').children)
                    line.style.fontFamily = 'monospace';
            });
            assert.ok(!(await shot('lazy')).equals(eager), 'the fallback font shows differently');
        });
    });

    test("the machine's font-face script runs in the page without an error", async () => {
        const {stdout} = await runPageTool([ '--font-faces' ], {});
        assert.match(stdout, /^document\.fonts\.ready\.then\(function \(\) \{/);
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(async (script) => {
                eval(script);
                await document.fonts.ready;
            }, stdout);
        });
    });
});
