// A fraction, tolerance, symbol or reference is one unit: wherever real input puts the caret next to
// one (a click beside its box, a click at the line's end, ArrowUp and ArrowDown onto its line,
// PageUp, Shift+ArrowUp), the caret stands before or after the unit, typed text goes beside it, and
// the unit never turns into the text of its parts. A fraction the page puts in place of a selected
// "1/2" is what the browser shows selected, and what the page's own clean-up removes is reported.
// The bodies are the reference host's HTML for markup lines (its generator's command line tool), the
// points come from the elements' own boxes.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {describe} from 'node:test';

import {editingTest, useEditingPage} from './editing-fixtures.mjs';
import {pageToolPath, setBody} from './harness.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

// The generator's command line tool: $WYSIWYG_MARKUP_TOOL, else beside the page tool in the build.
function markupToolPath() {
    return process.env.WYSIWYG_MARKUP_TOOL ||
           path.join(path.dirname(path.dirname(pageToolPath())), 'reference-host', 'wysiwyg-markup');
}

// The generator's body HTML for the lines.
function bodyOf(lines) {
    const tool = markupToolPath();
    assert.ok(fs.existsSync(tool), `the markup tool ${tool} is built`);
    const run = spawnSync(tool, [], {input : JSON.stringify({lines}) + '\n', encoding : 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    const answer = JSON.parse(run.stdout.trim());
    assert.equal(answer.valid, true, JSON.stringify(lines));
    return answer.body;
}

// Every kind of unit: the five fractions (with markup characters, accents and a character outside
// the basic plane in their parts), symbols and references.
const units = [
    '<%stacked:1|4>',
    '<%tolerance:+0.1|-0.05>',
    '<%small:$<é|😀>',
    '<%diagonal:5$$|8>',
    '<%inline:7|16>',
    '<#dia>',
    '<#deg>',
    '<@Länge|12,5 $<mm$>>',
    '<@N😀|$$é>',
];

// Three lines: the unit at the start of the first, a long plain line, the unit at the end of the
// third. The text around holds "$", "<", ">", an accent and a character outside the basic plane.
const FIRST_REST = ' $>é';
const LONG = 'abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz';
const LAST_HEAD = '😀$$ x$<';
const linesFor = (unit) => [`${unit}${FIRST_REST}`, LONG, `${LAST_HEAD}${unit}`];

// What is typed next to the unit, and how the host's markup writes it.
const TYPED = '$<é';
const TYPED_MARKUP = '$$$<é';

const loadUnit = async (unit) => {
    await setBody(ctx.page, bodyOf(linesFor(unit)));
    await ctx.page.evaluate(() => document.body.focus());
    await ctx.settle();
};

// The box of the unit on the given line (0 or 2), and a point on the long line below or above it.
const unitBox = (line) => ctx.page.evaluate((which) => {
    const elements = document.querySelectorAll('non-editable');
    const r = elements[which === 0 ? 0 : elements.length - 1].getBoundingClientRect();
    return {left : r.left, right : r.right, top : r.top, bottom : r.bottom};
}, line);
const longLineY = () => ctx.page.evaluate(() => {
    const text =
        [...document.body.childNodes ].find((n) => n.nodeType === Node.TEXT_NODE && n.data.startsWith('abc'));
    const range = document.createRange();
    range.selectNodeContents(text);
    const r = range.getClientRects()[0];
    return (r.top + r.bottom) / 2;
});

const click = async (x, y) => {
    await ctx.page.mouse.click(x, y);
    await ctx.settle();
};

// The page's own translation, which must also be what it reported last with an event whose text
// the host takes as the block's.
const pageLines = () => ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
const TEXT_EVENTS = [ 'OnKeystroke', 'OnInsertElementAtCursorPosition', 'OnInsertElementAroundText' ];
const assertReported = async (lines) => {
    const reports = (await ctx.events()).filter((e) => TEXT_EVENTS.includes(e.eventType));
    assert.ok(reports.length > 0, 'the edit was reported');
    assert.deepEqual(reports[reports.length - 1].eventData.MbdJsonText, lines);
};

// The line after typing beside the unit: before or after it. Which side a vertical move lands on
// is the browser's (the caret takes the place nearest its column); that the unit stays whole and the
// text goes beside it is the page's.
const beside =
    (unit, head, rest) => [`${head}${TYPED_MARKUP}${unit}${rest}`, `${head}${unit}${TYPED_MARKUP}${rest}`];

const assertTypedBeside = async (unit, line, expectedSides) => {
    const lines = await pageLines();
    const expected = linesFor(unit);
    lines.forEach((l, i) => {
        if (i === line)
            assert.ok(expectedSides.includes(l),
                      `line ${i}: ${JSON.stringify(l)} is not one of ${JSON.stringify(expectedSides)}`);
        else
            assert.equal(l, expected[i], `line ${i}`);
    });
    assert.equal(lines.length, expected.length);
    await assertReported(lines);
};

describe('typing next to a unit the caret reached by real input', () => {
    for (const unit of units) {
        t(`${unit}: a click 6 px right of its box at the line's end, then typing`, async () => {
            await loadUnit(unit);
            const box = await unitBox(2);
            await click(box.right + 6, (box.top + box.bottom) / 2);
            await ctx.type(TYPED);
            await assertTypedBeside(unit, 2, [ `${LAST_HEAD}${unit}${TYPED_MARKUP}` ]);
        });

        t(`${unit}: a click far right on its line's end, then typing`, async () => {
            await loadUnit(unit);
            const box = await unitBox(2);
            const width = await ctx.page.evaluate(() => document.documentElement.clientWidth);
            await click(width - 4, (box.top + box.bottom) / 2);
            await ctx.type(TYPED);
            await assertTypedBeside(unit, 2, [ `${LAST_HEAD}${unit}${TYPED_MARKUP}` ]);
        });

        // Columns across the unit: a quarter in, the middle, three quarters in.
        for (const part of [0.25, 0.5, 0.75]) {
            t(`${unit}: ArrowUp onto it from the line below at ${part * 100} % of its width, then typing`,
              async () => {
                  await loadUnit(unit);
                  const box = await unitBox(0);
                  await click(box.left + (box.right - box.left) * part, await longLineY());
                  await ctx.press('ArrowUp');
                  await ctx.type(TYPED);
                  await assertTypedBeside(unit, 0, beside(unit, '', FIRST_REST));
              });

            t(`${unit}: ArrowDown onto it from the line above at ${part * 100} % of its width, then typing`,
              async () => {
                  await loadUnit(unit);
                  const box = await unitBox(2);
                  await click(box.left + (box.right - box.left) * part, await longLineY());
                  await ctx.press('ArrowDown');
                  await ctx.type(TYPED);
                  await assertTypedBeside(unit, 2, beside(unit, LAST_HEAD, ''));
              });
        }

        t(`${unit}: PageUp to the first line, which starts with it, then typing`, async () => {
            await loadUnit(unit);
            const box = await unitBox(0);
            await click((box.left + box.right) / 2, await longLineY());
            await ctx.press('PageUp');
            await ctx.type(TYPED);
            await assertTypedBeside(unit, 0, beside(unit, '', FIRST_REST));
        });

        t(`${unit}: PageDown to the last line, which ends with it, then typing`, async () => {
            await loadUnit(unit);
            const box = await unitBox(2);
            await click((box.left + box.right) / 2, await longLineY());
            await ctx.press('PageDown');
            await ctx.type(TYPED);
            await assertTypedBeside(unit, 2, beside(unit, LAST_HEAD, ''));
        });

        // A range reaching onto the unit's line takes the unit whole or leaves it whole.
        t(`${unit}: Shift+ArrowUp onto it from the line below, then typing`, async () => {
            await loadUnit(unit);
            const box = await unitBox(0);
            await click((box.left + box.right) / 2, await longLineY());
            const column = await ctx.page.evaluate(() => document.getSelection().focusOffset);
            await ctx.press('Shift+ArrowUp');
            await ctx.type(TYPED);
            const lines = await pageLines();
            const rest = LONG.slice(column);
            assert.ok([ `${TYPED_MARKUP}${rest}`, `${unit}${TYPED_MARKUP}${rest}` ].includes(lines[0]),
                      JSON.stringify(lines));
            assert.deepEqual(lines.slice(1), [ linesFor(unit)[2] ]);
            await assertReported(lines);
        });
    }
});

describe('where the caret rests next to a unit', () => {
    // The caret's place: outside every unit, or at a unit's edge (its first text at 0 or its last at
    // its end); never inside a drawing or between a unit's children.
    const caretPlace = () => ctx.page.evaluate(() => {
        const s = document.getSelection();
        const node = s.focusNode;
        const unit = node && node.nodeType === Node.TEXT_NODE ? node.parentNode.closest('non-editable')
                     : node                                   ? node.closest('non-editable')
                                                              : null;
        if (!unit)
            return 'outside';
        const texts = [];
        const walker = document.createTreeWalker(unit, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode())
            texts.push(n);
        if (node === texts[0] && s.focusOffset === 0 && !node.parentNode.closest('svg'))
            return 'start';
        if (node === texts[texts.length - 1] && s.focusOffset === node.length &&
            !node.parentNode.closest('svg'))
            return 'end';
        return `inside ${node.nodeName} ${node.nodeType === Node.TEXT_NODE ? node.parentNode.nodeName : ''} ${
            s.focusOffset}`;
    });

    for (const unit of units.filter((u) => u.startsWith('<%'))) {
        t(`${unit}: ArrowUp, ArrowDown and a click beside it never leave the caret in its drawing`,
          async () => {
              await loadUnit(unit);
              const top = await unitBox(0);
              const places = [];
              for (const part of [0.1, 0.3, 0.5, 0.7, 0.9]) {
                  await click(top.left + (top.right - top.left) * part, await longLineY());
                  await ctx.press('ArrowUp');
                  places.push(await caretPlace());
                  await ctx.press('ArrowDown', 'ArrowDown');
                  places.push(await caretPlace());
              }
              const bottom = await unitBox(2);
              await click(bottom.right + 6, bottom.top + 2);
              places.push(await caretPlace());
              await click(bottom.right + 6, bottom.bottom - 2);
              places.push(await caretPlace());
              for (const place of places)
                  assert.ok([ 'outside', 'start', 'end' ].includes(place), JSON.stringify(places));
          });
    }
});

describe('the selection after a fraction is applied', () => {
    // The host's HTML for a fraction, as the reference host answers "Fraction".
    const fragmentOf = (markup) => {
        const run = spawnSync(markupToolPath(), [],
                              {input : JSON.stringify({lines : [ markup ]}) + '\n', encoding : 'utf8'});
        return JSON.parse(run.stdout.trim()).fragment;
    };
    // The stand-in host answers "Fraction" with this HTML.
    const answerFractionWith = (html) => ctx.page.evaluate((answer) => {
        const original = window.__originalCallHost || globalhostedInfo.CallHost;
        window.__originalCallHost = original;
        globalhostedInfo.CallHost = function(descriptor, jsonText, callback) {
            if (JSON.parse(jsonText).EventType === 'Fraction' && JSON.parse(jsonText).EventData.isInsertEvent)
                return setTimeout(() => callback(answer), 0);
            return original.call(this, descriptor, jsonText, callback);
        };
    }, html);

    const NOTE = [
        '<b>NOTE:</b> ALL DIMENSIONS IN <u>MILLIMETRES</u>, HOLES <#dia>6 <%tolerance:+0.1|0>',
        'BREAK ALL SHARP EDGES 0.5 <#times> 45<#deg>, <c:180>TAP</c> <%stacked:1|4> <#depth><@Depth|12 mm>',
        'SURFACE FINISH Ra 1.6 UNLESS STATED',
    ];
    const kinds = [ 'stacked', 'tolerance', 'small', 'diagonal', 'inline' ];
    const places = [
        {
            name : 'at the end of a plain line',
            line : 2,
            head : 'SURFACE FINISH Ra 1.6 UNLESS STATED ',
            tail : '',
            shown : 'SURFACE FINISH Ra 1.6 UNLESS STATED '
        },
        {name : 'inside bold text', line : 2, head : '<b>é😀 $$', tail : ' $<x</b>', shown : 'é😀 $'},
    ];
    for (const place of places) {
        for (const [type, kind] of kinds.entries()) {
            t(`a ${kind} fraction applied to "1/2" typed ${
                  place.name} is what stays selected, and a key replaces it`,
              async () => {
                  const lines = NOTE.slice();
                  lines[place.line] = `${place.head}${place.tail}`;
                  await setBody(ctx.page, bodyOf(lines));
                  await ctx.page.evaluate(() => document.body.focus());
                  await ctx.settle();
                  // A real click on the right half of the head's last character, then the typed
                  // fraction text selected with Shift+ArrowLeft.
                  const point = await ctx.page.evaluate((shown) => {
                      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
                          if (!n.data.replace(/\u00A0/g, ' ').startsWith(shown))
                              continue;
                          const range = document.createRange();
                          range.setStart(n, shown.length - 1);
                          range.setEnd(n, shown.length);
                          const r = range.getBoundingClientRect();
                          return {x : r.right - 1, y : (r.top + r.bottom) / 2};
                      }
                      return null;
                  }, place.shown);
                  await click(point.x, point.y);
                  await ctx.type('1/2');
                  await ctx.press('Shift+ArrowLeft', 'Shift+ArrowLeft', 'Shift+ArrowLeft');
                  const markup = `<%${kind}:1|2>`;
                  await answerFractionWith(fragmentOf(markup));
                  await ctx.page.evaluate((t) => WYSIWYG.Fractions.FractionProcessor.ApplyFraction(t), type);
                  await ctx.page.waitForFunction(() =>
                                                     document.querySelectorAll('non-editable').length === 8);
                  await ctx.settle();
                  const shown = await ctx.page.evaluate(() => {
                      const s = document.getSelection();
                      const range = s.getRangeAt(0);
                      let around = range.commonAncestorContainer;
                      around = around.nodeType === Node.TEXT_NODE ? around.parentNode : around;
                      around = around.closest('non-editable');
                      const units =
                          around ? [ around ] : [...range.cloneContents().querySelectorAll('non-editable') ];
                      return {
                          text : s.toString().replace(/[\u200B\n/]/g, ''),
                          units : units.map((e) => e.getAttribute('data-text')),
                      };
                  });
                  // What the browser shows selected is the fraction's drawing, nothing of the text.
                  assert.deepEqual(shown, {text : '12', units : [ markup ]});
                  const withFraction = NOTE.slice();
                  withFraction[place.line] = `${place.head}${markup}${place.tail}`;
                  assert.deepEqual(await pageLines(), withFraction);
                  await ctx.type('F');
                  const replaced = NOTE.slice();
                  replaced[place.line] = `${place.head}F${place.tail}`;
                  assert.deepEqual(await pageLines(), replaced);
                  await assertReported(replaced);
              });
        }
    }
});

describe('what the page removes on its own reaches the host', () => {
    // Enter at the end of an underlined last line leaves the underline open on the new, empty line;
    // the page's clean-up on the next click or navigation key removes that piece.
    const LINES = [ '<b><i><@A|é😀></i></b> $<', '<u>x$$</u>' ];
    const ways = {
        'a click' : async () => {
            const box = await unitBox(0);
            await click(box.right + 30, (box.top + box.bottom) / 2);
        },
        'ArrowUp and End' : () => ctx.press('ArrowUp', 'End'),
    };
    for (const [name, act] of Object.entries(ways)) {
        t(`after Enter at the end of a formatted last line, ${name}`, async () => {
            await setBody(ctx.page, bodyOf(LINES));
            await ctx.page.evaluate(() => document.body.focus());
            await ctx.settle();
            await ctx.press('Control+End', 'Enter');
            await act();
            const lines = await pageLines();
            assert.equal(lines[0], LINES[0]);
            await assertReported(lines);
        });
    }
});

describe('a range from a line\'s start up onto a line that starts with a unit', () => {
    // Shift+ArrowUp from the start of the line below lands before the unit: the range holds the unit,
    // the rest of its line and the line break, and what is typed over it replaces them all (the
    // line break once stayed, and the typed text stood alone on the first line).
    const cases = [
        ...units.map((unit) => ({lines : [ `${unit}ab`, 'cd' ], typed : [ `${TYPED_MARKUP}cd` ]})),
        {lines : [ '<b><#deg>ab</b>', 'cd' ], typed : [ `<b>${TYPED_MARKUP}</b>cd` ]},
        {lines : [ '<u><#deg>ab', '</u>cd' ], typed : [ `<u>${TYPED_MARKUP}</u>cd` ]},
    ];
    for (const c of cases) {
        t(`${JSON.stringify(c.lines)}: Home on the second line, Shift+ArrowUp, then typing`, async () => {
            await setBody(ctx.page, bodyOf(c.lines));
            await ctx.page.evaluate(() => document.body.focus());
            await ctx.settle();
            const point = await ctx.page.evaluate(() => {
                const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                let text = walker.nextNode();
                while (text.data !== 'cd')
                    text = walker.nextNode();
                const range = document.createRange();
                range.selectNodeContents(text);
                const r = range.getBoundingClientRect();
                return {x : r.left + 1, y : (r.top + r.bottom) / 2};
            });
            await click(point.x, point.y);
            await ctx.press('Home');
            await ctx.press('Shift+ArrowUp');
            await ctx.type(TYPED);
            const lines = await pageLines();
            assert.deepEqual(lines, c.typed);
            await assertReported(lines);
        });
    }
});

describe('a drag beside a unit selects what it passed over', () => {
    // Each drag on the line "ab<unit>" + tail, from a point to a point given by the unit's box or a
    // character's, then a typed "X": what the drag selected is what "X" replaces. A press on the unit
    // (or beyond the end of a line that ends with it) is one the browser answers with a caret in the
    // unit's drawing; the drag goes on from the unit's side the press was on.
    const HEAD = 'a$<';
    const drags = [
        {
            name : 'from the right quarter of the unit leftwards to the line\'s start: the unit and the text',
            tail : 'cd',
            from : {unit : 0.75},
            to : {char : 0, part : 0.1},
            line : (unit) => 'Xcd',
        },
        {
            name : 'from the left quarter of the unit rightwards to the line\'s end: the unit and the text',
            tail : 'cd',
            from : {unit : 0.25},
            to : {end : true},
            line : (unit) => `${HEAD}X`,
        },
        {
            name :
                'from beyond the end of a line that ends with it leftwards onto its left quarter: the unit',
            tail : '',
            from : {end : true},
            to : {unit : 0.25},
            line : (unit) => `${HEAD}X`,
        },
        {
            name : 'from beyond the end of a line that ends with it leftwards to the line\'s start: all',
            tail : '',
            from : {end : true},
            to : {char : 0, part : 0.1},
            line : (unit) => 'X',
        },
        {
            name :
                'from the empty line Enter made below it upwards to the text before it: it, the line\'s end and the break',
            tail : '',
            below : [ 'é' ],
            enter : true,
            from : {empty : true},
            to : {char : 1, part : 0.9},
            line : (unit) => `${HEAD}X`,
        },
        {
            name : 'from the next line upwards to beyond the end of a line that ends with it: the break only',
            tail : '',
            below : [ 'éz' ],
            from : {text : 'éz', char : 0, part : 0.9},
            to : {end : true},
            line : (unit) => `${HEAD}${unit}Xz`,
            joined : true,
        },
    ];
    const pointOf = (where) => ctx.page.evaluate((w) => {
        const unit = document.querySelector('non-editable').getBoundingClientRect();
        const y = (unit.top + unit.bottom) / 2;
        if (w.unit !== undefined)
            return {x : unit.left + (unit.right - unit.left) * w.unit, y};
        if (w.end)
            return {x : document.documentElement.clientWidth - 4, y};
        if (w.empty) {
            const breaks = document.body.querySelectorAll('br');
            const range = document.createRange();
            range.selectNode(breaks[1]);
            const r = range.getBoundingClientRect();
            return {x : unit.right + 40, y : (r.top + r.bottom) / 2};
        }
        let text = document.body.firstChild;
        if (w.text !== undefined) {
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (text = walker.nextNode(); text && !text.data.startsWith(w.text);)
                text = walker.nextNode();
        }
        const range = document.createRange();
        range.setStart(text, w.char);
        range.setEnd(text, w.char + 1);
        const r = range.getBoundingClientRect();
        return {
            x : r.left + (r.right - r.left) * w.part,
            y : w.text !== undefined ? (r.top + r.bottom) / 2 : y
        };
    }, where);
    for (const unit of ['<%stacked:1|4>', '<#dia>', '<%inline:7|16>']) {
        for (const drag of drags) {
            t(`${unit}: a drag ${drag.name}`, async () => {
                // The caret first stands inside the unit's edge, as after ArrowLeft onto it.
                await setBody(ctx.page, bodyOf([ `${HEAD}${unit}${drag.tail}`, ...(drag.below || []) ]));
                await ctx.page.evaluate(() => document.body.focus());
                await ctx.settle();
                // An empty line made by Enter at the end of the first (it holds the page's placeholder).
                if (drag.enter) {
                    const end = await pointOf({end : true});
                    await click(end.x, end.y);
                    await ctx.press('Enter');
                }
                const from = await pointOf(drag.from), to = await pointOf(drag.to);
                await ctx.page.mouse.move(from.x, from.y);
                await ctx.page.mouse.down();
                await ctx.page.mouse.move(to.x, to.y, {steps : 8});
                await ctx.page.mouse.up();
                await ctx.settle();
                await ctx.type('X');
                const expected = drag.joined
                                     ? [ drag.line(unit) ]
                                     : [ drag.line(unit), ...(drag.below || []).slice(drag.enter ? 0 : 1) ];
                assert.deepEqual(await pageLines(), expected);
                await assertReported(expected);
            });
        }

        // A click a quarter into the unit's box, away from its edges, selects it whole, whether the
        // button comes up at once or after the page saw the press.
        for (const [how, slow] of [[ 'a quick click', false ], [ 'a click held for a few frames', true ]]) {
            for (const part of [0.25, 0.75]) {
                t(`${unit}: ${how} ${part * 100} % into its box selects it whole`, async () => {
                    await setBody(ctx.page, bodyOf([ `${HEAD}${unit}cd` ]));
                    await ctx.page.evaluate(() => document.body.focus());
                    await ctx.settle();
                    const at = await pointOf({unit : part});
                    await ctx.page.mouse.move(at.x, at.y);
                    await ctx.page.mouse.down();
                    if (slow)
                        for (let i = 0; i < 3; i++)
                            await ctx.settle();
                    await ctx.page.mouse.up();
                    await ctx.settle();
                    await ctx.type('X');
                    assert.deepEqual(await pageLines(), [ `${HEAD}Xcd` ]);
                    await assertReported([ `${HEAD}Xcd` ]);
                });
            }
        }

        // The toolbar's bold on the unit a click selected formats the unit.
        t(`${unit}: bold applied after a click selected it formats it`, async () => {
            await setBody(ctx.page, bodyOf([ `${HEAD}${unit}cd` ]));
            await ctx.page.evaluate(() => document.body.focus());
            await ctx.settle();
            const at = await pointOf({unit : 0.75});
            await click(at.x, at.y);
            const run =
                spawnSync(markupToolPath(), [],
                          {input : JSON.stringify({lines : [ '<b></b>' ]}) + '\n', encoding : 'utf8'});
            const spec = JSON.parse(run.stdout.trim()).specification;
            await ctx.page.evaluate((s) => InsertElementAroundText([ s ]), spec);
            await ctx.settle();
            assert.deepEqual(await pageLines(), [ `${HEAD}<b>${unit}</b>cd` ]);
            await assertReported([ `${HEAD}<b>${unit}</b>cd` ]);
        });

        // The press selects the unit whole once; the page's own selection handling does not keep
        // selecting it again while the button is held.
        t(`${unit}: a press held on it changes the selection a few times, not on and on`, async () => {
            await setBody(ctx.page, bodyOf([ `${HEAD}${unit}cd` ]));
            await ctx.page.evaluate(() => {
                window.__selectionChanges = 0;
                document.addEventListener('selectionchange', () => window.__selectionChanges++);
            });
            const at = await pointOf({unit : 0.75});
            await ctx.page.mouse.move(at.x, at.y);
            await ctx.page.mouse.down();
            for (let i = 0; i < 5; i++)
                await ctx.settle();
            const early = await ctx.page.evaluate(() => window.__selectionChanges);
            for (let i = 0; i < 10; i++)
                await ctx.settle();
            const later = await ctx.page.evaluate(() => window.__selectionChanges);
            await ctx.page.mouse.up();
            await ctx.settle();
            assert.equal(later, early, `${early} selection changes after 5 frames, ${later} after 15`);
        });
    }
});
