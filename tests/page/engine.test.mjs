// WYSIWYG.Engine: the engine capabilities the page's workarounds ask for are those the tests skip by,
// answered alike on both sides in each browser.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {browserKind, lacks} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

test('every capability the page knows is answered as the tests\' lacks() answers it', async () => {
    await withEditor({}, async (editor) => {
        const answers = await editor.page.evaluate(
            () => Object.keys(WYSIWYG.Engine.capabilities).map((name) => [name, WYSIWYG.Engine.Lacks(name)]));
        assert.ok(answers.length > 0);
        for (const [name, lacking] of answers)
            assert.equal(lacking, !!lacks(name), name);
    });
});

test('an unknown capability name is refused, not taken as present', async () => {
    await withEditor({}, async (editor) => {
        const message = await editor.page.evaluate(() => {
            try {
                WYSIWYG.Engine.Lacks('caret-on-empty-lines');
                return null;
            } catch (error) {
                return error.message;
            }
        });
        assert.match(message, /no capability named caret-on-empty-lines/);
    });
});

test('the engine is known by its user agent', async () => {
    await withEditor({}, async (editor) => {
        const got = await editor.page.evaluate(() => {
            const e = WYSIWYG.Engine;
            const qt = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                       'QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36';
            const headless = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                             'HeadlessChrome/156.0.8078.159 Safari/537.36';
            return {
                qt : [ e.ChromiumMajor(qt), e.IsQtWebEngine(qt) ],
                headless : [ e.ChromiumMajor(headless), e.IsQtWebEngine(headless) ],
                none : [ e.ChromiumMajor('Mozilla/5.0 Gecko/20100101 Firefox/128.0'), e.IsQtWebEngine('') ],
                here : [ e.ChromiumMajor(navigator.userAgent), e.IsQtWebEngine(navigator.userAgent) ],
            };
        });
        assert.deepEqual(got.qt, [ 102, true ]);
        assert.deepEqual(got.headless, [ 156, false ]);
        assert.deepEqual(got.none, [ 0, false ]);
        if (browserKind === 'qt')
            assert.deepEqual(got.here, [ 102, true ]);
        else
            assert.equal(got.here[1], false);
    });
});
