// The dialog used with the keyboard alone, through the shell with real key presses: Tab and Shift+Tab
// leave the editor for the dialog's next or previous control (the page swallows and reports them, the
// Qt host moves the focus), and a key pressed with Alt never types, while AltGr (Ctrl+Alt with a
// character other than the key's own) still does.
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {fontconfigFile, printed, runShell, shellPath, textFile} from './shell.mjs';

// The "OnAccelerator" records among the printed events, with the block that sent them (when the
// dialog has several).
function accelerators(events) {
    return events.filter((e) => e.type === 'OnAccelerator')
        .map((e) => ({block : e.block, ...JSON.parse(e.data)}));
}
const tab = (shiftKey) => ({ctrlKey : false, shiftKey, altKey : false, key : '\t', code : 'Tab'});

test('Tab moves the focus from block 0 to block 1 and Shift+Tab back, each committing the block it left',
     async () => {
         const {status, output, stderr} = await runShell(
             [
                 {print : 'events'}, {type : 'a $<é😀'}, {print : 'focus'}, {key : 'Tab'}, {print : 'focus'},
                 {block : 0}, {print : 'applicationText'}, {block : 1}, {type : 'b>'},
                 {key : 'Tab', shift : true}, {print : 'focus'}, {print : 'applicationText'}, {block : 0},
                 {type : 'c'}, {print : 'uncommittedText'}, {print : 'events'}
             ],
             [ '--blocks', '2' ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'focus'), [ 0, 1, 0 ]);
         // No tab character went into either text; each block's text reached the builder on leaving.
         assert.deepEqual(printed(output, 'applicationText'), [ [ 'a $$$<é😀' ], [ 'b$>' ] ]);
         // Back in block 0 the keys type where its caret was.
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'a $$$<é😀c' ] ]);
         assert.deepEqual(accelerators(printed(output, 'events')[1]),
                          [ {block : 0, ...tab(false)}, {block : 1, ...tab(true)} ]);
     });

for (const host of ['reference', 'none']) {
    test(`with one block (--host ${
             host}) Tab and Shift+Tab go to the dialog's other item, and Shift+Tab there` +
             ' comes back',
         async () => {
             const {status, output, stderr} = await runShell(
                 [
                     {key : 'Tab'}, {print : 'focus'}, {focus : true}, {key : 'Tab', shift : true},
                     {print : 'focus'}, {key : 'Tab', shift : true}, {print : 'focus'}, {type : 'x'},
                     {print : 'uncommittedText'}
                 ],
                 [ '--host', host, '--text', textFile([ '$<&$>' ]) ]);
             assert.equal(status, 0, stderr);
             // The view is the dialog's first control: Shift+Tab goes round to its last.
             assert.deepEqual(printed(output, 'focus'), [ 'other', 'other', 0 ]);
             assert.deepEqual(printed(output, 'uncommittedText'), [ [ '$<&$>x' ] ]);
         });
}

test('keys pressed with Alt type nothing and are reported; Ctrl+Alt with another character types it',
     async () => {
         // Alt keys come with their text, as a keyboard delivers them (Alt+O with "o"); the caret
         // stands inside the text and then at its end before the line break, where the page appends
         // typed characters itself.
         const altKeys = [
             {key : 'o', alt : true}, {key : 'o', alt : true, shift : true}, {key : '7', alt : true},
             {key : 'Spacebar', alt : true}, {key : '<', alt : true}
         ];
         const {status, output, stderr} = await runShell(
             [
                 {type : 'ab'}, {key : 'ArrowLeft'}, {print : 'events'}, ...altKeys,
                 {print : 'uncommittedText'}, {key : 'End'}, ...altKeys, {print : 'uncommittedText'},
                 {print : 'events'},
                 // AltGr as Windows reports it, Ctrl+Alt with the layout's character: typed. Ctrl+Alt
                 // with the key's own letter is a shortcut.
                 {key : '@', ctrl : true, alt : true}, {key : 'q', ctrl : true, alt : true},
                 {key : 'ArrowLeft'}, {key : 'ArrowLeft'}, {key : '€', ctrl : true, alt : true},
                 {print : 'uncommittedText'}, {print : 'events'}
             ],
             [ '--text', textFile([ '$$' ]) ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ '$$ab' ], [ '$$ab' ], [ '$$a€b@' ] ]);
         const reported =
             accelerators(printed(output, 'events')[1]).map((a) => [a.key, a.code, a.shiftKey, a.altKey]);
         const once = [
             [ 'O', 'KeyO', false, true ], [ 'O', 'KeyO', true, true ], [ '7', 'Digit7', false, true ],
             [ ' ', 'Space', false, true ]
         ];
         // "<" is Shift+Comma on the reference layout; its report is the page's as for any key.
         assert.deepEqual(reported.slice(0, 4), once);
         assert.deepEqual(reported.slice(5, 9), once);
         assert.equal(reported.length, 10);
         // The AltGr characters are no accelerators; Ctrl+Alt+Q is.
         assert.deepEqual(accelerators(printed(output, 'events')[2]).map((a) => [a.key, a.ctrlKey, a.altKey]),
                          [ [ 'Q', true, true ] ]);
     });

// A program on the PATH, or null.
function findProgram(name) {
    for (const dir of (process.env.PATH || '').split(path.delimiter))
        if (dir && fs.existsSync(path.join(dir, name)))
            return path.join(dir, name);
    return null;
}
const xvfb = findProgram('Xvfb'), xdotool = findProgram('xdotool');

// The shell in a window on a bare X server of its own (no window manager), driven a command at a time
// while xdotool presses keys on the X server as a keyboard does: Qt's X11 platform plugin makes the
// key events, with the text the keyboard's layout gives them.
async function startShellOnXServer(args) {
    const server = spawn(xvfb, [ '-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp' ],
                         {stdio : [ 'ignore', 'ignore', 'ignore', 'pipe' ]});
    const display = await new Promise((resolve, reject) => {
        let number = '';
        server.stdio[3].on('data', (d) => {
            number += d;
            if (number.includes('\n'))
                resolve(`:${number.trim()}`);
        });
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
    });
    const env = {...process.env, DISPLAY : display, FONTCONFIG_FILE : fontconfigFile()};
    delete env.WAYLAND_DISPLAY;
    delete env.QT_QPA_PLATFORM;
    const shell = spawn(shellPath(), [...args, '--script', '-' ], {env, stdio : [ 'pipe', 'pipe', 'pipe' ]});
    let stderr = '', buffered = '';
    const waiting = [];
    shell.stderr.on('data', (d) => (stderr += d));
    shell.stdout.setEncoding('utf8');
    shell.stdout.on('data', (chunk) => {
        buffered += chunk;
        const lines = buffered.split('\n');
        buffered = lines.pop();
        for (const line of lines.filter((l) => l.trim()))
            waiting.shift()?.(JSON.parse(line));
    });
    const send = (command) => shell.stdin.write(JSON.stringify(command) + '\n');
    // A command that prints one line, and that line.
    const ask = (command) => new Promise((resolve) => {
        waiting.push(resolve);
        send(command);
    });
    const keys = (...names) =>
        new Promise((resolve, reject) => execFile(xdotool, [ 'key', ...names ], {env},
                                                  (error) => (error ? reject(error) : resolve())));
    // The keys reach the shell on the X server's connection: it is asked until the focus is there
    // (the bound only keeps a broken run from hanging).
    const focusBecomes = async (expected) => {
        for (let i = 0; i < 200; ++i) {
            const line = await ask({print : 'focus'});
            if (line.value === expected)
                return true;
            send({wait : 50});
        }
        return false;
    };
    const stop = async () => {
        shell.stdin.end();
        const status = await new Promise((resolve) => shell.on('close', resolve));
        server.kill();
        return {status, stderr};
    };
    return {send, ask, keys, focusBecomes, stop};
}

test('real key presses on an X server: Alt+O types nothing, Tab and Shift+Tab move between the blocks', {
    skip : !xvfb || !xdotool ? 'Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)'
                             : false
},
     async () => {
         // Each block starts with the text, all of it selected (the dialog creates an object).
         const run = await startShellOnXServer([ '--blocks', '2', '--text', textFile([ '$$x' ]) ]);
         const texts = [];
         try {
             run.send({focus : true});
             assert.equal((await run.ask({print : 'focus'})).value, 0);
             // Keys are handled in order: once Tab has moved the focus, the keys before it were handled.
             await run.keys('End', 'y', 'alt+o', 'alt+shift+o', 'Tab');
             assert.ok(await run.focusBecomes(1), 'Tab moved the focus to block 1');
             await run.keys('End', 'b', 'alt+o', 'shift+Tab');
             assert.ok(await run.focusBecomes(0), 'Shift+Tab moved the focus back to block 0');
             for (const block of [0, 1]) {
                 run.send({block});
                 texts.push((await run.ask({print : 'applicationText'})).value);
             }
         } finally {
             const {status, stderr} = await run.stop();
             assert.equal(status, 0, stderr);
         }
         // No "o" and no tab went in; each block committed when the focus left it.
         assert.deepEqual(texts, [ [ '$$xy' ], [ '$$xb' ] ]);
     });
