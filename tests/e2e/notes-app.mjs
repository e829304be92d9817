// The notes application wysiwyg-notes, headless: the sample session on the sample note, notes with
// markup characters and text outside ASCII saved unchanged, OK against Cancel, and what it refuses.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..', '..');
const notes = process.env.WYSIWYG_NOTES || path.join(sourceDir, 'build', 'apps', 'wysiwyg-notes', 'wysiwyg-notes');
const sampleNote = path.join(sourceDir, 'apps', 'wysiwyg-host', 'samples', 'note.txt');

function tempDir() { return fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-notes-e2e-')); }

function noteFile(lines) {
    const file = path.join(tempDir(), 'note.txt');
    fs.writeFileSync(file, lines.map((l) => l + '\n').join(''));
    return file;
}

// Runs the application; answers {status, stdout, stderr}.
function run(args) {
    return new Promise((resolve, reject) => {
        const child = spawn(notes, args, {env : {...process.env, QT_QPA_PLATFORM : 'offscreen'}});
        let stdout = '', stderr = '';
        child.stdout.setEncoding('utf8');
        child.stderr.setEncoding('utf8');
        child.stdout.on('data', (d) => (stdout += d));
        child.stderr.on('data', (d) => (stderr += d));
        child.on('error', reject);
        child.on('close', (status) => resolve({status, stdout, stderr}));
    });
}

function linesOf(text) {
    assert.ok(text.endsWith('\n'), `output ends with a line feed: ${JSON.stringify(text)}`);
    return text.slice(0, -1).split('\n');
}

const edited = (lines) => [...lines.slice(0, -1), lines.at(-1) + ' - CHECKED' ];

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
        const dir = tempDir();
        const note = path.join(dir, 'note.txt');
        fs.copyFileSync(sampleNote, note);
        const saved = path.join(dir, 'saved.txt');
        const picture = path.join(dir, 'window.png');
        const r = await run([ '--offscreen', '--sample-session', '--save-as', saved, '--screenshot', picture, note ]);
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
    for (const [finish, expected] of [['ok', edited(unusual)], ['cancel', unusual]]) {
        test(`${finish} after an edit: the note is the ${finish === 'ok' ? 'edited' : 'opened'} text`, async () => {
            const note = noteFile(unusual);
            const saved = path.join(path.dirname(note), 'saved.txt');
            const r = await run([ '--offscreen', '--sample-session', '--finish', finish, '--save-as', saved, note ]);
            assert.equal(r.status, 0, r.stderr);
            assert.deepEqual(linesOf(r.stdout), expected);
            assert.deepEqual(linesOf(fs.readFileSync(saved, 'utf8')), expected);
        });
    }

    test('unreadable notes and unusable arguments are refused with one line and exit 2', async () => {
        const dir = tempDir();
        const latin1 = path.join(dir, 'latin1.txt');
        fs.writeFileSync(latin1, Buffer.from([ 0x4d, 0x61, 0xdf, 0x0a ]));
        const cases = [
            [ path.join(dir, 'missing.txt') ],
            [ latin1 ],
            [ '--finish', 'maybe', sampleNote ],
            [ '--no-such-option' ],
            [ sampleNote, sampleNote ],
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

    test('--help and --version answer without opening a window', async () => {
        const help = await run([ '--help' ]);
        assert.equal(help.status, 0);
        for (const option of [ '--sample-session', '--finish', '--save-as', '--screenshot', '--offscreen' ])
            assert.ok(help.stdout.includes(option), option);
        const version = await run([ '--version' ]);
        assert.equal(version.status, 0);
        assert.match(version.stdout, /^wysiwyg-notes \d+\.\d+\.\d+\n$/);
    });
});
