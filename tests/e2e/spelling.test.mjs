// Spelling through the shell with the reference host, as a user meets it: the engine (Qt WebEngine)
// marks a misspelled word as it is typed, and neither a correct word, a drafting abbreviation nor a
// symbol (read from the view's pixels, in regions the page's layout gives); a right click on the word
// offers its corrections, "Ignore" and "Add to dictionary" first; a correction replaces the word
// keeping its format, as one edit; a word added to the dictionary is known to a new editor. Every
// run has a home and configuration directory of its own: the user's are never read or written.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {readPng} from '../page/png-pixels.mjs';

import {fontconfigFile, jsResults, printed, runProgram, scriptText, shellPath, tempDir} from './shell.mjs';

// The build's dictionaries, beside the shell's build directory; a test that needs a language says by
// name which package is missing.
const dictionaries = path.resolve(path.dirname(shellPath()), '..', '..', 'qtwebengine_dictionaries');
const packages = {
    'en-US' : 'hunspell-en-us',
    'de-DE' : 'hunspell-de-de'
};
const missing = (tag) => (fs.existsSync(path.join(dictionaries, `${tag}.bdic`))
                              ? false
                              : `${tag}: the Debian package ${packages[tag]} is not installed (or ` +
                                    'qwebengine_convert_dict of qt6-webengine-dev-tools is missing)');

// A home of the test's own: the personal word list lives under its configuration directory.
function home() {
    const dir = tempDir('wysiwyg-spelling-home-');
    return {
        HOME : dir,
        XDG_CONFIG_HOME : path.join(dir, 'config'),
        personalList : path.join(dir, 'config', 'wysiwygui', 'personal-words.txt')
    };
}

async function shell(script, {args = [], env = {}, locale = 'en_US.UTF-8'} = {}) {
    const {HOME, XDG_CONFIG_HOME} = env.HOME ? env : home();
    const {status, stdout, stderr} =
        await runProgram(shellPath(), [ '--offscreen', '--script', '-', '--style', 'Multiline', ...args ], {
            input : scriptText(script),
            env : {
                HOME,
                XDG_CONFIG_HOME,
                LANG : locale,
                LC_ALL : undefined,
                LC_MESSAGES : undefined,
                QT_QPA_PLATFORM : 'offscreen',
                FONTCONFIG_FILE : fontconfigFile()
            },
        });
    const output = stdout.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
    return {status, output, stderr};
}

// The page's box of the nth occurrence of a word in the body's editable text, read across the text
// nodes of its formats, and the view's width in CSS pixels; or of the first element a selector finds.
const boxOfText = (word, nth = 0) => ({
    js : `(() => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const chars = [];
        for (let n = walker.nextNode(); n; n = walker.nextNode())
            for (let i = 0; i < n.data.length; i++)
                if (n.data[i] !== '\\u200B') chars.push([n, i, n.data[i]]);
        const text = chars.map((c) => c[2]).join('').replace(/\\u00A0/g, ' ');
        let at = -1;
        for (let k = 0; k <= ${nth}; k++) at = text.indexOf(${JSON.stringify(word)}, at + 1);
        if (at < 0) throw new Error('no ' + ${JSON.stringify(word)});
        const range = document.createRange();
        range.setStart(chars[at][0], chars[at][1]);
        const last = chars[at + ${word.length} - 1];
        range.setEnd(last[0], last[1] + 1);
        const r = range.getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, x: (r.left + r.right) / 2,
                y: (r.top + r.bottom) / 2, viewWidth: window.innerWidth};
    })()`
});
const boxOfElement = (selector) => ({
    js : `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
                   return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, x: (r.left + r.right) / 2,
                           y: (r.top + r.bottom) / 2, viewWidth: window.innerWidth}; })()`
});

// Pixels of the engine's spelling mark (a red wavy line) below a box of the page: from the box's
// middle to a little below its bottom, over its width less a margin at each end (the marks of words
// beside it do not reach in), in the picture's pixels.
function markedPixels(picture, box) {
    const scale = picture.width / box.viewWidth;
    let count = 0;
    const [x0, x1] = [ Math.ceil((box.left + 2) * scale), Math.floor((box.right - 2) * scale) ];
    const [y0, y1] =
        [ Math.floor(box.y * scale), Math.min(picture.height - 1, Math.ceil((box.bottom + 4) * scale)) ];
    for (let y = y0; y <= y1; y++)
        for (let x = x0; x <= x1; x++) {
            const [r, g, b] = picture.pixel(x, y);
            if (r > g + 60 && r > b + 60)
                count++;
        }
    return count;
}

// Pictures of the view taken a while apart, so that the engine's checking, which runs when the page is
// idle, has had its turns: the test reads the last, and waits no longer than the marks take to show.
function pictures(dir, count = 20) {
    const steps = [];
    for (let i = 0; i < count; i++)
        steps.push({wait : 150}, {screenshot : path.join(dir, `view-${i}.png`)});
    return steps;
}
const lastPicture = (output) => readPng(output.filter((o) => 'screenshot' in o).at(-1).screenshot);
const menus = (output) => output.filter((o) => 'contextmenu' in o)
                              .map((o) => o.contextmenu.map((i) => i.separator ? '-' : i.label));
const standard = [ 'Undo', 'Redo', '-', 'Cut', 'Copy', 'Paste', 'Delete', '-', 'Select All' ];

test('a correction from the menu replaces the word as one edit, keeping its format; Ignore silences it',
     {skip : missing('en-US')}, async () => {
         const words = [ {key : 'Home'}, ...Array(5).fill({key : 'ArrowRight', shift : true}) ];
         const {status, output, stderr} = await shell(
             [
                 {focus : true}, {type : 'Thiss is a sampel note'}, ...words,
                 {call : 'InsertAroundCursorPosition', lines : [ '<b></b>' ]}, {key : 'End'},
                 boxOfText('Thiss'), {print : 'uncommittedText'}
             ],
             {args : [ '--spelling', 'en-US' ]});
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ '<b>Thiss</b> is a sampel note' ] ]);
         const [thiss] = jsResults(output);

         const second = await shell(
             [
                 {focus : true}, {type : 'Thiss is a sampel note'}, ...words,
                 {call : 'InsertAroundCursorPosition', lines : [ '<b></b>' ]}, {key : 'End'},
                 {contextmenu : {x : thiss.x, y : thiss.y}}, {menu : 'This'}, {print : 'uncommittedText'},
                 {key : 'z', ctrl : true}, {print : 'uncommittedText'}, {key : 'y', ctrl : true},
                 {print : 'uncommittedText'}, boxOfText('sampel')
             ],
             {args : [ '--spelling', 'en-US' ]});
         assert.equal(second.status, 0, second.stderr);
         const [menu] = menus(second.output);
         // At most five corrections, then Ignore and Add to dictionary, set apart from the rest.
         const ignore = menu.indexOf('Ignore');
         assert.ok(ignore > 0 && ignore <= 5, JSON.stringify(menu));
         assert.ok(menu.slice(0, ignore).includes('This'), JSON.stringify(menu));
         assert.deepEqual(menu.slice(ignore), [ 'Ignore', 'Add to dictionary', '-', ...standard ]);
         assert.deepEqual(printed(second.output, 'uncommittedText'), [
             [ '<b>This</b> is a sampel note' ], [ '<b>Thiss</b> is a sampel note' ],
             [ '<b>This</b> is a sampel note' ]
         ]);

         // Ignore: this editor's menu offers nothing more for the word; a correct word never had any.
         const sampel = jsResults(second.output)[0];
         const third = await shell(
             [
                 {focus : true},
                 {type : 'Thiss is a sampel note'},
                 {contextmenu : {x : sampel.x, y : sampel.y}},
                 {menu : 'Ignore'},
                 {contextmenu : {x : sampel.x, y : sampel.y}},
                 boxOfText('note'),
             ],
             {args : [ '--spelling', 'en-US' ]});
         assert.equal(third.status, 0, third.stderr);
         const [before, after] = menus(third.output);
         assert.ok(before.includes('sample'), JSON.stringify(before));
         assert.deepEqual(after, standard);
     });

test(
    'a word added to the dictionary is known to a new editor, in a plain file of the configuration directory',
    {skip : missing('en-US')}, async () => {
        const env = home();
        const at =
            (await shell([ {focus : true}, {type : 'Thiss is a sampel note'}, boxOfText('sampel') ], {env}))
                .output.filter((o) => 'js' in o)[0]
                .js;
        const adding = await shell(
            [
                {focus : true}, {type : 'Thiss is a sampel note'}, {contextmenu : {x : at.x, y : at.y}},
                {menu : 'Add to dictionary'}, {contextmenu : {x : at.x, y : at.y}}
            ],
            {env});
        assert.equal(adding.status, 0, adding.stderr);
        assert.deepEqual(menus(adding.output)[1], standard, 'the word is known at once to the menu');
        assert.equal(fs.readFileSync(env.personalList, 'utf8'), 'sampel\n');

        // A new editor: the engine does not mark the word, and marks the misspelled one beside it.
        const dir = tempDir();
        const fresh = await shell(
            [
                {focus : true}, {type : 'Thiss is a sampel note '}, boxOfText('Thiss'), boxOfText('sampel'),
                ...pictures(dir), {contextmenu : {x : at.x, y : at.y}}
            ],
            {env});
        assert.equal(fresh.status, 0, fresh.stderr);
        const [thissBox, sampelBox] = jsResults(fresh.output);
        const picture = lastPicture(fresh.output);
        assert.ok(markedPixels(picture, thissBox) > 10, 'the misspelled word is marked');
        assert.equal(markedPixels(picture, sampelBox), 0, 'the added word is not');
        assert.deepEqual(menus(fresh.output)[0], standard);
    });

test(
    'the engine marks a misspelled word, not a correct one, a drafting abbreviation or an element',
    {skip : missing('en-US')}, async () => {
        const dir = tempDir();
        // The reference shows misspelled words and the fraction draws some: neither is checked.
        const {status, output, stderr} = await shell(
            [
                {focus : true},
                {type : 'Thiss note THRU 6 mm CBORE Ra '},
                {call : 'InsertAtCursorPosition', lines : [ '<#dia>' ]},
                {type : ' '},
                {call : 'InsertAtCursorPosition', lines : [ '<@Wrongg|Wrongg valuue>' ]},
                {type : ' '},
                {call : 'InsertAtCursorPosition', lines : [ '<%stacked:Wrongg|valuue>' ]},
                {type : ' sampel '},
                boxOfText('Thiss'),
                boxOfText('note'),
                boxOfText('THRU'),
                boxOfText('6 mm'),
                boxOfText('CBORE'),
                boxOfText('Ra'),
                boxOfElement('non-editable[reftexttype=Symbol]'),
                boxOfElement('non-editable[reftexttype=Reference]'),
                boxOfElement('non-editable[reftexttype=Fraction]'),
                boxOfText('sampel'),
                ...pictures(dir),
                {print : 'uncommittedText'}
            ],
            {args : [ '--spelling', 'en-US' ]});
        assert.equal(status, 0, stderr);
        assert.deepEqual(printed(output, 'uncommittedText'), [
            [ 'Thiss note THRU 6 mm CBORE Ra <#dia> <@Wrongg|Wrongg valuue> <%stacked:Wrongg|valuue> sampel ' ]
        ]);
        const [thiss, note, thru, mm, cbore, ra, symbol, reference, fraction, sampel] = jsResults(output);
        const picture = lastPicture(output);
        assert.ok(markedPixels(picture, thiss) > 10, 'Thiss is marked');
        assert.ok(markedPixels(picture, sampel) > 10, 'sampel after the elements is marked');
        for (const [name, box] of Object.entries({note, thru, mm, cbore, ra, symbol, reference, fraction}))
            assert.equal(markedPixels(picture, box), 0, `${name} is not marked`);

        // A host that does not ask (spelling off, or the bare block) sees no marks.
        for (const args of [[ '--spelling', 'off' ], [ '--host', 'none' ]]) {
            const plain = await shell(
                [
                    {focus : true}, {type : 'Thiss note sampel '}, boxOfText('Thiss'), boxOfText('sampel'),
                    ...pictures(dir, 8)
                ],
                {args});
            assert.equal(plain.status, 0, plain.stderr);
            const shot = lastPicture(plain.output);
            for (const box of jsResults(plain.output))
                assert.equal(markedPixels(shot, box), 0, `${args.join(' ')}: nothing is marked`);
        }
    });

test('the language is the locale\'s, else English', {skip : missing('de-DE') || missing('en-US')},
     async () => {
         const script =
             (word) => [{focus : true}, {type : `${word} x`}, {key : 'Home'}, {contextmenu : true}];
         // German: "Hauss" gets German corrections, "Haus" none; in a locale without a dictionary, English.
         const german = await shell(script('Hauss'), {locale : 'de_DE.UTF-8'});
         assert.equal(german.status, 0, german.stderr);
         assert.ok(menus(german.output)[0].includes('Haus'), JSON.stringify(menus(german.output)));
         const known = await shell(script('Haus'), {locale : 'de_AT.UTF-8'});
         assert.deepEqual(menus(known.output)[0], standard);
         const english = await shell(script('Thiss'), {locale : 'fr_FR.UTF-8'});
         assert.ok(menus(english.output)[0].includes('This'), JSON.stringify(menus(english.output)));
     });

// The notes application: its Spelling menu lists the dictionaries installed and Off, starts at the
// locale's language and sets the block's spelling.
const notes = process.env.WYSIWYG_NOTES ||
              path.resolve(path.dirname(shellPath()), '..', 'wysiwyg-notes', 'wysiwyg-notes');
test('the notes application\'s Spelling menu chooses the language or turns checking off',
     {skip : (!fs.existsSync(notes) && 'the notes application is not built') || missing('en-US')},
     async () => {
         const {HOME, XDG_CONFIG_HOME} = home();
         const dir = tempDir();
         const session = path.join(dir, 'session.jsonl');
         const steps = [
             {print : 'spelling'}, {spelling : 'off'}, {print : 'spelling'}, {spelling : 'en-US'},
             {print : 'spelling'}
         ];
         fs.writeFileSync(session, steps.map((s) => JSON.stringify(s) + '\n').join(''));
         const run = await runProgram(notes, [ '--offscreen', '--session', session ], {
             env : {
                 HOME,
                 XDG_CONFIG_HOME,
                 LANG : 'en_US.UTF-8',
                 LC_ALL : undefined,
                 QT_QPA_PLATFORM : 'offscreen'
             }
         });
         assert.equal(run.status, 0, run.stderr);
         const [start, off, english] =
             run.stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
         const installed = fs.readdirSync(dictionaries)
                               .filter((f) => f.endsWith('.bdic') && !f.startsWith('wysiwyg-'))
                               .map((f) => `spelling-${f.slice(0, -5)}`)
                               .sort();
         assert.deepEqual(start.items.map((i) => i.name), [...installed, 'spelling-off' ]);
         assert.deepEqual(start.items.filter((i) => i.checked).map((i) => i.name), [ 'spelling-en-US' ]);
         assert.deepEqual([ start.spellCheck, start.languages ], [ true, [ 'en-US' ] ]);
         assert.deepEqual([ off.chosen, off.spellCheck ], [ '', false ]);
         assert.deepEqual(off.items.filter((i) => i.checked).map((i) => i.name), [ 'spelling-off' ]);
         assert.deepEqual([ english.chosen, english.spellCheck, english.languages ],
                          [ 'en-US', true, [ 'en-US' ] ]);
     });
