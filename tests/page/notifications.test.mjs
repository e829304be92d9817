// Notifications to the native side: the envelope, change detection, errors and the console.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {serviceDescriptors} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

describe('WYSIWYG.NotificationCenter', () => {
    test('a JSON text payload stays a string inside the envelope, an object is nested', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => {
                WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService('OnKeystroke', '{"a":1}');
                WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService('OnMouseUp', {isRangeSelected : true});
                WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService('OnPaste', '');
            });
            const sent =
                await editor.page.evaluate(() => window.__standInHost.events.slice(1).map((r) => r.text));
            assert.deepEqual(sent, [
                '{"EventType":"OnKeystroke","EventData":"{\\"a\\":1}"}',
                '{"EventType":"OnMouseUp","EventData":{"isRangeSelected":true}}',
                '{"EventType":"OnPaste","EventData":""}',
            ]);
        });
    });

    test('context requests go to the web event service, method calls get the native answer', async () => {
        await withEditor({methodAnswers : {Fraction : '<span>1/2</span>'}}, async (editor) => {
            const answer = await editor.page.evaluate(
                () => new Promise((resolve) => {
                    WYSIWYG.NotificationCenter.NotifyWebContextEventService('contextmenu',
                                                                            {ContextID : '{}'});
                    WYSIWYG.NotificationCenter.InvokeWYSYWYGWebServiceMethod('Fraction', {kind : 1}, resolve);
                }));
            assert.equal(answer, '<span>1/2</span>');
            const [context] = await editor.newEvents();
            assert.equal(context.service, 'webContext');
            assert.deepEqual(context.descriptor, serviceDescriptors.webContext);
            assert.equal(context.eventType, 'contextmenu');
            const calls = await editor.methodCalls();
            assert.equal(calls.length, 1);
            assert.equal(calls[0].service, 'editor');
            assert.equal(calls[0].eventType, 'Fraction');
            assert.deepEqual(calls[0].eventData, {kind : 1});
        });
    });

    test('a method without a prepared answer answers the empty text', async () => {
        await withEditor({}, async (editor) => {
            const answer = await editor.page.evaluate(
                () => new Promise((resolve) => {
                    WYSIWYG.NotificationCenter.InvokeWYSYWYGWebServiceMethod('SVGRecreation', {}, resolve);
                }));
            assert.equal(answer, '');
        });
    });
});

describe('NotifyDataChanged', () => {
    // Each case: body content, the page script run, the event types it must send.
    const cases = [
        [
            'a changed body is reported once', '<b>x</b>', 'NotifyDataChanged(); NotifyDataChanged();',
            [ 'OnKeystroke' ]
        ],
        [
            'an empty body is reported every time', '', 'NotifyDataChanged(); NotifyDataChanged();',
            [ 'OnKeystroke', 'OnKeystroke' ]
        ],
        [
            'client data peeked at changes nothing: the change is still reported', 'y',
            'PeekClientData(); NotifyDataChanged();', [ 'OnKeystroke' ]
        ],
        [
            'client data taken by GetClientData counts as reported and suppresses the report', 'y',
            'GetClientData(); NotifyDataChanged();', []
        ],
        [
            'the long-standing innerBodyHTML reset makes the next change report', 'y',
            'NotifyDataChanged(); innerBodyHTML = ""; NotifyDataChanged();', [ 'OnKeystroke', 'OnKeystroke' ]
        ],
        [
            'another report in between (a caret report) suppresses it', 'y',
            'SendBodyReport("OnKeyNavigation"); NotifyDataChanged();', [ 'OnKeyNavigation' ]
        ],
        [
            'NotifyDataChangedAlways forces the report', 'z',
            'NotifyDataChanged(); NotifyDataChangedAlways();', [ 'OnKeystroke', 'OnKeystroke' ]
        ],
        [
            'a forced reset makes the next change report', 'w',
            'NotifyDataChanged(); WYSIWYG.PageState.ForceNextReport(); NotifyDataChanged();',
            [ 'OnKeystroke', 'OnKeystroke' ]
        ],
        [
            'an unchanged body after a report sends nothing', 'v',
            'NotifyDataChanged(); document.body.innerHTML = document.body.innerHTML; NotifyDataChanged();',
            [ 'OnKeystroke' ]
        ],
    ];
    for (const [name, html, script, expected] of cases) {
        test(name, async () => {
            await withEditor({}, async (editor) => {
                await editor.page.evaluate((h) => { document.body.innerHTML = h; }, html);
                await editor.page.evaluate(script);
                assert.deepEqual(await editor.newEventTypes(), expected);
            });
        });
    }

    test('the report carries the body as client data and records it', async () => {
        await withEditor({}, async (editor) => {
            const recorded = await editor.page.evaluate(() => {
                document.body.innerHTML = 'a<i>b</i><br>';
                NotifyDataChanged();
                return WYSIWYG.PageState.reportedBody;
            });
            const [report] = await editor.newEvents();
            assert.equal(report.eventType, 'OnKeystroke');
            assert.equal(typeof report.rawEventData, 'string');
            assert.equal(report.eventData.BodyInnerHtml, 'a<i>b</i><br>');
            assert.equal(recorded, 'a<i>b</i><br>');
        });
    });

    test('the compositionend listener reports the composed text', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => {
                document.body.innerHTML = 'composed';
                document.dispatchEvent(new CompositionEvent('compositionend', {data : 'composed'}));
            });
            assert.deepEqual(await editor.newEventTypes(), [ 'OnKeystroke' ]);
        });
    });
});

describe('WYSIWYG.Error', () => {
    test('an uncaught error becomes OnError with name, message and stack', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(
                () => { setTimeout(() => { throw new TypeError('broken on purpose'); }, 0); });
            await editor.page.waitForFunction(() => window.__standInHost.events.length > 1);
            const [report] = await editor.newEvents();
            assert.equal(report.eventType, 'OnError');
            assert.equal(typeof report.rawEventData, 'object');
            assert.equal(report.eventData.name, 'TypeError');
            assert.equal(report.eventData.message, 'broken on purpose');
            assert.match(report.eventData.trackBack, /broken on purpose/);
            // The harness saw it as a page error too; this one was wanted.
            assert.equal(editor.errors.length, 1);
            editor.errors.length = 0;
        });
    });

    const payloads = [
        [ 'an error object', () => new RangeError('r'), {name : 'RangeError', message : 'r'} ],
        [ 'a thrown string', () => 'plain text', {name : 'Error', message : 'plain text', trackBack : ''} ],
        [ 'nothing at all', () => null, {name : 'Error', message : '', trackBack : ''} ],
    ];
    for (const [name, make, expected] of payloads) {
        test(`ErrorData of ${name} has text fields`, async () => {
            await withEditor({}, async (editor) => {
                const data = await editor.page.evaluate(`(() => {
                    const data = new WYSIWYG.Error.ErrorData((${make.toString()})());
                    return { name: data.name, message: data.message, trackBack: data.trackBack };
                })()`);
                for (const [key, value] of Object.entries(expected))
                    assert.equal(data[key], value, key);
                assert.equal(typeof data.trackBack, 'string');
            });
        });
    }
});

describe('WYSIWYG.WYSIWYGConsole', () => {
    test('prints only after EnablePrint(true), and stops after EnablePrint(false)', async () => {
        await withEditor({}, async (editor) => {
            const printed = [];
            editor.page.on('console', (message) => printed.push(message.text()));
            await editor.page.evaluate(() => {
                WYSIWYG.WYSIWYGConsole.Print('before');
                WYSIWYG.WYSIWYGConsole.EnablePrint(true);
                WYSIWYG.WYSIWYGConsole.Print('during');
                WYSIWYG.WYSIWYGConsole.EnablePrint(false);
                WYSIWYG.WYSIWYGConsole.Print('after');
            });
            await editor.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
            assert.deepEqual(printed, [ 'during' ]);
        });
    });
});
