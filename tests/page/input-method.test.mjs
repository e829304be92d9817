// Input methods and compose keys, through the browser's own input-method pipeline (the DevTools
// protocol's composition and text insertion, as an engine delivers them): the page reports what the
// user committed, never what is still being composed, and leaves an open composition alone.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage, ZWSP as Z} from './editing-fixtures.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

// Steps of an input method: { preedit } shows a composition, { commit } commits text (ending an open
// composition), { release } lets a key's release through, as engines on Linux do, { press } lets a
// whole key through (a press the engine took for itself that still reached the page).
const RELEASES = {
    n : {key : 'n', code : 'KeyN', windowsVirtualKeyCode : 78},
    h : {key : 'h', code : 'KeyH', windowsVirtualKeyCode : 72},
    ' ' : {key : ' ', code : 'Space', windowsVirtualKeyCode : 32},
    Enter : {key : 'Enter', code : 'Enter', windowsVirtualKeyCode : 13},
};
async function inputMethod(steps) {
    const cdp = await ctx.page.context().newCDPSession(ctx.page);
    for (const step of steps) {
        if ('preedit' in step) {
            const end = step.preedit.length;
            await cdp.send('Input.imeSetComposition',
                           {text : step.preedit, selectionStart : end, selectionEnd : end});
        }
        if ('commit' in step)
            await cdp.send('Input.insertText', {text : step.commit});
        if ('release' in step)
            await cdp.send('Input.dispatchKeyEvent', {type : 'keyUp', ...RELEASES[step.release]});
        if ('press' in step)
            await ctx.page.keyboard.press(step.press);
        await ctx.settle();
    }
    await cdp.detach();
}

const reportedLines = async () => (await ctx.events('OnKeystroke')).map((e) => e.eventData.MbdJsonText);

describe('commits', () => {
    // A compose key or an engine committing one character sends no key press at all.
    const cases = [
        {
            name : 'one character from a compose key',
            body : 'a b|<br>',
            steps : [ {commit : 'é'} ],
            after : 'a bé|<br>',
            lines : [ 'a bé' ]
        },
        {
            name : 'a character outside the basic plane',
            body : '$<|><br>',
            steps : [ {commit : '😀'} ],
            after : '$&lt;😀|&gt;<br>',
            lines : [ '$$$<😀$>' ]
        },
        {
            name : 'text with spaces into a placeholder-only line',
            body : `x<br>${Z}|<br>`,
            steps : [ {commit : ' a  b '} ],
            lines : [ 'x', ' a  b ' ]
        },
        {
            name : 'a composition ended by its commit',
            body : 'ab|<br>',
            steps : [
                {preedit : 'に'}, {release : 'n'}, {preedit : 'にほ'}, {commit : '日本'}, {release : 'Enter'}
            ],
            after : 'ab日本|<br>',
            lines : [ 'ab日本' ]
        },
    ];
    for (const c of cases) {
        t(`${c.name} is reported without a key press`, async () => {
            await ctx.load(c.body);
            await inputMethod(c.steps);
            if (c.after)
                assert.equal(await ctx.marked(), c.after);
            const reported = await reportedLines();
            assert.ok(reported.length >= 1, 'the commit was reported');
            assert.deepEqual(reported[reported.length - 1], c.lines);
        });
    }
});

describe('an open composition', () => {
    t('is never reported, whatever key releases come while it is open', async () => {
        await ctx.load('a é|<br>');
        await inputMethod([ {preedit : 'に'}, {release : 'n'}, {preedit : 'にh'}, {release : 'h'} ]);
        assert.deepEqual(await reportedLines(), []);
        await inputMethod([ {commit : 'にほ'} ]);
        assert.deepEqual(await reportedLines(), [ [ 'a éにほ' ] ]);
    });

    t('survives a space released while it is open: the commit lands once', async () => {
        // The raw blanks of the text are what the page turns into no-break spaces after a typed space.
        await ctx.load('ab cd|<br>');
        await inputMethod([ {preedit : 'にほん'}, {release : ' '}, {preedit : '日本'}, {release : ' '} ]);
        assert.deepEqual(await reportedLines(), []);
        await inputMethod([ {commit : '日本'}, {release : 'Enter'} ]);
        assert.equal((await ctx.marked()).replace('&nbsp;', ' '), 'ab cd日本|<br>');
        const reported = await reportedLines();
        assert.deepEqual(reported[reported.length - 1], [ 'ab cd日本' ]);
    });

    t('is committed and reported when the page loses the focus', async () => {
        await ctx.load('x y|<br>');
        await inputMethod([ {preedit : 'にほ'}, {release : 'h'} ]);
        assert.deepEqual(await reportedLines(), []);
        // The native side's command for a focus loss.
        await ctx.page.evaluate('RemoveFocus();OnWindowBlur();');
        await ctx.settle();
        const reported = await reportedLines();
        assert.deepEqual(reported[reported.length - 1], [ 'x yにほ' ]);
    });

    // An engine that takes a key for the composition (Enter to commit it, Backspace to shorten it)
    // may still let the key itself through: the key is the composition's, and the page's text, the
    // text the composition stands in and the composition itself stay as they were.
    const leaked = [ 'Enter', 'Shift+Enter', 'Backspace', 'Delete', 'Tab', 'x', 'Shift+$' ];
    for (const key of leaked) {
        t(`is left as it is by a leaked ${key}, and its commit lands alone`, async () => {
            await ctx.load(`<b>a$<</b>é😀|<br>c<br>`);
            await inputMethod([ {preedit : 'にほ'}, {press : key} ]);
            assert.equal(await ctx.marked(), '<b>a$&lt;</b>é😀にほ|<br>c<br>');
            assert.deepEqual(await reportedLines(), []);
            await inputMethod([ {commit : '日本'}, {release : 'Enter'} ]);
            assert.equal(await ctx.marked(), '<b>a$&lt;</b>é😀日本|<br>c<br>');
            const reported = await reportedLines();
            assert.deepEqual(reported[reported.length - 1], [ 'a$$$<é😀日本', 'c' ]);
        });
    }
});

describe('a composition whose end never came', () => {
    // An engine that drops its composition without ending it (its text node moved or removed): the
    // next key that no composition holds is the page's again, and what it types is reported.
    t('does not keep the page from reporting the keys typed after it', async () => {
        await ctx.load('a$&lt;é😀|<br>');
        await ctx.page.evaluate(
            () => document.body.dispatchEvent(new CompositionEvent('compositionstart', {bubbles : true})));
        await ctx.type('z');
        const reported = await reportedLines();
        assert.deepEqual(reported[reported.length - 1], [ 'a$$$<é😀z' ]);
    });
});

describe('a composition beside an element or inside a strike-through', () => {
    // The caret rests on an element's inner edge beside it, so the engine composes inside the
    // element's own text; a strike-through rebuilds its pieces on every change. Neither may end the
    // composition early: each of its states would stay in the text, and the page would stop reporting.
    const fraction = (caret) => `<non-editable reftexttype="Fraction" data-text="&lt;%stacked:1|2&gt;">${
        Z}<svg width="10" height="10"></svg>${Z}${caret}</non-editable>`;
    const symbol =
        `<non-editable reftexttype="Symbol" data-text="&lt;#deg&gt;">|${Z}<svg width="10" height="10">` +
        `</svg>${Z}</non-editable>`;
    const reference =
        '<non-editable reftexttype="Reference" data-text="&lt;@N|$$$&lt;é😀&gt;">$&lt;é😀|</non-editable>';
    const strike = (content) => '<span is="tq-decorationline" class="StrikethroughFormattedText" ' +
                                'style="--lineType:strikethrough;--lineStyle:solid" data-text="&lt;s&gt;" ' +
                                `data-closure="&lt;/s&gt;">${content}</span>`;
    const cases = [
        [ 'after a fraction', `a${fraction('|')}b<br>`, [ 'a<%stacked:1|2>日本zb' ] ],
        [ 'before a symbol', `${symbol}b<br>`, [ '日本z<#deg>b' ] ],
        [ 'after a reference', `a${reference}b<br>`, [ 'a<@N|$$$<é😀>日本zb' ] ],
        [ 'inside a strike-through', `${strike('a$&lt;|é😀')}<br>`, [ '<s>a$$$<日本zé😀</s>' ] ],
        [
            'after a fraction inside a strike-through', `${strike(`a${fraction('|')}b`)}<br>`,
            [ '<s>a<%stacked:1|2>日本zb</s>' ]
        ],
    ];
    for (const [name, body, lines] of cases) {
        t(`${name} is committed whole, once, and typing goes on after it`, async () => {
            await ctx.load(body);
            await inputMethod(
                [ {preedit : 'に'}, {release : 'n'}, {preedit : 'にほ'}, {preedit : 'にほん'} ]);
            assert.deepEqual(await reportedLines(), []);
            await inputMethod([ {commit : '日本'}, {release : 'Enter'}, {press : 'z'} ]);
            const reported = await reportedLines();
            assert.deepEqual(reported[reported.length - 1], lines);
            assert.deepEqual(
                await ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)),
                lines);
        });
    }
});
