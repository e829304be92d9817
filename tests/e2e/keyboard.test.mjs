// The dialog used with the keyboard alone, through the shell with real key presses: Tab and Shift+Tab
// leave the editor for the dialog's next or previous control (the page swallows and reports them, the
// Qt host moves the focus), and a key pressed with Alt never types, while AltGr (Ctrl+Alt with a
// character other than the key's own) still does.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {printed, runShell, textFile} from './shell.mjs';

// The "OnAccelerator" records among the printed events, with the block that sent them (when the
// dialog has several).
function accelerators(events) {
    return events.filter((e) => e.type === 'OnAccelerator')
        .map((e) => ({block : e.block, ...JSON.parse(e.data)}));
}
const tab = (shiftKey) => ({ctrlKey : false, shiftKey, altKey : false, key : '\t', code : 'Tab'});

test('Tab moves the focus from block 0 to block 1 and Shift+Tab back, each committing the block it left',
     async () => {
         const {status, output, stderr} = await runShell(
             [
                 {print : 'events'}, {type : 'a $<é😀'}, {print : 'focus'}, {key : 'Tab'}, {print : 'focus'},
                 {block : 0}, {print : 'applicationText'}, {block : 1}, {type : 'b>'},
                 {key : 'Tab', shift : true}, {print : 'focus'}, {print : 'applicationText'}, {block : 0},
                 {type : 'c'}, {print : 'uncommittedText'}, {print : 'events'}
             ],
             [ '--blocks', '2' ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'focus'), [ 0, 1, 0 ]);
         // No tab character went into either text; each block's text reached the builder on leaving.
         assert.deepEqual(printed(output, 'applicationText'), [ [ 'a $$$<é😀' ], [ 'b$>' ] ]);
         // Back in block 0 the keys type where its caret was.
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ 'a $$$<é😀c' ] ]);
         assert.deepEqual(accelerators(printed(output, 'events')[1]),
                          [ {block : 0, ...tab(false)}, {block : 1, ...tab(true)} ]);
     });

for (const host of ['reference', 'none']) {
    test(`with one block (--host ${
             host}) Tab and Shift+Tab go to the dialog's other item, and Shift+Tab there` +
             ' comes back',
         async () => {
             const {status, output, stderr} = await runShell(
                 [
                     {key : 'Tab'}, {print : 'focus'}, {focus : true}, {key : 'Tab', shift : true},
                     {print : 'focus'}, {key : 'Tab', shift : true}, {print : 'focus'}, {type : 'x'},
                     {print : 'uncommittedText'}
                 ],
                 [ '--host', host, '--text', textFile([ '$<&$>' ]) ]);
             assert.equal(status, 0, stderr);
             // The view is the dialog's first control: Shift+Tab goes round to its last.
             assert.deepEqual(printed(output, 'focus'), [ 'other', 'other', 0 ]);
             assert.deepEqual(printed(output, 'uncommittedText'), [ [ '$<&$>x' ] ]);
         });
}

test('keys pressed with Alt type nothing and are reported; Ctrl+Alt with another character types it',
     async () => {
         // Alt keys come with their text, as a keyboard delivers them (Alt+O with "o"); the caret
         // stands inside the text and then at its end before the line break, where the page appends
         // typed characters itself.
         const altKeys = [
             {key : 'o', alt : true}, {key : 'o', alt : true, shift : true}, {key : '7', alt : true},
             {key : 'Spacebar', alt : true}, {key : '<', alt : true}
         ];
         const {status, output, stderr} = await runShell(
             [
                 {type : 'ab'}, {key : 'ArrowLeft'}, {print : 'events'}, ...altKeys,
                 {print : 'uncommittedText'}, {key : 'End'}, ...altKeys, {print : 'uncommittedText'},
                 {print : 'events'},
                 // AltGr as Windows reports it, Ctrl+Alt with the layout's character: typed. Ctrl+Alt
                 // with the key's own letter is a shortcut.
                 {key : '@', ctrl : true, alt : true}, {key : 'q', ctrl : true, alt : true},
                 {key : 'ArrowLeft'}, {key : 'ArrowLeft'}, {key : '€', ctrl : true, alt : true},
                 {print : 'uncommittedText'}, {print : 'events'}
             ],
             [ '--text', textFile([ '$$' ]) ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(printed(output, 'uncommittedText'), [ [ '$$ab' ], [ '$$ab' ], [ '$$a€b@' ] ]);
         const reported =
             accelerators(printed(output, 'events')[1]).map((a) => [a.key, a.code, a.shiftKey, a.altKey]);
         const once = [
             [ 'O', 'KeyO', false, true ], [ 'O', 'KeyO', true, true ], [ '7', 'Digit7', false, true ],
             [ ' ', 'Space', false, true ]
         ];
         // "<" is Shift+Comma on the reference layout; its report is the page's as for any key.
         assert.deepEqual(reported.slice(0, 4), once);
         assert.deepEqual(reported.slice(5, 9), once);
         assert.equal(reported.length, 10);
         // The AltGr characters are no accelerators; Ctrl+Alt+Q is.
         assert.deepEqual(accelerators(printed(output, 'events')[2]).map((a) => [a.key, a.ctrlKey, a.altKey]),
                          [ [ 'Q', true, true ] ]);
     });
