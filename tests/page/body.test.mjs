// Body content: reloading it (PostUpdateBodyInnerHTML), the caret at the end, the line end BR, the
// empty-body placeholder, up-to-date texts and style-text reading.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {setBody} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

// The body's children as [node name, text] pairs.
function children() {
    return Array.from(document.body.childNodes,
                      (n) => [n.nodeName, n.nodeType === Node.TEXT_NODE ? n.data : '']);
}

function caret() {
    const selection = window.getSelection();
    if (!selection || selection.rangeCount === 0)
        return null;
    const node = selection.focusNode;
    return {
        collapsed : selection.isCollapsed,
        index : Array.prototype.indexOf.call(document.body.childNodes, node),
        text : node.nodeType === Node.TEXT_NODE ? node.data : null,
        offset : selection.focusOffset,
    };
}

const hasLibrary = (page, moduleName, functionName) =>
    page.evaluate(([ m, f ]) => typeof WYSIWYG[m][f] === 'function', [ moduleName, functionName ]);

describe('PostUpdateBodyInnerHTML', () => {
    test('a body without text ends with an empty text node before its last element and one OnKeyNavigation',
         async (t) => {
             await withEditor({}, async (editor) => {
                 await setBody(editor.page, '<br>');
                 assert.deepEqual(await editor.page.evaluate(children), [ [ '#text', '' ], [ 'BR', '' ] ]);
                 assert.deepEqual(await editor.newEventTypes(), [ 'OnKeyNavigation' ]);
                 if (!(await hasLibrary(editor.page, 'SelectionUtils', 'SetCursor'))) {
                     t.skip('caret placement needs WYSIWYG.SelectionUtils.SetCursor');
                     return;
                 }
                 assert.deepEqual(await editor.page.evaluate(caret),
                                  {collapsed : true, index : 0, text : '', offset : 0});
             });
         });

    test('a body ending in text puts the caret after that text', async (t) => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, 'ab<br>cd');
            const [navigation] = await editor.newEvents();
            assert.equal(navigation.eventType, 'OnKeyNavigation');
            assert.equal(navigation.eventData.BodyInnerHtml, 'ab<br>cd');
            if (!(await hasLibrary(editor.page, 'SelectionUtils', 'SetCursor'))) {
                t.skip('caret placement needs WYSIWYG.SelectionUtils.SetCursor');
                return;
            }
            assert.deepEqual(await editor.page.evaluate(caret),
                             {collapsed : true, index : 2, text : 'cd', offset : 2});
        });
    });

    test('records the new body, so that an unchanged body is not reported again', async () => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, 'text with "quotes" and \\ and \'apostrophes\'<br>');
            assert.equal(await editor.page.evaluate(() => WYSIWYG.PageState.reportedBody),
                         'text with "quotes" and \\ and \'apostrophes\'<br>');
            await editor.page.evaluate('NotifyDataChanged()');
            assert.deepEqual(await editor.newEventTypes(), [ 'OnKeyNavigation' ]);
        });
    });

    test('runs clean-up, caret placement, fraction validation and the forced report in order', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => {
                window.__steps = [];
                document.body.innerHTML = 'old';
                window.getSelection().selectAllChildren(document.body);
                WYSIWYG.NodeManagement.CleanUpNode = () => {
                    window.__steps.push(`clean-up, ${window.getSelection().rangeCount} ranges`);
                    return 1;
                };
                WYSIWYG.Fractions.ValidateAndNotifyState = () => window.__steps.push('fractions');
                const send = globalhostedInfo.CallHostEvent;
                // The macro recorder's reports of the selection changes are not steps of the update.
                globalhostedInfo.CallHostEvent = (d, text) => {
                    const type = JSON.parse(text).EventType;
                    if (type !== 'MacroRecord')
                        window.__steps.push(type);
                    send(d, text);
                };
            });
            await setBody(editor.page, 'new<br>');
            assert.deepEqual(await editor.page.evaluate(() => window.__steps),
                             [ 'clean-up, 0 ranges', 'OnKeyNavigation', 'fractions', 'OnKeystroke' ]);
        });
    });

    test('with nothing removed there is no data-change report', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => { WYSIWYG.NodeManagement.CleanUpNode = () => 0; });
            await setBody(editor.page, 'new<br>');
            assert.deepEqual(await editor.newEventTypes(), [ 'OnKeyNavigation' ]);
        });
    });

    test('with select-all the whole content is selected and reported once', async (t) => {
        await withEditor({}, async (editor) => {
            await setBody(editor.page, 'ab<br>cd<br>', true);
            assert.deepEqual(await editor.newEventTypes(), [ 'OnKeyNavigation' ]);
            if (!(await hasLibrary(editor.page, 'SelectionUtils', 'SelectAll'))) {
                t.skip('selecting needs WYSIWYG.SelectionUtils.SelectAll');
                return;
            }
            assert.equal(
                await editor.page.evaluate(() => window.getSelection().toString().replace(/\n/g, '')),
                'abcd');
        });
    });
});

describe('SetCursorLast', () => {
    test('an empty body gets an empty text node and a BR, the caret at the text', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => {
                document.body.innerHTML = '';
                SetCursorLast();
            });
            assert.deepEqual(await editor.page.evaluate(children), [ [ '#text', '' ], [ 'BR', '' ] ]);
            assert.deepEqual(await editor.newEventTypes(), [ 'OnKeyNavigation' ]);
        });
    });

    test('prints the text the caret went to while printing is on', async () => {
        await withEditor({}, async (editor) => {
            const printed = [];
            editor.page.on('console', (message) => printed.push(message.text()));
            await editor.page.evaluate(() => {
                WYSIWYG.WYSIWYGConsole.EnablePrint(true);
                document.body.innerHTML = 'x<br>last';
                SetCursorLast();
            });
            await editor.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
            assert.ok(printed.includes('Last Cursor Text = last'), printed.join('|'));
        });
    });
});

describe('ValidateBRAtEnd', () => {
    // body -> body afterwards
    const cases = [
        [ 'text on the last line gets a BR', 'ab', 'ab<br>' ],
        [ 'a body ending in BR stays', 'ab<br>', 'ab<br>' ],
        [ 'a last text beginning with a line feed is no content', 'x<br>\nab', 'x<br>\nab' ],
        [ 'a BR ends the walk without content', 'x<br><i>y</i>', 'x<br><i>y</i>' ],
        [ 'other nodes are skipped on the way to content', 'ab<!--c-->', 'ab<!--c--><br>' ],
        [ 'an empty body stays empty', '', '' ],
    ];
    for (const [name, before, after] of cases) {
        test(name, async () => {
            await withEditor({}, async (editor) => {
                const result = await editor.page.evaluate((html) => {
                    document.body.innerHTML = html;
                    ValidateBRAtEnd();
                    return document.body.innerHTML;
                }, before);
                assert.equal(result, after);
            });
        });
    }

    test('a container with content on the last line gets a BR', async (t) => {
        await withEditor({}, async (editor) => {
            if (!(await hasLibrary(editor.page, 'NodeManagement', 'IsContainerNode'))) {
                t.skip('needs WYSIWYG.NodeManagement.IsContainerNode');
                return;
            }
            const result = await editor.page.evaluate(() => {
                document.body.innerHTML = 'x<br><span>y</span>';
                ValidateBRAtEnd();
                return document.body.innerHTML;
            });
            assert.equal(result, 'x<br><span>y</span><br>');
        });
    });
});

describe('CreateAutoFocusElementOnEmptyBody', () => {
    test('an empty body gets a text node before a BR, which is returned', async () => {
        await withEditor({}, async (editor) => {
            const result = await editor.page.evaluate(() => {
                document.body.innerHTML = '';
                const node = CreateAutoFocusElementOnEmptyBody();
                return {
                    returnedFirstChild : node === document.body.firstChild,
                    names : Array.from(document.body.childNodes, (n) => n.nodeName)
                };
            });
            assert.deepEqual(result, {returnedFirstChild : true, names : [ '#text', 'BR' ]});
        });
    });

    test('a body with any child, even an empty text, is left alone', async () => {
        await withEditor({}, async (editor) => {
            const result = await editor.page.evaluate(() => {
                document.body.innerHTML = '';
                document.body.appendChild(document.createTextNode(''));
                const node = CreateAutoFocusElementOnEmptyBody();
                return {node, count : document.body.childNodes.length};
            });
            assert.deepEqual(result, {node : null, count : 1});
        });
    });
});

describe('UpdateDisplayText', () => {
    test('elements with an up-to-date text show it and lose the attribute; others stay', async () => {
        await withEditor({}, async (editor) => {
            const html = await editor.page.evaluate(() => {
                document.body.innerHTML =
                    '<span data-uptoDateText="&lt;b&gt;new&lt;/b&gt;">old</span>' +
                    '<span data-text="x">kept</span><span data-uptodatetext="">gone</span>';
                UpdateDisplayText();
                return document.body.innerHTML;
            });
            assert.equal(html, '<span><b>new</b></span><span data-text="x">kept</span><span></span>');
        });
    });
});

describe('GetPropertyValueFromStyleString', () => {
    const cases = [
        [ null, '--colorId', '' ],
        [ undefined, '--colorId', '' ],
        [ '--colorId: 5; --lineStyle: solid', '--colorId', '5' ],
        [ '--colorId: 5; --lineStyle: solid', '--lineStyle', 'solid' ],
        [ '--colorId: 5; --lineStyle: solid', '--lineType', '' ],
        [ '', 'color', '' ],
        // Whole names only: "color" is not "--colorId" nor "background-color".
        [ '--colorId: 5; background-color: blue; color: red', 'color', 'red' ],
        [ 'color: red; --colorId: 7', '--colorId', '7' ],
        // Values keep their colons.
        [ 'background: url(file:///a.png)', 'background', 'url(file:///a.png)' ],
        [ "font-family:'A B' ;", 'font-family', "'A B'" ],
        [ '--lineType:underline;--lineStyle:double', '--lineStyle', 'double' ],
    ];
    for (const [style, name, value] of cases) {
        test(`${JSON.stringify(style)} ${name} -> ${JSON.stringify(value)}`, async () => {
            await withEditor({}, async (editor) => {
                assert.equal(await editor.page.evaluate(([ s, n ]) => GetPropertyValueFromStyleString(s, n),
                                                        [ style, name ]),
                             value);
            });
        });
    }
});
