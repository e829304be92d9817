// The shell with the reference host application attached (its default): the block's HTML comes
// from the host's generator, and the page gives the host's markup back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {jsResults, printed, runShell, tempDir, textFile} from './shell.mjs';

// Bold text, a diameter symbol and a stacked fraction, with escaped markup characters, spaces and
// characters outside the BMP around them.
const line = '<b>Bohrung  Ø 😀</b> <#dia>20 <%stacked:1|2> $<$$$> 𝐀';

const pageShape = `JSON.stringify({
    bold: [...document.querySelectorAll('span.BoldFormattedText')].map((s) => [s.getAttribute('data-text'),
                                                                                s.getAttribute('data-closure')]),
    nonEditable: [...document.querySelectorAll('non-editable')].map((e) => [e.getAttribute('reftexttype'),
                                                                           e.getAttribute('data-text'),
                                                                           e.querySelectorAll('svg').length]),
    lines: WYSIWYG.Translator.GetMBDText(document.body, null, 0, false),
})`;

test('SetApplicationText shows format and non-editable elements, and a focus loss gives the line back',
     async () => {
         const {status, output, stderr} = await runShell([
             {call : 'SetApplicationText', lines : [ line ]},
             {print : 'html'},
             {js : pageShape},
             {focus : true},
             {key : 'End'},
             {type : 'x'},
             {key : 'Backspace'},
             {print : 'uncommittedText'},
             {focus : false},
             {print : 'applicationText'},
         ]);
         assert.equal(status, 0, stderr);
         const [html] = printed(output, 'html');
         assert.match(html, /<span class="BoldFormattedText" style="font-weight:bold" data-text="&lt;b&gt;"/);
         assert.match(html, /<non-editable reftexttype="Symbol" data-text="&lt;#dia&gt;"[^>]*>\u200B<svg /);
         assert.match(
             html, /<non-editable reftexttype="Fraction" data-text="&lt;%stacked:1\|2&gt;"[^>]*>\u200B<svg /);
         const shape = JSON.parse(jsResults(output)[0]);
         assert.deepEqual(shape.bold, [ [ '<b>', '</b>' ] ]);
         assert.deepEqual(shape.nonEditable,
                          [ [ 'Symbol', '<#dia>', 1 ], [ 'Fraction', '<%stacked:1|2>', 1 ] ]);
         assert.deepEqual(shape.lines, [ line ]);
         // The edit went through the page and its translation, and came back to the same line.
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ line ] ]);
         assert.deepEqual(printed(output, 'applicationText'), [ [ line ] ]);
     });

test('--host none keeps the bare block: the lines as plain text, one line break after each', async () => {
    const {status, output, stderr} = await runShell(
        [ {call : 'SetApplicationText', lines : [ '<b>x</b> $<' ]}, {print : 'html'} ], [ '--host', 'none' ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'html'), [ '&lt;b&gt;x&lt;/b&gt; &lt;<br>' ]);
});

test('text the page reports that does not parse is rejected and the page restored', async () => {
    // A page edit that leaves a closing code without its opening: the host's validator refuses it.
    const {status, output, stderr} = await runShell([
        {call : 'SetApplicationText', lines : [ '<b>fett</b>' ]},
        {
            js :
                `(() => { const s = document.querySelector('span.BoldFormattedText'); s.removeAttribute('data-text');
                 NotifyDataChanged(); return WYSIWYG.Translator.GetMBDText(document.body, null, 0, false); })()`
        },
        {print : 'uncommittedText'},
        {js : 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)'},
    ]);
    assert.equal(status, 0, stderr);
    const [edited, restored] = jsResults(output);
    assert.deepEqual(edited, [ 'fett</b>' ]);
    assert.deepEqual(printed(output, 'uncommittedText'), [ [ '<b>fett</b>' ] ]);
    assert.deepEqual(restored, [ '<b>fett</b>' ]);
});

test('markup numbers beyond a double\'s range are shown as unparsed text from every way text comes in',
     async () => {
         // A size scale of 310 digits, and one too small for a double: neither is a scale the host reads.
         const huge = '<h:1' +
                      '0'.repeat(309) + '>x</h>';
         const tiny = 'a <h:0.' +
                      '0'.repeat(310) + '1>y</h> $< b';
         const translation = 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)';
         // A page report holding such a format, as a page would send it.
         const report = `(() => { const s = document.createElement('span');
             s.className = 'FontSizeFormattedText'; s.setAttribute('data-text', ${
             JSON.stringify(huge.slice(0, -5))});
             s.setAttribute('data-closure', '</h>'); s.textContent = 'z';
             document.body.insertBefore(s, document.body.firstChild); NotifyDataChanged(); })()`;
         const {status, output, stderr} = await runShell(
             [
                 {print : 'applicationText'}, {js : translation},
                 {call : 'SetApplicationText', lines : [ tiny ]}, {js : translation}, {focus : true},
                 {key : 'End'}, {call : 'InsertAtCursorPosition', lines : [ huge ]},
                 {call : 'InsertAroundCursorPosition', lines : [ huge ]}, {print : 'uncommittedText'},
                 {js : report}, {print : 'uncommittedText'}, {js : translation}, {focus : false},
                 {print : 'applicationText'}
             ],
             [ '--text', textFile([ huge ]) ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'applicationText'), [ [ huge ], [ tiny ] ]);
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ tiny ], [ tiny ] ]);
         // Shown as the text it is, and the refused report undone in the page.
         assert.deepEqual(jsResults(output), [ [ huge ], [ tiny ], null, [ tiny ] ]);

         const journal = path.join(tempDir(), 'journal.txt');
         const record = (text) =>
             JSON.stringify({identifier : 'WYSIWYG_HOST_TEXT', record : text, description : ''});
         fs.writeFileSync(journal, [
             '{"format":"wysiwygui-macro-journal","version":1}', record('APP_TEXT NUM_LINES 1'),
             record(`APP_TEXT LINE(1) [${huge}]`)
         ].join('\n') + '\n');
         const replayed =
             await runShell([ {print : 'applicationText'}, {js : translation} ], [ '--replay', journal ]);
         assert.equal(replayed.status, 0, replayed.stderr);
         assert.deepEqual(replayed.output[0], {replay : journal, handed : 2, failed : 0, unhandled : 0});
         assert.deepEqual(printed(replayed.output, 'applicationText'), [ [ huge ] ]);
         assert.deepEqual(jsResults(replayed.output), [ [ huge ] ]);
     });
