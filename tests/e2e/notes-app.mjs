// The notes application wysiwyg-notes, headless: the sample session on the sample note, notes with
// markup characters and text outside ASCII saved unchanged, OK against Cancel, what it refuses, and
// the toolbar's formats, boxes and symbols applied to the real page through a session of steps, with
// the buttons following the caret.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {runProgram, tempDir} from './shell.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
const notes =
    process.env.WYSIWYG_NOTES || path.join(sourceDir, 'build', 'apps', 'wysiwyg-notes', 'wysiwyg-notes');
const sampleNote = path.join(sourceDir, 'apps', 'wysiwyg-host', 'samples', 'note.txt');

const notesDir = () => tempDir('wysiwyg-notes-e2e-');

function noteFile(lines) {
    const file = path.join(notesDir(), 'note.txt');
    fs.writeFileSync(file, lines.map((l) => l + '\n').join(''));
    return file;
}

// Runs the application; answers {status, stdout, stderr}.
function run(args) { return runProgram(notes, args, {env : {QT_QPA_PLATFORM : 'offscreen'}}); }

function linesOf(text) {
    assert.ok(text.endsWith('\n'), `output ends with a line feed: ${JSON.stringify(text)}`);
    return text.slice(0, -1).split('\n');
}

// Runs a session of steps (one JSON object a step) on an empty note; answers the printed JSON lines,
// then the lines the dialog's end printed.
async function session(steps, extra = []) {
    const file = path.join(notesDir(), 'session.jsonl');
    fs.writeFileSync(file, steps.map((s) => JSON.stringify(s) + '\n').join(''));
    const r = await run([ '--offscreen', '--session', file, ...extra ]);
    assert.equal(r.status, 0, r.stderr);
    const out = linesOf(r.stdout);
    const printed = [];
    while (out.length > 0 && out[0].startsWith('{'))
        printed.push(JSON.parse(out.shift()));
    return {printed, rest : out};
}

// Typed text with markup characters, accents and a character outside the BMP, and how the markup
// writes it; the last character is the one the formats go on.
const typed = 'Maß 😀 $<abc';
const typedMarkup = 'Maß 😀 $$$<ab';
const selectLast = [ {type : typed}, {key : 'ArrowLeft', shift : true} ];

const edited = (lines) => [...lines.slice(0, -1), lines.at(-1) + ' - CHECKED'];

// Markup characters as the markup escapes them, spaces in runs and at the ends, accents, characters
// outside the BMP, quotes and ampersands, an empty line, and formats, a symbol and a reference.
const unusual = [
    '  Preis: 5 $$ $< 10 $>  ',
    '',
    '<b>Maß</b> <#dia>12 😀 𝐀 "Zitat" & \'x\' <c:36>rot</c>',
    'Ünïcode   <@Länge|12,5 mm> $$$<$>',
];

describe('wysiwyg-notes', () => {
    test('the sample session on the sample note prints the edited application text', async () => {
        const lines = linesOf(fs.readFileSync(sampleNote, 'utf8'));
        const dir = notesDir();
        const note = path.join(dir, 'note.txt');
        fs.copyFileSync(sampleNote, note);
        const saved = path.join(dir, 'saved.txt');
        const picture = path.join(dir, 'window.png');
        const r = await run(
            [ '--offscreen', '--sample-session', '--save-as', saved, '--screenshot', picture, note ]);
        assert.equal(r.status, 0, r.stderr);
        assert.deepEqual(linesOf(r.stdout), edited(lines));
        assert.deepEqual(linesOf(fs.readFileSync(saved, 'utf8')), edited(lines));
        // Saving elsewhere leaves the opened file alone.
        assert.deepEqual(fs.readFileSync(note), fs.readFileSync(sampleNote));
        const png = fs.readFileSync(picture);
        assert.deepEqual([...png.subarray(0, 8) ], [ 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a ]);
    });

    test('a note with markup characters and text outside ASCII is saved unchanged', async () => {
        const note = noteFile(unusual);
        const saved = path.join(path.dirname(note), 'saved.txt');
        const r = await run([ '--offscreen', '--finish', 'ok', '--save-as', saved, note ]);
        assert.equal(r.status, 0, r.stderr);
        assert.deepEqual(linesOf(r.stdout), unusual);
        assert.deepEqual(fs.readFileSync(saved), fs.readFileSync(note));
    });

    test('an edit through the page keeps every other character of such a note', async () => {
        const note = noteFile(unusual);
        const r = await run([ '--offscreen', '--sample-session', note ]);
        assert.equal(r.status, 0, r.stderr);
        assert.deepEqual(linesOf(r.stdout), edited(unusual));
    });

    // The sample session commits its edit into the block before the dialog ends (the application
    // fails the session otherwise), so Cancel has something to take back.
    for (const [finish, expected] of [[ 'ok', edited(unusual) ], [ 'cancel', unusual ]]) {
        test(`${finish} after an edit: the note is the ${finish === 'ok' ? 'edited' : 'opened'} text`,
             async () => {
                 const note = noteFile(unusual);
                 const saved = path.join(path.dirname(note), 'saved.txt');
                 const r = await run(
                     [ '--offscreen', '--sample-session', '--finish', finish, '--save-as', saved, note ]);
                 assert.equal(r.status, 0, r.stderr);
                 assert.deepEqual(linesOf(r.stdout), expected);
                 assert.deepEqual(linesOf(fs.readFileSync(saved, 'utf8')), expected);
             });
    }

    // Each toggled format from its toolbar button: applied over the selected "c" the button shows it
    // checked, also at the caret after it; applied again over the same selection it comes off.
    const toggled = [
        [ 'format-b', '<b>', '</b>' ],
        [ 'format-i', '<i>', '</i>' ],
        [ 'format-u', '<u>', '</u>' ],
        [ 'format-u-double', '<u:double>', '</u>' ],
        [ 'format-o', '<o>', '</o>' ],
        [ 'format-s', '<s>', '</s>' ],
        [ 'format-s-double', '<s:double>', '</s>' ],
        [ 'format-sup', '<sup>', '</sup>' ],
        [ 'format-sub', '<sub>', '</sub>' ],
    ];
    test('each toggled format is applied and removed from its button, which follows the caret', async () => {
        const steps = [...selectLast, {print : 'state'} ];
        for (const [name] of toggled)
            steps.push({click : name}, {print : 'state'}, {key : 'ArrowRight'}, {print : 'state'},
                       {key : 'ArrowLeft', shift : true}, {click : name}, {print : 'state'});
        const {printed} = await session(steps);
        const plain = [ typedMarkup + 'c' ];
        // The text's default family, which the tests' fonts lack: the box shows it all the same.
        assert.deepEqual(printed.shift(),
                         {text : plain, checked : [], font : '', fontShown : 'Arial', size : '1'});
        for (const [name, open, close] of toggled) {
            const [applied, atCaret, removed] = printed.splice(0, 3);
            const formatted = [ typedMarkup + open + 'c' + close ];
            assert.deepEqual(applied.text, formatted, name);
            assert.deepEqual(applied.checked, [ name ], name);
            assert.deepEqual(atCaret.text, formatted, name);
            assert.deepEqual(atCaret.checked, [ name ], `${name} at the caret after the formatted "c"`);
            assert.deepEqual(removed.text, plain, name);
            assert.deepEqual(removed.checked, [], name);
        }
    });

    test('font, size and colour from their boxes nest over the selection, and OK commits them', async () => {
        const {printed : [ {fonts} ]} = await session([ {print : 'fonts'} ]);
        // A family of the machine whose name the markup writes as it is (the escaping of odd names is
        // the native tests' business).
        const family = fonts.find((f) => /^[A-Za-z0-9 ]+$/.test(f));
        assert.ok(family, `a plainly named font family among ${JSON.stringify(fonts)}`);
        const {printed, rest} = await session(
            [
                ...selectLast, {font : family}, {print : 'state'}, {size : '1.5'}, {print : 'state'},
                {click : 'color-36'}, {print : 'state'}
            ],
            [ '--finish', 'ok' ]);
        const [font, size, colour] = printed;
        assert.deepEqual(font.text, [ `${typedMarkup}<f:${family}>c</f>` ]);
        assert.deepEqual([ font.font, font.fontShown ], [ family, family ]);
        assert.deepEqual(size.text, [ `${typedMarkup}<f:${family}><h:1.5>c</h></f>` ]);
        assert.equal(size.size, '1.5');
        const all = [ `${typedMarkup}<f:${family}><h:1.5><c:36>c</c></h></f>` ];
        assert.deepEqual(colour.text, all);
        assert.deepEqual([ colour.font, colour.size ], [ family, '1.5' ]);
        assert.deepEqual(rest, all);
    });

    test('a symbol from the palette is inserted at the caret, and typing goes on after it', async () => {
        const {printed} = await session([
            {type : typed}, {key : 'ArrowLeft'}, {click : 'symbol-dia'}, {print : 'state'}, {type : '€'},
            {print : 'state'}
        ]);
        assert.deepEqual(printed.map((p) => p.text),
                         [ [ typedMarkup + '<#dia>c' ], [ typedMarkup + '<#dia>€c' ] ]);
    });

    // The session behind the README's picture of every format still gives that note.
    test('the formats session of the samples applies every format from the toolbar', async () => {
        // The picture's font where the machine has it, else another plainly named one.
        const {printed : [ {fonts} ]} = await session([ {print : 'fonts'} ]);
        const family = fonts.includes('DejaVu Sans Mono') ? 'DejaVu Sans Mono'
                                                          : fonts.find((f) => /^[A-Za-z0-9 ]+$/.test(f));
        assert.ok(family, `a plainly named font family among ${JSON.stringify(fonts)}`);
        const steps = linesOf(fs.readFileSync(path.join(sourceDir, 'apps', 'wysiwyg-notes', 'samples',
                                                        'formats-session.jsonl'),
                                              'utf8'))
                          .map((l) => JSON.parse(l))
                          .map((step) => ('font' in step ? {font : family} : step));
        const {printed, rest} = await session(steps, [ '--finish', 'ok' ]);
        const note = [
            '<b>Bold</b> <i>Italic</i> <u>Underline</u> <u:double>Double</u> <s>Strike-through</s> E = mc<sup>2</sup>, H<sub>2</sub>O',
            `<o>Overline</o>, <f:${
                family}>Mono</f>, <h:1.5>Größe</h>, <c:36>Farbe</c> <#dia>12 <#pm>0,1 $$$<5`,
        ];
        assert.deepEqual(printed.at(-1).text, note);
        assert.deepEqual(rest, note);
    });

    test('the sample note opens showing every feature, and the dialog\'s buttons commit and return the text',
         async () => {
             const lines = linesOf(fs.readFileSync(sampleNote, 'utf8'));
             const dir = notesDir();
             const note = path.join(dir, 'note.txt');
             fs.copyFileSync(sampleNote, note);
             const saved = path.join(dir, 'saved.txt');
             const file = path.join(dir, 'session.jsonl');
             const steps = [
                 {print : 'html'}, {key : 'End', ctrl : true}, {type : ' – gültig $<😀'}, {button : 'ok'},
                 {print : 'state'}, {type : ' – weg'}, {print : 'state'}, {button : 'cancel'},
                 {print : 'state'}
             ];
             fs.writeFileSync(file, steps.map((s) => JSON.stringify(s) + '\n').join(''));
             const r = await run([ '--offscreen', '--session', file, '--save-as', saved, note ]);
             assert.equal(r.status, 0, r.stderr);
             const [{html}, afterOk, typed, afterCancel] = linesOf(r.stdout).map((l) => JSON.parse(l));
             const count = (re) => (html.match(re) || []).length;
             // Formats, symbols, fractions and the reference of the sample note, as the host generated them.
             for (const name of ['BoldFormattedText', 'UnderLineFormattedText', 'FontColorFormattedText'])
                 assert.equal(count(new RegExp(`class=["']${name}["']`, 'g')), 1, name);
             assert.equal(count(/reftexttype=["']Symbol["']/g), 4);
             assert.equal(count(/reftexttype=["']Fraction["']/g), 2);
             assert.equal(count(/reftexttype=["']Reference["']/g), 1);
             assert.match(html, /data-name=["']Depth["']/);
             const committed = [...lines.slice(0, -1), lines.at(-1) + ' – gültig $$$<😀' ];
             assert.deepEqual(afterOk.text, committed);
             assert.deepEqual(typed.text, [...committed.slice(0, -1), committed.at(-1) + ' – weg' ]);
             assert.deepEqual(afterCancel.text, committed);
             // The note is the text of the last OK.
             assert.deepEqual(linesOf(fs.readFileSync(saved, 'utf8')), committed);
         });

    test(
        '"Edit Reference..." of the context menu asks for the value and rewrites the reference; OK commits it',
        async () => {
            const lines = linesOf(fs.readFileSync(sampleNote, 'utf8'));
            const dir = notesDir();
            const note = path.join(dir, 'note.txt');
            fs.copyFileSync(sampleNote, note);
            const file = path.join(dir, 'session.jsonl');
            const steps = [
                {editReference : ' 7  <mm> & "q" $ 😀 '}, {print : 'state'}, {button : 'ok'}, {print : 'state'}
            ];
            fs.writeFileSync(file, steps.map((s) => JSON.stringify(s) + '\n').join(''));
            const r = await run([ '--offscreen', '--session', file, note ]);
            assert.equal(r.status, 0, r.stderr);
            const [edited, committed] = linesOf(r.stdout).slice(0, 2).map((l) => JSON.parse(l));
            const expected =
                lines.map((l) => l.replace('<@Depth|12 mm>', () => '<@Depth| 7  $<mm$> & $qq$q $$ 😀 >'));
            assert.notDeepEqual(expected, lines);
            assert.deepEqual(edited.text, expected);
            assert.deepEqual(committed.text, expected);
        });

    // Runs the steps on a note of the lines; answers the printed JSON lines.
    async function sessionOn(lines, steps) {
        const dir = notesDir();
        const note = path.join(dir, 'note.txt');
        fs.writeFileSync(note, lines.map((l) => l + '\n').join(''));
        const file = path.join(dir, 'session.jsonl');
        fs.writeFileSync(file, steps.map((s) => JSON.stringify(s) + '\n').join(''));
        const r = await run([ '--offscreen', '--session', file, note ]);
        assert.equal(r.status, 0, r.stderr);
        return linesOf(r.stdout).filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
    }

    test('a reference\'s tooltip goes when Backspace deletes the reference, and does not come back',
         async () => {
             const [shown, state, gone, later] = await sessionOn([ 'Maß $<x <@Depth|12 mm>' ], [
                 {key : 'End', ctrl : true}, {hover : 'reference'}, {print : 'tooltip'}, {key : 'Backspace'},
                 {print : 'state'}, {print : 'tooltip'}, {type : 'é'}, {print : 'tooltip'}
             ]);
             assert.deepEqual(shown, {tooltip : 'Reference Depth\n12 mm', pending : false, visible : true});
             assert.deepEqual(state.text, [ 'Maß $<x ' ], 'the reference deleted as one unit');
             assert.deepEqual(gone, {tooltip : null, pending : false, visible : false});
             assert.deepEqual(later, gone);
         });

    test('the "Edit Reference" prompt is wide enough for its title and the window\'s buttons beside it; ' +
             'the keyboard is back in the editor after it',
         async () => {
             const [{prompt}, state, layout] = await sessionOn([ 'a <@Depth|12 mm>' ], [
                 {editReference : '7'}, {print : 'prompt'}, {key : 'End'}, {type : 'Z'}, {print : 'state'},
                 {button : 'ok'}, {print : 'layout'}
             ]);
             assert.equal(prompt.title, 'Edit Reference');
             assert.ok(prompt.titleWidth > 0);
             assert.ok(prompt.width >= prompt.titleWidth + 150, JSON.stringify(prompt));
             assert.deepEqual(state.text, [ 'a <@Depth|7>Z' ]);
             // OK gave the keyboard back to the block (its message says so; a failure would be named).
             assert.equal(layout.status, 'Text committed');
         });

    test('a narrow window keeps a usable minimum size with no label cut off; the status bar\'s first ' +
             'message moves neither OK nor Cancel',
         async () => {
             const [opened, committed, narrow, tall] = await sessionOn([ 'Text <#dia>' ], [
                 {print : 'layout'}, {type : 'x'}, {button : 'ok'}, {print : 'layout'},
                 {resize : [ 120, 90 ]}, {print : 'layout'}, {resize : [ 300, 2000 ]}, {print : 'layout'}
             ]);
             assert.equal(opened.status, '', 'no message at first');
             assert.equal(committed.status, 'Text committed');
             assert.deepEqual([ committed.ok, committed.cancel ], [ opened.ok, opened.cancel ]);
             for (const layout of [opened, narrow, tall]) {
                 assert.deepEqual(layout.cut, [], `texts cut off at ${layout.size}`);
                 assert.deepEqual(layout.hiddenInToolbars, [],
                                  `controls left out of the toolbars at ${layout.size}`);
             }
             // Narrowed, the window stops at its minimum size, which leaves room to edit.
             assert.deepEqual(narrow.size, narrow.minimum);
             assert.ok(narrow.minimum[0] >= 480 && narrow.minimum[1] >= 400, JSON.stringify(narrow.minimum));
             assert.equal(tall.size[0], narrow.minimum[0]);
             // OK and Cancel stay side by side, inside the window.
             for (const layout of [opened, narrow, tall]) {
                 const [x, y, w] = layout.ok;
                 assert.ok(x + w <= layout.cancel[0] && y === layout.cancel[1], JSON.stringify(layout));
                 assert.ok(layout.cancel[0] + layout.cancel[2] <= layout.size[0], JSON.stringify(layout));
             }
         });

    test('Qt\'s accessibility interface: every control named with its role, the Tab order, toggles checked ' +
             'as the caret moves into bold text',
         async () => {
             // "cd" made bold with Ctrl+B; the caret then goes back into the plain "ab", then to the end.
             const {printed : [ plain, bold ]} = await session([
                 {type : 'ab cd'}, {key : 'ArrowLeft', shift : true}, {key : 'ArrowLeft', shift : true},
                 {key : 'B', ctrl : true}, {key : 'Home'}, {key : 'ArrowRight'}, {print : 'accessibility'},
                 {key : 'End'}, {print : 'accessibility'}
             ]);
             const byObject = (report) => Object.fromEntries(report.controls.map((c) => [c.object, c]));
             const controls = byObject(plain);
             assert.deepEqual(plain.editor.name, 'Note text');
             assert.ok(plain.editor.focusable, 'the editor takes the keyboard');
             for (const c of [plain.editor, ...plain.controls]) {
                 assert.notEqual(c.name.trim(), '', `a name for ${JSON.stringify(c)}`);
                 assert.ok(c.role && !/^\d+$/.test(c.role), `a role for ${JSON.stringify(c)}`);
             }
             // Tab from the editor: the format bar, the fraction buttons, the palette once (at the
             // symbol last moved to), the live pane, OK, Cancel.
             const order = [...plain.tabOrder ];
             order[8] = order[8] && 'SIZE';
             assert.deepEqual(order, [
                 'Bold', 'Italic', 'Underline', 'Overline', 'Strike-through', 'Superscript', 'Subscript',
                 'Font family', 'SIZE', 'Colour', 'Fraction Stacked',
                 'Fraction Tolerance (upper and lower deviation)', 'Fraction Small stacked',
                 'Fraction Diagonal', 'Fraction In one line', 'Diameter', 'Application text', 'OK', 'Cancel'
             ]);
             // The palette's buttons are named by the symbol, not read as its glyph.
             const symbols = plain.controls.filter((c) => c.object.startsWith('symbol-'));
             assert.ok(symbols.length >= 20, `${symbols.length} symbols`);
             for (const s of symbols) {
                 assert.match(s.name, /^[A-Z][a-z -]+$/i, s.object);
                 assert.ok(s.description.startsWith(s.name), s.object);
             }
             assert.equal(controls['symbol-dia'].name, 'Diameter');
             // Shortcuts in the tooltips.
             assert.match(controls['format-b'].description, /\(Ctrl\+B\)/);
             assert.match(controls['ok-button'].description, /\(Ctrl\+Return\)/);
             assert.match(controls['cancel-button'].description, /\(Esc\)/);
             // The toggles are checkable, and checked as the caret's format is.
             const toggles =
                 [ 'format-b', 'format-i', 'format-u', 'format-o', 'format-s', 'format-sup', 'format-sub' ];
             const checked = (report) => toggles.filter((t) => byObject(report)[t].checked);
             for (const t of toggles)
                 assert.ok(controls[t].checkable, t);
             assert.deepEqual(checked(plain), [], 'the caret in "ab"');
             assert.deepEqual(checked(bold), [ 'format-b' ], 'the caret after the bold "cd"');
         });

    test('the format bar by the keyboard: Tab to B, Space bolds the selection, OK commits it', async () => {
        const {printed : [ state ], rest} = await session(
            [...selectLast, {key : 'Tab'}, {key : ' '}, {print : 'state'} ], [ '--finish', 'ok' ]);
        assert.deepEqual(state.text, [ typedMarkup + '<b>c</b>' ]);
        assert.deepEqual(state.checked, [ 'format-b' ]);
        assert.deepEqual(rest, [ typedMarkup + '<b>c</b>' ], 'what OK committed');
    });

    test('a malformed session step fails the session and names its line', async () => {
        const dir = notesDir();
        for (const [content, line] of [[ '{"type": "x"}\n{"click": "no-such-control"}\n', 2 ],
                                       [ '\n{"type": \n', 2 ], [ '{"jump": 1}\n', 1 ]]) {
            const file = path.join(dir, `s${line}.jsonl`);
            fs.writeFileSync(file, content);
            const r = await run([ '--offscreen', '--session', file ]);
            assert.equal(r.status, 1, content);
            assert.ok(r.stderr.includes(`${file}:${line}: `), r.stderr);
        }
    });

    test('unreadable notes and unusable arguments are refused with one line and exit 2', async () => {
        const dir = notesDir();
        const latin1 = path.join(dir, 'latin1.txt');
        fs.writeFileSync(latin1, Buffer.from([ 0x4d, 0x61, 0xdf, 0x0a ]));
        const cases = [
            [ dir ], // a directory (a name that does not exist yet is a new note)
            [ latin1 ],
            [ '--finish', 'maybe', sampleNote ],
            [ '--no-such-option' ],
            [ sampleNote, sampleNote ],
            [ '--session', path.join(dir, 'no-session.jsonl') ],
        ];
        for (const args of cases) {
            const r = await run([ '--offscreen', ...args ]);
            assert.equal(r.status, 2, `${args.join(' ')}: ${r.stderr}`);
            assert.equal(r.stdout, '');
            const lines = r.stderr.split('\n').filter((l) => l.length > 0);
            assert.equal(lines.length, 1, r.stderr);
            assert.match(lines[0], /^wysiwyg-notes: /);
        }
    });

    test('a note whose file does not exist yet starts empty, and nothing is written until it is saved',
         async () => {
             const file = path.join(notesDir(), 'new-note.txt');
             const r = await run([ '--offscreen', '--finish', 'ok', file ]);
             assert.equal(r.status, 0, r.stderr);
             assert.equal(r.stdout, '\n');
             assert.ok(!fs.existsSync(file));
         });

    test('--help and --version answer without opening a window', async () => {
        const help = await run([ '--help' ]);
        assert.equal(help.status, 0);
        for (const option of ['--session', '--sample-session', '--finish', '--save-as', '--screenshot',
                              '--offscreen', '--remote-debugging'])
            assert.ok(help.stdout.includes(option), option);
        assert.match(help.stdout, /none is\s+opened, whatever\s+QTWEBENGINE_REMOTE_DEBUGGING says/);
        const version = await run([ '--version' ]);
        assert.equal(version.status, 0);
        assert.match(version.stdout, /^wysiwyg-notes \d+\.\d+\.\d+\n$/);
    });
});
