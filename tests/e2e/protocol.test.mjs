// The shell's script protocol: skipped lines, unreadable lines, failing commands, exit codes.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {jsResults, runShell} from './shell.mjs';

test('blank lines and comments are skipped; a script that runs exits 0', async () => {
    const {status, output} = await runShell([ '', '# a comment', '   ', {js : '1 + 1'} ]);
    assert.equal(status, 0);
    assert.deepEqual(output, [ {js : 2} ]);
});

test('an unreadable line stops the script with exit 2 and names the line', async () => {
    const cases = [
        '{not json',
        '[1, 2]',
        '{"nothing": 1}',
        '{"call": "Explode"}',
        '{"print": "everything"}',
        '{"key": "NoSuchKey"}',
        '{"type": 5}',
        '{"wait": -1}',
        '{"call": "SetApplicationText", "lines": "a"}',
        '{"call": "SelectAll", "extra": true}',
        '{"focus": "yes"}',
    ];
    for (const line of cases) {
        const {status, output} = await runShell([ {js : '"before"'}, '# skipped', line, {js : '"after"'} ]);
        assert.equal(status, 2, line);
        assert.deepEqual(output[0], {js : 'before'}, line);
        assert.equal(output.length, 2, line);
        assert.equal(output[1].line, 3, line);
        assert.match(output[1].error, /^script line 3: /, line);
    }
});

test('a failing command stops the script with exit 1 and an error line', async () => {
    const {status, output} = await runShell([ {js : 'undefinedFunction()'}, {js : '"never"'} ]);
    assert.equal(status, 1);
    assert.equal(output.length, 1);
    assert.match(output[0].error, /script line 1: .*undefinedFunction/);
});

test('js results keep their JSON type', async () => {
    const {status, output} = await runShell([
        {js : '({a: [1, "two", null], b: true})'},
        {js : 'undefined'},
        {js : '"\u2028</script>\\\\"'},
    ]);
    assert.equal(status, 0);
    assert.deepEqual(output,
                     [ {js : {a : [ 1, 'two', null ], b : true}}, {js : null}, {js : '\u2028</script>\\'} ]);
});

test('js takes statements as well as an expression, and runs it once', async () => {
    const {status, output, stderr} = await runShell([
        {js : 'var x = 2; x * 3'},
        {js : 'let s = "a😀 "; s + "𝐀 $<>"'},
        {js : 'if (document.body) { "yes" } else { "no" }'},
        {js : '{a: [1, "é"]}'}, // an object, not a block
        {js : '1 + 1 // a comment'},
        {js : 'function f() { return 4; } f() + 1'},
        {js : 'window.shellRuns = (window.shellRuns || 0) + 1'},
        {js : 'window.shellRuns'},
        {js : ''},
    ]);
    assert.equal(status, 0, stderr);
    assert.deepEqual(jsResults(output), [ 6, 'a😀 𝐀 $<>', 'yes', {a : [ 1, 'é' ]}, 2, 5, 1, 1, null ]);
});

test('a script error fails the command with the error\'s message', async () => {
    const cases = [
        [ 'a b', /the script failed: SyntaxError: /],
        [
            'var y = 1; notDefinedAnywhere()',
            /the script failed: ReferenceError: notDefinedAnywhere is not defined/
        ],
        [ 'throw new Error("boom 😀 <&> \\"q\\"")', /the script failed: Error: boom 😀 <&> "q"$/],
        [ 'throw {code: 5, text: "𝐀"}', /the script failed: \{"code":5,"text":"𝐀"\}$/],
        [ 'throw "plain 😀"', /the script failed: "plain 😀"$/],
    ];
    for (const [source, why] of cases) {
        const {status, output} = await runShell([ {js : source}, {js : '"never"'} ]);
        assert.equal(status, 1, source);
        assert.equal(output.length, 1, source);
        assert.equal(output[0].line, 1, source);
        assert.match(output[0].error, /^script line 1: /, source);
        assert.match(output[0].error, why, source);
    }
});
