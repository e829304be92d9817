// Real key presses on an X server, as a keyboard makes them: the shell in a window on a bare X server
// of its own, keys pressed there with xdotool, so that Qt's X11 platform plugin makes the key events
// with the text the layout gives them (Alt+O comes with "o"). Alt+O types nothing, Tab and Shift+Tab
// move between two blocks.
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {fontconfigFile, shellPath, textFile} from './shell.mjs';
import {findProgram} from './x-server.mjs';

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
