// Random editing of formatted text through the host shell in Qt WebEngine, the reference host
// attached: the operations of tests/page/formatted-model.mjs as a person makes them (real keys,
// mouse clicks and drags at points taken from the layout, the toolbar's block operations, the
// clipboard, the context menu), with the page's translation, the block's uncommitted text and the
// shadow model compared after every step and the application text after every focus loss.
//
// Bounded by default; WYSIWYG_RANDOM_FORMATTED_SHELL_EDITS (operations in all), WYSIWYG_RANDOM_SEEDS,
// WYSIWYG_RANDOM_EXCLUDE and WYSIWYG_RANDOM_REPLAY change the run (docs/architecture.md).
import {test} from 'node:test';

import {replayOps, runPlan} from '../page/editing-model.mjs';
import {
    checkFormattedOps,
    closeCode,
    excludedFormattedClasses,
    FORMATTED_PROBE_SOURCE,
    generateFormattedOps,
    lineWraps,
    parseMarkup,
    pointOf
} from '../page/formatted-model.mjs';

import {LiveShell} from './shell.mjs';

const MENU_LABEL = {
    copy : 'Copy',
    cut : 'Cut',
    paste : 'Paste',
    Delete : 'Delete',
    'Select All' : 'Select All'
};

// Longer than the double-click interval of the shell's Qt (400 ms by default).
const DOUBLE_CLICK_WAIT_MS = 600;

class FormattedShellDriver {
    async reset() {
        await this.close();
        this.shell = new LiveShell([ '--style', 'Multiline' ]);
        this.lastPointerAt = undefined;
        this.eventMark = 0;
        await this.ask({js : FORMATTED_PROBE_SOURCE.replace(/;\s*$/, '')});
        // The clipboard is the system's: start each run from an empty one.
        this.send({clipboard : ''});
        // A person starts in the editor: the keyboard focus is in it before the first operation.
        this.send({focus : true});
        return this.probe();
    }
    send(command) { this.shell.send(command); }
    ask(command) { return this.shell.ask(command); }
    // Where the units are on the screen, once the font faces the text uses have loaded (faces load
    // when text first uses them, and a face arriving later moves the text).
    async layout() {
        for (let i = 0; i < 100 && (await this.ask({js : 'document.fonts.status'})).js === 'loading'; i++)
            this.send({wait : 20});
        return (await this.ask({js : 'window.__fmtProbe(true)'})).js.layout;
    }
    // A press soon after another near the same place would count as a double click: the hand waits
    // out the double-click interval since the last pointer operation. The driver waits for the page's
    // answer after every operation, so its clock follows the shell's.
    async pause() {
        if (this.lastPointerAt === undefined)
            return;
        const since = Date.now() - this.lastPointerAt;
        if (since < DOUBLE_CLICK_WAIT_MS)
            this.send({wait : DOUBLE_CLICK_WAIT_MS - since});
    }
    async clickAt(point, count) {
        await this.pause();
        for (let i = 0; i < count; i++)
            this.send({mouse : 'click', x : point.x, y : point.y});
        this.lastPointerAt = Date.now();
    }
    async openMenu(at) {
        await this.pause();
        const answer = await this.ask({contextmenu : at || true});
        return answer.contextmenu || [];
    }
    // Picks the item when it is enabled; a disabled one leaves the menu to close unpicked (a click
    // back at the caret's place does that, as a person would press Escape).
    async pickMenu(label, at, answer) {
        const items = await this.openMenu(at);
        // The right click may have moved the caret (the browser's choice): the item acts there.
        this.menuSelection = (await this.ask({js : 'window.__fmtProbe(false)'})).js.sel;
        const item = items.find((i) => i.label === label);
        if (item && item.enabled) {
            await this.ask(answer === undefined ? {menu : label} : {menu : label, answer});
            return true;
        }
        this.send({key : 'Escape'});
        return false;
    }
    async perform(op, model) {
        switch (op.k) {
        case 'type':
            this.send({type : op.ch});
            break;
        case 'key': {
            const wrapped =
                (op.key === 'Home' || op.key === 'End') && lineWraps(await this.layout(), model.focus.l);
            this.send(op.shift ? {key : op.key, shift : true} : {key : op.key});
            return {precise : true, wrapped};
        }
        case 'selectAll':
            this.send({key : 'a', ctrl : true});
            break;
        case 'host':
            this.send({call : 'SetApplicationText', lines : op.lines});
            break;
        case 'click': {
            const target = model.resolvePoint(op.at);
            const point = pointOf(target, await this.layout());
            await this.clickAt(point, op.count);
            return {precise : point.precise};
        }
        case 'drag': {
            const layout = await this.layout();
            const a = pointOf(model.resolvePoint(op.from), layout),
                  b = pointOf(model.resolvePoint(op.to), layout);
            await this.pause();
            this.send({drag : {from : [ a.x, a.y ], to : [ b.x, b.y ]}});
            this.lastPointerAt = Date.now();
            return {precise : a.precise && b.precise};
        }
        case 'format':
            this.send({call : 'InsertAroundCursorPosition', lines : [ op.code + closeCode(op.code) ]});
            break;
        case 'symbol':
            this.send({call : 'InsertAtCursorPosition', lines : [ op.code ]});
            break;
        case 'fraction':
            this.send({call : 'ApplyFraction', type : op.type});
            break;
        case 'clip':
            this.menuSelection = null;
            if (op.via === 'keys')
                this.send({key : {copy : 'c', cut : 'x', paste : 'v'}[op.action], ctrl : true});
            else if (op.via === 'call')
                this.send({call : {copy : 'Copy', cut : 'Cut', paste : 'Paste'}[op.action]});
            else {
                await this.pickMenu(MENU_LABEL[op.action]);
                return {precise : true, selection : this.menuSelection};
            }
            break;
        case 'outside':
            this.send({clipboard : op.text});
            break;
        case 'menu':
            await this.pickMenu(MENU_LABEL[op.item]);
            return {precise : true, selection : this.menuSelection};
        case 'editref': {
            const ref = model.findReference(op.at);
            if (!ref)
                break;
            const point = pointOf({l : ref.l, u : ref.c, side : 'on'}, await this.layout());
            await this.pickMenu('Edit Reference...', {x : point.x, y : point.y}, op.value);
            break;
        }
        case 'commit':
            this.send({focus : false});
            this.committed = (await this.ask({print : 'applicationText'})).value;
            this.send({focus : true});
            break;
        }
        return {precise : true};
    }
    async probe() {
        try {
            const page = await this.ask({js : 'window.__fmtProbe(false)'});
            const text = await this.ask({print : 'uncommittedText'});
            const events = (await this.ask({print : 'events'})).value;
            const errors = events.slice(this.eventMark)
                               .filter((e) => e.type === 'OnError')
                               .map((e) => JSON.stringify(e));
            this.eventMark = events.length;
            return {...page.js, errors, reported : text.value};
        } catch (error) {
            return {
                errors : [ error.message ],
                mbd : null,
                reported : null,
                br : false,
                sel : null,
                html : ''
            };
        }
    }
    // After a focus loss the application text equals the page's and the block's; after a copy or cut
    // the clipboard holds the plain text of the copied units.
    async check(op, before, model, state) {
        if (op.k === 'commit') {
            const committed = this.committed;
            this.committed = null;
            if (JSON.stringify(committed) !== JSON.stringify(state.mbd))
                return {
                    kind : 'commit',
                    detail : `after the focus loss the application text is ${
                        JSON.stringify(committed)}, the page has ${JSON.stringify(state.mbd)}`
                };
            if (!parseMarkup(committed).ok)
                return {
                    kind : 'parse',
                    detail : `the application text ${JSON.stringify(committed)} does not parse`
                };
        }
        if (op.k === 'clip' && op.action !== 'paste' && !before.collapsed) {
            const clipboard = (await this.ask({print : 'clipboard'})).value;
            const expected = model.clipboard.plain.join('\n');
            if (clipboard !== expected)
                return {
                    kind : 'clipboard',
                    detail : `after the ${op.action} the clipboard holds ${
                        JSON.stringify(clipboard)}, expected ${JSON.stringify(expected)}`
                };
        }
        return null;
    }
    async finish(model) {
        try {
            this.send({focus : false});
            const application = (await this.ask({print : 'applicationText'})).value;
            const page = (await this.ask({js : 'window.__fmtProbe(false)'})).js;
            if (JSON.stringify(application) !== JSON.stringify(page.mbd))
                return {
                    kind : 'commit',
                    detail : `after the focus loss the application text is ${
                        JSON.stringify(application)}, the page has ${JSON.stringify(page.mbd)} (model ${
                        JSON.stringify(model.markup)})`,
                    html : page.html
                };
            return null;
        } catch (error) {
            return {kind : 'error', detail : error.message, html : ''};
        } finally {
            await this.close();
        }
    }
    async close() {
        const shell = this.shell;
        this.shell = null;
        if (shell)
            await shell.close();
    }
}

// The bounded pass leaves out the classes that still find open faults through the shell, so that
// it guards what holds; a long run (WYSIWYG_RANDOM_EXCLUDE set, empty for none) takes them all:
// - vertical: after ArrowDown on the last line the caret may stand outside the format of the text
//   before it (Qt WebEngine's side of a format boundary), so the text typed next loses that format
//   (`<i></i>` at the caret, "{", ArrowDown, "n" gives `<i>{</i>n`);
// - drag, multiclick: a drag or a click next to a drawing after a triple click can select the
//   drawing where the shadow model expects a caret beside it.
const excluded = process.env.WYSIWYG_RANDOM_EXCLUDE === undefined
                     ? new Set([ 'vertical', 'drag', 'multiclick' ])
                     : excludedFormattedClasses('shell');
const plan = runPlan([ 3, 5, 8 ], 300, 'WYSIWYG_RANDOM_FORMATTED_SHELL_EDITS');
// Seeds of the bounded pass that still find an open fault, reported as to do (with the fault) rather
// than passed over, until it is mended.
const KNOWN_OPEN = {
    8 : 'a space typed at the end of a line after a format (`<b:off>5 $$</b>`) lands outside it, where the ' +
        'shadow model expects it inside: the side of a format boundary at a line\'s end',
};

async function withDriver(fn) {
    const driver = new FormattedShellDriver();
    try {
        await fn(driver);
    } finally {
        await driver.close();
    }
}

const check = (driver, seed, ops, budget) => checkFormattedOps(driver, 'shell', seed, ops, budget);

const replay = replayOps();
if (replay) {
    test('the formatted operations of WYSIWYG_RANDOM_REPLAY through the shell keep the text',
         () => withDriver(async (driver) => check(driver, 'replay', replay, 100)));
} else {
    for (const {seed, count} of plan) {
        const todo = process.env.WYSIWYG_RANDOM_SEEDS === undefined && KNOWN_OPEN[seed];
        test(`seed ${seed}: ${count} random edits of formatted text through the shell keep the text`, {todo},
             () => withDriver(async (driver) =>
                                  check(driver, seed, generateFormattedOps(seed, count, excluded), 20)));
    }
}
