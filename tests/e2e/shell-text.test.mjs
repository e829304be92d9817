// Text through the shell keeps every character: typed keys (characters outside the BMP included), the
// --text file, the lines of SetApplicationText, js answers, the clipboard and prints.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {jsResults, printed, runShell, tempDir, textFile} from './shell.mjs';

// The page's text with its no-break spaces (how it holds typed spaces) read as spaces.
const bodyText = 'document.body.textContent.replace(/\\u00a0/g, " ")';

test('typed characters outside the BMP reach the page and the application text whole', async () => {
    // [script line that types, what the page shows, the application text after a focus loss]; the
    // application text writes "$", "<" and ">" with their "$" escapes.
    const cases = [
        [ '{"type": "😀"}', '😀', '😀' ],
        [ '{"type": "\\ud835\\udc00"}', '𝐀', '𝐀' ],
        [ '{"type": "a😀𝐀 $<>é"}', 'a😀𝐀 $<>é', 'a😀𝐀 $$$<$>é' ],
    ];
    for (const style of ['KeyIn', 'Multiline']) {
        for (const [line, shown, committed] of cases) {
            const label = `${style} ${line}`;
            const {status, output, stderr} = await runShell(
                [
                    line, {js : bodyText}, {print : 'uncommittedText'}, {focus : false},
                    {print : 'applicationText'}
                ],
                [ '--style', style ]);
            assert.equal(status, 0, `${label}: ${stderr}`);
            assert.deepEqual(jsResults(output), [ shown ], label);
            assert.deepEqual(printed(output, 'uncommittedText'), [ [ committed ] ], label);
            assert.deepEqual(printed(output, 'applicationText'), [ [ committed ] ], label);
        }
    }
});

test('characters outside the BMP typed beside existing text land at the caret, one key each', async () => {
    const {status, output, stderr} = await runShell(
        [
            {key : 'End'}, {type : '😀'}, {key : 'Home'}, {type : '𝐀'}, {key : 'ArrowRight'},
            {key : 'ArrowRight'}, {type : 'é'}, {print : 'uncommittedText'},
            // One arrow key crosses the whole character.
            {key : 'Home'}, {key : 'ArrowRight'}, {type : '$'}, {focus : false}, {print : 'applicationText'}
        ],
        [ '--style', 'Wide', '--text', textFile([ 'x y' ]) ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'uncommittedText'), [ [ '𝐀x éy😀' ] ]);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '𝐀$$x éy😀' ] ]);
});

test('the --text file, SetApplicationText lines, js answers, the clipboard and prints keep every character',
     async () => {
         const lines = [ ' lead 😀 & "q"  ', '𝐀  é\ttab  ' ];
         const {status, output, stderr} = await runShell(
             [
                 {print : 'applicationText'},
                 {print : 'builder'},
                 {call : 'SetApplicationText', lines : [ 'x 😀 ', ' 𝐀 y' ]},
                 {print : 'applicationText'},
                 {print : 'html'},
                 {js : '"\\ud835\\udc00" + "😀" + String.fromCodePoint(0x1F44D, 0x1F3FD)'},
                 {clipboard : 'c😀 𝐀'},
                 {print : 'clipboard'},
             ],
             [ '--style', 'Multiline', '--text', textFile(lines) ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'applicationText'), [ lines, [ 'x 😀 ', ' 𝐀 y' ] ]);
         assert.deepEqual(printed(output, 'builder'), [ lines ]);
         const [html] = printed(output, 'html');
         assert.ok(html.includes('😀') && html.includes('𝐀'), html);
         assert.deepEqual(jsResults(output), [ '𝐀😀👍🏽' ]);
         assert.deepEqual(printed(output, 'clipboard'), [ 'c😀 𝐀' ]);
     });

test('a --text file is read as UTF-8: a byte order mark and carriage returns are not text', async () => {
    const file = path.join(tempDir(), 'crlf 😀.txt');
    fs.writeFileSync(file, '\ufeffone 😀\r\n\r\ntwo 𝐀\r\n');
    const {status, output, stderr} =
        await runShell([ {print : 'applicationText'} ], [ '--style', 'Multiline', '--text', file ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'applicationText'), [ [ 'one 😀', '', 'two 𝐀' ] ]);
});

test('the shell\'s page is read as UTF-8, with the host\'s scripts in it', async () => {
    // Loaded from a file, the page's encoding would otherwise be guessed from its bytes.
    const {status, output, stderr} = await runShell([
        {js : 'document.characterSet'},
        {js : 'typeof globalhostedInfo.CallHostEvent'},
    ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(jsResults(output), [ 'UTF-8', 'function' ]);
});
