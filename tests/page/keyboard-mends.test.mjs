// Keys that once went wrong, pressed for real: characters typed with AltGr (Ctrl+Alt on Windows),
// Alt shortcuts over a selection, keys whose key-down codes collide with the lower-case letter codes,
// and text typed into, or a mouse button released outside, a non-editable element.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage, ZWSP as Z} from './editing-fixtures.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

const REF = 'data-text="&lt;REF&gt;" reftexttype="Ref" data-name="ref"';
const ALT = 1;
const CTRL = 2;
const SHIFT = 8;

// One key pressed and released through the browser's input pipeline with exact key values, as a
// keyboard layout produces them: the modifier keys go down first and up last.
async function pressExact({key, code, keyCode, modifiers, text}) {
    const cdp = await ctx.page.context().newCDPSession(ctx.page);
    const modifierKeys = [];
    if (modifiers & CTRL)
        modifierKeys.push({bit : CTRL, key : 'Control', code : 'ControlLeft', windowsVirtualKeyCode : 17});
    if (modifiers & ALT)
        modifierKeys.push({bit : ALT, key : 'Alt', code : 'AltLeft', windowsVirtualKeyCode : 18});
    if (modifiers & SHIFT)
        modifierKeys.push({bit : SHIFT, key : 'Shift', code : 'ShiftLeft', windowsVirtualKeyCode : 16});
    let held = 0;
    for (const {bit, ...m} of modifierKeys) {
        held |= bit;
        await cdp.send('Input.dispatchKeyEvent', {type : 'rawKeyDown', modifiers : held, ...m});
    }
    await cdp.send('Input.dispatchKeyEvent', {
        type : 'keyDown',
        modifiers,
        key,
        code,
        windowsVirtualKeyCode : keyCode,
        ...(text === undefined ? {} : {text, unmodifiedText : text}),
    });
    await cdp.send('Input.dispatchKeyEvent',
                   {type : 'keyUp', modifiers, key, code, windowsVirtualKeyCode : keyCode});
    for (const {bit, ...m} of modifierKeys.reverse()) {
        held &= ~bit;
        await cdp.send('Input.dispatchKeyEvent', {type : 'keyUp', modifiers : held, ...m});
    }
    await cdp.detach();
    await ctx.settle();
}

const mainKeys = async () =>
    (await ctx.keyLog()).filter((entry) => !['Control', 'Shift', 'Alt'].includes(entry.key));
const lastLines = async () => {
    const keystrokes = await ctx.events('OnKeystroke');
    assert.ok(keystrokes.length > 0, 'an "OnKeystroke" was sent');
    return keystrokes[keystrokes.length - 1].eventData.MbdJsonText;
};

describe('characters typed with AltGr (Ctrl+Alt)', () => {
    // Keys of a German layout on Windows: the key's code and key-down code, and what AltGr types.
    const cases = [
        {
            name : '"@" on Q',
            body : 'a b|c<br>',
            key : '@',
            code : 'KeyQ',
            keyCode : 81,
            after : 'a b@|c<br>',
            lines : [ 'a b@c' ]
        },
        {
            name : '"€" on E',
            body : 'x|<br>',
            key : '€',
            code : 'KeyE',
            keyCode : 69,
            after : 'x€|<br>',
            lines : [ 'x€' ]
        },
        {
            name : '"\\" on ß',
            body : '$<|>&<br>',
            key : '\\',
            code : 'Minus',
            keyCode : 219,
            after : '$&lt;\\|&gt;&amp;<br>',
            lines : [ '$$$<\\$>&' ]
        },
        {
            name : '"{" on 7',
            body : 'é|<br>',
            key : '{',
            code : 'Digit7',
            keyCode : 55,
            after : 'é{|<br>',
            lines : [ 'é{' ]
        },
        {
            name : '"[" on 8',
            body : '|😀<br>',
            key : '[',
            code : 'Digit8',
            keyCode : 56,
            after : '[|😀<br>',
            lines : [ '[😀' ]
        },
        // Key code 226 is not among the typeable key codes; the character alone decides.
        {
            name : '"|" on <',
            body : 'a|<br>',
            key : '|',
            code : 'IntlBackslash',
            keyCode : 226,
            after : 'a||<br>',
            lines : [ 'a|' ]
        },
        {
            name : '"~" on +',
            body : 'a|<br>',
            key : '~',
            code : 'BracketRight',
            keyCode : 187,
            after : 'a~|<br>',
            lines : [ 'a~' ]
        },
        {
            name : 'over a selected range, replacing it',
            body : 'a[bc]d<br>',
            key : '@',
            code : 'KeyQ',
            keyCode : 81,
            after : 'a@|d<br>',
            lines : [ 'a@d' ]
        },
        {
            name : 'into a text holding only the placeholder',
            body : `ab<br>${Z}|<br>`,
            key : '€',
            code : 'KeyE',
            keyCode : 69,
            after : 'ab<br>€|<br>',
            lines : [ 'ab', '€' ]
        },
    ];
    for (const c of cases) {
        t(`${c.name} is typed, swallowed, reported and sent as no accelerator`, async () => {
            await ctx.load(c.body);
            await pressExact(
                {key : c.key, code : c.code, keyCode : c.keyCode, modifiers : CTRL | ALT, text : c.key});
            assert.equal(await ctx.marked(), c.after);
            assert.deepEqual((await mainKeys()).map((e) => [e.key, e.prevented]), [ [ c.key, true ] ]);
            assert.deepEqual(await ctx.events('OnAccelerator'), []);
            assert.deepEqual(await lastLines(), c.lines);
        });
    }

    // Ctrl+Alt with a key that gives its own letter, digit or mark is a shortcut.
    const shortcuts = [
        {name : 'Ctrl+Alt+Q', key : 'q', code : 'KeyQ', keyCode : 81, reported : 'Q'},
        {name : 'Ctrl+Alt+7', key : '7', code : 'Digit7', keyCode : 55, reported : '7'},
        {name : 'Ctrl+Alt+=', key : '=', code : 'Equal', keyCode : 187, reported : '='},
        {name : 'Ctrl+Alt+Numpad1', key : '1', code : 'Numpad1', keyCode : 97, reported : 'a'},
    ];
    for (const c of shortcuts) {
        t(`${c.name} typing its own character is a shortcut: swallowed, nothing typed, reported`,
          async () => {
              await ctx.load('ab|cd<br>');
              await pressExact({key : c.key, code : c.code, keyCode : c.keyCode, modifiers : CTRL | ALT});
              assert.equal(await ctx.marked(), 'ab|cd<br>');
              assert.deepEqual((await mainKeys()).map((e) => [e.key, e.prevented]), [ [ c.key, true ] ]);
              assert.deepEqual(
                  (await ctx.events('OnAccelerator')).map((e) => e.eventData),
                  [ {ctrlKey : true, shiftKey : false, altKey : true, key : c.reported, code : c.code} ]);
          });
    }
});

describe('Alt shortcuts', () => {
    const cases = [
        {name : 'over a selected range', body : 'a[b c]d<br>'},
        {name : 'at the end of a text before a line break', body : 'a é|<br>'},
    ];
    for (const c of cases) {
        t(`Alt+X ${c.name} types nothing and is reported`, async () => {
            await ctx.load(c.body);
            await ctx.press('Alt+x');
            assert.equal(await ctx.marked(), c.body);
            assert.deepEqual(
                (await ctx.events('OnAccelerator')).map((e) => e.eventData),
                [ {ctrlKey : false, shiftKey : false, altKey : true, key : 'X', code : 'KeyX'} ]);
            assert.deepEqual(await ctx.events('OnKeystroke'), []);
        });
    }

    // Qt gives a key pressed with Alt its text (Alt+O comes with "o"), which the browser inserts
    // unless the page swallows the key; with or without a menu mnemonic of the host's for it.
    const withText = [
        {
            name : 'Alt+O inside a text',
            body : '$<|>&<br>',
            key : 'o',
            code : 'KeyO',
            keyCode : 79,
            reported : 'O'
        },
        {
            name : 'Alt+O at the end of a text before a line break',
            body : 'a é|<br>',
            key : 'o',
            code : 'KeyO',
            keyCode : 79,
            reported : 'O'
        },
        {
            name : 'Alt+O over a selected range',
            body : 'a[b 😀]d<br>',
            key : 'o',
            code : 'KeyO',
            keyCode : 79,
            reported : 'O'
        },
        {
            name : 'Alt+Shift+O in a format span',
            body :
                `<span id="b" class="BoldFormattedText" style="font-weight:bold" data-text="&lt;B&gt;" data-closure="&lt;/B&gt;">a|b</span><br>`,
            key : 'O',
            code : 'KeyO',
            keyCode : 79,
            shift : true,
            reported : 'O'
        },
        {
            name : 'Alt+7 on a placeholder line',
            body : `ab<br>${Z}|<br>`,
            key : '7',
            code : 'Digit7',
            keyCode : 55,
            reported : '7'
        },
        {name : 'Alt+Space', body : 'a|b<br>', key : ' ', code : 'Space', keyCode : 32, reported : ' '},
        {name : 'Alt+- (a mark)', body : 'a|b<br>', key : '-', code : 'Minus', keyCode : 189, reported : '½'},
    ];
    for (const c of withText) {
        t(`${c.name}, carrying its text, types nothing: swallowed and reported`, async () => {
            await ctx.load(c.body);
            const before = await ctx.marked();
            await pressExact({
                key : c.key,
                code : c.code,
                keyCode : c.keyCode,
                modifiers : ALT | (c.shift ? SHIFT : 0),
                text : c.key
            });
            assert.equal(await ctx.marked(), before);
            assert.deepEqual((await mainKeys()).map((e) => [e.key, e.prevented]), [ [ c.key, true ] ]);
            assert.deepEqual(
                (await ctx.events('OnAccelerator')).map((e) => e.eventData),
                [ {ctrlKey : false, shiftKey : !!c.shift, altKey : true, key : c.reported, code : c.code} ]);
            assert.deepEqual(await ctx.events('OnKeystroke'), []);
        });
    }
});

describe('letters are read by their key-down codes', () => {
    // 97, 99, 118 and 120 are Numpad 1, Numpad 3, F7 and F9 on key-down, not A, C, V and X.
    const cases = [
        {name : 'Ctrl+F7', press : 'Control+F7', key : 'v', code : 'F7'},
        {name : 'Ctrl+F9', press : 'Control+F9', key : 'x', code : 'F9'},
        {
            name : 'Ctrl+Numpad1',
            exact : {key : '1', code : 'Numpad1', keyCode : 97},
            key : 'a',
            code : 'Numpad1'
        },
        {
            name : 'Ctrl+Numpad3',
            exact : {key : '3', code : 'Numpad3', keyCode : 99},
            key : 'c',
            code : 'Numpad3'
        },
    ];
    for (const c of cases) {
        t(`${c.name} is an accelerator: swallowed and reported, the selection and the body unchanged`,
          async () => {
              await ctx.load('a [b]é<br>');
              if (c.press)
                  await ctx.press(c.press);
              else
                  await pressExact({...c.exact, modifiers : CTRL});
              assert.equal(await ctx.marked(), 'a [b]é<br>');
              assert.deepEqual((await mainKeys()).map((e) => e.prevented), [ true ]);
              assert.deepEqual(
                  (await ctx.events('OnAccelerator')).map((e) => e.eventData),
                  [ {ctrlKey : true, shiftKey : false, altKey : false, key : c.key, code : c.code} ]);
              assert.deepEqual((await ctx.events()).map((e) => e.eventType), [ 'OnAccelerator' ]);
          });
    }
});

describe('non-editable elements', () => {
    const element = (inner) => `<non-editable id="n" ${REF}>${inner}</non-editable>`;
    const ELEMENT = '<non-editable id="n">';

    // The caret handling puts a caret that comes into the element at its nearer edge, in the span.
    const cases = [
        {
            name : 'at the end of a span at the element\'s end goes after the element',
            body : `a ${element('R<span class="Sym" id="s">1|</span>')}b<br>`,
            text : 'é😀',
            after : `a ${ELEMENT}R<span id="s">1</span></non-editable>é😀|b<br>`,
            line : 'a <REF>é😀b'
        },
        {
            name : 'at the start of a span at the element\'s start goes before the element',
            body : `a ${element('<span class="Sym" id="s">|R</span>1')}b<br>`,
            text : 'x',
            after : `a x|${ELEMENT}<span id="s">R</span>1</non-editable>b<br>`,
            line : 'a x<REF>b'
        },
    ];
    for (const c of cases) {
        t(`text typed ${c.name} and reaches the lines`, async () => {
            await ctx.load(c.body);
            await ctx.type(c.text);
            assert.equal(await ctx.marked(), c.after);
            assert.deepEqual(await lastLines(), [ c.line ]);
        });
    }

    t('text inserted into the middle of a span inside an element turns the element into plain text',
      async () => {
          await ctx.load(`a${element('R<span class="Sym" id="s">12</span>3')}b|<br>`);
          await ctx.page.evaluate(() => {
              document.getSelection().collapse(document.getElementById('s').firstChild, 1);
              document.execCommand('insertText', false, '<&>');
          });
          await ctx.settle();
          assert.deepEqual(await ctx.children(), [ '#a', '#R1<&>23', '#b', 'BR' ]);
          assert.deepEqual(await lastLines(), [ 'aR1$<&$>23b' ]);
      });

    // A character whose key the page does not type itself (no key code of the typing keys: another
    // layout's letter) goes in by the browser: over a selected drawing at the text's start, with an
    // element after it, the browser deletes the drawing and types into the next element's start.
    t('a character the browser types over a selected drawing before another element goes before that element',
      async () => {
          const drawing = `<non-editable id="d" data-text="&lt;#deg&gt;" reftexttype="Symbol">[${
              Z}<svg><path d="M0 0 L9 9"></path></svg>${Z}]</non-editable>`;
          await ctx.load(`${drawing}${element('ref')}b<br>`);
          await pressExact({key : 'λ', code : '', keyCode : 0, modifiers : 0, text : 'λ'});
          assert.equal(await ctx.marked(), `λ|${ELEMENT}ref</non-editable>b<br>`);
          assert.deepEqual(await lastLines(), [ 'λ<REF>b' ]);
      });

    // The caret at a drawing's end (as its insertion leaves it) with the placeholder of the format
    // around it after the drawing: one press of ArrowRight passes the placeholder and a character.
    t('ArrowRight from a drawing\'s end passes the placeholder after it and the next character', async () => {
        const drawing = `<non-editable id="d" data-text="&lt;#deg&gt;" reftexttype="Symbol">${
            Z}<svg><path d="M0 0 L9 9"></path></svg>${Z}|</non-editable>`;
        const format = (inner) =>
            `<span id="u" class="BoldFormattedText" data-text="&lt;b&gt;" data-closure="&lt;/b&gt;">${
                inner}</span>`;
        await ctx.load(`a<br>${format(`${drawing}${Z}`)}文😀b<br>`);
        await ctx.press('ArrowRight');
        assert.equal(await ctx.marked(),
                     `a<br><span id="u"><non-editable id="d">${Z}<svg><path></path></svg>${Z}</non-editable>${
                         Z}</span>文|😀b<br>`);
    });

    t('a change that leaves the element\'s text as it was does not let the next edit through', async () => {
        await ctx.load(`ab${element('ref|')}cd<br>`);
        await ctx.page.evaluate(() => {
            const text = document.getElementById('n').firstChild;
            text.data = text.data;
            document.getSelection().collapse(text, text.length);
        });
        await ctx.settle();
        await ctx.type('x');
        assert.equal(await ctx.marked(), `ab${ELEMENT}ref</non-editable>x|cd<br>`);
    });

    t('a mouse button pressed in an element and released outside it leaves no press behind', async () => {
        await ctx.load(`ab|${element('reference')}cd<br>`);
        const box = await ctx.page.evaluate(() => {
            const r = document.getElementById('n').getBoundingClientRect();
            return {x : (r.left + r.right) / 2, y : (r.top + r.bottom) / 2, below : r.bottom + 100};
        });
        await ctx.page.mouse.move(box.x, box.y);
        await ctx.page.mouse.down();
        await ctx.page.mouse.move(box.x, box.below);
        await ctx.page.mouse.up();
        await ctx.settle();
        await ctx.page.evaluate(() => document.getSelection().collapse(document.body.firstChild, 2));
        await ctx.settle();
        // The arrow key carries the caret across the element; a press still noted would select it.
        await ctx.press('ArrowRight');
        const place = await ctx.page.evaluate(() => {
            const s = document.getSelection();
            return [ s.type, s.focusNode.data, s.focusOffset ];
        });
        assert.deepEqual(place, [ 'Caret', 'reference', 9 ]);
    });
});

describe('typing over a range that ends on an empty line', () => {
    const NBSP =
        '<non-editable reftexttype="Character" data-text="\u00a0" data-name="No-break space">&nbsp;</non-editable>';
    // The range takes the line break before the empty line: the typed character replaces it too, and
    // the two lines become one (Shift+ArrowUp from an empty last line selects so).
    const cases = [
        {name : 'from a line\'s start', body : '[&nbsp;&nbsp;<br>]<br>', typed : '&nbsp;|<br>'},
        {name : 'from inside a line', body : 'a[b<br>]<br>', typed : 'ax|<br>'},
        {name : 'over the line break alone', body : 'ab[<br>]<br>c<br>', typed : 'abx|<br>c<br>'},
    ];
    for (const c of cases) {
        t(`a character typed over a range ${c.name} replaces the line break`, async () => {
            await ctx.load(c.body);
            await ctx.press(c.body.startsWith('[&nbsp;') ? ' ' : 'x');
            assert.equal(await ctx.marked(), c.typed);
        });
    }
    t('Shift+ArrowUp from an empty last line, then a space: one line', async () => {
        await ctx.load(`|${NBSP}${NBSP}<br>`);
        const box = await ctx.page.evaluate(() => {
            const r = document.createRange();
            r.selectNodeContents(document.body);
            r.setEndBefore(document.body.lastChild);
            const b = r.getBoundingClientRect();
            return {x : b.right + 30, y : b.top + b.height / 2};
        });
        await ctx.page.mouse.click(box.x, box.y);
        await ctx.settle();
        await ctx.press('Enter');
        await ctx.press('Shift+ArrowUp');
        await ctx.press(' ');
        assert.equal(await ctx.marked(), '&nbsp;|<br>');
    });
});

describe('Home and End on an empty line reached by a click', () => {
    // The click leaves the caret between the line breaks; Qt WebEngine's Home or End took it for a
    // caret on the line above, and the text typed next went there.
    for (const key of ['Home', 'End']) {
        t(`${key} after a click on an empty line keeps the caret there`, async () => {
            await ctx.load('|ab<br><br><br>');
            const box = await ctx.page.evaluate(() => {
                const r = document.createRange();
                r.selectNodeContents(document.body.firstChild);
                const b = r.getBoundingClientRect();
                return {x : b.left + 40, y : b.top + b.height * 1.5};
            });
            await ctx.page.mouse.click(box.x, box.y);
            await ctx.settle();
            await ctx.press(key);
            await ctx.press('x');
            assert.equal((await ctx.marked()).replace(new RegExp(Z, 'g'), ''), 'ab<br>x|<br><br>');
        });
    }
});

describe('a double or triple click on an empty line', () => {
    // It selects only the line's placeholder, which is a caret for the user: Backspace joins the
    // line to the one above, as it does from a caret there.
    for (const count of [2, 3]) {
        t(`a ${count === 2 ? 'double' : 'triple'} click on the empty line Enter made, then Backspace`,
          async () => {
              await ctx.load('a$<é|<br>');
              await ctx.press('Enter');
              const box = await ctx.page.evaluate(() => {
                  const r = document.createRange();
                  r.selectNodeContents(document.body.firstChild);
                  const b = r.getBoundingClientRect();
                  return {x : b.left + 40, y : b.top + b.height * 1.5};
              });
              await ctx.page.mouse.click(box.x, box.y, {clickCount : count});
              await ctx.settle();
              await ctx.press('Backspace');
              await ctx.type('x');
              assert.equal((await ctx.marked()).replace(new RegExp(Z, 'g'), ''), 'a$&lt;éx|<br>');
              assert.deepEqual(await lastLines(), [ 'a$$$<éx' ]);
          });
    }
});
