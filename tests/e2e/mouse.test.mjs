// Real mouse input through the host shell: a drag in the page selects text, and typing replaces it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, printed, runShell, textFile, wordEnds} from './shell.mjs';

// The application text holds "$", "<" and ">" with their "$" escapes.
const lines = [ ' a  $$$< World $>& "q" é😀' ];
const replaced = [ ' a  $$$< there $>& "q" é😀' ];

async function locate() {
    const {status, output, stderr} =
        await runShell([ {js : wordEnds('World')} ], [ '--text', textFile(lines) ]);
    assert.equal(status, 0, stderr);
    const [ends] = jsResults(output);
    assert.ok(Array.isArray(ends), 'the word is in the page');
    return ends;
}

test('a drag selects the word under it, and typing replaces the selection', async () => {
    const [from, to] = await locate();
    const ways = {
        'drag command' : [ {drag : {from, to}} ],
        'down, moves, up' : [
            {mouse : 'move', x : from[0], y : from[1]},
            {mouse : 'down', x : from[0], y : from[1], button : 'left'},
            {mouse : 'move', x : (from[0] + to[0]) / 2, y : from[1]},
            {mouse : 'move', x : to[0], y : to[1]},
            {mouse : 'up', x : to[0], y : to[1]},
        ],
    };
    for (const [name, steps] of Object.entries(ways)) {
        const {status, output, stderr} = await runShell(
            [
                {js : wordEnds('World')}, ...steps, {js : 'document.getSelection().toString()'},
                {type : 'there'}, {print : 'uncommittedText'}, {focus : false}, {print : 'applicationText'}
            ],
            [ '--text', textFile(lines) ]);
        assert.equal(status, 0, `${name}: ${stderr}`);
        const [ends, selected] = jsResults(output);
        assert.deepEqual(ends, [ from, to ], `${name}: the same page each run`);
        assert.equal(selected, 'World', name);
        assert.deepEqual(printed(output, 'uncommittedText'), [ replaced ], name);
        assert.deepEqual(printed(output, 'applicationText'), [ replaced ], name);
    }
});

test(
    'a click puts the caret where it is and gives the block the keyboard focus; a right click asks for the menu',
    async () => {
        const [from] = await locate();
        const {status, output, stderr} = await runShell(
            [
                {focus : false}, {mouse : 'click', x : from[0], y : from[1]},
                {js : 'document.getSelection().isCollapsed'}, {type : '#'}, {print : 'uncommittedText'}, {
                    js :
                        'window.menus = 0; document.addEventListener("contextmenu", function () { window.menus++; }, true); 0'
                },
                {mouse : 'click', x : from[0], y : from[1], button : 'right'}, {js : 'window.menus'}
            ],
            [ '--text', textFile(lines) ]);
        assert.equal(status, 0, stderr);
        const [collapsed, , menus] = jsResults(output);
        assert.equal(collapsed, true);
        // The key reaches the block, before the "W".
        assert.deepEqual(printed(output, 'uncommittedText'), [ [ ' a  $$$< #World $>& "q" é😀' ] ]);
        assert.equal(menus, 1);
    });

test('mouse commands that are unusable are refused with the line', async () => {
    const cases = [
        [ {mouse : 'press', x : 1, y : 1}, /"mouse" must be down, up, move or click/],
        [ {mouse : 'down', x : 1}, /"y" must be a number/],
        [ {mouse : 'down', x : 1, y : 1, button : 'middle'}, /"button" must be left or right/],
        [ {drag : {from : [ 1, 2 ]}}, /"to" must be a point/],
        [ {drag : {from : [ 1 ], to : [ 1, 2 ]}}, /"from" must be a point/],
        [ {drag : {from : [ 1, 'a' ], to : [ 1, 2 ]}}, /"from" must be a number/],
    ];
    for (const [command, message] of cases) {
        const {status, output} = await runShell([ command ]);
        assert.equal(status, 2, JSON.stringify(command));
        assert.match(output[output.length - 1].error, message, JSON.stringify(command));
    }
});

test('a click after a key typed with Shift puts the caret, as the Shift key is up again', async () => {
    const [from] = await locate();
    const {status, output, stderr} = await runShell(
        [
            {key : '>', shift : true}, {mouse : 'click', x : from[0], y : from[1]},
            {js : 'document.getSelection().isCollapsed'}
        ],
        [ '--text', textFile(lines) ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(jsResults(output), [ true ]);
});

test('two clicks at one place make a double click only when the second follows within the interval',
     async () => {
         const [from] = await locate();
         const click = {mouse : 'click', x : from[0] + 3, y : from[1]};
         const selected = {js : 'document.getSelection().toString()'};
         const {status, output, stderr} =
             await runShell([ click, click, selected, {wait : 900}, click, {wait : 900}, click, selected ],
                            [ '--text', textFile(lines) ]);
         assert.equal(status, 0, stderr);
         assert.deepEqual(jsResults(output), [ 'World', '' ]);
     });

// The drag command moves the mouse as a hand does, taking its time: moves sent at once after the
// press reached the engine before it had taken the press now and then, and the drag selected nothing
// (or only the drawing it started on). Every drag from a symbol's box to the end of the next line
// selects the text up to there.
test('every drag from a symbol across the next line selects up to where it ends', async () => {
    const box = `(function () {
        var e = document.querySelector('non-editable').getBoundingClientRect();
        var r = document.createRange();
        r.selectNode(document.querySelectorAll('br')[1]);
        var q = r.getBoundingClientRect();
        return [e.left + e.width * 0.75, (e.top + e.bottom) / 2, q.left + 12, (q.top + q.bottom) / 2];
    })()`;
    const script = [
        {call : 'SetApplicationText', lines : [ '&<#cyl>abc $$é', 'de😀 $<gh' ]}, {focus : true}, {js : box}
    ];
    const {status : s0, output : o0, stderr : e0} = await runShell(script, [ '--style', 'Multiline' ]);
    assert.equal(s0, 0, e0);
    const [[ x, y, toX, toY ]] = jsResults(o0);
    const selected = `(function () {
        var s = document.getSelection();
        return s.toString().replace(/\\u200B/g, '');
    })()`;
    const drags = [];
    for (let i = 0; i < 12; i++)
        drags.push({mouse : 'click', x : 300, y : 150}, {wait : 700},
                   {drag : {from : [ x, y ], to : [ toX, toY ]}}, {js : selected}, {wait : 700});
    const {status, output, stderr} = await runShell([...script, ...drags ], [ '--style', 'Multiline' ]);
    assert.equal(status, 0, stderr);
    const texts = jsResults(output).slice(1);
    assert.equal(texts.length, 12);
    for (const text of texts)
        assert.ok(/abc \$é\nde😀 <gh$/.test(text), JSON.stringify(texts));
});
