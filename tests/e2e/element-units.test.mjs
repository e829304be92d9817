// A fraction, tolerance, symbol or reference is one unit, through the host shell with the reference
// host: real clicks beside a unit's box, ArrowUp and PageUp onto its line put the caret before or
// after it, typed text goes beside it, and the block's text keeps the unit's markup. A fraction
// made by ApplyFraction is what stays selected, and the block's text is the page's after "Edit
// Reference...", vertical moves, typing, drags and the page's own clean-up.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {LiveShell} from './shell.mjs';

let shell = null;
before(() => { shell = new LiveShell([ '--style', 'Multiline' ]); });
after(async () => { await shell?.close(); });

// The box of the unit (the first or the last non-editable element) in page coordinates.
const unitBox = async (last = false) => JSON.parse(await shell.js(`(function () {
    var all = document.querySelectorAll('non-editable');
    var r = all[${last ? 'all.length - 1' : '0'}].getBoundingClientRect();
    return JSON.stringify({left: r.left, right: r.right, top: r.top, bottom: r.bottom});
})()`));

// The vertical middle of the first text starting with the given characters.
const lineY = async (start) => shell.js(`(function () {
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (var n = walker.nextNode(); n; n = walker.nextNode()) {
        if (n.data.indexOf(${JSON.stringify(start)}) !== 0) continue;
        var range = document.createRange();
        range.selectNodeContents(n);
        var r = range.getClientRects()[0];
        return (r.top + r.bottom) / 2;
    }
    return null;
})()`);

// Sets the text and gives the block the focus. A click far below the text first, at one of two
// places far apart in turn, keeps the test's next click from counting as the second of a double click
// with the one before.
let farClicks = 0;
const start = async (lines) => {
    shell.send({call : 'SetApplicationText', lines});
    shell.send({focus : true});
    shell.send({mouse : 'click', x : farClicks++ % 2 === 0 ? 300 : 5, y : 150});
    await shell.js('0');
};

// Commits and answers the application text, having checked that the block's uncommitted text is the
// page's own translation.
const finish = async () => {
    const page = JSON.parse(
        await shell.js('JSON.stringify(WYSIWYG.Translator.GetMBDText(document.body, null, 0, false))'));
    const uncommitted = await shell.print('uncommittedText');
    assert.deepEqual(uncommitted, page, 'the block holds what the page shows');
    shell.send({focus : false});
    return shell.print('applicationText');
};

const click = (x, y) => shell.send({mouse : 'click', x, y});

describe('the reproductions', () => {
    const cases = [
        [ 'HOLES <%tolerance:+0.1|0>', 'X', 'HOLES <%tolerance:+0.1|0>X' ],
        [ 'HOLES <%stacked:1|4>', 'R', 'HOLES <%stacked:1|4>R' ],
    ];
    for (const [line, typed, expected] of cases) {
        test(`a click 6 px right of ${line}'s fraction, then "${typed}"`, async () => {
            await start([ line ]);
            const box = await unitBox();
            click(box.right + 6, (box.top + box.bottom) / 2);
            shell.send({type : typed});
            assert.deepEqual(await finish(), [ expected ]);
        });
    }
});

// Every kind of unit, with markup characters, accents and characters outside the basic plane in
// and around it. What is typed and how the markup writes it.
const units = [
    '<%stacked:1|4>',
    '<%tolerance:+0.1|-0.05>',
    '<%small:$<é|😀>',
    '<%diagonal:5$$|8>',
    '<%inline:7|16>',
    '<#dia>',
    '<@Länge|12,5 $<mm$>>',
];
const TYPED = '$<é';
const TYPED_MARKUP = '$$$<é';
const LONG = 'abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz';
const HEAD = 'é😀$$ $>';
const REST = ' $<x';

describe('typing beside a unit the caret reached by real input', () => {
    for (const unit of units) {
        test(`${unit}: a click beside it at the line's end, ArrowUp and PageUp onto it`, async () => {
            // A click 6 px right of the box at the end of its line, and far right on that line.
            for (const dx of [6, 200]) {
                await start([ `${HEAD}${unit}`, LONG ]);
                const box = await unitBox();
                click(box.right + dx, (box.top + box.bottom) / 2);
                shell.send({type : TYPED});
                assert.deepEqual(await finish(), [ `${HEAD}${unit}${TYPED_MARKUP}`, LONG ], `click +${dx}`);
            }
            // ArrowUp and PageUp from the line below, in the unit's column at the start of its line:
            // the caret lands before or after the unit, whichever is nearer its column.
            for (const key of ['ArrowUp', 'PageUp']) {
                for (const part of [0.25, 0.75]) {
                    await start([ `${unit}${REST}`, LONG ]);
                    const box = await unitBox();
                    click(box.left + (box.right - box.left) * part, await lineY('abc'));
                    shell.send({key});
                    shell.send({type : TYPED});
                    const text = await finish();
                    assert.ok([ `${TYPED_MARKUP}${unit}${REST}`, `${unit}${TYPED_MARKUP}${REST}` ].includes(
                                  text[0]),
                              `${key} at ${part}: ${JSON.stringify(text)}`);
                    assert.deepEqual(text.slice(1), [ LONG ]);
                }
            }
            // ArrowDown onto the unit at the end of the line below.
            await start([ LONG, `${HEAD}${unit}` ]);
            const box = await unitBox();
            click((box.left + box.right) / 2, await lineY('abc'));
            shell.send({key : 'ArrowDown'});
            shell.send({type : TYPED});
            const text = await finish();
            assert.equal(text[0], LONG);
            assert.ok([ `${HEAD}${TYPED_MARKUP}${unit}`, `${HEAD}${unit}${TYPED_MARKUP}` ].includes(text[1]),
                      JSON.stringify(text));
        });
    }
});

describe('the selection after ApplyFraction', () => {
    const NOTE = [
        '<b>NOTE:</b> ALL DIMENSIONS IN <u>MILLIMETRES</u>, HOLES <#dia>6 <%tolerance:+0.1|0>',
        'BREAK ALL SHARP EDGES 0.5 <#times> 45<#deg>, <c:180>TAP</c> <%stacked:1|4> <#depth><@Depth|12 mm>',
        'SURFACE FINISH Ra 1.6 UNLESS STATED',
    ];
    const kinds = [ 'stacked', 'tolerance', 'small', 'diagonal', 'inline' ];
    // "1/2" typed at the end of the note, selected with Shift+ArrowLeft and made a fraction.
    const applied = async (type) => {
        await start(NOTE);
        shell.send({key : 'End', ctrl : true});
        shell.send({type : ' 1/2'});
        for (let i = 0; i < 3; i++)
            shell.send({key : 'ArrowLeft', shift : true});
        shell.send({call : 'ApplyFraction', type});
        return shell.js('document.getSelection().toString().replace(/[\\u200B\\n\\/]/g, "")');
    };
    for (const [type, kind] of kinds.entries()) {
        test(`a ${kind} fraction stays what is selected: a key replaces it, Shift+ArrowLeft leaves the text`,
             async () => {
                 assert.equal(await applied(type), '12', 'the fraction is what the browser shows selected');
                 shell.send({type : 'F'});
                 assert.deepEqual(await finish(), [...NOTE.slice(0, 2), `${NOTE[2]} F` ]);

                 assert.equal(await applied(type), '12');
                 shell.send({key : 'ArrowLeft', shift : true});
                 shell.send({type : '$<'});
                 assert.deepEqual(await finish(), [...NOTE.slice(0, 2), `${NOTE[2]} $$$<<%${kind}:1|2>` ]);
             });
    }
});

describe('page and host agree', () => {
    // After every step the block's uncommitted text is the page's translation (finish checks it too).
    const agree = async (what) => {
        const page = JSON.parse(
            await shell.js('JSON.stringify(WYSIWYG.Translator.GetMBDText(document.body, null, 0, false))'));
        assert.deepEqual(await shell.print('uncommittedText'), page, what);
        return page;
    };
    const referenceCentre = async () => {
        const box = JSON.parse(await shell.js(`(function () {
            var r = document.querySelector('non-editable[reftexttype=Reference]').getBoundingClientRect();
            return JSON.stringify([(r.left + r.right) / 2, (r.top + r.bottom) / 2]);
        })()`));
        return {x : box[0], y : box[1]};
    };

    test('"Edit Reference..." on a reference inside nested formats, Shift+ArrowUp, typing and a drag',
         async () => {
             await start([ 'top $$ line é', '<b><i><u>x <@Depth|12 mm> 😀</u></i></b> z' ]);
             const menu = await shell.ask({contextmenu : await referenceCentre()});
             assert.ok(menu.contextmenu.some((item) => item.label === 'Edit Reference...' && item.enabled));
             await shell.ask({menu : 'Edit Reference...', answer : '15 $<mm$>'});
             await agree('after the edit');
             shell.send({key : 'ArrowUp', shift : true});
             await agree('after Shift+ArrowUp');
             shell.send({type : 'Q'});
             const typed = await agree('after typing');
             const centre = await referenceCentre();
             shell.send({drag : {from : [ centre.x + 40, centre.y ], to : [ 3, centre.y ]}});
             assert.deepEqual(await agree('after the drag'), typed);
             assert.equal(typed.join('\n').match(/<@Depth\|15 \$\$\$<mm\$\$\$>>/g).length, 1,
                          JSON.stringify(typed));
             assert.deepEqual(await finish(), typed);
         });

    // Enter at the end of a formatted last line leaves the format open on the new, empty line; the
    // page's clean-up on the next click or navigation key closes it before the line break.
    for (const [name, step] of [[ 'a click', 'click' ], [ 'a navigation key', 'keys' ]]) {
        test(`what the page's clean-up on ${name} removes reaches the host`, async () => {
            await start([ '<b><i><@A|é😀></i></b> $<', '<u>x$$</u>' ]);
            shell.send({key : 'End', ctrl : true});
            shell.send({key : 'Enter'});
            await agree('after Enter');
            if (step === 'click')
                click(300, (await referenceCentre()).y);
            else
                ['ArrowUp', 'End'].forEach((key) => shell.send({key}));
            await agree(`after ${name}`);
            const text = await finish();
            assert.equal(text[0], '<b><i><@A|é😀></i></b> $<');
            assert.ok(text.slice(1).join('\n').startsWith('<u>x$$'), JSON.stringify(text));
            assert.equal(text.length, 3);
        });
    }
});

describe('a range from a line\'s start up onto a line that starts with a unit', () => {
    // Shift+ArrowUp from the start of the second line lands before the unit: typing over the range
    // replaces the unit, the rest of its line and the line break (the line break once stayed).
    const cases = [
        [ [ '<#deg>ab', 'cd' ], [ 'x$$cd' ] ],
        [ [ '<%tolerance:+0.1|0>ab', 'cd' ], [ 'x$$cd' ] ],
        [ [ '<@Länge|12,5 mm>ab', 'cd' ], [ 'x$$cd' ] ],
        [ [ '<b><#deg>ab</b>', 'cd' ], [ '<b>x$$</b>cd' ] ],
    ];
    for (const [lines, typed] of cases) {
        test(`${JSON.stringify(lines)}: Home on the second line, Shift+ArrowUp, then typing`, async () => {
            await start(lines);
            click(1, await lineY('cd'));
            shell.send({key : 'Home'});
            shell.send({key : 'ArrowUp', shift : true});
            shell.send({type : 'x$'});
            assert.deepEqual(await finish(), typed);
        });
    }
});
