// The host's text in the real page through the host shell, without an HTML generator: it shows as
// plain text, nothing in it runs or becomes markup, it comes back exactly, and a text that was set
// and not edited is not reported as changed.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell} from './shell.mjs';

// The bare block: these cases are about the body it builds from plain text without a generator.
const multiline = [ '--style', 'Multiline', '--host', 'none' ];
const translation = {
    js : 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)'
};
const elements = {
    js : '[...document.body.querySelectorAll("*")].map((e) => e.nodeName)'
};

const markupLine = 'x <img src=nonexistent onerror="document.title=\'pwned\'"> y';
const scriptLine = '<script>alert(1)</script>';

test('markup and script in the host\'s text show as characters and run nothing', async () => {
    const {status, output, stderr} = await runShell(
        [
            {js : 'document.title = "before \u00e9"'},
            {call : 'SetApplicationText', lines : [ markupLine, scriptLine, 'Tom & "Jerry" \ud83d\ude00' ]},
            elements,
            {js : 'document.body.innerText'},
            // An image's error would arrive after its load failed: a page round trip later, then look.
            {print : 'events'},
            {js : 'document.title'},
            {focus : false},
            {print : 'applicationText'},
            {print : 'changed'},
            {print : 'dialog'},
            {print : 'assertions'},
        ],
        multiline);
    assert.equal(status, 0, stderr);
    const [, tags, shown, title] = jsResults(output);
    assert.deepEqual(tags, [ 'BR', 'BR', 'BR' ]);
    assert.equal(shown, markupLine + '\n' + scriptLine + '\nTom & "Jerry" \ud83d\ude00\n');
    assert.equal(title, 'before \u00e9');
    assert.deepEqual(printed(output, 'applicationText'),
                     [ [ markupLine, scriptLine, 'Tom & "Jerry" \ud83d\ude00' ] ]);
    assert.deepEqual(printed(output, 'changed'), [ false ]);
    assert.deepEqual(printed(output, 'dialog')[0].changes, []);
    assert.deepEqual(printed(output, 'assertions'), [ [] ]);
});

test('the host\'s escapes, spaces and non-ASCII text come back exactly through the page', async () => {
    const lines = [ '1 $< 2 $$5 $>', '  a   b  ', '$$ caf\u00e9 \u00fc \ud835\udc00 ', '' ];
    const {status, output, stderr} = await runShell(
        [
            {call : 'SetApplicationText', lines},
            translation,
            {js : 'document.body.innerText'},
            {focus : false},
            {print : 'changed'},
            {print : 'dialog'},
            {print : 'applicationText'},
        ],
        multiline);
    assert.equal(status, 0, stderr);
    const [mbd, shown] = jsResults(output);
    assert.deepEqual(mbd, lines);
    // The escapes show as the characters they stand for, and no space is collapsed away.
    assert.equal(shown.replace(/\u00a0/g, ' '),
                 '1 < 2 $5 >\n  a   b  \n$ caf\u00e9 \u00fc \ud835\udc00 \n\n');
    assert.deepEqual(printed(output, 'changed'), [ false ]);
    assert.deepEqual(printed(output, 'dialog')[0].changes, []);
    assert.deepEqual(printed(output, 'applicationText'), [ lines ]);
});

test('a text that was set and not edited is not reported, committed or written as changed', async () => {
    const lines = [
        markupLine, scriptLine, '1 < 2 & 3 > 2', '\u200b', '\u00a0 lead', '\ttab  ', '\ud83d\ude00\u200b',
        '$', ''
    ];
    const {status, output, stderr} = await runShell(
        [
            {print : 'events'},
            {call : 'SetApplicationText', lines},
            {print : 'events'},
            {print : 'changed'},
            {print : 'dialog'},
            {focus : false},
            {focus : true},
            {focus : false},
            {print : 'dialog'},
            {print : 'applicationText'},
            {print : 'builder'},
        ],
        multiline);
    assert.equal(status, 0, stderr);
    const [, afterSet] = printed(output, 'events');
    assert.deepEqual(afterSet.filter((e) => e.type === 'OnKeystroke'), []);
    assert.deepEqual(printed(output, 'changed'), [ false ]);
    const [set, committed] = printed(output, 'dialog');
    assert.deepEqual(committed, set);
    assert.deepEqual(committed.changes, []);
    assert.deepEqual(printed(output, 'applicationText'), [ lines ]);
    assert.deepEqual(printed(output, 'builder'), [ lines ]);
});

test('an edit beside the host\'s text keeps every character of it', async () => {
    const {status, output, stderr} = await runShell(
        [
            {call : 'SetApplicationText', lines : [ '  a   b  ', '1 $< 2 $$5 $>' ]},
            {key : 'End'},
            {type : '\u00e9'},
            {focus : false},
            {print : 'applicationText'},
            {print : 'dialog'},
        ],
        multiline);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'applicationText'), [ [ '  a   b  ', '1 $< 2 $$5 $>\u00e9' ] ]);
    assert.deepEqual(printed(output, 'dialog')[0].changes, [ 2 ]);
});

test('a text holding a NUL is refused whole, with a message, and nothing after a NUL is lost', async () => {
    const {status, output, stderr} = await runShell(
        [
            {call : 'SetApplicationText', lines : [ 'before after', 'second \ud83d\ude00' ]},
            {call : 'SetApplicationText', lines : [ 'before\u0000after', 'second\u0000' ]},
            {print : 'assertions'},
            {print : 'uncommittedText'},
            translation,
            {key : 'End'},
            {type : 'Z'},
            {focus : false},
            {print : 'applicationText'},
            {print : 'builder'},
        ],
        multiline);
    assert.equal(status, 0, stderr);
    assert.deepEqual(printed(output, 'assertions')[0].map((a) => a.message),
                     [ 'Never condition true: a line of application text holds a NUL character' ]);
    assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'before after', 'second \ud83d\ude00' ] ]);
    assert.deepEqual(jsResults(output), [ [ 'before after', 'second \ud83d\ude00' ] ]);
    assert.deepEqual(printed(output, 'applicationText'), [ [ 'before after', 'second \ud83d\ude00Z' ] ]);
    assert.deepEqual(printed(output, 'builder'), [ [ 'before after', 'second \ud83d\ude00Z' ] ]);
});

test('the shell refuses a clipboard text holding a NUL instead of cutting it', async () => {
    const {status, output} = await runShell([ {clipboard : 'a\u0000b'}, {print : 'clipboard'} ]);
    assert.equal(status, 2);
    assert.deepEqual(
        output, [ {
            error : 'script line 1: "clipboard" holds a NUL character, which the host clipboard cannot carry',
            line : 1
        } ]);
});
