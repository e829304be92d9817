// The notes application wysiwyg-notes in a real window on an X server (Xvfb, software OpenGL), in
// the default environment (no QT_QPA_PLATFORM, no QT_QUICK_BACKEND), driven as a person drives it
// from outside the program: xdotool's real keyboard input (XTest), the clipboard set by another
// program (xclip), and x-display-tool (XDisplayTool.cpp), which closes the window as a window
// manager's close button does and grabs the screen as the X server shows it.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {sourceDir, tempDir} from './shell.mjs';
import {findProgram, startXServer} from './x-server.mjs';

const notes =
    process.env.WYSIWYG_NOTES || path.join(sourceDir, 'build', 'apps', 'wysiwyg-notes', 'wysiwyg-notes');
const tool =
    process.env.WYSIWYG_X_DISPLAY_TOOL || path.join(sourceDir, 'build', 'tests', 'e2e', 'x-display-tool');

const missing = [ 'Xvfb', 'xdotool', 'xclip' ].filter((p) => !findProgram(p));
const skip = missing.length > 0
                 ? `${missing.join(', ')} not installed (scripts/install-deps.sh installs them)`
                 : false;

// The application's environment: the display, and neither of the variables that choose Qt's platform
// or its drawing.
const appEnv = (display) => {
    const env = {...process.env, DISPLAY : display};
    delete env.QT_QPA_PLATFORM;
    delete env.QT_QUICK_BACKEND;
    return env;
};

// Runs a program; answers {status, stdout, stderr}. Standard input gets input, or nothing (the
// programs here mostly never read it, and writing to them would fail). A program that leaves a
// process behind to serve the clipboard (xclip) is run with serves: its exit is the answer, as the
// process behind it keeps its output open.
function run(program, args, {input = null, env = {}, serves = false} = {}) {
    return new Promise((resolve, reject) => {
        const output = serves ? 'ignore' : 'pipe';
        const child = spawn(
            program, args,
            {env : {...process.env, ...env}, stdio : [ input === null ? 'ignore' : 'pipe', output, output ]});
        if (serves) {
            child.on('error', reject);
            child.on('exit', (status) => resolve({status, stdout : '', stderr : ''}));
            child.stdin.on('error', () => {});
            child.stdin.end(input);
            return;
        }
        let stdout = '', stderr = '';
        child.stdout.setEncoding('utf8');
        child.stderr.setEncoding('utf8');
        child.stdout.on('data', (d) => (stdout += d));
        child.stderr.on('data', (d) => (stderr += d));
        child.on('error', reject);
        child.on('close', (status) => resolve({status, stdout, stderr}));
        if (input !== null) {
            child.stdin.on('error', () => {});
            child.stdin.end(input);
        }
    });
}

// Runs a program on the display; answers its standard output, failing on a non-zero exit.
async function onDisplay(display, program, args, input = null) {
    const r = await run(program, args, {input, env : {DISPLAY : display}, serves : program === 'xclip'});
    assert.equal(r.status, 0, `${program} ${args.join(' ')}: ${r.stderr}`);
    return r.stdout.trim();
}

// Waits until check() answers a true value (and answers it); fails naming what (a text or a function
// answering one) after the bound, which
// only keeps a broken run from hanging.
async function until(what, check, bound = 60000) {
    const start = Date.now();
    for (;;) {
        const value = await check();
        if (value)
            return value;
        if (Date.now() - start > bound)
            assert.fail(`waited in vain for ${typeof what === 'function' ? what() : what}`);
        await new Promise((r) => setTimeout(r, 100));
    }
}

// The visible windows whose name matches the regular expression (as xdotool reads it).
async function windows(display, name) {
    const r =
        await run('xdotool', [ 'search', '--onlyvisible', '--name', name ], {env : {DISPLAY : display}});
    return r.stdout.split('\n').filter((l) => l.trim() !== '');
}

// Starts the application on the display; answers {child, stderr(), exited}.
function startNotes(display, args, env = {}) {
    const child =
        spawn(notes, args, {env : {...appEnv(display), ...env}, stdio : [ 'ignore', 'pipe', 'pipe' ]});
    let stderr = '';
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (d) => (stderr += d));
    child.stdout.resume();
    const exited = new Promise((resolve) => child.on('close', (status) => resolve(status)));
    return {child, stderr : () => stderr, exited};
}

// The window of the note named file once the editor is ready (the title names the note from then on).
async function noteWindow(display, file) {
    const title = `^${path.basename(file).replace(/\./g, '\\.')}( \\*)? - wysiwyg-notes$`;
    const [id] = await until(`the window of ${file}`, async () => {
        const found = await windows(display, title);
        return found.length > 0 ? found : null;
    });
    return id;
}

// Whether the window has the X keyboard focus.
async function hasKeyboard(display, id) {
    const r = await run('xdotool', [ 'getwindowfocus', '-f' ], {env : {DISPLAY : display}});
    return r.status === 0 && r.stdout.trim() === id;
}

const keys = (display, ...names) => onDisplay(display, 'xdotool', [ 'key', '--delay', '30', ...names ]);
// Characters the keyboard map lacks are typed through a key xdotool maps for the moment; a pause
// after each lets the application read the map before it changes again.
const type = (display, text) => onDisplay(display, 'xdotool', [ 'type', '--delay', '100', text ]);
const title = (display, id) => onDisplay(display, 'xdotool', [ 'getwindowname', id ]);
const fileText = (file) => fs.readFileSync(file, 'utf8');

// The text of markup without its formats (docs/markup.md): what the note reads.
const withoutFormats = (markup) => markup.replace(/<\/?[a-z]+(:[^>]*)?>/g, '');

describe('wysiwyg-notes in a window on an X server, with real input', {skip}, () => {
    test('typing, Ctrl+S, closing with changes, Ctrl+B and pastes from another program', async () => {
        const server = await startXServer();
        const app = {exited : Promise.resolve(0)};
        try {
            const file = path.join(tempDir('wysiwyg-notes-window-'), 'note.txt');
            fs.writeFileSync(file, 'Start\n');
            Object.assign(app, startNotes(server.display, [ file ]));
            const id = await noteWindow(server.display, file);
            assert.equal(await title(server.display, id), 'note.txt - wysiwyg-notes');

            // Typed text with markup characters and accents; Ctrl+S saves what the editor shows, which
            // no OK has confirmed.
            await keys(server.display, 'End');
            await type(server.display, ' Maß 5$ <ok> é');
            const typed = 'Start Maß 5$$ $<ok$> é';
            await until('the title to mark the change',
                        async () => (await title(server.display, id)) === 'note.txt * - wysiwyg-notes');
            await keys(server.display, 'ctrl+s');
            await until(() => `the file to hold the typed text: ${JSON.stringify(fileText(file))}`,
                        () => fileText(file) === typed + '\n');
            await until('the title to show the note saved',
                        async () => (await title(server.display, id)) === 'note.txt - wysiwyg-notes');

            // More text, then the window's close button: the application asks, and Cancel keeps the
            // window and its text.
            await type(server.display, ' more');
            await until('the title to mark the change',
                        async () => (await title(server.display, id)) === 'note.txt * - wysiwyg-notes');
            await onDisplay(server.display, tool, [ 'close', id ]);
            const [question] = await until('the question about the unsaved changes', async () => {
                const found = await windows(server.display, '^wysiwyg-notes$');
                return found.length > 0 ? found : null;
            });
            assert.equal(fileText(file), typed + '\n', 'nothing is saved before the answer');
            await until('the question to have the keyboard', () => hasKeyboard(server.display, question));
            await keys(server.display, 'Escape');
            await until('the question to go',
                        async () => (await windows(server.display, '^wysiwyg-notes$')).length === 0);
            assert.deepEqual(await windows(server.display, '^note\\.txt \\* - wysiwyg-notes$'), [ id ],
                             'the window stays with its changes');
            await until('the window to have the keyboard again', () => hasKeyboard(server.display, id));

            // Ctrl+B on a selection made with Shift+Left bolds it, as the toolbar's B does.
            await keys(server.display, 'shift+Left', 'shift+Left', 'shift+Left', 'shift+Left', 'ctrl+b');
            await keys(server.display, 'ctrl+s');
            await until('the bold word in the file', () => fileText(file) === `${typed} <b>more</b>\n`);

            // A text with a tab and a control character from another program: the tab arrives as a
            // space, the control character is left out, the rest is pasted.
            await keys(server.display, 'End');
            await onDisplay(server.display, 'xclip', [ '-selection', 'clipboard', '-i' ], ' a\tb\u0001c');
            await keys(server.display, 'ctrl+v');
            await keys(server.display, 'ctrl+s');
            const pasted = await until('the pasted text in the file', () => {
                const text = fileText(file);
                return withoutFormats(text).endsWith(' more a bc\n') ? text : null;
            });
            assert.ok(!/[\t\u0001]/.test(pasted), JSON.stringify(pasted));

            // A clipboard holding only HTML pastes its text content, markup characters as text.
            await onDisplay(server.display, 'xclip', [ '-selection', 'clipboard', '-t', 'text/html', '-i' ],
                            '<p>&nbsp;x &amp; <b>$y</b> &lt;z&gt;</p>');
            await keys(server.display, 'ctrl+v');
            await keys(server.display, 'ctrl+s');
            await until(() => `the HTML's text in the file: ${JSON.stringify(fileText(file))}`,
                        () => withoutFormats(fileText(file)).endsWith(' more a bc x & $$y $<z$>\n'));

            // Saved: closing asks nothing, and the application ends.
            await until('the title to show the note saved',
                        async () => (await title(server.display, id)) === 'note.txt - wysiwyg-notes');
            await onDisplay(server.display, tool, [ 'close', id ]);
            assert.equal(await app.exited, 0, app.stderr());
        } finally {
            app.child?.kill();
            await app.exited;
            server.stop();
        }
    });

    test(
        'Ctrl+Return is OK, Escape is Cancel, Edit > Select All selects and Edit > Undo undoes through the block',
        async () => {
            const server = await startXServer();
            const app = {exited : Promise.resolve(0)};
            try {
                const file = path.join(tempDir('wysiwyg-notes-window-'), 'keys.txt');
                fs.writeFileSync(file, 'Eins\n');
                Object.assign(app, startNotes(server.display, [ file ]));
                const id = await noteWindow(server.display, file);
                const shell =
                    await onDisplay(server.display, 'xdotool', [ 'getwindowgeometry', '--shell', id ]);
                const geometry = Object.fromEntries(
                    shell.split('\n').map((l) => l.split('=')).map(([ k, v ]) => [k, Number(v)]));
                const picture = path.join(tempDir('wysiwyg-notes-window-'), 'status.png');
                // Whether the status bar (the window's last 20 pixels) shows a message.
                const statusShown = async () => {
                    await onDisplay(server.display, tool, [ 'grab', picture ]);
                    const n = Number(await onDisplay(server.display, tool, [
                        'colours', picture, String(geometry.X), String(geometry.Y + geometry.HEIGHT - 20),
                        '300', '18'
                    ]));
                    return n > 2;
                };
                assert.ok(!(await statusShown()), 'the status bar starts empty');
                await keys(server.display, 'End');
                await type(server.display, ' zwei');
                // OK confirms the text (its message comes once the keyboard is back in the page): Cancel
                // returns to it from then on.
                await keys(server.display, 'ctrl+Return');
                await until('OK\'s message in the status bar', statusShown);
                await type(server.display, ' drei');
                await keys(server.display, 'Escape');
                await keys(server.display, 'ctrl+s');
                await until(() => `the text of the last OK: ${JSON.stringify(fileText(file))}`,
                            () => fileText(file) === 'Eins zwei\n');
                // The menu by the keyboard: Alt+E opens Edit, Up goes round to its last item, Select All.
                await keys(server.display, 'alt+e', 'Up', 'Return');
                await type(server.display, 'X');
                await keys(server.display, 'ctrl+s');
                await until(() => `the selection replaced: ${JSON.stringify(fileText(file))}`,
                            () => fileText(file) === 'X\n');
                // Edit > Undo (its first item) takes the typing back; Ctrl+Y, the editor's, does it again.
                await keys(server.display, 'alt+e', 'Return');
                await keys(server.display, 'ctrl+s');
                await until(() => `the typing undone: ${JSON.stringify(fileText(file))}`,
                            () => fileText(file) === 'Eins zwei\n');
                await keys(server.display, 'ctrl+y', 'ctrl+s');
                await until(() => `the typing redone: ${JSON.stringify(fileText(file))}`,
                            () => fileText(file) === 'X\n');
                await onDisplay(server.display, tool, [ 'close', id ]);
                assert.equal(await app.exited, 0, app.stderr());
            } finally {
                app.child?.kill();
                await app.exited;
                server.stop();
            }
        });

    test(
        'without a mouse: Ctrl+B, Tab through the dialog to the palette, a symbol by arrow keys and Enter, ' +
            'Tab to OK and Space',
        async () => {
            const server = await startXServer();
            const app = {exited : Promise.resolve(0)};
            try {
                const file = path.join(tempDir('wysiwyg-notes-window-'), 'note.txt');
                fs.copyFileSync(path.join(sourceDir, 'apps', 'wysiwyg-host', 'samples', 'note.txt'), file);
                const sample = fileText(file).trimEnd().split('\n');
                Object.assign(app, startNotes(server.display, [ file ]));
                const id = await noteWindow(server.display, file);
                // Typed at the end of the note, the last letter made bold with Ctrl+B.
                await keys(server.display, 'ctrl+End');
                await type(server.display, ' a<b');
                await keys(server.display, 'shift+Left', 'ctrl+b', 'End');
                // Tab leaves the editor and goes through the format bar (B, I, U, O, S, x², x₂, the font
                // and size boxes, the colour) and the five fraction buttons to the palette's first
                // symbol; Right and Down move to the second row's second symbol (Circularity), Enter
                // inserts it where the caret was.
                // The editor reports its Tab and the focus moves when the report is handled: B shows
                // the keyboard focus then, as a control does after Qt's own Tab (a Tab pressed before
                // would go to the page too). The other Tabs are Qt's, to the palette's first symbol.
                const shell0 =
                    await onDisplay(server.display, 'xdotool', [ 'getwindowgeometry', '--shell', id ]);
                const at = Object.fromEntries(
                    shell0.split('\n').map((l) => l.split('=')).map(([ k, v ]) => [k, Number(v)]));
                const grabbed = path.join(tempDir('wysiwyg-notes-window-'), 'focus.png');
                const band = async (y, height) => {
                    await onDisplay(server.display, tool, [ 'grab', grabbed ]);
                    return onDisplay(server.display, tool, [
                        'digest', grabbed, String(at.X), String(at.Y + y), String(at.WIDTH), String(height)
                    ]);
                };
                const toolbar = () => band(0, 76);
                const palette = () => band(Math.round(at.HEIGHT * 0.55), Math.round(at.HEIGHT * 0.17));
                const [toolbarBefore, paletteBefore] = [ await toolbar(), await palette() ];
                await keys(server.display, 'Tab');
                await until('B to show the keyboard focus', async () => (await toolbar()) !== toolbarBefore);
                await keys(server.display, ...Array(15).fill('Tab'));
                await until('the palette\'s first symbol to show the keyboard focus',
                            async () => (await palette()) !== paletteBefore);
                await keys(server.display, 'Right', 'Down', 'Return');
                // Tab goes on to the live pane, then to OK; Space presses it, which commits.
                await keys(server.display, 'Tab', 'Tab', 'space');
                const committed = [...sample.slice(0, -1), `${sample.at(-1)} a$<<b>b<#circ></b>` ];
                // What OK confirmed is what Cancel returns to: more typing, Escape, Ctrl+S, once OK has
                // ended (its message in the status bar, the window's last 20 pixels, comes then).
                const shell =
                    await onDisplay(server.display, 'xdotool', [ 'getwindowgeometry', '--shell', id ]);
                const geometry = Object.fromEntries(
                    shell.split('\n').map((l) => l.split('=')).map(([ k, v ]) => [k, Number(v)]));
                const picture = path.join(tempDir('wysiwyg-notes-window-'), 'status.png');
                await until('OK\'s message in the status bar', async () => {
                    await onDisplay(server.display, tool, [ 'grab', picture ]);
                    return Number(await onDisplay(server.display, tool, [
                               'colours', picture, String(geometry.X),
                               String(geometry.Y + geometry.HEIGHT - 20), '300', '18'
                           ])) > 2;
                });
                await type(server.display, 'zz');
                await keys(server.display, 'Escape', 'ctrl+s');
                await until(() => `the text OK committed: ${JSON.stringify(fileText(file))}`,
                            () => fileText(file) === committed.join('\n') + '\n');
                await onDisplay(server.display, tool, [ 'close', id ]);
                assert.equal(await app.exited, 0, app.stderr());
            } finally {
                app.child?.kill();
                await app.exited;
                server.stop();
            }
        });

    test('the toolbar follows the caret moved by arrow keys and clicks, also after typing bold', async () => {
        const server = await startXServer();
        const app = {exited : Promise.resolve(0)};
        try {
            const file = path.join(tempDir('wysiwyg-notes-window-'), 'caret.txt');
            const second = '<c:36>red</c> <h:1.5>big</h> <f:DejaVu Sans Mono>mono</f> end';
            fs.writeFileSync(file, `plain <b>bold</b> rest\n${second}\n`);
            Object.assign(app, startNotes(server.display, [ file ]));
            const id = await noteWindow(server.display, file);
            const shell = await onDisplay(server.display, 'xdotool', [ 'getwindowgeometry', '--shell', id ]);
            const geometry = Object.fromEntries(
                shell.split('\n').map((l) => l.split('=')).map(([ k, v ]) => [k, Number(v)]));
            // The empty part of the editor below the two lines: a click there puts the caret at the end
            // of the last line. The pointer rests there, off the toolbar (a button under the pointer
            // looks different).
            const empty = [
                String(geometry.X + Math.round(geometry.WIDTH / 2)),
                String(geometry.Y + Math.round(geometry.HEIGHT * 0.45))
            ];
            await onDisplay(server.display, 'xdotool', [ 'mousemove', ...empty ]);
            const picture = path.join(tempDir('wysiwyg-notes-window-'), 'toolbar.png');
            // The menu bar and the toolbars as the screen shows them: a digest of their pixels, and how
            // many are the pure red of colour 36 (the colour button's swatch).
            const band = [ String(geometry.X), String(geometry.Y), String(geometry.WIDTH), '76' ];
            const look = async () => {
                await onDisplay(server.display, tool, [ 'grab', picture ]);
                return {
                    digest : await onDisplay(server.display, tool, [ 'digest', picture, ...band ]),
                    red : Number(
                        await onDisplay(server.display, tool, [ 'count', picture, ...band, 'FF0000' ])),
                };
            };
            // The toolbar once it has stopped changing (two grabs alike).
            const settled = async () => {
                let last = await look();
                for (;;) {
                    await new Promise((r) => setTimeout(r, 150));
                    const now = await look();
                    if (now.digest === last.digest)
                        return now;
                    last = now;
                }
            };
            let seen = null;
            const becomes = (what, check) =>
                until(() => `the toolbar to show ${what} (${JSON.stringify(seen)})`,
                      async () => check((seen = await look())), 20000);

            await keys(server.display, 'ctrl+Home');
            const plain = await settled();
            assert.equal(plain.red, 0, 'the colour button is not red in black text');
            // Into the bold word with the arrow keys: B is shown pressed.
            await keys(server.display, ...Array(8).fill('Right'));
            await becomes('B pressed', (l) => l.digest !== plain.digest);
            const bold = await settled();
            assert.equal(bold.red, 0);
            // Out of it with the arrow keys, back into it, and out with a click: as in plain text.
            await keys(server.display, ...Array(4).fill('Right'));
            await becomes('plain text after arrow keys', (l) => l.digest === plain.digest);
            await keys(server.display, ...Array(4).fill('Left'));
            await becomes('B pressed again', (l) => l.digest === bold.digest);
            await onDisplay(server.display, 'xdotool', [ 'click', '1' ]);
            await becomes('plain text after a click', (l) => l.digest === plain.digest);
            // Typed bold (Ctrl+B) at the end of the first line, then left by arrow keys and by a click.
            await keys(server.display, 'ctrl+Home', 'End');
            await becomes('plain text at the line\'s end', (l) => l.digest === plain.digest);
            await keys(server.display, 'ctrl+b');
            await type(server.display, 'xyz');
            await becomes('B pressed in the typed bold', (l) => l.digest === bold.digest);
            await keys(server.display, ...Array(5).fill('Left'));
            await becomes('plain text left of the typed bold', (l) => l.digest === plain.digest);
            await keys(server.display, 'End');
            await becomes('B pressed at the typed bold\'s end', (l) => l.digest === bold.digest);
            await onDisplay(server.display, 'xdotool', [ 'click', '1' ]);
            await becomes('plain text after a click out of the typed bold', (l) => l.digest === plain.digest);
            // Into the red word: the colour button shows red; into the bigger word, the size box
            // shows its scale; into the word in another family, the font box shows it; at the end, as
            // in plain text again.
            await keys(server.display, 'Home', 'Right', 'Right');
            await becomes('the colour button red', (l) => l.red >= 64 && l.digest !== plain.digest);
            const red = await settled();
            await keys(server.display, ...Array(4).fill('Right'));
            await becomes('the size box at 1.5',
                          (l) => l.red === 0 && ![plain, bold, red].some((o) => o.digest === l.digest));
            const big = await settled();
            await keys(server.display, ...Array(4).fill('Right'));
            await becomes('the font box at the other family',
                          (l) => l.red === 0 && ![plain, bold, red, big].some((o) => o.digest === l.digest));
            await keys(server.display, 'End');
            await becomes('the boxes as in plain text', (l) => l.digest === plain.digest);
            await keys(server.display, 'ctrl+s');
            await until(() => `the typed bold in the file: ${JSON.stringify(fileText(file))}`,
                        () => fileText(file) === `plain <b>bold</b> rest<b>xyz</b>\n${second}\n`);
            await onDisplay(server.display, tool, [ 'close', id ]);
            assert.equal(await app.exited, 0, app.stderr());
        } finally {
            app.child?.kill();
            await app.exited;
            server.stop();
        }
    });

    test('a name that is no file yet is a new note, which Ctrl+S writes there', async () => {
        const server = await startXServer();
        const app = {exited : Promise.resolve(0)};
        try {
            const file = path.join(tempDir('wysiwyg-notes-window-'), 'new.txt');
            Object.assign(app, startNotes(server.display, [ file ]));
            const id = await noteWindow(server.display, file);
            assert.ok(!fs.existsSync(file));
            await type(server.display, 'Neu <1>');
            await until('the title to mark the change',
                        async () => (await title(server.display, id)) === 'new.txt * - wysiwyg-notes');
            await keys(server.display, 'ctrl+s');
            await until('the new file', () => fs.existsSync(file) && fileText(file) === 'Neu $<1$>\n');
            await onDisplay(server.display, tool, [ 'close', id ]);
            assert.equal(await app.exited, 0, app.stderr());
        } finally {
            app.child?.kill();
            await app.exited;
            server.stop();
        }
    });

    test('the window is drawn (toolbar, palette, buttons) and a windowed start prints nothing', async () => {
        const server = await startXServer();
        const app = {exited : Promise.resolve(0)};
        try {
            // The machine's Type 1 faces, where it has some (groff's), are offered to the page too: the
            // page would report each one it cannot decode.
            const dir = tempDir('wysiwyg-notes-window-');
            const fonts = path.join(dir, 'fonts.conf');
            const type1 = '/usr/share/groff';
            fs.writeFileSync(fonts, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>${path.join(sourceDir, 'tests', 'fonts', 'fonts.conf')}</include>
  <dir>${type1}</dir>
  <selectfont><acceptfont><glob>${type1}/*</glob></acceptfont></selectfont>
</fontconfig>
`);
            const file = path.join(dir, 'note.txt');
            fs.copyFileSync(path.join(sourceDir, 'apps', 'wysiwyg-host', 'samples', 'note.txt'), file);
            Object.assign(app, startNotes(server.display, [ file ], {FONTCONFIG_FILE : fonts}));
            const id = await noteWindow(server.display, file);
            const shell = await onDisplay(server.display, 'xdotool', [ 'getwindowgeometry', '--shell', id ]);
            const geometry = Object.fromEntries(
                shell.split('\n').map((l) => l.split('=')).map(([ k, v ]) => [k, Number(v)]));
            const picture = path.join(process.env.WYSIWYG_SCREENSHOT_DIR || dir, 'notes-window.png');
            const colours = async (y, height) => Number(await onDisplay(server.display, tool, [
                'colours', picture, String(geometry.X), String(geometry.Y + y), String(geometry.WIDTH),
                String(height)
            ]));
            const bands = [
                [ 'the menu bar and the toolbars', 0, 76 ],
                [ 'the symbols palette', Math.round(geometry.HEIGHT * 0.6), 40 ],
                [ 'the OK and Cancel buttons', geometry.HEIGHT - 60, 30 ],
            ];
            // The window may not be painted at once; a window drawn black stays one colour.
            let counts = [];
            await until(() => `the window drawn (colours of ${bands.map((b) => b[0]).join(', ')}: ${counts})`,
                        async () => {
                            await onDisplay(server.display, tool, [ 'grab', picture ]);
                            counts = [];
                            for (const [, y, height] of bands)
                                counts.push(await colours(y, height));
                            return counts.every((n) => n > 8);
                        },
                        20000);
            await onDisplay(server.display, tool, [ 'close', id ]);
            assert.equal(await app.exited, 0, app.stderr());
            // Qt's notes and the engine's start-up report stay behind --verbose.
            assert.equal(app.stderr(), '');
        } finally {
            app.child?.kill();
            await app.exited;
            server.stop();
        }
    });

    test(
        'with --verbose the engine reports, and no face it cannot decode is offered',
        {skip : fs.existsSync('/usr/share/groff') ? false : 'no Type 1 faces on this machine (groff\'s)'},
        async () => {
            const server = await startXServer();
            const app = {exited : Promise.resolve(0)};
            try {
                const dir = tempDir('wysiwyg-notes-window-');
                const fonts = path.join(dir, 'fonts.conf');
                fs.writeFileSync(fonts, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>${path.join(sourceDir, 'tests', 'fonts', 'fonts.conf')}</include>
  <dir>/usr/share/groff</dir>
  <selectfont><acceptfont><glob>/usr/share/groff/*</glob></acceptfont></selectfont>
</fontconfig>
`);
                const listed = await run('fc-list', [ ':', 'fontformat' ], {env : {FONTCONFIG_FILE : fonts}});
                assert.match(listed.stdout, /Type 1/, 'the configuration holds Type 1 faces');
                const file = path.join(dir, 'note.txt');
                fs.writeFileSync(file, '<f:FreeEuro>x</f>\n');
                Object.assign(app,
                              startNotes(server.display, [ '--verbose', file ], {FONTCONFIG_FILE : fonts}));
                const id = await noteWindow(server.display, file);
                await onDisplay(server.display, tool, [ 'close', id ]);
                assert.equal(await app.exited, 0, app.stderr());
                assert.match(app.stderr(), /qt\.webenginecontext/, 'the engine\'s report is shown');
                assert.doesNotMatch(app.stderr(), /Failed to decode/);
            } finally {
                app.child?.kill();
                await app.exited;
                server.stop();
            }
        });
});
