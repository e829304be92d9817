// Presentation modes, focus, head protection and the document's pointer listeners.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {withEditor} from './shell-fixtures.mjs';

const styleKeys = [
    'overflow', 'display', 'whiteSpace', 'margin', 'marginLeft', 'marginRight', 'padding', 'paddingLeft',
    'paddingRight', 'width', 'caretColor', 'height', 'verticalAlign'
];

// Installs window.presentation(keys) in the page: the mode flag and the body's style values.
async function installPresentationProbe(page) {
    await page.evaluate(() => {
        window.presentation = (keys) => {
            const result = {multiline : multilinePresentation};
            for (const key of keys)
                result[key] = document.body.style[key];
            return result;
        };
    });
}

describe('presentation modes', () => {
    test('single-line hides overflow, keeps one line and clears the multi-line flag', async () => {
        await withEditor({}, async (editor) => {
            await installPresentationProbe(editor.page);
            const state = await editor.page.evaluate((keys) => {
                ConfigureSinglelinePresentation();
                return presentation(keys);
            }, styleKeys);
            assert.deepEqual(state, {
                multiline : false,
                overflow : 'hidden',
                display : 'inline-block',
                whiteSpace : 'nowrap',
                margin : '0px 3px',
                marginLeft : '3px',
                marginRight : '3px',
                padding : '0px 2px',
                paddingLeft : '2px',
                paddingRight : '2px',
                width : '100%',
                caretColor : 'black',
                height : 'auto',
                verticalAlign : 'middle',
            });
        });
    });

    test('multi-line scrolls, has no margin or padding, and switching back restores it', async () => {
        await withEditor({}, async (editor) => {
            await installPresentationProbe(editor.page);
            const state = await editor.page.evaluate((keys) => {
                ConfigureSinglelinePresentation();
                ConfigureMultilinePresentation();
                return presentation(keys);
            }, styleKeys);
            assert.equal(state.multiline, true);
            assert.equal(state.overflow, 'auto');
            assert.equal(state.whiteSpace, 'nowrap');
            assert.equal(state.margin, '0px');
            assert.equal(state.padding, '0px');
            assert.equal(state.width, '100%');
            assert.equal(state.caretColor, 'black');
        });
    });
});

describe('focus', () => {
    function focusState() {
        const selectionStyle = getComputedStyle(document.documentElement);
        return {
            rootId : document.documentElement.id,
            caretColor : document.body.style.caretColor,
            selectionBackground : selectionStyle.getPropertyValue('--selection-background').trim(),
            selectionText : selectionStyle.getPropertyValue('--selection-text-color').trim(),
        };
    }

    test('blur and focus switch the root id, the caret and the selection colours', async () => {
        await withEditor({}, async (editor) => {
            // Through the test's channel: the page's policy runs no script element the page did not write.
            await editor.page.evaluate(`window.focusState = ${focusState.toString()};`);
            assert.deepEqual(await editor.page.evaluate(() => {
                OnWindowBlur();
                return focusState();
            }),
                             {
                                 rootId : 'FocusOut',
                                 caretColor : 'transparent',
                                 selectionBackground : 'white',
                                 selectionText : 'currentcolor',
                             });
            assert.deepEqual(await editor.page.evaluate(() => {
                OnWindowFocus();
                return focusState();
            }),
                             {
                                 rootId : 'FocusIn',
                                 caretColor : 'black',
                                 selectionBackground : '#3297FD',
                                 selectionText : 'white',
                             });
        });
    });

    test('a window focus event restores the focus state; nothing sets the blur state but the command',
         async () => {
             await withEditor({}, async (editor) => {
                 const ids = await editor.page.evaluate(() => {
                     const ids = [];
                     OnWindowBlur();
                     window.dispatchEvent(new Event('blur'));
                     ids.push(document.documentElement.id);
                     window.dispatchEvent(new Event('focus'));
                     ids.push(document.documentElement.id, document.body.style.caretColor);
                     return ids;
                 });
                 assert.deepEqual(ids, [ 'FocusOut', 'FocusIn', 'black' ]);
             });
         });

    test('SetFocus focuses the body and RemoveFocus blurs it', async () => {
        await withEditor({}, async (editor) => {
            const active = await editor.page.evaluate(() => {
                SetFocus();
                const focused = document.activeElement === document.body && document.hasFocus();
                RemoveFocus();
                const afterBlur = document.activeElement === document.body && document.body.matches(':focus');
                return {focused, afterBlur};
            });
            assert.deepEqual(active, {focused : true, afterBlur : false});
        });
    });
});

describe('head protection', () => {
    test('a removed head is put back before the body with its styles', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => document.head.remove());
            // Mutation observers run after the task that removed the head.
            await editor.page.waitForFunction(() => document.head !== null);
            const state = await editor.page.evaluate(
                () => ({
                    order : Array.from(document.documentElement.children, (e) => e.nodeName),
                    fontSize : getComputedStyle(document.body).fontSize,
                    scripts : document.head.querySelectorAll('script').length,
                }));
            assert.deepEqual(state, {order : [ 'HEAD', 'BODY' ], fontSize : '12px', scripts : 20});
        });
    });

    test('other changes of the root element leave it as it is', async () => {
        await withEditor({}, async (editor) => {
            const order = await editor.page.evaluate(async () => {
                document.documentElement.appendChild(document.createElement('div'));
                await new Promise((resolve) => setTimeout(resolve, 0));
                return Array.from(document.documentElement.children, (e) => e.nodeName);
            });
            assert.deepEqual(order, [ 'HEAD', 'BODY', 'DIV' ]);
        });
    });
});

describe('pointer listeners', () => {
    test('a click reports OnClick with client data and gives an empty body a line', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => { document.body.innerHTML = ''; });
            await editor.page.mouse.click(20, 10);
            const events = await editor.newEvents();
            assert.deepEqual(events.map((e) => e.eventType), [ 'OnClick' ]);
            assert.match(events[0].eventData.BodyInnerHtml, /<br>$/);
            assert.equal(await editor.page.evaluate(() => document.body.childNodes.length), 2);
        });
    });

    test('the browser context menu and drag and drop are refused', async () => {
        await withEditor({}, async (editor) => {
            const refused = await editor.page.evaluate(() => {
                const menu = new MouseEvent('contextmenu', {bubbles : true, cancelable : true});
                document.body.dispatchEvent(menu);
                const drag = new DragEvent('dragstart', {bubbles : true, cancelable : true});
                document.body.dispatchEvent(drag);
                const drop = new DragEvent('drop', {bubbles : true, cancelable : true});
                document.body.dispatchEvent(drop);
                return [ menu.defaultPrevented, drag.defaultPrevented, drop.defaultPrevented ];
            });
            assert.deepEqual(refused, [ true, true, true ]);
        });
    });

    // Mouse-up detection: the selection at mouse-down, the selection at mouse-up, the button -> reports.
    const mouseCases = [
        [ 'a left release that changed a range reports OnMouseUp', null, [ 0, 2 ], 0, 1 ],
        [ 'a right release never reports', null, [ 0, 2 ], 2, 0 ],
        [ 'a release leaving the same text reports nothing', [ 0, 2 ], [ 0, 2 ], 0, 0 ],
        [ 'a release with only a caret reports nothing', null, [ 1, 1 ], 0, 0 ],
    ];
    for (const [name, down, up, button, count] of mouseCases) {
        test(name, async () => {
            await withEditor({}, async (editor) => {
                await editor.page.evaluate(([ downRange, upRange, mouseButton ]) => {
                    document.body.innerHTML = 'abcd<br>';
                    const text = document.body.firstChild;
                    const select = ([ from, to ]) =>
                        window.getSelection().setBaseAndExtent(text, from, text, to);
                    window.getSelection().removeAllRanges();
                    if (downRange)
                        select(downRange);
                    document.dispatchEvent(new MouseEvent('mousedown', {button : mouseButton}));
                    select(upRange);
                    document.dispatchEvent(
                        new MouseEvent('mouseup', {button : mouseButton, screenX : 11, screenY : 22}));
                }, [ down, up, button ]);
                const reports = (await editor.newEvents()).filter((e) => e.eventType === 'OnMouseUp');
                assert.equal(reports.length, count);
                if (count) {
                    assert.deepEqual(reports[0].eventData, {
                        isSelectionChanged : true,
                        isRangeSelected : true,
                        mouseButton : 0,
                        cursorX : 11,
                        cursorY : 22
                    });
                    assert.equal(await editor.page.evaluate(() => mouseDownSelText), null);
                }
            });
        });
    }

    test('a release over exactly one selected non-editable element reports even when the text is the same',
         async () => {
             await withEditor({}, async (editor) => {
                 await editor.page.evaluate(() => {
                     document.body.innerHTML = 'a<non-editable>REF</non-editable>b<br>';
                     const element = document.body.childNodes[1];
                     const range = document.createRange();
                     range.selectNode(element);
                     window.getSelection().removeAllRanges();
                     window.getSelection().addRange(range);
                     document.dispatchEvent(new MouseEvent('mousedown', {button : 0}));
                     document.dispatchEvent(new MouseEvent('mouseup', {button : 0}));
                 });
                 const reports = (await editor.newEvents()).filter((e) => e.eventType === 'OnMouseUp');
                 assert.equal(reports.length, 1);
             });
         });

    test('keys aimed at the root element go to the key handlers, printing which', async () => {
        await withEditor({}, async (editor) => {
            const printed = [];
            editor.page.on('console', (message) => printed.push(message.text()));
            const calls = await editor.page.evaluate(() => {
                const calls = [];
                NotifyKeyDown = (event) => calls.push(`down ${event.key}`);
                NotifyKeyUp = (event) => calls.push(`up ${event.key}`);
                WYSIWYG.WYSIWYGConsole.EnablePrint(true);
                document.documentElement.dispatchEvent(
                    new KeyboardEvent('keydown', {key : 'a', bubbles : true}));
                document.documentElement.dispatchEvent(
                    new KeyboardEvent('keyup', {key : 'a', bubbles : true}));
                // Keys aimed at the body reach its own attributes, not the document listeners.
                document.body.dispatchEvent(new KeyboardEvent('keydown', {key : 'b', bubbles : true}));
                return calls;
            });
            await editor.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
            assert.deepEqual(calls, [ 'down a', 'up a', 'down b' ]);
            assert.ok(printed.includes('HTML->keydown->NotifyKeyDown'));
            assert.ok(printed.includes('HTML->keydown->NotifyKeyUp'));
            assert.equal(printed.filter((p) => p.startsWith('HTML->')).length, 2);
        });
    });
});
