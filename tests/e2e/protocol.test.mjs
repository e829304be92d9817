// The shell's script protocol: skipped lines, unreadable lines, failing commands, exit codes.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {runShell} from './shell.mjs';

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

test('unusable arguments exit 2', async () => {
    for (const args of [[ '--style', 'Round' ], [ '--text', '/no/such/file' ], [ '--bogus' ]]) {
        const {status, output} = await runShell([], args);
        assert.equal(status, 2, args.join(' '));
        assert.ok(output[0].error, args.join(' '));
    }
});
