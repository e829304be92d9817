// Spelling in the page: off until the native side turns it on (the text box's spellcheck), the
// word under a real right click reported across formats and without placeholders (never inside or
// across a symbol, fraction or reference), and a correction replacing that word in place, keeping
// its characters' formats, as one step of the edit history. Whether the engine marks the words is
// the end-to-end tests' (tests/e2e/spelling.test.mjs): headless chromium has no dictionaries without
// downloading them, and Qt WebEngine's come with the host.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {setBody} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

const Z = '\u200B';
const BOLD =
    'class="BoldFormattedText" style="font-weight:bold" data-text="&lt;b&gt;" data-closure="&lt;/b&gt;"';
const ITALIC =
    'class="ItalicFormattedText" style="font-style:italic" data-text="&lt;i&gt;" data-closure="&lt;/i&gt;"';
const symbol = (id) => `<non-editable id="${id}" reftexttype="Symbol" data-text="&lt;#dia&gt;">${
    Z}<svg width="10" height="10"></svg>${Z}</non-editable>`;

const settle = (editor) =>
    editor.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

// An editor with its body set as the native side sets it; spelling on unless told otherwise.
async function withSpelling(html, fn, {on = true} = {}) {
    await withEditor({}, async (editor) => {
        await editor.page.evaluate(() => ConfigureEditingKeys(true));
        if (on)
            await editor.page.evaluate(() => ConfigureSpellCheck(true));
        await setBody(editor.page, html);
        await editor.page.focus('body');
        await settle(editor);
        await fn(editor);
    });
}

// The viewport point in the middle of the nth occurrence of text in the body's editable texts (the
// occurrence may not span text nodes).
async function pointOf(editor, text) {
    return editor.page.evaluate((wanted) => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const at = node.data.indexOf(wanted);
            if (at < 0)
                continue;
            const range = document.createRange();
            range.setStart(node, at);
            range.setEnd(node, at + wanted.length);
            const box = range.getBoundingClientRect();
            return {x : box.left + box.width / 2, y : box.top + box.height / 2};
        }
        throw new Error(`no text ${wanted}`);
    }, text);
}

async function rightClickAt(editor, point) {
    await editor.page.mouse.click(point.x, point.y, {button : 'right'});
    await settle(editor);
    const requests = (await editor.newEvents())
                         .filter((e) => e.service === 'webContext' && e.eventType === 'contextmenu')
                         .map((e) => JSON.parse(e.eventData.ContextID));
    assert.ok(requests.length > 0, 'the right click asked for a menu');
    return requests[requests.length - 1];
}

const elementBox = (editor, selector) => editor.page.evaluate((s) => {
    const box = document.querySelector(s).getBoundingClientRect();
    return {x : box.left + box.width / 2, y : box.top + box.height / 2};
}, selector);

// The body's text as the page's translation gives it, and the formats' texts.
const texts = (editor) =>
    editor.page.evaluate(() => ({
                             lines : WYSIWYG.Translator.GetMBDText(document.body, null, 0, false),
                             bold : Array.from(document.querySelectorAll('.BoldFormattedText'),
                                               (e) => e.textContent.replace(/\u200B/g, '')),
                             italic : Array.from(document.querySelectorAll('.ItalicFormattedText'),
                                                 (e) => e.textContent.replace(/\u200B/g, '')),
                         }));

describe('the text box checks spelling only when told', () => {
    test('off by default, on and off by the native command', async () => {
        await withSpelling('Thiss<br>', async (editor) => {
            assert.equal(await editor.page.evaluate(() => document.body.spellcheck), false);
            await editor.page.evaluate(() => ConfigureSpellCheck(true));
            assert.equal(await editor.page.evaluate(() => document.body.spellcheck), true);
            await editor.page.evaluate(() => ConfigureSpellCheck('yes'));
            assert.equal(await editor.page.evaluate(() => document.body.spellcheck), false,
                         'only true turns it on');
        }, {on : false});
    });
});

describe('the word under a right click', () => {
    const cases = [
        {name : 'a plain word', html : 'Thiss is a note<br>', click : 'Thiss', word : 'Thiss'},
        {
            name : 'a word split by a format is one word',
            html : `Th<span ${BOLD}>is</span>s note<br>`,
            click : 'is',
            word : 'Thiss'
        },
        {
            name : 'two formats in one word',
            html : `<span ${ITALIC}>sa</span>mp<span ${BOLD}>el</span> x<br>`,
            click : 'mp',
            word : 'sampel'
        },
        {
            name : 'a placeholder inside the word is left out',
            html : `Thi<span ${BOLD}>${Z}</span>ss x<br>`,
            click : 'ss',
            word : 'Thiss'
        },
        {
            name : 'a word ends at a symbol',
            html : `ab${symbol('s1')}cdef gh<br>`,
            click : 'cdef',
            word : 'cdef'
        },
        {
            name : 'characters outside the basic plane and accents',
            html : 'x\u{1D400}yz\u00E9 q<br>',
            click : 'yz',
            word : 'x\u{1D400}yz\u00E9'
        },
        {name : 'a size with digits is no word', html : 'THRU 6mm x<br>', click : '6mm', word : undefined},
        {name : 'a word ends at a line break', html : 'ab<br>cd<br>', click : 'cd', word : 'cd'},
        {name : 'markup characters end a word', html : 'a&lt;bc&gt;$d x<br>', click : 'bc', word : 'bc'},
    ];
    for (const c of cases) {
        test(c.name, async () => {
            await withSpelling(c.html, async (editor) => {
                const record = await rightClickAt(editor, await pointOf(editor, c.click));
                assert.equal(record.SpellingWord, c.word);
            });
        });
    }

    test('a click right of a line\'s end is on no word', async () => {
        await withSpelling('Thiss<br>note<br>', async (editor) => {
            const at = await pointOf(editor, 'Thiss');
            const record = await rightClickAt(editor, {x : at.x + 200, y : at.y});
            assert.equal(record.SpellingWord, undefined);
        });
    });

    test('a symbol is no word nor checked, and nothing is reported while spelling is off', async () => {
        await withSpelling(`Thiss${symbol('s1')}ss<br>`, async (editor) => {
            const record = await rightClickAt(editor, await elementBox(editor, '#s1'));
            assert.equal(record.SpellingWord, undefined);
            // The engine checks no element's text (a reference shows words).
            assert.equal(await editor.page.evaluate(() => document.getElementById('s1').spellcheck), false);
        });
        await withSpelling('Thiss is<br>', async (editor) => {
            const record = await rightClickAt(editor, await pointOf(editor, 'Thiss'));
            assert.equal(record.SpellingWord, undefined);
        }, {on : false});
    });
});

describe('a correction replaces the word', () => {
    const cases = [
        {
            name : 'a plain word',
            html : 'Thiss is a note<br>',
            click : 'Thiss',
            word : 'Thiss',
            to : 'This',
            lines : [ 'This is a note' ],
            bold : []
        },
        {
            name : 'the whole word in a format stays in it',
            html : `<span ${BOLD}>Thiss</span> is<br>`,
            click : 'Thiss',
            word : 'Thiss',
            to : 'This',
            lines : [ '<b>This</b> is' ],
            bold : [ 'This' ]
        },
        {
            name : 'characters of a split word keep their formats',
            html : `Th<span ${BOLD}>is</span>s note<br>`,
            click : 'is',
            word : 'Thiss',
            to : 'This',
            lines : [ 'Th<b>is</b> note' ],
            bold : [ 'is' ]
        },
        {
            name : 'an added character takes the format of its place',
            html : `T<span ${BOLD}>hs</span> x<br>`,
            click : 'hs',
            word : 'Ths',
            to : 'This',
            lines : [ 'T<b>his</b> x' ],
            bold : [ 'his' ]
        },
        {
            name : 'markup characters and quotes stay text',
            html : 'Thiss x<br>',
            click : 'Thiss',
            word : 'Thiss',
            to : 'Th<i>\'"$',
            lines : [ 'Th$<i$>\'"$$ x' ],
            bold : []
        },
    ];
    for (const c of cases) {
        test(c.name, async () => {
            await withSpelling(c.html, async (editor) => {
                const record = await rightClickAt(editor, await pointOf(editor, c.click));
                assert.equal(record.SpellingWord, c.word);
                const original = (await texts(editor)).lines;
                const before = (await editor.newEvents()).length;
                await editor.page.evaluate(([ w, r ]) => ReplaceSpellingWord(w, r), [ c.word, c.to ]);
                await settle(editor);
                const now = await texts(editor);
                assert.deepEqual(now.lines, c.lines);
                assert.deepEqual(now.bold, c.bold);
                const reports =
                    (await editor.newEvents()).slice(before).filter((e) => e.eventType === 'OnKeystroke');
                assert.equal(reports.length, 1, 'one report');
                assert.deepEqual(reports[0].eventData.MbdJsonText, c.lines);
                // One step: a single undo gives the word back.
                await editor.page.keyboard.press('Control+z');
                await settle(editor);
                assert.deepEqual((await texts(editor)).lines, original);
            });
        });
    }

    test('nothing happens when the page no longer holds the word there', async () => {
        await withSpelling('Thiss is<br>', async (editor) => {
            await rightClickAt(editor, await pointOf(editor, 'Thiss'));
            // Another word asked for, then the word edited after the menu opened.
            await editor.page.evaluate(() => ReplaceSpellingWord('Other', 'This'));
            await editor.page.keyboard.press('End');
            await editor.page.keyboard.type('x');
            await settle(editor);
            await editor.page.evaluate(() => {
                const text = document.body.firstChild;
                text.data = 'Thass is' + text.data.slice(8);
            });
            await editor.page.evaluate(() => ReplaceSpellingWord('Thiss', 'This'));
            await settle(editor);
            assert.deepEqual((await texts(editor)).lines, [ 'Thass isx' ]);
        });
    });
});
