// ApplySetting: the text format options from the native side.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {escapeScriptString} from './harness.mjs';
import {withEditor} from './shell-fixtures.mjs';

// The settings JSON as the native side sends it with its initial values.
const defaults = {
    fontName : 'Arial',
    fontScale : 1.0,
    charHeight : '13.5px',
    underlineThicknessFactor : '1px',
    underlinePosFactor : '1px',
    fontStyle : 'normal',
    fontWeight : 'normal',
    supportedfontformatValue : 15,
    color : '#000000',
    colorId : 216,
    letterSpacing : '0.1em',
    textAlign : 'left',
    strokeStyle : '',
    strokeWidth : '',
};

// The native command text: ApplySetting('<escaped JSON>') without a closing semicolon.
function applySettingCommand(settings) {
    return `ApplySetting('${
        escapeScriptString(typeof settings === 'string' ? settings : JSON.stringify(settings))}')`;
}

function bodyState() {
    const style = document.body.style;
    return {
        fontStyle : style.fontStyle,
        fontWeight : style.fontWeight,
        letterSpacing : style.letterSpacing,
        letterSpacingProperty : style.getPropertyValue('--letterSpacing'),
        color : style.color,
        underlineColor : style.getPropertyValue('--underlineColor'),
        colorId : style.getPropertyValue('--colorId'),
        textAlign : style.textAlign,
        strokeDasharray : style.strokeDasharray,
        strokeWidth : style.strokeWidth,
        supportedfontformat : document.body.getAttribute('supportedfontformat'),
        fontScale : style.getPropertyValue('--fontScale'),
        actualCharHeight : style.getPropertyValue('--actualCharHeight'),
        zoomScaleFactor : style.getPropertyValue('--zoomScaleFactor'),
        computedZoomScaleFactor :
            getComputedStyle(document.body).getPropertyValue('--zoomScaleFactor').trim(),
        underlineThicknessFactor : style.getPropertyValue('--underlineThicknessFactor'),
        underlinePosFactor : style.getPropertyValue('--underlinePosFactor'),
        bodyBoldFormat : WYSIWYG.PageState.bodyFormat.bold,
        bodyItalicFormat : WYSIWYG.PageState.bodyFormat.italic,
        bodyFontName : WYSIWYG.PageState.bodyFormat.fontName,
        bodyFontColor : WYSIWYG.PageState.bodyFormat.fontColor,
        fontSize : getComputedStyle(document.body).fontSize,
    };
}

describe('ApplySetting', () => {
    test('writes the body style, custom properties, attribute and variables of the settings', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(applySettingCommand({
                ...defaults,
                fontName : 'DejaVu Sans',
                fontScale : 1.5,
                fontStyle : 'italic',
                fontWeight : 'bold',
                color : '#ff0000',
                colorId : 5,
                letterSpacing : '0.2em',
                textAlign : 'center',
                strokeStyle : '4 2',
                strokeWidth : '2px',
                supportedfontformatValue : 7,
                underlineThicknessFactor : '0.05px',
                underlinePosFactor : '-0.1px',
            }));
            const state = await editor.page.evaluate(bodyState);
            assert.deepEqual({...state, zoomScaleFactor : undefined, computedZoomScaleFactor : undefined}, {
                fontStyle : 'italic',
                fontWeight : 'bold',
                letterSpacing : '0.2em',
                letterSpacingProperty : '0.2em',
                color : 'rgb(255, 0, 0)',
                underlineColor : '#ff0000',
                colorId : '5',
                textAlign : 'center',
                strokeDasharray : '4, 2',
                strokeWidth : '2px',
                supportedfontformat : '7',
                fontScale : '1.5',
                actualCharHeight : '13.5px',
                zoomScaleFactor : undefined,
                computedZoomScaleFactor : undefined,
                underlineThicknessFactor : '0.05px',
                underlinePosFactor : '-0.1px',
                bodyBoldFormat : true,
                bodyItalicFormat : true,
                bodyFontName : 'DejaVu Sans',
                bodyFontColor : 5,
                // 12px display height times the font scale.
                fontSize : '18px',
            });
        });
    });

    // charHeight -> the zoom scale factor: display height 12px over the actual height.
    const zoomCases = [
        [ '13.5px', 12 / 13.5 ],
        [ '24px', 0.5 ],
        [ '6', 2 ],
    ];
    for (const [charHeight, factor] of zoomCases) {
        test(`charHeight ${charHeight} sets --zoomScaleFactor to ${factor.toFixed(4)}`, async () => {
            await withEditor({}, async (editor) => {
                await editor.page.evaluate(applySettingCommand({...defaults, charHeight}));
                const state = await editor.page.evaluate(bodyState);
                assert.equal(state.actualCharHeight, charHeight);
                // A number read back from a custom property keeps six significant digits in Chromium
                // 102 and is read back as written in current Chromium.
                assert.ok(Math.abs(Number(state.zoomScaleFactor) - factor) <= 1e-6 * factor,
                          state.zoomScaleFactor);
            });
        });
    }

    // Heights that give no usable factor leave it as it was (1.0 from the page's style).
    for (const charHeight of ['', '0px', 'tall']) {
        test(`charHeight "${charHeight}" leaves --zoomScaleFactor unchanged`, async () => {
            await withEditor({}, async (editor) => {
                await editor.page.evaluate(applySettingCommand({...defaults, charHeight}));
                const state = await editor.page.evaluate(bodyState);
                assert.equal(state.zoomScaleFactor, '');
                // The page's style sets 1.0, read back as "1" in Chromium 102 and as "1.0" in current
                // Chromium.
                assert.equal(Number(state.computedZoomScaleFactor), 1, state.computedZoomScaleFactor);
            });
        });
    }

    const styleCases = [
        [
            'a style other than italic sets it and clears the italic variable', {fontStyle : 'oblique'},
            {fontStyle : 'oblique', bodyItalicFormat : false}
        ],
        [
            'an empty style leaves style and variable unchanged', {fontStyle : ''},
            {fontStyle : 'italic', bodyItalicFormat : true}
        ],
        [
            'a weight other than bold sets it and clears the bold variable', {fontWeight : '300'},
            {fontWeight : '300', bodyBoldFormat : false}
        ],
        [
            'an empty weight leaves weight and variable unchanged', {fontWeight : ''},
            {fontWeight : 'bold', bodyBoldFormat : true}
        ],
        [ 'an empty font name leaves the body font name', {fontName : ''}, {bodyFontName : 'First'} ],
        [
            'an empty colour leaves the colour but still writes the colour id', {color : '', colorId : 9},
            {color : 'green', colorId : '9', bodyFontColor : 9}
        ],
    ];
    for (const [name, change, expected] of styleCases) {
        test(name, async () => {
            await withEditor({}, async (editor) => {
                await editor.page.evaluate(applySettingCommand({
                    ...defaults,
                    fontName : 'First',
                    fontStyle : 'italic',
                    fontWeight : 'bold',
                    color : 'green',
                }));
                await editor.page.evaluate(applySettingCommand({
                    ...defaults,
                    fontName : 'First',
                    fontStyle : 'italic',
                    fontWeight : 'bold',
                    color : 'green',
                    ...change
                }));
                const state = await editor.page.evaluate(bodyState);
                for (const [key, value] of Object.entries(expected))
                    assert.equal(state[key], value, key);
            });
        });
    }

    test('ends with OnApplySetting carrying client data and forces the next change report', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(() => { document.body.innerHTML = 'same'; });
            await editor.page.evaluate(applySettingCommand(defaults));
            const recorded = await editor.page.evaluate(() => WYSIWYG.PageState.reportedBody);
            await editor.page.evaluate('NotifyDataChanged()');
            const events = await editor.newEvents();
            assert.deepEqual(events.map((e) => e.eventType), [ 'OnApplySetting', 'OnKeystroke' ]);
            assert.equal(events[0].eventData.BodyInnerHtml, 'same');
            assert.equal(recorded, '');
        });
    });

    // Settings that cannot be read change nothing and report nothing; missing keys count as empty.
    const badCases = [
        [ 'text that is not JSON', 'not json' ],
        [ 'JSON that is not an object', '[1, 2]' ],
        [ 'JSON null', 'null' ],
    ];
    for (const [name, text] of badCases) {
        test(`${name} is ignored without an error`, async () => {
            await withEditor({}, async (editor) => {
                const before = await editor.page.evaluate(bodyState);
                await editor.page.evaluate(applySettingCommand(text));
                assert.deepEqual(await editor.page.evaluate(bodyState), before);
                assert.deepEqual(await editor.newEventTypes(), []);
            });
        });
    }

    test('settings with only some keys apply those and report', async () => {
        await withEditor({}, async (editor) => {
            await editor.page.evaluate(applySettingCommand({fontWeight : 'bold'}));
            const state = await editor.page.evaluate(bodyState);
            assert.equal(state.fontWeight, 'bold');
            assert.equal(state.colorId, '');
            assert.equal(state.supportedfontformat, null);
            assert.deepEqual(await editor.newEventTypes(), [ 'OnApplySetting' ]);
        });
    });
});
