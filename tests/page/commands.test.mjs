// The contract between the native command channel and the page: every script command the library can
// send runs in the real page on a set of bodies (empty, text, formats, a symbol, a fraction, a
// reference, selections), and neither throws nor makes the page report "OnError"; the lines the page
// last reported equal its own translation afterwards, and each command's effect on the body and on
// its reports is checked.
//
// The command texts are the library's own: wysiwyg-page-commands (tests/page/commands) builds each one
// through WYSIWYGHtmlService for the arguments of this table, so the test runs what the native side
// sends. The bodies and the host's HTML are the reference host's (wysiwyg-markup).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {fontconfigFile, launchBrowser, openEditorPage, pageToolPath, sourceDir} from './harness.mjs';

function toolPath(variable, ...relative) {
    return process.env[variable] || path.join(path.dirname(path.dirname(pageToolPath())), ...relative);
}
const commandToolPath = () => process.env.WYSIWYG_PAGE_COMMANDS ||
                              path.join(sourceDir, 'build', 'tests', 'page', 'wysiwyg-page-commands');
const markupToolPath = () => toolPath('WYSIWYG_MARKUP_TOOL', 'reference-host', 'wysiwyg-markup');

function run(tool, args, input) {
    assert.ok(fs.existsSync(tool), `${tool} is built`);
    const result = spawnSync(tool, args, {
        input,
        encoding : 'utf8',
        maxBuffer : 64 * 1024 * 1024,
        env : {...process.env, FONTCONFIG_FILE : fontconfigFile()},
    });
    assert.equal(result.status, 0, result.stderr);
    return result.stdout;
}

// The reference host's answers for each text (an array of lines): body, fragment, specification.
function generate(texts) {
    const input = texts.map((lines) => JSON.stringify({lines})).join('\n') + '\n';
    return run(markupToolPath(), [], input).trim().split('\n').map((line) => JSON.parse(line));
}

// The library's command texts for the requests, in order.
function buildCommands(requests) {
    const answers = JSON.parse(run(commandToolPath(), [], JSON.stringify(requests)));
    return answers.map((answer, i) => {
        assert.deepEqual(answer.assertions, [], `the library accepts ${JSON.stringify(requests[i])}`);
        return answer.scripts;
    });
}

// The text a list of lines shows, one character or indivisible element at a time: format codes are
// left out, symbols, fractions and references stay as their codes, escapes stay as written.
function shown(lines) {
    return lines
        .map((line) => {
            let out = '';
            for (let i = 0; i < line.length;) {
                if (line[i] === '$') {
                    out += line.slice(i, i + 2);
                    i += 2;
                } else if (line[i] === '<') {
                    let end = i + 1;
                    while (end < line.length && line[end] !== '>')
                        end += line[end] === '$' ? 2 : 1;
                    const code = line.slice(i, end + 1);
                    if (/^<[#%@]/.test(code))
                        out += code;
                    i = end + 1;
                } else {
                    out += line[i++];
                }
            }
            return out;
        })
        .join('\n');
}

// The bodies every command runs on. Each ends with text, so that the caret the page puts at the end
// of its last text after a new body is the end of the body. A selection is given by the text where it
// starts and the text where it ends (in the body's text nodes, which hold spaces as U+00A0); `selected`
// is what it shows, `copied` the lines a copy gives and `remaining` what a deletion leaves.
const TEXT = '  Maß $$ $< $> & " \' é 😀 𝐀  x  ';
const bodies = [
    {name : 'empty', lines : [ '' ]},
    {name : 'text', lines : [ TEXT ]},
    {
        name : 'formats',
        lines : [
            '<b>fett</b> <i>kursiv <u>unter</u></i>', '<f:DejaVu Serif>Serif</f> <c:36>rot</c> x<sup>2</sup>'
        ]
    },
    {name : 'symbol', lines : [ 'Ø <#dia>20 <#pm>0,1' ]},
    {name : 'fraction', lines : [ '<%stacked:1|2> und <%diagonal:5|8> Ende' ]},
    {name : 'reference', lines : [ 'Tiefe <@Tiefe|8 mm><#depth> Ende' ]},
    {
        name : 'selection',
        lines : [ '<b>x 3/4</b> y', 'z😀' ],
        select : {from : '3/4', to : '3/4'},
        selected : '3/4',
        copied : [ '<b>3/4</b>' ],
        remaining : [ '<b>x </b> y', 'z😀' ],
        wrapped : [ '<b>x <i>3/4</i></b> y', 'z😀' ],
        fraction : [ '<b>x <%stacked:3|4></b> y', 'z😀' ],
    },
    {
        name : 'selection over lines',
        lines : [ '<u>ab😀cd</u> $$e', '<i>fg</i><#dia>h', 'ij' ],
        select : {from : 'cd', to : 'h'},
        selected : 'cd $$e\nfg<#dia>h',
        copied : [ '<u>cd</u> $$e', '<i>fg</i><#dia>h' ],
        remaining : [ '<u>ab😀</u>', 'ij' ],
        wrapped : [ '<u>ab😀</u><i><u>cd</u> $$e', 'fg<#dia>h</i>', 'ij' ],
    },
];
const NEW_BODY = [ ' neu  $$ $< 😀 ', '<b>zwei</b> & "drei"' ];
const INSERTED = [ '<i>neu $$ 😀</i>' ];
const FRACTION = [ '<%stacked:3|4>' ];
const WRAP = [ '<i>' ];

// What each case sees: the body, its lines before and after the command, the messages the command
// made the page send, and the page.
//   ctx.body, ctx.before, ctx.after, ctx.events (decoded, since the command), ctx.calls (method calls
//   since the command), ctx.page
const eventsOf = (ctx, type) => ctx.events.filter((e) => e.eventType === type);
const unchanged = (ctx) => assert.deepEqual(ctx.after, ctx.before, 'the body is unchanged');
const insertedAtCaret = (ctx, what) => {
    const before = shown(ctx.before);
    const expected = ctx.body.selected ? before.replace(ctx.body.selected, () => what) : before + what;
    assert.equal(shown(ctx.after), expected);
};
const selectionText = (page) => page.evaluate(() => document.getSelection().toString());

// One row per command the native side can send: the request the library builds it from, and the
// check of its effect. `todo` marks commands whose page side another change brings.
const rows = [
    {
        name : 'ApplyFraction',
        request : {command : 'ApplyFraction', type : 0},
        check : async (ctx) => {
            const inserts = ctx.calls.filter((c) => c.eventType === 'Fraction' && c.eventData.isInsertEvent);
            if (!ctx.body.fraction) {
                assert.deepEqual(inserts, [],
                                 'no fraction is asked for without a numerator and a denominator');
                return unchanged(ctx);
            }
            assert.equal(inserts.length, 1);
            assert.deepEqual(
                [
                    inserts[0].eventData.type, inserts[0].eventData.numerator,
                    inserts[0].eventData.denominator
                ],
                [ 0, '3', '4' ]);
            assert.deepEqual(ctx.after, ctx.body.fraction);
        },
    },
    ...[[ 'KeyIn', false, 'hidden' ], [ 'Wide', false, 'hidden' ], [ 'Multiline', true, 'auto' ]].map(
        ([ style, multiline, overflow ]) => ({
            name : `ConfigurePresentation ${style}`,
            request : {command : 'ConfigurePresentation', style},
            check : async (ctx) => {
                assert.deepEqual(
                    await ctx.page.evaluate(() => [multilinePresentation, document.body.style.overflow]),
                    [ multiline, overflow ]);
                unchanged(ctx);
            },
        })),
    {
        // The name is a text the host chooses: it reaches the text box exactly and runs nothing.
        name : 'SetAccessibleName',
        request : {command : 'SetAccessibleName', name : 'Note "A" $<b> é 😀 \\ \'x\'\n'},
        check : async (ctx) => {
            assert.deepEqual(
                await ctx.page.evaluate(
                    () => [document.body.getAttribute('role'), document.body.getAttribute('aria-label')]),
                [ 'textbox', 'Note "A" $<b> é 😀 \\ \'x\'\n' ]);
            unchanged(ctx);
        },
    },
    ...[[ 'Copy', false ], [ 'Cut', true ]].map(
        ([ command, isCut ]) => ({
            name : command,
            request : {command},
            check : async (ctx) => {
                const reports = eventsOf(ctx, 'OnCutCopy');
                if (!ctx.body.select) {
                    assert.deepEqual(reports, [], 'nothing is reported without a selected range');
                    return unchanged(ctx);
                }
                assert.equal(reports.length, 1);
                assert.equal(reports[0].eventData.IsCut, isCut);
                assert.deepEqual(reports[0].eventData.CopiedMBDText, ctx.body.copied);
                assert.deepEqual(ctx.after, isCut ? ctx.body.remaining : ctx.before);
            },
        })),
    {
        name : 'Delete',
        request : {command : 'Delete'},
        check : async (ctx) => {
            if (!ctx.body.select)
                return unchanged(ctx);
            assert.deepEqual(ctx.after, ctx.body.remaining);
            assert.ok(eventsOf(ctx, 'OnKeystroke').length > 0, 'the deletion is reported');
        },
    },
    {
        name : 'Paste',
        request : {command : 'Paste'},
        check : async (ctx) => {
            assert.deepEqual(eventsOf(ctx, 'OnPaste').map((e) => e.rawEventData), [ '' ]);
            unchanged(ctx);
        },
    },
    ...[[ 'PasteHtml', 'OnKeystroke' ], [ 'InsertAtCursorPosition', 'OnInsertElementAtCursorPosition' ]].map(
        ([ command, report ]) => ({
            name : command,
            request : (html) => ({command, html : html.fragment}),
            check : async (ctx) => {
                insertedAtCaret(ctx, shown(INSERTED));
                assert.ok(eventsOf(ctx, report).length > 0, `"${report}" is sent`);
            },
        })),
    {
        name : 'InsertAroundCursorPosition',
        request : (html) => ({command : 'InsertAroundCursorPosition', json : html.specification}),
        check : async (ctx) => {
            assert.equal(eventsOf(ctx, 'OnInsertElementAroundText').length, 1);
            if (ctx.body.wrapped)
                assert.deepEqual(ctx.after, ctx.body.wrapped);
            else
                assert.equal(shown(ctx.after), shown(ctx.before), 'a caret gets the format, the text stays');
        },
    },
    {
        name : 'LoadFontFaces',
        request : {command : 'LoadFontFaces'},
        check : async (ctx) => {
            // The test fonts are DejaVu; their faces are in the page's font set, registered for the
            // text to load when it uses them.
            await ctx.page.waitForFunction(
                () => [...document.fonts].some((f) => f.family.replace(/["']/g, '') === 'DejaVu Serif'));
            unchanged(ctx);
        },
    },
    {
        name : 'PerformContextMenuAction',
        // The host's "Edit Reference..." gives the element a new value and a copy after it.
        request : {
            command : 'PerformContextMenuAction',
            element : JSON.stringify({
                ClassName : 'Reference',
                DataText : '<@Tiefe|9 $< mm>',
                DataName : 'Tiefe',
                InnerHtml : '9&nbsp;&lt;&nbsp;mm',
            }),
            additional : [ JSON.stringify(
                {ClassName : 'Reference', DataText : '<@Breite|😀>', DataName : 'Breite', InnerHtml : '😀'}) ],
            styles : [ [ 'fontStyle', 'italic' ] ],
        },
        // The element of the context menu is the one the user right-clicks; the host's reference
        // elements hand themselves to the page's context menu.
        prepare : async (ctx) => {
            const box = await ctx.page.evaluate(() => {
                const element = document.querySelector('non-editable[reftexttype="Reference"]');
                if (!element)
                    return null;
                element.setAttribute('oncontextmenu', 'NotifyContextMenu(event, this)');
                const r = element.getBoundingClientRect();
                return {x : r.left + r.width / 2, y : r.top + r.height / 2};
            });
            if (box)
                await ctx.page.mouse.click(box.x, box.y, {button : 'right'});
            return !!box;
        },
        check : async (ctx) => {
            if (!ctx.prepared)
                return unchanged(ctx);
            assert.deepEqual(ctx.after, [ 'Tiefe <@Tiefe|9 $< mm><@Breite|😀><#depth> Ende' ]);
            assert.ok(eventsOf(ctx, 'OnKeystroke').length > 0, 'the new text is reported');
        },
    },
    {
        name : 'PrintCustomValidation',
        request : {command : 'PrintCustomValidation'},
        check : async (ctx) => {
            const reports = eventsOf(ctx, 'CustomValidation');
            assert.equal(reports.length, 1);
            const lines = reports[0].eventData.textLineDataArray;
            assert.ok(Array.isArray(lines), 'the report describes the lines');
            unchanged(ctx);
        },
    },
    {
        name : 'ReplayContextMenuMacro',
        request : {command : 'ReplayContextMenuMacro', onSelection : true},
        // The page's context-menu handling runs as for a right click: the host is asked for its menu.
        check : async (ctx) => {
            assert.equal(
                ctx.events.filter((e) => e.service === 'webContext' && e.eventType === 'contextmenu').length,
                1);
            unchanged(ctx);
        },
    },
    {
        name : 'ReplaySelectionMacro',
        // Line 1 from its character 1 to its character 3, counting the characters of every text node.
        request : {command : 'ReplaySelectionMacro', selection : [ 1, 1, 1, 3 ]},
        check : async (ctx) => {
            unchanged(ctx);
            const [selected, expected] = await ctx.page.evaluate(() => {
                let line = '';
                const walker =
                    document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
                for (let node = walker.nextNode(); node && node.nodeName !== 'BR'; node = walker.nextNode())
                    if (node.nodeType === Node.TEXT_NODE)
                        line += node.data;
                return [ document.getSelection().toString(), line.slice(1, 3) ];
            });
            // Inside a symbol, fraction or reference no point can be placed: the selection takes the
            // whole element there, which the macro tests show; elsewhere it is exactly the characters.
            const elements = ctx.body.lines.some((l) => /<[#%@]/.test(l));
            if (expected.length === 2 && !elements)
                assert.equal(selected.replace(/\u00A0/g, ' '), expected.replace(/\u00A0/g, ' '));
        },
    },
    {
        name : 'SelectAll',
        request : {command : 'SelectAll'},
        check : async (ctx) => {
            assert.ok(eventsOf(ctx, 'OnKeyNavigation').length > 0);
            if (ctx.body.name !== 'empty')
                assert.deepEqual(await ctx.page.evaluate(() => GetSelectedMBDText()), ctx.before);
            unchanged(ctx);
        },
    },
    ...[[ true, 'FocusIn', 'rgb(0, 0, 0)' ], [ false, 'FocusOut', 'rgba(0, 0, 0, 0)' ]].map(
        ([ focus, id, caret ]) => ({
            name : `SetFocus ${focus}`,
            request : {command : 'SetFocus', focus},
            check : async (ctx) => {
                assert.deepEqual(
                    await ctx.page.evaluate(
                        () => [document.querySelector(':focus') === document.body,
                               document.documentElement.id, getComputedStyle(document.body).caretColor]),
                    [ focus, id, caret ]);
                unchanged(ctx);
            },
        })),
    {
        name : 'SetTextFormatOptions',
        request : {
            command : 'SetTextFormatOptions',
            options :
                {fontName : 'DejaVu Serif', charHeight : 15, fontStyle : 2, colorId : 36, textAlign : 1},
        },
        check : async (ctx) => {
            assert.equal(eventsOf(ctx, 'OnApplySetting').length, 1);
            const body = await ctx.page.evaluate(
                () => ({
                    family : document.body.style.fontFamily,
                    style : document.body.style.fontStyle,
                    align : document.body.style.textAlign,
                    colorId : document.body.style.getPropertyValue('--colorId').trim(),
                }));
            assert.match(body.family, /DejaVu Serif/);
            assert.deepEqual([ body.style, body.align, body.colorId ], [ 'italic', 'center', '36' ]);
            unchanged(ctx);
        },
    },
    ...[false, true].map(
        (selectAll) => ({
            name : `SetBodyInnerHtml selectAll ${selectAll}`,
            request : (html) => ({command : 'SetBodyInnerHtml', html : html.newBody, selectAll}),
            check : async (ctx) => {
                assert.deepEqual(ctx.after, NEW_BODY);
                assert.ok(eventsOf(ctx, 'OnKeyNavigation').length > 0);
                assert.equal(await selectionText(ctx.page) !== '', selectAll,
                             'everything is selected when asked');
            },
        })),
    // A body the native side sets starts a new history: nothing to undo.
    {
        name : 'Undo',
        request : {command : 'Undo'},
        check : async (ctx) => {
            unchanged(ctx);
            assert.equal(await ctx.page.evaluate(() => CanUndoEdit()), false);
        },
    },
    // An edit undone is done again.
    {
        name : 'Redo',
        request : {command : 'Redo'},
        prepare : async (ctx) => {
            await ctx.page.evaluate(() => document.execCommand('insertText', false, 'x'));
            await settle(ctx.page);
            return ctx.page.evaluate(() => UndoEdit());
        },
        check : async (ctx) => {
            assert.ok(ctx.prepared, 'the edit was undone');
            insertedAtCaret(ctx, 'x');
            assert.ok(eventsOf(ctx, 'OnKeystroke').length > 0, 'the redo is reported');
        },
    },
    {
        name : 'DropRejectedEdit',
        request : {command : 'DropRejectedEdit'},
        check : async (ctx) => unchanged(ctx),
    },
    {
        name : 'KeepEditHistory',
        request : {command : 'KeepEditHistory'},
        check : async (ctx) => unchanged(ctx),
    },
    ...[false, true].map((inEditor) => ({
                             name : `ConfigureEditingKeys ${inEditor}`,
                             request : {command : 'ConfigureEditingKeys', inEditor},
                             check : async (ctx) => {
                                 assert.equal(await ctx.page.evaluate(() => editingKeysInEditor), inEditor);
                                 unchanged(ctx);
                             },
                         })),
    ...[false, true].map((check) => ({
                             name : `ConfigureSpellCheck ${check}`,
                             request : {command : 'ConfigureSpellCheck', check},
                             check : async (ctx) => {
                                 assert.equal(await ctx.page.evaluate(() => document.body.spellcheck), check);
                                 unchanged(ctx);
                             },
                         })),
    {
        // The word of a right click on "Ende" (where the body has it) is replaced; elsewhere there is
        // no such word and nothing changes.
        name : 'ReplaceSpellingWord',
        request : {command : 'ReplaceSpellingWord', word : 'Ende', replacement : 'Schlu\u00DF"\u{1F600}\''},
        prepare : (ctx) => ctx.page.evaluate(() => {
            ConfigureSpellCheck(true);
            currentSpellingWord = null;
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const at = node.data.indexOf('Ende');
                if (at >= 0 && IsSpellingTextNode(node)) {
                    currentSpellingWord = SpellingWordAt(node, at + 1);
                    return currentSpellingWord !== null && currentSpellingWord.text === 'Ende';
                }
            }
            return false;
        }),
        check : async (ctx) => {
            if (!ctx.prepared) {
                unchanged(ctx);
                assert.equal(eventsOf(ctx, 'OnKeystroke').length, 0, 'nothing reported');
                return;
            }
            assert.equal(shown(ctx.after), shown(ctx.before).replace('Ende', 'Schlu\u00DF"\u{1F600}\''));
            assert.equal(eventsOf(ctx, 'OnKeystroke').length, 1, 'one report');
        },
    },
    {
        name : 'UpdateDisplay',
        request : {command : 'UpdateDisplay'},
        // The host's HTML may give an element the text it is to show on the next display update.
        prepare : (ctx) => ctx.page.evaluate(() => {
            const element = document.querySelector('non-editable[reftexttype="Reference"]');
            element?.setAttribute('data-uptoDateText', '9&nbsp;&lt;&nbsp;mm');
            return !!element;
        }),
        check : async (ctx) => {
            unchanged(ctx);
            if (ctx.prepared)
                assert.equal(
                    await ctx.page.evaluate(
                        () => document.querySelector('non-editable[reftexttype="Reference"]').textContent),
                    '9\u00A0<\u00A0mm');
        },
    },
];

// The client-data lines of the last report (client data, or the client data of a cut or copy).
function lastReportedLines(events) {
    let lines = null;
    for (const event of events) {
        let data = event.eventData;
        if (event.eventType === 'OnCutCopy' && data && typeof data.ClientData === 'string')
            data = JSON.parse(data.ClientData);
        if (data && typeof data === 'object' && Array.isArray(data.MbdJsonText))
            lines = data.MbdJsonText;
    }
    return lines;
}

// Lets the page's answers to its own messages run: until no message was sent over a few turns of
// the page's task queue (the stand-in host answers a method call in a task of its own).
async function settle(page) {
    let last = -1;
    for (let unchangedTurns = 0; unchangedTurns < 3;) {
        const count = await page.evaluate(
            () => new Promise(
                (resolve) => requestAnimationFrame(
                    () => setTimeout(
                        () => resolve(__standInHost.events.length + __standInHost.methodCalls.length), 0))));
        unchangedTurns = count === last ? unchangedTurns + 1 : 0;
        last = count;
    }
}

// Selects from the start of the first text `from` to the end of the first text `to` after it.
async function select(page, {from, to}) {
    const selected = await page.evaluate(([ start, end ]) => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const nbsp = (t) => t.replace(/ /g, '\u00A0');
        let startNode = null, startOffset = 0, node;
        while ((node = walker.nextNode())) {
            if (!startNode && node.data.includes(nbsp(start))) {
                startNode = node;
                startOffset = node.data.indexOf(nbsp(start));
            }
            const from = node === startNode ? startOffset : 0;
            if (startNode && node.data.indexOf(nbsp(end), from) >= 0) {
                const range = document.createRange();
                range.setStart(startNode, startOffset);
                range.setEnd(node, node.data.indexOf(nbsp(end), from) + nbsp(end).length);
                document.getSelection().removeAllRanges();
                document.getSelection().addRange(range);
                return true;
            }
        }
        return false;
    }, [ from, to ]);
    assert.ok(selected, `the body holds ${from} ... ${to}`);
}

// The page contract (page/main/00-Contract.js): the object the page runs and the library reads.
function readContract() {
    const text = fs.readFileSync(path.join(sourceDir, 'page', 'main', '00-Contract.js'), 'utf8');
    return JSON.parse(text.slice(text.indexOf('{'), text.lastIndexOf('}') + 1));
}

// The names of the page that a command text calls: every dotted name before "(" outside string
// literals that is not a member of another value, a keyword, the browser's own object or a method of
// page state the contract declares (its element's getAttribute, say).
function calledNames(script, globals) {
    const code = script.replace(/"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'/g, '""');
    const names = new Set();
    for (const match of code.matchAll(/(?<![\w$.])([A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*)*)\s*\(/g)) {
        const root = match[1].split('.')[0];
        if ([ 'if', 'function', 'document', 'window', 'JSON' ].includes(root) || globals.includes(root))
            continue;
        names.add(match[1]);
    }
    return names;
}

let browser = null;
let html = null;
let commands = null;
before(async () => {
    browser = await launchBrowser();
    const texts = [...bodies.map((b) => b.lines), NEW_BODY, INSERTED, FRACTION, WRAP ];
    const answers = generate(texts);
    const n = bodies.length;
    answers.slice(0, n + 3).forEach((answer, i) =>
                                        assert.equal(answer.valid, true, JSON.stringify(texts[i])));
    assert.notEqual(answers[n + 3].specification, '',
                    'the host has a format specification for a lone opening code');
    html = {
        bodies : answers.slice(0, n).map((a) => a.body),
        newBody : answers[n].body,
        fragment : answers[n + 1].fragment,
        fractionAnswer : answers[n + 2].fragment,
        specification : answers[n + 3].specification,
    };
    const requests = [
        ...html.bodies.map((body) => ({command : 'SetBodyInnerHtml', html : body, selectAll : false})),
        ...rows.map((row) => (typeof row.request === 'function' ? row.request(html) : row.request)),
    ];
    const built = buildCommands(requests);
    commands = {bodies : built.slice(0, n), rows : built.slice(n)};
});
after(async () => { await browser?.close(); });

describe('the page commands', () => {
    test('the table holds every command the library declares, and the tool builds each', () => {
        const header = fs.readFileSync(
            path.join(sourceDir, 'src', 'wysiwygui', 'no', 'ind', 'AnnotUI_WYSIWYGHtmlService.hxx'), 'utf8');
        const section =
            header.slice(header.indexOf('--- script commands'), header.indexOf('--- end of script commands'));
        const declared =
            [...section.matchAll(/static\s+void\s+(\w+)\s*\(\s*UITools::IWebBrowser\s*\*/g) ].map((m) =>
                                                                                                      m[1]);
        assert.ok(declared.length > 10, 'the header\'s command section is found');
        const listed = JSON.parse(run(commandToolPath(), [ '--list' ], ''));
        assert.deepEqual([...listed ].sort(), [...declared ].sort(),
                         'the tool builds every declared command');
        const tabled = new Set(
            rows.map((row) => (typeof row.request === 'function' ? row.request(html) : row.request).command));
        assert.deepEqual([...tabled ].sort(), [...declared ].sort(), 'every command has a row');
        rows.forEach((row, i) => assert.ok(commands.rows[i].length > 0, `the library sends ${row.name}`));
    });

    test('the commands call only the page entry points the contract declares, each a function of the page',
         async () => {
             const contract = readContract();
             const declared = Object.values(contract.EntryPoints);
             const globals = Object.values(contract.Globals);
             const called = new Set();
             for (const scripts of [...commands.bodies, ...commands.rows])
                 for (const script of scripts)
                     for (const name of calledNames(script, globals))
                         called.add(name);
             assert.ok(called.has('WYSIWYG.SelectionUtils.SelectAll') && called.has('Copy'),
                       'the calls of the commands are found');
             assert.deepEqual([...called ].filter((name) => !declared.includes(name)), [],
                              'every page function a command calls is declared');
             const editor = await openEditorPage(browser, {});
             try {
                 const kinds = await editor.page.evaluate(([ names, state ]) => {
                     const kind = (name) => {
                         try {
                             return typeof (0, eval)(name);
                         } catch (error) {
                             return 'not defined';
                         }
                     };
                     return [ names.map(kind), state.map((name) => kind(name) !== 'not defined') ];
                 }, [ declared, globals ]);
                 assert.deepEqual(kinds[0], declared.map(() => 'function'),
                                  'every declared entry point is a function of the page');
                 assert.deepEqual(kinds[1], globals.map(() => true), 'every declared global is the page\'s');
                 assert.deepEqual(await editor.page.evaluate(() => wysiwygContract), contract,
                                  'the page runs the contract the library reads');
             } finally {
                 await editor.close();
             }
         });

    // The page sends by the contract's names: a literal message type, or a name the contract does not
    // declare (which would send undefined), is found in the page's sources.
    test('the page sends only the message types the contract declares', () => {
        const contract = readContract();
        const files =
            [ 'main', 'modules' ].flatMap((dir) => fs.readdirSync(path.join(sourceDir, 'page', dir))
                                                       .map((name) => path.join('page', dir, name)));
        const problems = [];
        let uses = 0;
        for (const file of files.filter((name) => name.endsWith('.js'))) {
            const text = fs.readFileSync(path.join(sourceDir, file), 'utf8');
            for (const match of text.matchAll(/wysiwygContract\.(Messages|WebEvents)\.(\w+)/g)) {
                ++uses;
                if (!(match[2] in contract[match[1]]))
                    problems.push(`${file}: ${match[0]} is not declared`);
            }
            for (
                const match of text.matchAll(
                    /(NotifyWYSYWYGWebService|InvokeWYSYWYGWebServiceMethod|NotifyWebContextEventService)\(\s*(?!\s|wysiwygContract\.|eventType\b)([^,)]*)/g))
                problems.push(`${file}: ${match[1]} sends ${match[2]}`);
        }
        assert.deepEqual(problems, []);
        assert.ok(uses >= Object.keys(contract.WebEvents).length + 15, `the page's ${uses} sends are found`);
    });

    for (const [i, row] of rows.entries()) {
        test(row.name, {todo : row.todo || false}, async () => {
            const editor = await openEditorPage(browser, {methodAnswers : {Fraction : html.fractionAnswer}});
            try {
                for (const [b, body] of bodies.entries()) {
                    const what = `${row.name} on the ${body.name} body`;
                    for (const script of commands.bodies[b])
                        await editor.page.evaluate(script);
                    await settle(editor.page);
                    if (body.select)
                        await select(editor.page, body.select);
                    const ctx = {body, page : editor.page};
                    ctx.prepared = row.prepare ? await row.prepare(ctx) : false;
                    await settle(editor.page);
                    ctx.before = await editor.page.evaluate(
                        () => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
                    assert.deepEqual(ctx.before, body.lines, `the ${body.name} body shows its lines`);
                    const eventsBefore = (await editor.events()).length;
                    const callsBefore = (await editor.methodCalls()).length;
                    for (const script of commands.rows[i])
                        await editor.page.evaluate(script).catch(
                            (error) => assert.fail(`${what} throws: ${error.message}`));
                    await settle(editor.page);
                    const allEvents = await editor.events();
                    ctx.events = allEvents.slice(eventsBefore);
                    ctx.calls = (await editor.methodCalls()).slice(callsBefore);
                    ctx.after = await editor.page.evaluate(
                        () => WYSIWYG.Translator.GetMBDText(document.body, null, 0, false));
                    assert.deepEqual(eventsOf(ctx, 'OnError').map((e) => e.eventData), [],
                                     `${what} reports no error`);
                    assert.deepEqual(editor.errors.map(String), [], `${what} raises no page error`);
                    assert.deepEqual(lastReportedLines(allEvents), ctx.after,
                                     `${what}: the host was told the text it shows`);
                    await row.check(ctx).catch((error) => {
                        error.message = `${what}: ${error.message}`;
                        throw error;
                    });
                }
            } finally {
                await editor.close();
            }
        });
    }
});
