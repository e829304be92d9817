// Input methods through the host shell: Qt input-method events delivered to the view as engines on
// Linux deliver them (compositions with key releases, commits without a key press). The application
// text after a focus loss holds what the user committed, never a composition still open.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {printed, runShell} from './shell.mjs';

const cases = [
    {
        name : 'a commit with no key press (a compose key) is committed',
        script : [ {type : 'a b'}, {ime : {commit : 'é'}} ],
        lines : [ 'a bé' ],
    },
    {
        name : 'a character outside the basic plane committed by an engine is committed',
        script : [ {type : '$<'}, {ime : {commit : '😀'}}, {type : '>&'} ],
        lines : [ '$$$<😀$>&' ],
    },
    {
        name : 'key releases during a composition do not report the composition',
        script : [
            {ime : {preedit : 'に', release : 'n'}},
            {ime : {preedit : 'にh', release : 'h'}},
            {print : 'uncommittedText'},
            {ime : {commit : 'にほ', release : 'Enter'}},
        ],
        uncommitted : [ [ '' ] ],
        lines : [ 'にほ' ],
    },
    {
        name : 'a space released during a composition leaves it whole: the commit lands once',
        script : [
            {type : 'ab cd'},
            {ime : {preedit : 'にほん', release : 'Spacebar'}},
            {ime : {preedit : '日本', release : 'Spacebar'}},
            {ime : {commit : '日本', release : 'Enter'}},
        ],
        lines : [ 'ab cd日本' ],
    },
    {
        name : 'a composition open when the focus leaves is committed with the text',
        script : [ {type : 'x y'}, {ime : {preedit : 'にほ', release : 'h'}} ],
        lines : [ 'x yにほ' ],
    },
];

for (const c of cases) {
    test(c.name, async () => {
        const {status, output, stderr} =
            await runShell([...c.script, {focus : false}, {print : 'applicationText'}, {print : 'builder'} ]);
        assert.equal(status, 0, stderr);
        if (c.uncommitted)
            assert.deepEqual(printed(output, 'uncommittedText'), c.uncommitted);
        assert.deepEqual(printed(output, 'applicationText'), [ c.lines ]);
        assert.deepEqual(printed(output, 'builder'), [ c.lines[0] ]);
    });
}

test('unreadable input-method commands name the line', async () => {
    for (const line of ['{"ime": {}}', '{"ime": "x"}', '{"ime": {"commit": 1}}',
                        '{"ime": {"commit": "a", "release": "NoSuchKey"}}',
                        '{"ime": {"commit": "a", "other": true}}']) {
        const {status, output} = await runShell([ line ]);
        assert.equal(status, 2, line);
        const errors = output.filter((o) => 'error' in o);
        assert.equal(errors.length, 1, line);
        assert.equal(errors[0].line, 1, line);
    }
});
