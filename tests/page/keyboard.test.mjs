// Keyboard editing in the page, driven by real key presses: which keys the page swallows, reports or
// leaves to the browser, and how Enter, Backspace, Delete and typing keep the body in the page's model.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage, ZWSP as Z} from './editing-fixtures.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

const BOLD = 'class="BoldFormattedText" style="font-weight:bold" data-text="<B>" data-closure="</B>"';
const REF = 'data-text="<REF>" reftexttype="Ref" data-name="ref"';
const keysOf = (log) => log.map((entry) => [entry.key, entry.prevented]);

describe('accelerators and swallowed keys', () => {
    // key: what Playwright presses; swallowed: the page prevented the key's default action;
    // accelerator: the "OnAccelerator" record, or null when none is sent; body: the body afterwards.
    const cases = [
        {
            key : 'Control+b',
            swallowed : true,
            body : 'ab|cd<br>',
            accelerator : {ctrlKey : true, shiftKey : false, altKey : false, key : 'B', code : 'KeyB'}
        },
        {key : 'Control+c', swallowed : false, body : 'ab|cd<br>', accelerator : null},
        {key : 'Shift+A', swallowed : false, body : 'abA|cd<br>', accelerator : null},
        {
            key : 'Escape',
            swallowed : false,
            body : 'ab|cd<br>',
            accelerator : {ctrlKey : false, shiftKey : false, altKey : false, key : 'Escape', code : 'Escape'}
        },
        // Key code 37 is the character "%"; the browser still extends the selection.
        {
            key : 'Shift+ArrowLeft',
            swallowed : false,
            body : 'a[b]cd<br>',
            accelerator : {ctrlKey : false, shiftKey : true, altKey : false, key : '%', code : 'ArrowLeft'}
        },
        // The Ctrl rule comes before the navigation rule: the caret does not move.
        {
            key : 'Control+ArrowLeft',
            swallowed : true,
            body : 'ab|cd<br>',
            accelerator : {ctrlKey : true, shiftKey : false, altKey : false, key : '%', code : 'ArrowLeft'}
        },
        {
            key : 'Control+Equal',
            swallowed : true,
            body : 'ab|cd<br>',
            accelerator : {ctrlKey : true, shiftKey : false, altKey : false, key : '=', code : 'Equal'}
        },
        // Tab types nothing and is reported, with its Shift state, so that the host can move the
        // keyboard focus to the dialog's next or previous control.
        {
            key : 'Tab',
            swallowed : true,
            body : 'ab|cd<br>',
            accelerator : {ctrlKey : false, shiftKey : false, altKey : false, key : '\t', code : 'Tab'}
        },
        {
            key : 'Shift+Tab',
            swallowed : true,
            body : 'ab|cd<br>',
            accelerator : {ctrlKey : false, shiftKey : true, altKey : false, key : '\t', code : 'Tab'}
        },
    ];
    for (const c of cases) {
        t(`${c.key}: ${c.swallowed ? 'swallowed' : 'left to the browser'}, ${
              c.accelerator ? `reported with key ${JSON.stringify(c.accelerator.key)}` : 'not reported'}`,
          async () => {
              await ctx.load('ab|cd<br>');
              await ctx.press(c.key);
              const mainKey = c.key.split('+').pop();
              const logged =
                  (await ctx.keyLog()).filter((entry) => !['Control', 'Shift', 'Alt'].includes(entry.key));
              assert.equal(logged.length, 1);
              assert.equal(logged[0].prevented, c.swallowed, `${mainKey} swallowed`);
              const accelerators = await ctx.events('OnAccelerator');
              assert.deepEqual(accelerators.map((e) => e.eventData), c.accelerator ? [ c.accelerator ] : []);
              // The record travels as JSON text inside the envelope.
              accelerators.forEach((e) => assert.equal(typeof e.rawEventData, 'string'));
              assert.equal(await ctx.marked(), c.body);
          });
    }

    t('Ctrl+A selects everything, sends "OnKeyNavigation" twice and no accelerator', async () => {
        await ctx.load('ab<br>c|d<br>');
        await ctx.press('Control+a');
        assert.equal(await ctx.marked(), '[ab<br>cd]<br>');
        const types = (await ctx.events()).map((e) => e.eventType);
        assert.deepEqual(types, [ 'OnKeyNavigation', 'OnKeyNavigation' ]);
        assert.deepEqual(keysOf(await ctx.keyLog()).filter(([ key ]) => key === 'a'), [ [ 'a', true ] ]);
    });
});

describe('Enter', () => {
    const cases = [
        {
            name : 'at a line end adds a line break and a placeholder text holding the caret',
            body : 'ab|<br>cd<br>',
            after : `ab<br>|${Z}<br>cd<br>`
        },
        {name : 'inside a text splits it around a line break', body : 'ab|cd<br>', after : 'ab<br>|cd<br>'},
        {
            name : 'at the start of a text leaves a placeholder on the line above',
            body : '|ab<br>',
            after : `${Z}<br>|ab<br>`
        },
        {
            name : 'at the end of a text in a format span keeps the new line inside the span',
            body : `<span id="b" ${BOLD}>ab|</span><br>`,
            after : `<span id="b">ab<br>|${Z}</span><br>`
        },
        {
            name : 'inside a text in a format span splits it inside the span',
            body : `<span id="b" ${BOLD}>a|b</span><br>`,
            after : '<span id="b">a<br>|b</span><br>'
        },
        {
            name :
                'next to a non-editable element, with the caret beside it in the body, breaks the line there',
            body : `ab<non-editable id="n" ${REF}>ref</non-editable><!--|--><br>`,
            after : `ab<non-editable id="n">ref</non-editable><br>|${Z}<br>`
        },
        {name : 'over a selected range deletes the range first', body : 'a[bc]d<br>', after : 'a<br>|d<br>'},
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.body);
            await ctx.press('Enter');
            assert.equal(await ctx.marked(), c.after);
            assert.deepEqual(keysOf(await ctx.keyLog()), [ [ 'Enter', true ] ]);
            assert.equal((await ctx.events('OnKeystroke')).length >= 1, true);
        });
    }

    t('in the single-line presentation is swallowed and changes nothing', async () => {
        await ctx.load('ab|cd<br>', {singleLine : true});
        await ctx.press('Enter');
        assert.equal(await ctx.marked(), 'ab|cd<br>');
        assert.deepEqual(keysOf(await ctx.keyLog()), [ [ 'Enter', true ] ]);
        assert.deepEqual(await ctx.events('OnKeystroke'), []);
    });
});

describe('typing lines', () => {
    // The MBD lines of the last "OnKeystroke".
    const lastLines = async () => {
        const keystrokes = await ctx.events('OnKeystroke');
        assert.ok(keystrokes.length > 0, 'an "OnKeystroke" was sent');
        return keystrokes[keystrokes.length - 1].eventData.MbdJsonText;
    };

    t('"ab", Enter, "c" in the multi-line presentation gives the lines "ab" and "c"', async () => {
        await ctx.load('<!--|--><br>');
        await ctx.type('ab');
        await ctx.press('Enter');
        await ctx.type('c');
        assert.deepEqual(await lastLines(), [ 'ab', 'c' ]);
        assert.equal(await ctx.marked(), 'ab<br>c|<br>');
    });

    t('"ab", Enter, "c" in the single-line presentation gives the one line "abc"', async () => {
        await ctx.load('<!--|--><br>', {singleLine : true});
        await ctx.type('ab');
        await ctx.press('Enter');
        await ctx.type('c');
        assert.deepEqual(await lastLines(), [ 'abc' ]);
    });
});

describe('Backspace and Delete', () => {
    // prevented: whether the page handled the key itself (true) or left it to the browser (false).
    const cases = [
        {
            name :
                'Backspace right after a non-editable element that follows a line break deletes the element whole',
            key : 'Backspace',
            body : `x<br><non-editable id="n" ${REF}>ref</non-editable>|cd<br>`,
            after : 'x<br>|cd<br>',
            prevented : true,
            // An empty text stays after the line break, for the caret to rest on that line.
            children : [ '#x', 'BR', '#', '#cd', 'BR' ]
        },
        {
            name : 'Delete right before a non-editable element deletes the element whole',
            key : 'Delete',
            body : `ab|<non-editable id="n" ${REF}>ref</non-editable>cd<br>`,
            after : 'ab|cd<br>',
            prevented : true
        },
        {
            name :
                'Delete with the caret beside a non-editable element in the body deletes the element whole',
            key : 'Delete',
            body : `ab<!--|--><non-editable id="n" ${REF}>ref</non-editable>cd<br>`,
            after : 'ab|cd<br>',
            prevented : true
        },
        {
            name : 'Backspace at the start of a line is left to the browser, which joins the lines',
            key : 'Backspace',
            body : 'ab<br>|cd<br>',
            after : 'ab|cd<br>',
            prevented : false
        },
        {
            name : 'Backspace inside a text is left to the browser',
            key : 'Backspace',
            body : 'abc|d<br>',
            after : 'ab|d<br>',
            prevented : false
        },
        // Nothing follows: the key removes nothing, and the caret stays on its line in the line's
        // placeholder (an empty text there is taken for the line above by Qt WebEngine 6.4).
        {
            name : 'Delete on an empty text before the final line break removes nothing and keeps the line',
            key : 'Delete',
            body : 'ab<br>|<br>',
            after : `ab<br>|${Z}<br>`,
            prevented : true
        },
        {
            name :
                'Delete on a placeholder-only text before the final line break removes nothing and keeps the line',
            key : 'Delete',
            body : `ab<br>|${Z}<br>`,
            after : `ab<br>|${Z}<br>`,
            prevented : true
        },
        {
            name :
                'Backspace in a placeholder-only format span deletes the character before and keeps the format pending',
            key : 'Backspace',
            body : `ab<span id="b" ${BOLD}>${Z}|</span><br>`,
            after : `a<span id="b">${Z}|</span><br>`,
            prevented : true
        },
        {
            name : 'Backspace after the one character of a placeholder text leaves the line its placeholder',
            key : 'Backspace',
            body : `x<br>${Z}y|<br>`,
            after : `x<br>|${Z}<br>`,
            prevented : true
        },
        {
            name : 'Delete before a placeholder text removes the placeholder and the character after it',
            key : 'Delete',
            body : `x<br>|${Z}yz<br>`,
            after : 'x<br>|z<br>',
            prevented : true
        },
        {
            name : 'Delete on an empty text before an empty span removes both and the line break after them',
            key : 'Delete',
            body : 'ab<br>|<span id="e"></span><br>cd<br>',
            after : 'ab<br>|cd<br>',
            prevented : true
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.body);
            await ctx.press(c.key);
            assert.equal(await ctx.marked(), c.after);
            assert.deepEqual(keysOf(await ctx.keyLog()), [ [ c.key, c.prevented ] ]);
            if (c.children)
                assert.deepEqual(await ctx.children(), c.children);
            // A handled key is reported in any case.
            if (c.prevented)
                assert.ok((await ctx.events('OnKeystroke')).length >= 1);
        });
    }

    for (const key of ['Backspace', 'Delete']) {
        t(`${key} with a range selected deletes the range and reports it, and goes no further`, async () => {
            await ctx.load('ab[cd]ef<br>');
            await ctx.press(key);
            assert.equal(await ctx.marked(), 'ab|ef<br>');
            assert.deepEqual(keysOf(await ctx.keyLog()), [ [ key, true ] ]);
            const keystrokes = await ctx.events('OnKeystroke');
            assert.equal(keystrokes.length, 1);
            assert.deepEqual(keystrokes[0].eventData.MbdJsonText, [ 'abef' ]);
        });
    }

    t('Backspace in a body holding one placeholder line leaves a line the caret can rest in', async () => {
        await ctx.load(`${Z}|<br>`);
        await ctx.press('Backspace');
        const children = await ctx.children();
        assert.equal(children[children.length - 1], 'BR');
        await ctx.type('q');
        assert.equal(await ctx.marked(), 'q|<br>');
    });
});

describe('typing', () => {
    const cases = [
        {
            name :
                'a character into a text holding only the placeholder, caret after it, leaves just that character',
            body : `ab<br>${Z}|<br>`,
            text : 'x',
            after : 'ab<br>x|<br>'
        },
        {
            name :
                'a character into a text holding only the placeholder, caret before it, leaves just that character',
            body : `ab<br>|${Z}<br>`,
            text : 'x',
            after : 'ab<br>x|<br>'
        },
        {
            name : 'a space turns every blank of the text into a no-break space',
            body : 'a b|c<br>',
            text : ' ',
            after : 'a&nbsp;b&nbsp;|c<br>'
        },
        {
            name : 'a space at the end of a text before a line break is a no-break space',
            body : 'ab|<br>',
            text : ' ',
            after : 'ab&nbsp;|<br>'
        },
        {
            name : 'over a selected range the character takes the format of the replaced text',
            body : `<span id="b" ${BOLD}>a[bc]d</span><br>`,
            text : 'x',
            after : '<span id="b">ax|d</span><br>'
        },
        {
            name : 'markup characters typed over a range are text',
            body : 'a[b]c<br>',
            text : '<',
            after : 'a&lt;|c<br>'
        },
        {
            name : 'at the end of a text in a format span before a line break, the text stays in the span',
            body : `<span id="b" ${BOLD}>ab|</span><br>`,
            text : 'c',
            after : '<span id="b">abc|</span><br>'
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.body);
            await ctx.type(c.text);
            assert.equal(await ctx.marked(), c.after);
        });
    }

    // Who types the character; either way one "OnKeystroke" reports it.
    const reported = [
        {
            name : 'a character at the end of a text before a line break is inserted by the page',
            body : 'ab|<br>',
            text : 'c',
            after : 'abc|<br>',
            swallowed : true,
            lines : [ 'abc' ]
        },
        {
            name : 'a character inside a text is typed by the browser and reported on release',
            body : 'a|b<br>',
            text : 'x',
            after : 'ax|b<br>',
            swallowed : false,
            lines : [ 'axb' ]
        },
    ];
    for (const c of reported) {
        t(c.name, async () => {
            await ctx.load(c.body);
            await ctx.type(c.text);
            assert.equal(await ctx.marked(), c.after);
            assert.deepEqual(keysOf(await ctx.keyLog()), [ [ c.text, c.swallowed ] ]);
            const keystrokes = await ctx.events('OnKeystroke');
            assert.deepEqual(keystrokes.map((e) => e.eventData.MbdJsonText), [ c.lines ]);
        });
    }
});

describe('format elements made by the browser', () => {
    const cases = [
        {name : 'a B element in the body becomes plain text', body : 'a<b>x|</b>b<br>', after : 'axy|b<br>'},
        {
            name : 'a class-less span with a style becomes plain text',
            body : 'a<span style="font-weight: bold">x|</span>b<br>',
            after : 'axy|b<br>'
        },
        {
            name : 'a FONT element inside a format span goes together with a span holding nothing else',
            body : `a<span id="b" ${BOLD}><font>x|</font></span>b<br>`,
            after : 'axy|b<br>'
        },
        // Replacing the whole span would lose its other text and its format.
        {
            name :
                'a FONT element inside a format span that holds more text goes alone, the span and its text stay',
            body : `<span id="b" ${BOLD}>ab<font>x|</font>c</span><br>`,
            after : '<span id="b">abxy|c</span><br>'
        },
        {
            name : 'inside a non-editable element the typed character moves out after the element',
            body : `a<non-editable id="n" ${REF}>ref<b>x|</b></non-editable>b<br>`,
            after : 'a<non-editable id="n">ref</non-editable>y|b<br>'
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.body);
            await ctx.type('y');
            assert.equal(await ctx.marked(), c.after);
        });
    }

    t('inside a non-editable element, on the release of a key that types nothing, the element\'s text moves out',
      async () => {
          await ctx.load(`a<non-editable id="n" ${REF}>ref<b>x|</b></non-editable>b<br>`);
          await ctx.press('Shift');
          assert.equal(await ctx.marked(), 'a<non-editable id="n">ref</non-editable>x|b<br>');
      });

    t('a class-less span without a style is left alone', async () => {
        await ctx.load('a<span id="s">x|</span>b<br>');
        await ctx.type('y');
        assert.equal(await ctx.marked(), 'a<span id="s">xy|</span>b<br>');
    });
});

describe('navigation keys', () => {
    t('an arrow key clears placeholder-only spans, moves the caret and reports "OnKeyNavigation" on release',
      async () => {
          await ctx.load(`a<span id="b" ${BOLD}>${Z}</span>bc|d<br>`);
          await ctx.press('ArrowLeft');
          assert.equal(await ctx.marked(), 'ab|cd<br>');
          assert.deepEqual(keysOf(await ctx.keyLog()), [ [ 'ArrowLeft', false ] ]);
          const events = await ctx.events();
          // A clean-up that changed the text (the empty bold's markup) is reported as an edit first.
          assert.deepEqual(events.map((e) => e.eventType).filter((type) => type !== 'OnKeystroke'),
                           [ 'OnKeyNavigation' ]);
          for (const e of events.filter((e) => e.eventType === 'OnKeystroke'))
              assert.deepEqual(e.eventData.MbdJsonText, [ 'abcd' ]);
      });
});
