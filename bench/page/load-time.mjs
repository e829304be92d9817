// Loading time of formatted text against the same text unformatted, through the host shell (Qt
// WebEngine, the reference host), as a user opening a note sees it: the time from starting the shell
// with the text to its first answer, less the same for an empty text (the shell's and the engine's
// own start-up). Formatted lines carry an underline, an overline, a double underline and a
// strikethrough, a symbol and a fraction; the unformatted ones the same characters without them.
//
//     node bench/page/load-time.mjs [--sizes 250,1000,5000] [--rounds 3]
//
// The shell is $WYSIWYG_HOST, else the default build tree's. No figure is judged here.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {fontconfigFile, shellPath} from '../../tests/e2e/shell.mjs';

const {values} = parseArgs({
    options :
        {sizes : {type : 'string', default : '250,1000,5000'}, rounds : {type : 'string', default : '3'}}
});
const sizes = values.sizes.split(',').map(Number);
const rounds = Number(values.rounds);

const formatted = (i) =>
    `<s>Line ${i} of the note</s> <o>with</o> some <u:double>words</u> <u>Ø 12,5 mm</u> <#dia>12 ` +
    `<%stacked:1|4> é $< $> 😀`;
const plain = (i) => `Line ${i} of the note with some words Ø 12,5 mm 12 1/4 é $< $> 😀`;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wysiwyg-load-bench-'));
process.on('exit', () => fs.rmSync(dir, {recursive : true, force : true}));

function textFile(name, lines) {
    const file = path.join(dir, name);
    fs.writeFileSync(file, lines.join('\n') + '\n');
    return file;
}

// Seconds from starting the shell with the text file to its exit after one print.
function runOnce(file) {
    const started = process.hrtime.bigint();
    const run =
        spawnSync(shellPath(), [ '--offscreen', '--style', 'Multiline', '--text', file, '--script', '-' ], {
            input : '{"print": "changed"}\n',
            encoding : 'utf8',
            env : {...process.env, QT_QPA_PLATFORM : 'offscreen', FONTCONFIG_FILE : fontconfigFile()},
            timeout : 300000,
        });
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    if (run.status !== 0)
        throw new Error(`the shell failed (${run.status}): ${run.stdout}${run.stderr}`);
    return seconds;
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const empty = textFile('empty.txt', [ '' ]);
console.log('| lines | unformatted load s | formatted load s | formatted / unformatted |');
console.log('|---|---|---|---|');
for (const size of sizes) {
    const plainFile = textFile(`plain-${size}.txt`, Array.from({length : size}, (_, i) => plain(i)));
    const formattedFile =
        textFile(`formatted-${size}.txt`, Array.from({length : size}, (_, i) => formatted(i)));
    const bare = [], unformatted = [], withFormats = [];
    // The three kinds in turn within each round, so that a drift of the machine's speed falls on all.
    for (let round = 0; round < rounds; round++) {
        bare.push(runOnce(empty));
        unformatted.push(runOnce(plainFile));
        withFormats.push(runOnce(formattedFile));
    }
    const base = median(bare);
    const u = Math.max(median(unformatted) - base, 1e-3);
    const f = Math.max(median(withFormats) - base, 1e-3);
    console.log(`| ${size} | ${u.toFixed(3)} | ${f.toFixed(3)} | ${(f / u).toFixed(2)} |`);
}
