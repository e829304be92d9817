// Cut, copy and paste through the shell with real key presses: the block owns the system clipboard,
// the page never lets the browser write it, and text from outside is pasted literally.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

const ctrl = (key) => ({key, ctrl : true});
const multiline = [ '--style', 'Multiline' ];
// The page's text as a reader sees it (the page holds spaces as no-break spaces).
const shownText = {
    js : 'document.body.textContent.replace(/\\u00a0/g, " ")'
};

test('copy of two lines puts them on the system clipboard with one line feed between them', async () => {
    const {status, output, stderr} = await runShell(
        [
            {type : 'ab'}, {key : 'Enter'}, {type : 'cd'}, ctrl('a'), ctrl('c'), {print : 'clipboard'},
            {print : 'uncommittedText'}
        ],
        multiline);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'clipboard'), [ 'ab\ncd' ]);
    assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'ab', 'cd' ] ]);
});

test('text with CR LF from outside is pasted as lines without a carriage return', async () => {
    const {status, output, stderr} = await runShell(
        [
            {type : 'ab'}, {key : 'Enter'}, {type : 'cd'}, {clipboard : 'x\r\ny'}, ctrl('End'), ctrl('v'),
            {focus : false}, {print : 'applicationText'}
        ],
        multiline);
    assert.equal(status, 0, stderr);
    const [text] = printed(output, 'applicationText');
    assert.deepEqual(text, [ 'ab', 'cdx', 'y' ]);
    assert.ok(!text.some((line) => line.includes('\r')), JSON.stringify(text));
});

test('cut puts the selection on the clipboard and leaves the rest; outside text is pasted literally',
     async () => {
         const outside = ' <b>$ & "q"</b> é😀𝐀 ';
         const selectFive = Array(5).fill({key : 'ArrowLeft', shift : true});
         const {status, output, stderr} = await runShell([
             {type : 'keep <cut>'}, ...selectFive, ctrl('x'), {print : 'clipboard'},
             {print : 'uncommittedText'}, {clipboard : outside}, ctrl('v'), shownText,
             {print : 'uncommittedText'}
         ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'clipboard'), [ '<cut>' ]);
         const [afterCut, afterPaste] = printed(output, 'uncommittedText');
         assert.deepEqual(afterCut, [ 'keep ' ]);
         // The markup characters of the outside text are characters of the text, not markup.
         assert.deepEqual(jsResults(output), [ 'keep ' + outside ]);
         assert.equal(afterPaste.length, 1);
         assert.ok(!afterPaste[0].includes('<b>'), afterPaste[0]);
     });

test('a copy pasted back within the editor keeps its text and markup characters exactly', async () => {
    const {status, output, stderr} = await runShell([
        {type : 'a<$>é😀'}, ctrl('a'), ctrl('c'), {key : 'End'}, ctrl('v'), shownText,
        {print : 'uncommittedText'}
    ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(jsResults(output), [ 'a<$>é😀a<$>é😀' ]);
    const [[ line ]] = printed(output, 'uncommittedText');
    const half = line.slice(0, line.length / 2);
    assert.equal(line, half + half);
});

test('paste needs the host\'s HTML generator: the bare block pastes nothing, the reference host pastes',
     async () => {
         // What a host must provide for paste (docs/architecture.md): the generator's insertion HTML.
         const script = [
             {focus : true}, {type : 'ab'}, {clipboard : 'x $< 😀'}, ctrl('v'), {focus : false},
             {print : 'applicationText'}, {print : 'clipboard'}
         ];
         const bare = await runShell(script, [...multiline, '--host', 'none' ]);
         assert.equal(bare.status, 0, bare.stderr);
         assert.deepEqual(printed(bare.output, 'applicationText'), [ [ 'ab' ] ]);
         assert.deepEqual(printed(bare.output, 'clipboard'), [ 'x $< 😀' ], 'the clipboard is left as it was');
         const reference = await runShell(script, multiline);
         assert.equal(reference.status, 0, reference.stderr);
         assert.deepEqual(printed(reference.output, 'applicationText'), [ [ 'abx $$$< 😀' ] ]);
     });
