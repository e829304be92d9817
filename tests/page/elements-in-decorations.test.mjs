// Fractions, symbols and line breaks inside underlines, overlines and strike-throughs, as a person
// edits them with real key presses and clicks: a fraction made inside a decoration is selected as one
// unit that typing, Delete, Enter, cut and copy act on; an insertion after a symbol goes beside it,
// never into it; a paste over a selected line break at a format's end keeps its text; and a copy or
// cut of a selection ending with a line break keeps that line break. The bodies and the host's
// answers are the reference host's HTML (wysiwyg-markup), so the page sees what the block sends it.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {describe} from 'node:test';

import {editingTest, useEditingPage} from './editing-fixtures.mjs';
import {bodyContentCommand, pageToolPath} from './harness.mjs';

const ctx = useEditingPage();
const t = (name, fn) => editingTest(ctx, name, fn);

// The generator's command line tool: $WYSIWYG_MARKUP_TOOL, else beside the page tool in the build.
function markupToolPath() {
    return process.env.WYSIWYG_MARKUP_TOOL ||
           path.join(path.dirname(path.dirname(pageToolPath())), 'reference-host', 'wysiwyg-markup');
}

// The generator's answers (body, fragment, specification) for each text (an array of lines).
function generate(texts) {
    const tool = markupToolPath();
    assert.ok(fs.existsSync(tool), `the markup tool ${tool} is built`);
    const input = texts.map((lines) => JSON.stringify({lines})).join('\n') + '\n';
    const run = spawnSync(tool, [], {input, encoding : 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    return run.stdout.trim().split('\n').map((l) => JSON.parse(l));
}
const markup = (lines) => generate([ lines ])[0];

// The page's own translation, checked against the lines the page last reported: the host must hold
// what the page shows. A cut reports the remaining text in its record's client data.
async function pageLines() {
    const translated =
        await ctx.page.evaluate(() => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
    const reports =
        (await ctx.events())
            .map((e) => (e.eventType === 'OnCutCopy' ? JSON.parse(e.eventData.ClientData) : e.eventData))
            .filter((data) => data && Array.isArray(data.MbdJsonText));
    if (reports.length > 0)
        assert.deepEqual(reports[reports.length - 1].MbdJsonText, translated,
                         'the last report holds what the page shows');
    return translated;
}

// Sets the body as the native side does, from the reference host's HTML for the lines, focuses the
// page and puts the caret at the end of the text (Ctrl+End is the page's, End of the last line).
async function loadText(lines) {
    await ctx.load('|<br>');
    await ctx.page.evaluate(bodyContentCommand(markup(lines).body));
    await ctx.page.evaluate(() => {
        document.body.focus();
        WYSIWYG.PageState.NoteReported(document.body.innerHTML);
    });
    await ctx.settle();
    ctx.eventMark = (await ctx.editor.events()).length;
}

// The host's fraction drawings: the page's "Fraction" request is answered with the reference host's
// HTML for the requested kind and parts, as the block's fraction processor answers it.
const KINDS = [ 'stacked', 'tolerance', 'small', 'diagonal', 'inline' ];
async function answerFractions(answers) {
    await ctx.page.evaluate((table) => {
        if (!window.__realCallHost)
            window.__realCallHost = globalhostedInfo.CallHost;
        globalhostedInfo.CallHost = (descriptor, jsonText, callback) => {
            const envelope = JSON.parse(jsonText);
            const data =
                typeof envelope.EventData === 'string' ? JSON.parse(envelope.EventData) : envelope.EventData;
            const key = `${data.type}|${data.numerator}|${data.denominator}`;
            if (envelope.EventType === 'Fraction' && data.isInsertEvent && key in table) {
                setTimeout(() => callback(table[key]), 0);
                return;
            }
            window.__realCallHost(descriptor, jsonText, callback);
        };
    }, answers);
}

// What the user types as the fraction's parts, and how it is written in the text.
const NUMERATOR = '$<';
const DENOMINATOR = '>é';
const FRACTION_TYPED = `${NUMERATOR}/${DENOMINATOR}`;
const fractionMarkup = (kind) => `<%${KINDS[kind]}:$$$<|$>é>`;

const DECORATIONS = [
    [ '<u>', '</u>' ], [ '<u:double>', '</u>' ], [ '<o>', '</o>' ], [ '<s>', '</s>' ],
    [ '<s:double>', '</s>' ]
];

// The cut and copy records since the text was loaded.
const cutCopies = async () => (await ctx.events('OnCutCopy')).map((e) => e.eventData);

const ACTIONS = {
    'typing over it' : {
        keys : async () => ctx.type('F'),
        lines : (open, close) => [`${open}é😀F${close}`],
    },
    'Delete' : {
        keys : async () => ctx.press('Delete'),
        lines : (open, close) => [`${open}é😀${close}`],
    },
    // Every decoration continues on the new line and holds the line break, as every format does
    // (docs/markup.md): written across the lines.
    'Enter' : {
        keys : async () => ctx.press('Enter'),
        lines : (open, close) => [`${open}é😀`, close],
    },
    'a cut' : {
        keys : async () => ctx.press('Control+x'),
        lines : (open, close) => [`${open}é😀${close}`],
        copied : (open, close, kind) => [`${open}${fractionMarkup(kind)}${close}`],
    },
    'a copy' : {
        keys : async () => ctx.press('Control+c'),
        lines : (open, close, kind) => [`${open}é😀${fractionMarkup(kind)}${close}`],
        copied : (open, close, kind) => [`${open}${fractionMarkup(kind)}${close}`],
    },
};

describe('a fraction made inside a decoration is one selected unit', () => {
    const answers = {};
    const fragments = generate(KINDS.map((k, kind) => [fractionMarkup(kind)]));
    KINDS.forEach(
        (k, kind) => { answers[`${kind}|${NUMERATOR}|${DENOMINATOR}`] = fragments[kind].fragment; });
    const actionNames = Object.keys(ACTIONS);
    DECORATIONS.forEach(([ open, close ], d) => {
        KINDS.forEach((kindName, kind) => {
            // Every decoration meets every kind, and every action every decoration and every kind.
            const actionName = actionNames[(d + kind) % actionNames.length];
            const action = ACTIONS[actionName];
            t(`${open} with a ${kindName} fraction: ${actionName} acts on the whole fraction`, async () => {
                await loadText([ `${open}é😀${close}` ]);
                await answerFractions(answers);
                await ctx.press('End');
                await ctx.type(FRACTION_TYPED);
                for (let i = 0; i < FRACTION_TYPED.length; i++)
                    await ctx.press('Shift+ArrowLeft');
                await ctx.page.evaluate((type) => WYSIWYG.Fractions.FractionProcessor.ApplyFraction(type),
                                        kind);
                await ctx.page.waitForFunction(() => document.querySelector('non-editable') !== null);
                await ctx.settle();
                const selected = await ctx.page.evaluate(() => {
                    const selection = document.getSelection();
                    const fraction = document.querySelector('non-editable');
                    return {
                        range : WYSIWYG.SelectionUtils.IsRangeSelected(),
                        type : selection.type,
                        // The fraction and nothing else (its ends may lie on its own placeholders).
                        whole : selection.containsNode(fraction, true) && (() => {
                                    const content = selection.getRangeAt(0).cloneContents();
                                    content.querySelectorAll('non-editable').forEach((e) => e.remove());
                                    return content.textContent.replace(/\u200B/g, '') === '';
                                })(),
                        text : fraction.getAttribute('data-text'),
                    };
                });
                assert.deepEqual(selected,
                                 {range : true, type : 'Range', whole : true, text : fractionMarkup(kind)});
                await action.keys();
                assert.deepEqual(await pageLines(), action.lines(open, close, kind));
                const records = await cutCopies();
                if (action.copied) {
                    assert.equal(records.length, 1, 'one cut or copy was reported');
                    assert.deepEqual(records[0].CopiedMBDText, action.copied(open, close, kind));
                } else {
                    assert.deepEqual(records, []);
                }
            });
        });
    });
});

describe('an insertion after a symbol inside a decoration goes beside it', () => {
    // The native insertion command: the host's HTML at the selection.
    const insert = (html) => ctx.page.evaluate((h) => InsertHtml(h), html);
    const [sym, deg, fraction, reference] =
        generate([
            [ '<#sym>' ], [ '<#deg>' ], [ '<%stacked:1|2>' ], [ '<@N|$$$<é😀>' ]
        ]).map((g) => g.fragment);
    const firsts = [ [ '<#sym>', sym ], [ '<%stacked:1|2>', fraction ], [ '<@N|$$$<é😀>', reference ] ];
    for (const [open, close] of DECORATIONS) {
        for (const [firstMarkup, firstHtml] of firsts) {
            t(`${open}: ${firstMarkup}, Delete at the line's end, then <#deg> is its neighbour`, async () => {
                // The text: the caret ends in an italic after decorations, an empty line below.
                await loadText([ 'x$$$<é😀$>', `<i>O${open}a${close}</i>`, '' ]);
                // To the end of the second line, from wherever the caret was put.
                await ctx.press('ArrowUp', 'ArrowUp', 'ArrowDown', 'End');
                await insert(firstHtml);
                await ctx.settle();
                // Delete joins the empty line below: the caret is left after the element.
                await ctx.press('Delete');
                await insert(deg);
                await ctx.settle();
                const nested = await ctx.page.evaluate(
                    () => document.querySelectorAll('non-editable non-editable, non-editable br').length);
                assert.equal(nested, 0, 'no element inside another');
                const lines = await pageLines();
                assert.deepEqual(lines, [ 'x$$$<é😀$>', `<i>O${open}a${firstMarkup}<#deg>${close}</i>` ]);
                const reported = await ctx.events('OnInsertElementAtCursorPosition');
                assert.deepEqual(reported[reported.length - 1].eventData.MbdJsonText, lines);
            });
        }
    }

    t('the issue\'s steps: a symbol after a symbol in a double underline is inserted without an error',
      async () => {
          await loadText([ '<h:2><u></u></h><u>', '<u:double></u><s></s></u><i>O</i>', '' ]);
          const spec = markup([ '<u:double></u>' ]).specification;
          await ctx.page.evaluate((s) => InsertElementAroundText([ JSON.parse(s) ]), spec);
          await insert(sym);
          await ctx.settle();
          await ctx.press('Delete');
          await insert(deg);
          await ctx.settle();
          const lines = await pageLines();
          assert.ok(lines[lines.length - 1].includes('<#sym><#deg>'), JSON.stringify(lines));
          assert.equal(
              await ctx.page.evaluate(() => document.querySelectorAll('non-editable non-editable').length),
              0);
      });
});

// The page point at the middle of the line's height, a little right of the line's start, for line k
// (0-based) of a text whose first line holds text: the lines are one text line high each.
async function linePoint(k) {
    return ctx.page.evaluate((line) => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            if (!n.data.replace(/\u200B/g, ''))
                continue;
            const range = document.createRange();
            range.selectNodeContents(n);
            const box = range.getBoundingClientRect();
            return {x : box.left + 3, y : box.top + box.height * (line + 0.5)};
        }
        return null;
    }, k);
}

describe('a paste over a selected line break keeps its text', () => {
    // What the reference host sends for outside text: the characters as text.
    const OUTSIDE = 'P$$$<é😀$>';
    const outsideHtml = markup([ OUTSIDE ]).fragment;
    const paste = async () => {
        await ctx.press('Control+v');
        assert.equal((await ctx.events('OnPaste')).length, 1, 'the paste was asked for');
        await ctx.page.evaluate((html) => PasteHtml(html), outsideHtml);
        await ctx.settle();
    };
    // Underlines and overlines are drawn one element per line: text around the empty line splits
    // them, and their text reads as one format per line.
    const formats = [
        [ '<s>', '</s>' ], [ '<s:double>', '</s>' ], [ '<u:double>', '</u>', 'split' ],
        [ '<o>', '</o>', 'split' ], [ '<b>', '</b>' ], [ '<s><b>', '</b></s>' ]
    ];
    for (const [open, close, split] of formats) {
        t(`a double click on the empty last line of ${open} selects its line break; the paste replaces it`,
          async () => {
              await loadText([ `${open}a$$$<é😀`, '', close ]);
              const {x, y} = await linePoint(1);
              await ctx.page.mouse.dblclick(x, y);
              await ctx.settle();
              assert.equal(await ctx.page.evaluate(() => WYSIWYG.SelectionUtils.IsRangeSelected()), true);
              await paste();
              assert.deepEqual(await pageLines(), [ `${open}a$$$<é😀`, `${close}${OUTSIDE}` ]);
          });
        t(`a click on the empty line inside ${open} pastes there`, async () => {
            await loadText([ `${open}a$$$<é😀`, '', `b${close}` ]);
            const {x, y} = await linePoint(1);
            await ctx.page.mouse.click(x, y);
            await ctx.settle();
            await paste();
            assert.deepEqual(await pageLines(),
                             split ? [ `${open}a$$$<é😀${close}`, OUTSIDE, `${open}b${close}` ]
                                   : [ `${open}a$$$<é😀`, `${close}${OUTSIDE}${open}`, `b${close}` ]);
        });
    }
});

describe('a copy or cut of a selection ending with a line break keeps it', () => {
    const texts = [
        [ '%', '' ],
        [ '<s>a$$$<é😀</s>', '' ],
        [ '<s:double>%', '</s>' ],
        [ 'a', '', '' ],
        [ '', '' ],
        [ '<u>é</u><%stacked:1|2>', '<o>😀</o>', '' ],
    ];
    for (const lines of texts) {
        t(`select-all and cut of ${JSON.stringify(lines)} carries every line, and its paste brings them back`,
          async () => {
              await loadText(lines);
              await ctx.press('Control+a', 'Control+x');
              const [record] = await cutCopies();
              assert.ok(record, 'the cut was reported');
              assert.deepEqual(record.CopiedMBDText, lines);
              assert.deepEqual(await pageLines(), [ '' ]);
              // The host pastes its own copy back as its HTML.
              await ctx.page.evaluate((html) => PasteHtml(html), markup(lines).fragment);
              await ctx.settle();
              assert.deepEqual(await pageLines(), lines);
          });
    }

    t('a line selected with its line break by Shift+End, Shift+ArrowRight is copied with it', async () => {
        await loadText([ '<s>a$$$<é😀</s>', 'cd' ]);
        await ctx.press('ArrowUp', 'ArrowUp', 'Home', 'Shift+End', 'Shift+ArrowRight', 'Control+c');
        const [record] = await cutCopies();
        assert.deepEqual(record.CopiedMBDText, [ '<s>a$$$<é😀</s>', '' ]);
    });
});

describe('a drag into the middle of a fraction takes it whole', () => {
    // The drag ends on the fraction's drawing, inside its own texts: the range reaches into the
    // fraction, and what acts on the range acts on the whole fraction, never on a part of it.
    const around = [ [ '', '' ], [ '<s:double>', '</s>' ], [ '<u>', '</u>' ] ];
    const actions = [
        [ 'Delete', () => ctx.press('Delete'), '' ],
        [ 'Backspace', () => ctx.press('Backspace'), '' ],
        [ 'typing', () => ctx.type('Q'), 'Q' ],
        [ 'a cut', () => ctx.press('Control+x'), '' ],
    ];
    KINDS.forEach((kindName, kind) => {
        around.forEach(([ open, close ], a) => {
            const [name, act, typed] = actions[(kind + a) % actions.length];
            const fraction = `<%${kindName}:1|$<>`;
            t(`${name} after a drag from the text into a ${kindName} fraction${open ? ' in ' + open : ''}`,
              async () => {
                  await loadText([ `${open}a$$$<${fraction}é😀${close}` ]);
                  const [from, to] = await ctx.page.evaluate(() => {
                      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                      const first = walker.nextNode();
                      const range = document.createRange();
                      range.setStart(first, 0);
                      range.setEnd(first, 1);
                      const a = range.getBoundingClientRect();
                      const f = document.querySelector('non-editable').getBoundingClientRect();
                      return [
                          [ a.left + 1, (a.top + a.bottom) / 2 ],
                          [ f.left + f.width / 2, f.top + f.height / 3 ]
                      ];
                  });
                  await ctx.page.mouse.move(from[0], from[1]);
                  await ctx.page.mouse.down();
                  await ctx.page.mouse.move((from[0] + to[0]) / 2, to[1]);
                  await ctx.page.mouse.move(to[0], to[1]);
                  await ctx.page.mouse.up();
                  await ctx.settle();
                  await act();
                  assert.deepEqual(await pageLines(), [ `${open}${typed}é😀${close}` ]);
                  assert.equal(
                      await ctx.page.evaluate(() => document.querySelectorAll('non-editable').length), 0);
                  const records = await cutCopies();
                  if (name === 'a cut')
                      assert.deepEqual(records.map((r) => r.CopiedMBDText),
                                       [ [ `${open}a$$$<${fraction}${close}` ] ]);
              });
        });
    });
});

describe('a range ending between the parts of a fraction\'s drawing takes the fraction whole', () => {
    // The engine can leave a range's end on an element of the drawing rather than in a text (keys
    // that carried the caret into the drawing, then Shift+ArrowLeft): the drawing's elements lie in
    // the fraction as its texts do. Delete and cut act on the whole fraction.
    const ends = [ [ 'its text element', 'svg text' ], [ 'the drawing', 'svg' ] ];
    for (const [where, selector] of ends) {
        for (const key of ['Delete', 'Control+x']) {
            t(`${key} with a range from the fraction's start to ${where}`, async () => {
                await loadText([ '<s>a<%stacked:1|2>é😀</s>' ]);
                await ctx.page.evaluate((sel) => {
                    const fraction = document.querySelector('non-editable');
                    const inner = fraction.querySelector(sel);
                    // Right to left, as Shift+ArrowLeft leaves it: the anchor in the drawing.
                    document.getSelection().setBaseAndExtent(inner, 0, fraction.firstChild, 0);
                }, selector);
                await ctx.press(key);
                assert.deepEqual(await pageLines(), [ '<s>aé😀</s>' ]);
                assert.equal(await ctx.page.evaluate(() => document.querySelectorAll('non-editable').length),
                             0);
            });
        }
    }
});

describe('line spacing', () => {
    t('plain lines stand apart, and a fraction\'s line makes room for it without touching its neighbours',
      async () => {
          const lines = [ 'PLAIN $<é', 'LINE 😀', 'A <%stacked:1|4> B', '<o>OVER</o> END' ];
          await loadText(lines);
          // The boxes of each line's text (the font's ascent to descent) and of its drawings.
          const boxes = await ctx.page.evaluate(() => {
              const result = [];
              let line = [];
              const add = (rect) => line.push({top : rect.top, bottom : rect.bottom});
              for (const node of document.body.childNodes) {
                  if (node.nodeName === 'BR') {
                      result.push(line);
                      line = [];
                  } else if (node.nodeType === Node.TEXT_NODE) {
                      const range = document.createRange();
                      range.selectNodeContents(node);
                      add(range.getBoundingClientRect());
                  } else {
                      const svg = node.querySelector('svg');
                      add((svg || node).getBoundingClientRect());
                  }
              }
              const em = parseFloat(getComputedStyle(document.body).fontSize);
              return {
                  em,
                  lines : result.map((l) => ({
                                         top : Math.min(...l.map((b) => b.top)),
                                         bottom : Math.max(...l.map((b) => b.bottom))
                                     }))
              };
          });
          assert.equal(boxes.lines.length, lines.length);
          // Between plain lines a third of an em or more; a fraction's drawing comes nearer but
          // touches neither line.
          const least = [ 0.3, 0.1, 0.1 ];
          for (let i = 1; i < boxes.lines.length; i++) {
              const gap = (boxes.lines[i].top - boxes.lines[i - 1].bottom) / boxes.em;
              assert.ok(gap >= least[i - 1], `gap between line ${i} and line ${i + 1}: ${gap} em`);
          }
          assert.deepEqual(await pageLines(), lines);
      });
});

describe('the host\'s drawings sit in the line as the characters they stand for', () => {
    // Where the drawing's ink lies, against the end of the text before it, in em of the body's font.
    const inkAfterText = () => ctx.page.evaluate(() => {
        const symbol = document.querySelector('non-editable[reftexttype="Symbol"]');
        const svg = symbol.querySelector('svg');
        let text = symbol.previousSibling;
        while (text && text.nodeType !== Node.TEXT_NODE)
            text = text.lastChild || text.previousSibling;
        const range = document.createRange();
        range.setStart(text, text.length - 1);
        range.setEnd(text, text.length);
        const textRight = range.getBoundingClientRect().right;
        const box = svg.getBoundingClientRect();
        const view = svg.viewBox.baseVal;
        const ink = svg.querySelector('path').getBBox();
        const scale = box.width / view.width;
        const em = parseFloat(getComputedStyle(svg).fontSize);
        return {
            gap : (box.left + (ink.x - view.x) * scale - textRight) / em,
            inkRight : box.left + (ink.x + ink.width - view.x) * scale,
            boxRight : box.right
        };
    });

    for (const lines of [[ '45<#deg>, $<é' ], [ '<u>45<#deg></u> 😀' ], [ '<b>90<#deg></b>' ]]) {
        t(`a degree sign follows its number without a gap: ${lines[0]}`, async () => {
            await loadText(lines);
            const ink = await inkAfterText();
            assert.ok(ink.gap >= 0 && ink.gap < 0.15, `gap before the degree sign ${ink.gap} em`);
            assert.ok(ink.inkRight <= ink.boxRight + 0.5, 'the drawing stays inside its box');
            assert.deepEqual(await pageLines(), lines);
        });
    }
});
