// The shell with the reference host application attached (its default): the block's HTML comes
// from the host's generator, and the page gives the host's markup back.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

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
