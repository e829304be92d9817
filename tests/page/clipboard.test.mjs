// Cut, copy and paste in the page with real key presses: the selection's lines go to the native side
// and the browser never writes the clipboard; the native side's paste command splices HTML in
// without the formats around the caret.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage} from './editing-fixtures.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

const body = () => ctx.page.evaluate(() => document.body.innerHTML);
const translation = () =>
    ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
// The record of every "OnCutCopy" since the fixture was loaded, its client data read.
async function cutCopies() {
    return (await ctx.events('OnCutCopy')).map((e) => {
        assert.equal(typeof e.rawEventData, 'object', 'the record is nested in the envelope');
        return {...e.eventData, ClientData : JSON.parse(e.eventData.ClientData)};
    });
}

describe('copy and cut report the selection and leave the clipboard to the native side', () => {
    const cases = [
        {
            name : 'copy of two lines',
            fixture : 'a[b<br>c]d<br>',
            key : 'Control+c',
            isCut : false,
            copied : [ 'b', 'c' ],
            after : [ 'ab', 'cd' ]
        },
        {
            name : 'copy of markup characters, spaces and characters outside the BMP',
            fixture : 'x[&lt;$&gt; é😀&nbsp;𝐀]y<br>',
            key : 'Control+c',
            isCut : false,
            copied : [ '$<$$$> é😀 𝐀' ],
            after : [ 'x$<$$$> é😀 𝐀y' ]
        },
        {
            name : 'cut of a word',
            fixture : 'keep [cut]<br>',
            key : 'Control+x',
            isCut : true,
            copied : [ 'cut' ],
            after : [ 'keep ' ]
        },
        {
            name : 'cut across a line break',
            fixture : 'a[b<br>c]d<br>',
            key : 'Control+x',
            isCut : true,
            copied : [ 'b', 'c' ],
            after : [ 'ad' ]
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.fixture);
            const before = await body();
            await ctx.press(c.key);
            const [record, ...more] = await cutCopies();
            assert.equal(more.length, 0, 'one report');
            assert.equal(record.IsCut, c.isCut);
            assert.deepEqual(record.CopiedMBDText, c.copied);
            // A cut reports the client data after the deletion.
            assert.deepEqual(record.ClientData.MbdJsonText, c.after);
            assert.deepEqual(await translation(), c.after);
            if (!c.isCut)
                assert.equal(await body(), before);
        });
    }

    t('copy of bold text carries the format with the text', async () => {
        await ctx.load('a<span class="BoldFormattedText" style="font-weight:bold" data-text="<b>" ' +
                       'data-closure="</b>">b[c]d</span>e<br>');
        await ctx.press('Control+c');
        const [record] = await cutCopies();
        assert.deepEqual(record.CopiedMBDText, [ '<b>c</b>' ]);
    });

    for (const key of ['Control+c', 'Control+x']) {
        t(`${key} with a caret only sends nothing and changes nothing`, async () => {
            await ctx.load('ab|c<br>');
            const before = await body();
            await ctx.press(key);
            assert.deepEqual(await cutCopies(), []);
            assert.equal(await body(), before);
        });
    }
});

describe('paste asks the native side and splices its HTML in', () => {
    t('Ctrl+V sends one paste request and the browser inserts nothing', async () => {
        await ctx.load('ab|<br>');
        const before = await body();
        await ctx.press('Control+v');
        const pastes = await ctx.events('OnPaste');
        assert.equal(pastes.length, 1);
        assert.equal(pastes[0].rawEventData, '');
        assert.equal(await body(), before);
    });

    t('pasted HTML at a caret inside bold text lands outside the bold element', async () => {
        await ctx.load('a<span id="b" class="BoldFormattedText" style="font-weight: 700;">b|c</span><br>');
        await ctx.page.evaluate(() => PasteHtml('x&lt;$&gt; é😀'));
        await ctx.settle();
        const result = await ctx.page.evaluate(() => {
            const pasted = Array.from(document.body.childNodes)
                               .find((n) => n.nodeType === Node.TEXT_NODE && n.data.includes('x<'));
            return {pastedAtTop : !!pasted, text : document.body.textContent};
        });
        assert.equal(result.text, 'abx<$> é😀c');
        assert.ok(result.pastedAtTop, 'the pasted text is a child of the body, not of the bold element');
        const reports = await ctx.events('OnKeystroke');
        assert.ok(reports.length > 0);
        assert.equal(reports[reports.length - 1].eventData.BodyInnerHtml, await body());
    });

    t('pasted HTML replaces the selected range', async () => {
        await ctx.load('a[bc]d<br>');
        await ctx.page.evaluate(() => PasteHtml('X'));
        await ctx.settle();
        assert.deepEqual(await translation(), [ 'aXd' ]);
        assert.equal((await ctx.page.evaluate(() => document.body.textContent)), 'aXd');
    });
});

describe('the native delete command', () => {
    t('removes the selected range and reports the change; without a range it does nothing', async () => {
        await ctx.load('a|bc<br>');
        await ctx.page.evaluate(() => Delete());
        await ctx.settle();
        assert.deepEqual(await ctx.events('OnKeystroke'), []);
        await ctx.load('a[b😀]c<br>');
        await ctx.page.evaluate(() => Delete());
        await ctx.settle();
        assert.deepEqual(await translation(), [ 'ac' ]);
        const reports = await ctx.events('OnKeystroke');
        assert.equal(reports.length, 1);
        assert.deepEqual(reports[0].eventData.MbdJsonText, [ 'ac' ]);
    });
});

// A reference element as the host's HTML writes it: its own context-menu and hover handlers.
const reference = (attrs) =>
    `<non-editable id="ref" ${attrs} oncontextmenu="NotifyContextMenu(event, this)" ` +
    'onmouseover="NotifyMouseHover(event, this)" onmouseout="NotifyMouseOut(event, this)">R&lt;1&gt;</non-editable>';

// The element's box in the page (read in the page: the locator API needs more of the devtools
// protocol than Qt WebEngine offers).
const boxOf = (selector) => ctx.page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return {x : r.x, y : r.y, width : r.width, height : r.height};
}, selector);

async function rightClick(selector) {
    const box = await boxOf(selector);
    await ctx.page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, {button : 'right'});
    await ctx.settle();
}

async function contextRequests(type) {
    return (await ctx.events())
        .filter((e) => e.service === 'webContext' && e.eventType === type)
        .map((e) => e.eventData);
}

describe('the context menu request', () => {
    const cases = [
        {
            name : 'a caret in plain text: nothing available, no element',
            fixture : '<span id="t">ab|c</span><br>',
            target : '#t',
            flags : false,
            element : undefined
        },
        {
            name : 'a range in plain text: cut, copy and delete available',
            fixture : '<span id="t">a[bc]</span><br>',
            target : '#t',
            flags : true,
            element : undefined
        },
        {
            name : 'a caret, right click on a reference element',
            fixture :
                'x|' +
                    reference('reftexttype="Ref" data-text="&lt;r a=&quot;$1&quot;&gt;" data-name="n é😀"') +
                    '<br>',
            target : '#ref',
            flags : false,
            element : {
                ClassName : 'Ref',
                DataText : '<r a="$1">',
                DataName : 'n é😀',
                InnerHtml : 'R&lt;1&gt;',
                Scale : 1
            }
        },
        {
            name : 'a caret, right click on a non-editable element that is no reference',
            fixture : 'x|' + reference('data-text="t"') + '<br>',
            target : '#ref',
            flags : false,
            element : {}
        },
        {
            name : 'a range over the reference and more text gets the plain menu',
            fixture : '[x' + reference('reftexttype="Ref" data-text="t" data-name="n"') + 'y]<br>',
            target : '#ref',
            flags : true,
            element : undefined
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.fixture);
            await rightClick(c.target);
            const requests = await contextRequests('contextmenu');
            assert.equal(requests.length, 1, 'one request, also when the element handled it first');
            const [request] = requests;
            assert.equal(request.MenuType, '');
            assert.equal(typeof request.CursorX, 'number');
            const record = JSON.parse(request.ContextID);
            assert.equal(record.CutAvailable, c.flags);
            assert.equal(record.CopyAvailable, c.flags);
            assert.equal(record.DeleteAvailable, c.flags);
            assert.deepEqual(record.HtmlElementData, c.element);
            const types = (await ctx.events()).map((e) => e.eventType);
            assert.ok(types.indexOf('OnClick') >= 0 &&
                          types.indexOf('OnClick') < types.indexOf('contextmenu'),
                      'the click state goes first');
        });
    }
});

describe('the browser\'s own context menu', () => {
    t('is prevented for a right click on a reference element as on plain text', async () => {
        await ctx.load('<span id="t">x|</span>' + reference('reftexttype="Ref" data-text="t" data-name="n"') +
                       '<br>');
        // Read once the event has been handled, by the element itself or by the document's listener.
        await ctx.page.evaluate(() => {
            window.preventedDefaults = [];
            for (const id of ['ref', 't'])
                document.getElementById(id).addEventListener(
                    'contextmenu',
                    (e) => setTimeout(() => window.preventedDefaults.push([ id, e.defaultPrevented ]), 0));
        });
        await rightClick('#ref');
        await rightClick('#t');
        assert.deepEqual(await ctx.page.evaluate(() => window.preventedDefaults),
                         [ [ 'ref', true ], [ 't', true ] ]);
    });
});

describe('balloon tooltip requests', () => {
    t('entering and leaving a reference element ask to show and hide its tooltip', async () => {
        await ctx.page.mouse.move(0, 400); // away from where an earlier test left the pointer
        await ctx.load('x|' + reference('reftexttype="Ref" data-text="&lt;t&gt;" data-name="é"') + 'y<br>');
        const box = await boxOf('#ref');
        await ctx.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await ctx.settle();
        await ctx.page.mouse.move(box.x + box.width / 2, box.y + box.height + 200);
        await ctx.settle();
        const requests = await contextRequests('balloontip');
        assert.deepEqual(requests.map((r) => r.ShowBalloon), [ true, false ]);
        for (const r of requests) {
            assert.deepEqual(JSON.parse(r.ContextID),
                             {ClassName : 'Ref', DataText : '<t>', DataName : 'é', InnerHtml : 'R&lt;1&gt;'});
            assert.equal(r.DelayTime, 200);
            assert.equal(r.TooltipType, '');
            assert.deepEqual([ r.Title, r.Message, r.Image ], [ '', '', '' ]);
        }
    });

    t('an element without a reference type asks for no tooltip', async () => {
        await ctx.page.mouse.move(0, 400);
        await ctx.load('x|' + reference('data-text="t"') + 'y<br>');
        const box = await boxOf('#ref');
        await ctx.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await ctx.page.mouse.move(box.x + box.width / 2, box.y + box.height + 200);
        await ctx.settle();
        assert.deepEqual(await contextRequests('balloontip'), []);
    });
});
