// Non-editable elements: the element class and its registration, the caret events with the element's
// own scripts, where the caret goes when it enters an element, what happens to text typed into one,
// and the selection colour of drawings. Caret moves and typing are real key presses and mouse clicks.
import assert from 'node:assert/strict';
import {describe} from 'node:test';

import {editingTest, useEditingPage, ZWSP as Z} from './editing-fixtures.mjs';
import {decodePng} from './png-pixels.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

// A text-based element and an SVG-based one (a placeholder text on either side of the drawing).
const text = (inner, attributes = '') =>
    `<non-editable id="t" data-text="&lt;R&gt;" data-name="ref" ${attributes}>${inner}</non-editable>`;
const drawn = (first, last) => `<non-editable id="g" data-text="&lt;S&gt;">${
    first}<svg width="20" height="10"></svg>${last}</non-editable>`;
const TEXT = '<non-editable id="t">';
const DRAWN = (first, last) => `<non-editable id="g">${first}<svg></svg>${last}</non-editable>`;

// The caret's place: [text of the focus node, which child of a non-editable element it is, offset].
const caretPlace = () => ctx.page.evaluate(() => {
    const s = document.getSelection();
    const node = s.focusNode;
    const parent = node.parentNode;
    const place = parent.nodeName !== 'NON-EDITABLE' ? 'outside'
                  : node === parent.firstChild       ? 'first'
                  : node === parent.lastChild        ? 'last'
                                                     : 'inside';
    return [ node.nodeType === Node.TEXT_NODE ? node.data : node.nodeName, place, s.focusOffset, s.type ];
});

describe('the element class', () => {
    t('"non-editable" is defined with the module\'s class; elements in the body are upgraded', async () => {
        await ctx.load(`ab${text('ref', 'reftexttype="Ref"')}${drawn(Z, Z)}|<br>`);
        const state = await ctx.page.evaluate(() => {
            const NonEditableElement = WYSIWYG.HtmlElements.NonEditableElement;
            return {
                defined : customElements.get('non-editable') === NonEditableElement,
                upgraded : [...document.querySelectorAll('non-editable') ].map((e) => e instanceof
                                                                                      NonEditableElement),
                cursors : [...document.querySelectorAll('non-editable') ].map((e) => e.style.cursor),
                draggable : [...document.querySelectorAll('non-editable') ].map((e) => e.draggable),
                tagName : WYSIWYG.HtmlElements.nonEditableTagName,
                events : [ WYSIWYG.HtmlElements.CaretInEvent, WYSIWYG.HtmlElements.CaretOutEvent ].flatMap(
                    (event) => [event.type, event.bubbles, event.cancelable]),
            };
        });
        assert.deepEqual(state, {
            defined : true,
            upgraded : [ true, true ],
            // The context-menu pointer marks an element with a reference type.
            cursors : [ 'context-menu', 'text' ],
            draggable : [ false, false ],
            tagName : 'non-editable',
            events : [ 'caretin', true, true, 'caretout', true, true ],
        });
    });
});

describe('caret events', () => {
    const LOGGING = 'oncaretin="caretLog.push(\'in \' + event.type + \' \' + this.id)" ' +
                    'oncaretout="caretLog.push(\'out \' + event.type + \' \' + this.id)"';

    t('arrow keys into and out of an element run its oncaretin and oncaretout scripts with the event',
      async () => {
          await ctx.load(`ab|${text('reference', LOGGING)}cd<br>`);
          await ctx.page.evaluate(() => { window.caretLog = []; });
          await ctx.press('ArrowRight');
          const inside =
              await ctx.page.evaluate(() => [caretLog.slice(), document.getElementById('t').caretInstatus]);
          await ctx.press('ArrowRight');
          const outside =
              await ctx.page.evaluate(() => [caretLog.slice(), document.getElementById('t').caretInstatus]);
          // "caretin" comes with every selection change inside the element, so at least once.
          assert.ok(inside[0].length >= 1);
          assert.ok(inside[0].every((entry) => entry === 'in caretin t'));
          assert.equal(inside[1], true);
          assert.deepEqual(outside[0].slice(inside[0].length), [ 'out caretout t' ]);
          assert.equal(outside[1], false);
      });

    t('an element moved to another place handles each caret entry once', async () => {
        await ctx.load(`ab|${text('reference', LOGGING)}cd<br>`);
        const counts = await ctx.page.evaluate(async () => {
            window.caretLog = [];
            const element = document.getElementById('t');
            let dispatched = 0;
            document.addEventListener('caretin', () => { dispatched++; });
            // Detached and attached again, as editing operations move elements around.
            element.remove();
            document.body.insertBefore(element, document.body.lastChild);
            document.getSelection().collapse(element.firstChild, 9);
            await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
            return {dispatched, scriptRuns : caretLog.filter((entry) => entry.startsWith('in')).length};
        });
        assert.ok(counts.dispatched >= 1);
        assert.equal(counts.scriptRuns, counts.dispatched);
    });
});

describe('where the caret goes', () => {
    // Quick presses: the browser may report the caret's move after the key is already up. The caret
    // is walked across the element one press at a time; inside the element it may only rest at an
    // edge (where it enters from the text beside it, or where the jump puts it).
    const walks = [
        {
            name : 'ArrowRight carries the caret across a text-based element, resting only at its end',
            body : `a|b${text('reference')}cd<br>`,
            key : 'ArrowRight',
            jump : [ 'reference', 'first', 9 ],
            edges : [ 'first 0', 'first 9' ],
            beyond : [ 'cd', 'outside', 1 ]
        },
        {
            name : 'ArrowLeft carries the caret across a text-based element, resting only at its start',
            body : `ab${text('reference')}c|d<br>`,
            key : 'ArrowLeft',
            jump : [ 'reference', 'first', 0 ],
            edges : [ 'first 0', 'first 9' ],
            beyond : [ 'ab', 'outside', 1 ]
        },
        {
            name : 'ArrowRight carries the caret across an SVG-based element, resting only at its end',
            body : `a|b${drawn(Z, Z)}cd<br>`,
            key : 'ArrowRight',
            jump : [ Z, 'last', 1 ],
            edges : [ 'first 0', 'last 1' ],
            beyond : [ 'cd', 'outside', 1 ]
        },
        {
            name : 'ArrowLeft carries the caret across an SVG-based element, resting only at its edges',
            body : `ab${drawn(Z, Z)}c|d<br>`,
            key : 'ArrowLeft',
            jump : [ Z, 'first', 0 ],
            edges : [ 'first 0', 'last 1' ],
            beyond : [ 'ab', 'outside', 1 ]
        },
    ];
    for (const c of walks) {
        t(c.name, async () => {
            await ctx.load(c.body);
            const places = [];
            for (let press = 0; press < 8; press++) {
                await ctx.press(c.key);
                const place = await caretPlace();
                places.push(place.slice(0, 3));
                if (place[1] === 'outside' && place[0] === c.beyond[0])
                    break;
            }
            const inside = places.filter((place) => place[1] !== 'outside');
            assert.ok(inside.length > 0, `the caret entered the element: ${JSON.stringify(places)}`);
            inside.forEach(
                (place) => assert.ok(c.edges.includes(`${place[1]} ${place[2]}`), JSON.stringify(places)));
            assert.ok(inside.some((place) => JSON.stringify(place) === JSON.stringify(c.jump)),
                      JSON.stringify(places));
            assert.deepEqual(places[places.length - 1], c.beyond);
            // The element is crossed in at most three presses (in, jump, out).
            assert.ok(places.length <= 4, JSON.stringify(places));
        });
    }

    t('an oncaretin script that throws is ignored and the caret handling still runs', async () => {
        await ctx.load(`ab${text('abcd', 'oncaretin="throw new Error(\'author script\')"')}cd|<br>`);
        await ctx.page.evaluate(
            () => { document.getSelection().collapse(document.getElementById('t').firstChild, 1); });
        await ctx.settle();
        assert.deepEqual(await caretPlace(), [ 'abcd', 'first', 0, 'Caret' ]);
    });

    // With ArrowRight held, the caret is put into an SVG-based element at a given place.
    const held = [
        {
            name : 'in the first placeholder after its character',
            node : 'first',
            offset : 1,
            place : [ Z, 'last', 1, 'Caret' ]
        },
        {
            name : 'in the last placeholder before its character',
            node : 'last',
            offset : 0,
            place : [ Z, 'last', 1, 'Caret' ]
        },
        {name : 'at the left edge', node : 'first', offset : 0, place : [ Z, 'first', 0, 'Caret' ]},
    ];
    for (const c of held) {
        t(`with ArrowRight held, a caret ${c.name} of an SVG-based element ends at ${
              c.place[1] === 'last' ? 'the element\'s end' : 'the left edge'}`,
          async () => {
              await ctx.load(`ab${drawn(Z, Z)}cd|<br>`);
              await ctx.page.keyboard.down('ArrowRight');
              try {
                  await ctx.page.evaluate(([ which, offset ]) => {
                      const element = document.getElementById('g');
                      const node = which === 'first' ? element.firstChild : element.lastChild;
                      document.getSelection().collapse(node, offset);
                  }, [ c.node, c.offset ]);
                  await ctx.settle();
                  assert.deepEqual(await caretPlace(), c.place);
              } finally {
                  await ctx.page.keyboard.up('ArrowRight');
              }
          });
    }

    // Without a key, a caret inside an element's text goes to the nearer edge (the end from half).
    const edges = [
        {offset : 1, place : [ 'abcd', 'first', 0, 'Caret' ]},
        {offset : 2, place : [ 'abcd', 'first', 4, 'Caret' ]},
        {offset : 3, place : [ 'abcd', 'first', 4, 'Caret' ]},
    ];
    for (const c of edges) {
        t(`a caret put at ${c.offset} of a four-character element text goes to offset ${c.place[2]}`,
          async () => {
              await ctx.load(`x${text('abcd')}y|<br>`);
              await ctx.page.evaluate((offset) => {
                  document.getSelection().collapse(document.getElementById('t').firstChild, offset);
              }, c.offset);
              await ctx.settle();
              assert.deepEqual(await caretPlace(), c.place);
          });
    }

    // Mouse points across the element, taken from its own box: EDGE_MARGIN inside the left edge,
    // the middle, EDGE_MARGIN inside the right edge. Within about a pixel of where the element's box
    // meets the text beside it, browsers differ in which of the two a point hits (and that depends on
    // where the fonts put the edge), so the points keep clear of it. The element's text is large
    // enough that the margin stays inside the half of its first and last letters, where the caret
    // falls at the element's edge, in any font.
    const EDGE_MARGIN = 3;
    const POINTER_TEXT = (attributes) => text('reference', `${attributes} style="font-size:32px"`);
    const elementPoint = async (where) => ctx.page.evaluate(([ w, margin ]) => {
        const r = document.getElementById('t').getBoundingClientRect();
        const x = w === 'left' ? r.left + margin : w === 'right' ? r.right - margin : (r.left + r.right) / 2;
        return {x, y : (r.top + r.bottom) / 2};
    }, [ where, EDGE_MARGIN ]);

    t('a mouse-down in the middle of an element selects it whole, and the release keeps that', async () => {
        await ctx.load(`ab${POINTER_TEXT('reftexttype="Ref"')}cd|<br>`);
        const point = await elementPoint('middle');
        await ctx.page.mouse.move(point.x, point.y);
        await ctx.page.mouse.down();
        await ctx.settle();
        const down = await ctx.marked();
        await ctx.page.mouse.up();
        await ctx.settle();
        assert.equal(down, `ab[${TEXT}reference</non-editable>]cd<br>`);
        assert.equal(await ctx.marked(), down);
    });

    for (const edge of ['left', 'right']) {
        t(`a click at the ${edge} edge of an element leaves a caret there`, async () => {
            await ctx.load(`ab${POINTER_TEXT('reftexttype="Ref"')}cd|<br>`);
            const point = await elementPoint(edge);
            await ctx.page.mouse.click(point.x, point.y);
            await ctx.settle();
            const marked = await ctx.marked();
            assert.ok(
                [
                    `ab|${TEXT}reference</non-editable>cd<br>`, `ab${TEXT}|reference</non-editable>cd<br>`,
                    `ab${TEXT}reference|</non-editable>cd<br>`, `ab${TEXT}reference</non-editable>|cd<br>`
                ].includes(marked),
                marked);
            assert.equal(marked.indexOf('|') < marked.indexOf('reference'), edge === 'left');
        });
    }

    t('the pointer over an element with a reference type is the context-menu pointer except at its edges',
      async () => {
          await ctx.load(`ab${POINTER_TEXT('reftexttype="Ref"')}cd|<br>`);
          const cursorAt = async (where) => {
              const point = await elementPoint(where);
              await ctx.page.mouse.move(point.x, point.y);
              await ctx.settle();
              return ctx.page.evaluate(() => document.getElementById('t').style.cursor);
          };
          assert.deepEqual([ await cursorAt('left'), await cursorAt('middle'), await cursorAt('right') ],
                           [ 'text', 'context-menu', 'text' ]);
      });
});

describe('selection colour of drawings', () => {
    const colour = () => ctx.page.evaluate(() => document.querySelector('svg').style.backgroundColor);

    t('Shift+ArrowRight over a drawing colours it; collapsing the selection restores its colour',
      async () => {
          await ctx.load(`ab|${drawn(Z, Z)}cd<br>`);
          await ctx.press('Shift+ArrowRight');
          const selected = await colour();
          await ctx.press('ArrowLeft');
          assert.deepEqual([ selected, await colour() ], [ 'rgb(50, 151, 253)', 'rgba(0, 0, 0, 0.1)' ]);
      });

    t('a range from the text before into the element past its drawing colours it; one that ends before it does not',
      async () => {
          await ctx.load(`ab|${drawn(Z, Z)}cd<br>`);
          const colours = await ctx.page.evaluate(async () => {
              const settle = () =>
                  new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
              const a = document.body.firstChild;
              const svg = document.querySelector('svg');
              document.getSelection().setBaseAndExtent(a, 1, document.getElementById('g').lastChild, 0);
              await settle();
              const over = svg.style.backgroundColor;
              document.getSelection().setBaseAndExtent(a, 0, a, 1);
              await settle();
              return [ over, svg.style.backgroundColor ];
          });
          assert.deepEqual(colours, [ 'rgb(50, 151, 253)', 'rgba(0, 0, 0, 0.1)' ]);
      });

    t('while the window has not the focus, a selected drawing keeps its own colour, as the selected text does',
      async () => {
          await ctx.load(`ab|${drawn(Z, Z)}cd<br>`);
          await ctx.press('Shift+ArrowRight');
          const look = () => ctx.page.evaluate(() => {
              const s = document.querySelector('svg').style;
              return [ s.backgroundColor, s.paddingTop !== '' || s.paddingBottom !== '' ];
          });
          const focused = await look();
          await ctx.page.evaluate(() => OnWindowBlur());
          const blurred = await look();
          await ctx.page.evaluate(() => OnWindowFocus());
          assert.deepEqual([ focused[0], blurred, (await look())[0] ],
                           [ 'rgb(50, 151, 253)', [ 'rgba(0, 0, 0, 0.1)', false ], 'rgb(50, 151, 253)' ]);
      });

    t('in a selected line taller than a drawing, the selection colour shows above and below it, and ' +
          'nothing moves',
      async () => {
          // A tall drawing makes the line taller than the short drawing and the text around it.
          const tall = `<non-editable id="h" data-text="&lt;T&gt;">${Z}<svg width="20" height="60" ` +
                       `style="vertical-align:-20px"></svg>${Z}</non-editable>`;
          await ctx.load(`ab ${drawn(Z, Z)} cd ${tall} ef|<br>gh<br>`);
          const place = () => ctx.page.evaluate(() => [...document.querySelectorAll('svg, br')].map((e) => {
              const r = e.getBoundingClientRect();
              const s = getComputedStyle(e);
              // The content box: where the drawing is drawn.
              return [ r.left, r.top + parseFloat(s.paddingTop), r.bottom - parseFloat(s.paddingBottom) ];
          }));
          const before = await place();
          await ctx.press('Shift+Home');
          assert.deepEqual(await place(), before, 'the selection colour moves nothing');
          // The screen as the browser shows it: in the column through the middle of the short
          // drawing, every row that the selection colours in the column of the space before it is not
          // the page's white.
          const shot = decodePng(await ctx.page.screenshot());
          const {svg, width} = await ctx.page.evaluate(() => {
              const r = document.querySelector('#g svg').getBoundingClientRect();
              return {svg : {left : r.left, right : r.right}, width : window.innerWidth};
          });
          const scale = shot.width / width;
          const rows = [];
          for (let y = 0; y < shot.height; y++) {
              const [r, g, b] = shot.pixel((svg.left - 3) * scale, y);
              // The selection's blue (#3297FD), allowing for the edges' blending.
              if (b > 200 && r < 120)
                  rows.push({
                      y,
                      space : [ r, g, b ],
                      drawing : shot.pixel(((svg.left + svg.right) / 2) * scale, y)
                  });
          }
          assert.ok(rows.length >= 20, `the selected line's rows: ${rows.length}`);
          const white = rows.filter((row) => row.drawing.every((c) => c > 240));
          assert.deepEqual(white, [], 'rows of the page\'s white in the drawing\'s column');
      });
});

describe('text typed into an element', () => {
    const cases = [
        {
            name : 'a character at the end of a text-based element\'s text goes into a new text after it',
            body : `ab${text('ref|')}cd<br>`,
            type : 'a',
            after : `ab${TEXT}ref</non-editable>a|cd<br>`,
            children : [ '#ab', 'NON-EDITABLE#t', '#a', '#cd', 'BR' ]
        },
        {
            name : 'a space at the start of a text-based element\'s text goes before it as a no-break space',
            body : `${text('|ref')}cd<br>`,
            type : ' ',
            after : `&nbsp;|${TEXT}ref</non-editable>cd<br>`,
            children : [ '#\u00A0', 'NON-EDITABLE#t', '#cd', 'BR' ]
        },
        // The element's own space is compared as a no-break space too, so the addition is seen at the end.
        {
            name : 'a character at the end of an element text that holds a space goes after it',
            body : `ab${text('R 1|')}cd<br>`,
            type : 'x',
            after : `ab${TEXT}R 1</non-editable>x|cd<br>`,
            children : [ '#ab', 'NON-EDITABLE#t', '#x', '#cd', 'BR' ]
        },
        {
            name : 'a character in the first placeholder of an SVG-based element goes before the element',
            body : `${drawn(`|${Z}`, Z)}cd<br>`,
            type : 'x',
            after : `x|${DRAWN(Z, Z)}cd<br>`
        },
        {
            name : 'a character in the last placeholder of an SVG-based element goes after the element',
            body : `ab${drawn(Z, `${Z}|`)}<br>`,
            type : 'x',
            after : `ab${DRAWN(Z, Z)}x|<br>`
        },
    ];
    for (const c of cases) {
        t(c.name, async () => {
            await ctx.load(c.body);
            await ctx.type(c.type);
            assert.equal(await ctx.marked(), c.after);
            if (c.children)
                assert.deepEqual(await ctx.children(), c.children);
        });
    }

    t('after a move out, the element still sends what is typed at its end out', async () => {
        await ctx.load(`ab${text('ref|')}cd<br>`);
        await ctx.type('x');
        await ctx.page.evaluate(
            () => { document.getSelection().collapse(document.getElementById('t').firstChild, 3); });
        await ctx.settle();
        await ctx.type('y');
        assert.equal(await ctx.marked(), `ab${TEXT}ref</non-editable>y|xcd<br>`);
    });

    // The caret handling never leaves a caret in the middle of an element's text for a key to reach
    // it, so the edit is made right after placing the caret, before the selection handling runs.
    t('text inserted in the middle of a text-based element turns the element into plain text with the change',
      async () => {
          await ctx.load(`ab${text('ref')}cd|<br>`);
          await ctx.page.evaluate(() => {
              document.getSelection().collapse(document.getElementById('t').firstChild, 1);
              document.execCommand('insertText', false, 'X');
          });
          await ctx.settle();
          assert.equal(await ctx.marked(), 'abrXef|cd<br>');
          assert.deepEqual(await ctx.children(), [ '#ab', '#rXef', '#cd', 'BR' ]);
      });

    // Deleting inside an element: the page's own Backspace handling normally takes the element first.
    const deletions = [
        {
            name : 'with Backspace held, a character deleted inside an element removes the element whole',
            heldKey : 'Backspace',
            after : 'ab|cd<br>'
        },
        {
            name : 'with no key held, a character deleted inside an element is put back',
            heldKey : null,
            after : `ab${TEXT}ref</non-editable>cd|<br>`
        },
    ];
    for (const c of deletions) {
        t(c.name, async () => {
            await ctx.load(`ab${text('ref')}cd|<br>`);
            await ctx.page.evaluate((heldKey) => {
                const NonEditableElement = WYSIWYG.HtmlElements.NonEditableElement;
                if (heldKey)
                    NonEditableElement.NoteKeyDown(heldKey);
                try {
                    document.getSelection().collapse(document.getElementById('t').firstChild, 2);
                    document.execCommand('delete');
                } finally {
                    if (heldKey)
                        NonEditableElement.NoteKeyUp();
                }
            }, c.heldKey);
            await ctx.settle();
            const marked = await ctx.marked();
            // Where the caret rests after the restore is the browser's; the text is what counts.
            assert.equal(marked.replace('|', ''), c.after.replace('|', ''));
        });
    }

    t('a change inside a span of an element is left alone, and the element still handles typing at its end',
      async () => {
          await ctx.load(
              `ab<non-editable id="t" data-text="&lt;R&gt;"><span id="s">re</span>f|</non-editable>cd<br>`);
          await ctx.page.evaluate(() => { document.getElementById('s').firstChild.appendData('X'); });
          await ctx.settle();
          await ctx.page.evaluate(
              () => { document.getSelection().collapse(document.getElementById('t').lastChild, 1); });
          await ctx.settle();
          await ctx.type('y');
          assert.equal(await ctx.marked(), `ab${TEXT}<span id="s">reX</span>f</non-editable>y|cd<br>`);
      });
});
