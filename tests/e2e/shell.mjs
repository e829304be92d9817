// Runs the host shell wysiwyg-host headless with a script and reads its JSON output lines.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');

// The shell: $WYSIWYG_HOST (set by the ctest registration), else the default build tree's.
export function shellPath() {
    return process.env.WYSIWYG_HOST || path.join(sourceDir, 'build', 'apps', 'wysiwyg-host', 'wysiwyg-host');
}

// The fontconfig file the shell sees: $FONTCONFIG_FILE (set by the ctest registration), else the
// project's test fonts, so that text measures the same on every machine. Absolute: fontconfig reads
// a relative one against its own configuration directory.
export function fontconfigFile() {
    const chosen = process.env.FONTCONFIG_FILE;
    return chosen ? path.resolve(chosen) : path.join(sourceDir, 'tests', 'fonts', 'fonts.conf');
}

// The directories made for tests' files, removed when the test process ends.
const madeDirs = [];
process.on('exit', () => {
    for (const dir of madeDirs)
        fs.rmSync(dir, {recursive : true, force : true});
});

// A fresh directory for a test's files, its name starting with prefix.
export function tempDir(prefix = 'wysiwyg-e2e-') {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    madeDirs.push(dir);
    return dir;
}

// Writes the lines as a text file (one line per line) and answers its path.
export function textFile(lines) {
    const file = path.join(tempDir(), 'text.txt');
    fs.writeFileSync(file, lines.join('\n') + '\n');
    return file;
}

// Runs a program with the arguments and answers { status, stdout, stderr } as it wrote them, each
// decoded as one stream (a character may be split between two chunks). input goes to standard
// input; env adds to the environment, a value of undefined removing the variable.
export function runProgram(program, args, {input = '', env = {}} = {}) {
    const environment = {...process.env};
    for (const [name, value] of Object.entries(env)) {
        if (value === undefined)
            delete environment[name];
        else
            environment[name] = value;
    }
    return new Promise((resolve, reject) => {
        const child = spawn(program, args, {env : environment, stdio : [ 'pipe', 'pipe', 'pipe' ]});
        let stdout = '', stderr = '';
        child.stdout.setEncoding('utf8');
        child.stderr.setEncoding('utf8');
        child.stdout.on('data', (d) => (stdout += d));
        child.stderr.on('data', (d) => (stderr += d));
        child.on('error', reject);
        child.on('close', (status) => resolve({status, stdout, stderr}));
        child.stdin.end(input);
    });
}

// Runs the shell with the script (an array of command objects or raw lines) on standard input.
// Answers { status, output: [parsed JSON lines], stderr }.
export async function runShell(script, args = []) {
    const {status, stdout, stderr} =
        await runProgram(shellPath(), [ '--offscreen', '--script', '-', ...args ], {
            input : scriptText(script),
            env : {QT_QPA_PLATFORM : 'offscreen', FONTCONFIG_FILE : fontconfigFile()},
        });
    return {status, output : outputLines(stdout), stderr};
}

// The value of each {"print": X} line, in order.
export function printed(output, what) { return output.filter((o) => o.print === what).map((o) => o.value); }

// The value of each {"js": ...} line, in order.
export function jsResults(output) { return output.filter((o) => 'js' in o).map((o) => o.js); }

// Runs the shell with exactly these arguments (no --offscreen or --script added) and answers
// { status, stdout, stderr } as the shell wrote them; input and env as for runProgram.
export function runShellProcess(args, options = {}) { return runProgram(shellPath(), args, options); }

// A script (command objects or raw lines) as the text of standard input.
export function scriptText(script) {
    return script.map((c) => (typeof c === 'string' ? c : JSON.stringify(c))).join('\n') + '\n';
}

// The JSON lines of the shell's standard output.
export function outputLines(stdout) {
    return stdout.split('\n').filter((l) => l.trim().length > 0).map((l) => JSON.parse(l));
}

// The page points inside the first and last character of the word, at half the line's height: a
// drag between them selects the word (each end lies before the middle of its character's far side).
export function wordEnds(word) {
    return `(function () {
        var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (var n = walker.nextNode(); n; n = walker.nextNode()) {
            var i = n.data.indexOf(${JSON.stringify(word)});
            if (i < 0) continue;
            var range = document.createRange();
            range.setStart(n, i);
            range.setEnd(n, i + ${word.length});
            var box = range.getBoundingClientRect();
            var y = box.top + box.height / 2;
            return [[box.left + 1, y], [box.right - 1, y]];
        }
        return null;
    })()`;
}

// One shell process driven a command at a time: `ask` sends a command that answers with one output
// line (print, js) and resolves to that line; `send` sends one that answers nothing. A line with
// "error" rejects the waiting ask. `close` ends standard input and waits for the shell to end.
export class LiveShell {
    constructor(args = [], env = {}) {
        this.child = spawn(shellPath(), [ '--offscreen', '--script', '-', ...args ], {
            env : {...process.env, QT_QPA_PLATFORM : 'offscreen', FONTCONFIG_FILE : fontconfigFile(), ...env},
            stdio : [ 'pipe', 'pipe', 'pipe' ],
        });
        this.stderr = '';
        this.waiting = [];
        this.failed = null;
        this.child.stderr.setEncoding('utf8');
        this.child.stderr.on('data', (d) => (this.stderr += d));
        this.child.stdout.setEncoding('utf8');
        let buffered = '';
        this.child.stdout.on('data', (chunk) => {
            buffered += chunk;
            const lines = buffered.split('\n');
            buffered = lines.pop();
            for (const line of lines.filter((l) => l.trim()))
                this.onLine(line);
        });
        this.closed = new Promise((resolve) => this.child.on('close', (status, signal) => {
            this.fail(`the shell ended (${status ?? signal}): ${this.stderr.slice(-2000)}`);
            resolve({status, signal});
        }));
        this.child.stdin.on('error', () => {});
    }
    onLine(line) {
        let value;
        try {
            value = JSON.parse(line);
        } catch {
            return this.fail(`unreadable shell output: ${line}`);
        }
        const waiter = this.waiting.shift();
        if (!waiter)
            return;
        if (value.error)
            waiter.reject(new Error(`shell error: ${value.error}`));
        else
            waiter.resolve(value);
    }
    fail(why) {
        this.failed = this.failed || why;
        for (const waiter of this.waiting.splice(0))
            waiter.reject(new Error(why));
    }
    send(command) {
        if (!this.failed)
            this.child.stdin.write(JSON.stringify(command) + '\n');
    }
    ask(command) {
        if (this.failed)
            return Promise.reject(new Error(this.failed));
        const answer = new Promise((resolve, reject) => this.waiting.push({resolve, reject}));
        this.send(command);
        return answer;
    }
    async print(what) { return (await this.ask({print : what})).value; }
    async js(source) { return (await this.ask({js : source})).js; }
    async close() {
        if (this.child.exitCode === null && this.child.signalCode === null)
            this.child.stdin.end();
        return this.closed;
    }
}
