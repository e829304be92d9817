// The shell's command line: help and version, unusable arguments, what reaches standard error, and
// the shell in a window on a bare X server.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import {test} from 'node:test';

import {LiveShell, outputLines, printed, runShellProcess, scriptText, sourceDir, tempDir} from './shell.mjs';
import {findProgram, startXServer} from './x-server.mjs';

// Neither a display nor Qt's platform: help, version and refusals need no application object.
const noDisplay = {
    DISPLAY : undefined,
    WAYLAND_DISPLAY : undefined,
    QT_QPA_PLATFORM : undefined
};
// Nothing the user set that would change what the engine and Qt print.
const plainDiagnostics = {
    QT_LOGGING_RULES : undefined,
    QTWEBENGINE_CHROMIUM_FLAGS : undefined
};

const options = [
    '--offscreen', '--text', '--style', '--edit', '--script', '--screenshot', '--verbose', '--version',
    '--blocks', '--remote-debugging'
];

function stderrLines(stderr) { return stderr.split('\n').filter((l) => l.length > 0); }

test('--help and -h print the usage on standard output and exit 0', async () => {
    for (const flag of ['--help', '-h']) {
        const {status, stdout, stderr} = await runShellProcess([ flag ], {env : noDisplay});
        assert.equal(status, 0, flag);
        assert.equal(stderr, '', flag);
        assert.match(stdout, /^Usage: wysiwyg-host \[options\]\n/, flag);
        for (const option of options)
            assert.ok(stdout.includes(option), `${flag} names ${option}`);
        assert.match(stdout, /Exit status: 0 .*, 1 .*, 2 /, flag);
    }
});

test('--version prints the project version and exits 0', async () => {
    const cmake = fs.readFileSync(path.join(sourceDir, 'CMakeLists.txt'), 'utf8');
    const version = /project\(wysiwygui VERSION ([0-9.]+)/.exec(cmake)[1];
    const {status, stdout, stderr} = await runShellProcess([ '--version' ], {env : noDisplay});
    assert.equal(status, 0);
    assert.equal(stderr, '');
    assert.equal(stdout, `wysiwyg-host ${version}\n`);
});

test('unusable arguments exit 2 with one line on standard error and run nothing', async () => {
    // File names with spaces, accents and a character outside the BMP.
    const dir = path.join(tempDir(), 'files é 😀');
    fs.mkdirSync(dir);
    const missing = path.join(dir, 'no such 𝐀.txt');
    const script = path.join(dir, 'script $<>.txt');
    fs.writeFileSync(script, '{"print": "applicationText"}\n');
    const notUtf8 = (name, bytes) => {
        const file = path.join(dir, name);
        fs.writeFileSync(file, Buffer.from(bytes));
        return file;
    };
    const cases = [
        [ [ '--style', 'Round' ], /--style .*"Round"/],
        [ [ '--bogus' ], /bogus/],
        [ [ 'stray 😀' ], /unexpected argument "stray 😀"/],
        // Qt's own options are not the shell's, and the shell's are not Qt's.
        [ [ '-platform', 'xcb' ], /platform/],
        [ [ '--text' ], /--text/],
        [ [ '--text', missing ], /--text ".*no such 𝐀\.txt": no such file/],
        [ [ '--text', dir ], /--text ".*files é 😀": is a directory/],
        [
            [ '--text', notUtf8('latin1.txt', [ 0x63, 0x61, 0x66, 0xe9, 0x0a ]) ],
            /latin1\.txt": is not UTF-8/
        ],
        [ [ '--text', notUtf8('cut.txt', [ 0x61, 0xf0, 0x9f, 0x98 ]) ], /cut\.txt": is not UTF-8/],
        [
            [ '--text', notUtf8('surrogate.txt', [ 0xed, 0xa0, 0xbd, 0x0a ]) ],
            /surrogate\.txt": is not UTF-8/
        ],
        [ [ '--text', notUtf8('overlong.txt', [ 0xc0, 0xbc, 0x0a ]) ], /overlong\.txt": is not UTF-8/],
        [ [ '--script', dir ], /--script ".*files é 😀": is a directory/],
        [ [ '--script', missing ], /--script ".*no such 𝐀\.txt": no such file/],
        [ [ '--remote-debugging', '70000' ], /--remote-debugging needs \[ADDRESS:\]PORT, not "70000"/],
        [ [ '--remote-debugging', 'a b:9' ], /--remote-debugging needs/],
    ];
    for (const [args, why] of cases) {
        const label = args.join(' ');
        // A usable script after the unusable argument: it must not run.
        const usable = args.includes('--script') ? [] : [ '--script', script ];
        const {status, stdout, stderr} =
            await runShellProcess([ '--offscreen', ...usable, ...args ], {env : noDisplay});
        assert.equal(status, 2, label);
        assert.equal(stdout, '', label);
        const lines = stderrLines(stderr);
        assert.equal(lines.length, 1, `${label}: ${stderr}`);
        assert.match(lines[0], /^wysiwyg-host: /, label);
        assert.match(lines[0], why, label);
    }
});

test('standard error stays quiet for an ordinary script; --verbose lets Qt and the engine speak',
     async () => {
         const script = [
             {type : 'a😀𝐀 $<>é'},
             {key : 'Home'},
             {print : 'uncommittedText'},
             {focus : false},
             {print : 'applicationText'},
             // The page's console goes to Qt's "js" category.
             {js : 'console.error("from the page 😀"); 1'},
         ];
         const env = {...noDisplay, ...plainDiagnostics};
         const quiet = await runShellProcess([ '--offscreen', '--style', 'KeyIn', '--script', '-' ],
                                             {input : scriptText(script), env});
         assert.equal(quiet.status, 0, quiet.stderr);
         assert.equal(quiet.stderr, '');
         assert.deepEqual(printed(outputLines(quiet.stdout), 'applicationText'), [ [ 'a😀𝐀 $$$<$>é' ] ]);

         const verbose =
             await runShellProcess([ '--offscreen', '--style', 'KeyIn', '--verbose', '--script', '-' ],
                                   {input : scriptText(script), env});
         assert.equal(verbose.status, 0, verbose.stderr);
         assert.ok(verbose.stderr.includes('from the page 😀'), verbose.stderr);
         assert.deepEqual(outputLines(verbose.stdout), outputLines(quiet.stdout));
     });

// The X server's program; the test needs one and says so when there is none.
const xvfb = findProgram('Xvfb');

test('in a window on a bare X server, the focus really moves and a focus loss commits',
     {skip : xvfb ? false : 'Xvfb is not installed (scripts/install-deps.sh installs it)'}, async () => {
         const server = await startXServer();
         try {
             const script = [
                 {js : 'document.hasFocus()'},
                 {type : 'a😀𝐀 $<>é'},
                 {focus : false},
                 {print : 'applicationText'},
                 {print : 'dialog'},
                 {js : 'document.hasFocus()'},
                 {focus : true},
                 {js : 'document.hasFocus()'},
             ];
             // No --offscreen, and Qt's platform left to the display: a real window.
             const {status, stdout, stderr} =
                 await runShellProcess([ '--style', 'Multiline', '--script', '-' ], {
                     input : scriptText(script),
                     env : {...noDisplay, DISPLAY : server.display},
                 });
             assert.equal(status, 0, stderr);
             const output = outputLines(stdout);
             assert.deepEqual(printed(output, 'applicationText'), [ [ 'a😀𝐀 $$$<$>é' ] ]);
             assert.deepEqual(printed(output, 'dialog')[0].changes, [ 2 ]);
             assert.deepEqual(output.filter((o) => 'js' in o).map((o) => o.js), [ true, false, true ]);
         } finally {
             server.stop();
         }
     });

// A port free on the loopback address now.
async function freePort() {
    const server = net.createServer();
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const {port} = server.address();
    await new Promise((resolve) => server.close(resolve));
    return port;
}

// Whether something accepts a connection on the loopback port.
function listening(port) {
    return new Promise((resolve) => {
        const socket = net.connect({host : '127.0.0.1', port});
        socket.once('connect', () => (socket.destroy(), resolve(true)));
        socket.once('error', () => resolve(false));
    });
}

test('the engine\'s debugging port opens only for --remote-debugging, not for the environment', async () => {
    for (const asked of [false, true]) {
        const port = await freePort();
        // A parent's environment asking for a port, by both of the engine's ways.
        const env = {
            QTWEBENGINE_REMOTE_DEBUGGING : `127.0.0.1:${port}`,
            QTWEBENGINE_CHROMIUM_FLAGS : `--remote-debugging-port=${port}`
        };
        const shell = new LiveShell(asked ? [ '--remote-debugging', String(port) ] : [], env);
        try {
            // The page is up: the engine has started whatever server it would. (The shell answers
            // the server's requests only while it runs a command, so the test only connects.)
            assert.deepEqual(await shell.js('document.body.isContentEditable'), true);
            assert.equal(await listening(port), asked, asked ? 'asked on the command line' : 'inherited');
        } finally {
            await shell.close();
        }
    }
});
