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

// Counts the releases of the mouse button the page has handled; marks two frames' passing.
const POINTER_COUNTER = `(function () {
    window.__fmtPointerUps = 0;
    document.addEventListener('mouseup', function () { window.__fmtPointerUps++; }, true);
    return true;
})()`;
const FRAMES_START = `(function () {
    window.__fmtFrames = false;
    requestAnimationFrame(function () { requestAnimationFrame(function () {
        setTimeout(function () { window.__fmtFrames = true; }, 0); }); });
    return true;
})()`;

// Longer than the double-click interval of the shell's Qt (400 ms by default).
const DOUBLE_CLICK_WAIT_MS = 600;

class FormattedShellDriver {
    async reset() {
        await this.close();
        this.shell = new LiveShell([ '--style', 'Multiline' ]);
        this.lastPointerAt = undefined;
        this.eventMark = 0;
        await this.ask({js : FORMATTED_PROBE_SOURCE.replace(/;\s*$/, '')});
        // The page counts the mouse button's releases it has handled (see settlePointer).
        await this.ask({js : POINTER_COUNTER});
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
    // out the double-click interval since the page handled the last pointer operation.
    async pause() {
        if (this.lastPointerAt === undefined)
            return;
        const since = Date.now() - this.lastPointerAt;
        if (since < DOUBLE_CLICK_WAIT_MS)
            this.send({wait : DOUBLE_CLICK_WAIT_MS - since});
    }
    async clickAt(point, count) {
        await this.pause();
        const ups = await this.pointerUps();
        for (let i = 0; i < count; i++)
            this.send({mouse : 'click', x : point.x, y : point.y});
        await this.settlePointer(ups + count);
    }
    async pointerUps() { return (await this.ask({js : 'window.__fmtPointerUps'})).js; }
    // The shell's mouse events reach the page by another way than its scripts, so that a script sent
    // after a click may run before the page has handled the click: the driver waits until the page
    // has seen the releases, and two frames more for what the browser does after them (a click in a
    // range collapses it after its click event).
    // The double-click interval counts from then: the shell may handle a press later than it was sent.
    async settlePointer(ups) {
        for (let i = 0; i < 200 && (await this.pointerUps()) < ups; i++)
            this.send({wait : 10});
        this.lastPointerAt = Date.now();
        await this.ask({js : FRAMES_START});
        for (let i = 0; i < 100 && !(await this.ask({js : 'window.__fmtFrames'})).js; i++)
            this.send({wait : 10});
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
            const ups = await this.pointerUps();
            this.send({drag : {from : [ a.x, a.y ], to : [ b.x, b.y ]}});
            await this.settlePointer(ups + 1);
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

// The bounded pass takes every class, as a long run does; WYSIWYG_RANDOM_EXCLUDE leaves some out.
const excluded = excludedFormattedClasses('shell');
const plan = runPlan([ 3, 5, 8 ], 300, 'WYSIWYG_RANDOM_FORMATTED_SHELL_EDITS');

// Reproductions the long runs found, each as the shrinker left it: outcomes the page may choose that
// the model once took for faults, and the shell's input arriving after the driver asked the page.
const FOUND = [
    {
        name : "a click right of a line's end after a drag: the page has taken the click before it is asked",
        ops : [
            {"k" : "click", "count" : 1, "at" : {"l" : 0.362, "u" : 0.882, "side" : "before"}},
            {"k" : "type", "ch" : "\"", "cls" : "ascii"}, {
                "k" : "drag",
                "from" : {"l" : 0.69, "u" : 0.315, "side" : "end"},
                "to" : {"l" : 0.558, "u" : 0.638, "side" : "before"}
            },
            {"k" : "click", "count" : 1, "at" : {"l" : 0.105, "u" : 0.684, "side" : "empty"}}
        ]
    },
    {
        name : "a format applied at the caret waits over Delete beside it (docs/markup.md)",
        ops : [
            {"k" : "type", "ch" : "7", "cls" : "ascii"}, {"k" : "type", "ch" : "&", "cls" : "markup"}, {
                "k" : "drag",
                "from" : {"l" : 0.629, "u" : 0.232, "side" : "end"},
                "to" : {"l" : 0.564, "u" : 0.897, "side" : "after"}
            },
            {"k" : "type", "ch" : "𠀋", "cls" : "nonbmp"}, {"k" : "commit"},
            {"k" : "click", "count" : 1, "at" : {"l" : 0.934, "u" : 0.118, "side" : "on"}},
            {"k" : "clip", "action" : "paste", "via" : "menu"},
            {"k" : "format", "code" : "<s>", "at" : "caret"}, {"k" : "type", "ch" : "E", "cls" : "ascii"},
            {"k" : "key", "key" : "ArrowRight"}, {"k" : "type", "ch" : "[", "cls" : "ascii"},
            {"k" : "format", "code" : "<o>", "at" : "caret"}, {"k" : "key", "key" : "Delete"},
            {"k" : "type", "ch" : ">", "cls" : "markup"}
        ]
    },
    {
        name : "a format applied at the caret waits over Enter",
        ops : [
            {"k" : "format", "code" : "<u>", "at" : "caret"}, {"k" : "key", "key" : "Enter"},
            {"k" : "type", "ch" : "<", "cls" : "markup"}
        ]
    },
    {
        name : "a format applied at the caret carries text typed over a Shift range drawn from there",
        ops : [
            {"k" : "key", "key" : "ArrowLeft"}, {"k" : "key", "key" : "Enter"},
            {"k" : "key", "key" : "ArrowLeft"}, {"k" : "type", "ch" : "O", "cls" : "ascii"},
            {"k" : "key", "key" : "Backspace"}, {"k" : "format", "code" : "<u>", "at" : "caret"},
            {"k" : "key", "key" : "Home"}, {"k" : "clip", "action" : "copy", "via" : "keys"},
            {"k" : "key", "key" : "Enter"}, {"k" : "key", "key" : "ArrowRight", "shift" : true},
            {"k" : "type", "ch" : "<", "cls" : "markup"}
        ]
    },
    {
        name : "a drag that leaves the caret where a format was applied leaves the format waiting",
        ops : [
            {"k" : "commit"}, {"k" : "key", "key" : "End"}, {"k" : "format", "code" : "<s>", "at" : "caret"},
            {
                "k" : "drag",
                "from" : {"l" : 0.763, "u" : 0.389, "side" : "end"},
                "to" : {"l" : 0.85, "u" : 0.232, "side" : "on"}
            },
            {"k" : "type", "ch" : " ", "cls" : "space"}
        ]
    },
    {
        name : "text typed over a range ending at a waiting format goes into it",
        ops : [
            {"k" : "format", "code" : "<s>", "at" : "caret"}, {"k" : "key", "key" : "Enter"}, {
                "k" : "drag",
                "from" : {"l" : 0.357, "u" : 0.07, "side" : "empty"},
                "to" : {"l" : 0, "u" : 0.53, "side" : "empty"}
            },
            {"k" : "type", "ch" : "🎉", "cls" : "nonbmp"}
        ]
    },
    {
        name : "a click right of a line ending in right-to-left letters lands at either end of the run",
        ops : [
            {"k" : "type", "ch" : "9", "cls" : "ascii"}, {"k" : "type", "ch" : "/", "cls" : "ascii"},
            {"k" : "type", "ch" : "8", "cls" : "ascii"}, {"k" : "type", "ch" : "7", "cls" : "ascii"},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true}, {"k" : "fraction", "type" : 1},
            {"k" : "key", "key" : "ArrowRight"}, {"k" : "type", "ch" : "א", "cls" : "rtl"},
            {"k" : "click", "count" : 1, "at" : {"l" : 0.978, "u" : 0.822, "side" : "end"}}
        ]
    },
    {
        name : "a drag ending a quarter into a symbol takes either side of it",
        ops : [
            {
                "k" : "host",
                "lines" : [ "yOR<%small:$|$;|é$b8->6Xvc3<%stacked:$;,4x|,$b1> =ü<c:180> 𠀋𠀋</c>" ]
            },
            {"k" : "symbol", "code" : "<#sprof>"}, {"k" : "type", "ch" : "i", "cls" : "ascii"},
            {"k" : "type", "ch" : "j", "cls" : "ascii"}, {"k" : "key", "key" : "Home"}, {
                "k" : "drag",
                "from" : {"l" : 0.873, "u" : 0.639, "side" : "empty"},
                "to" : {"l" : 0.887, "u" : 0.857, "side" : "after"}
            }
        ]
    },
    {
        name : "a format Backspace emptied waits after a paste at its caret",
        ops : [
            {"k" : "key", "key" : "Enter"},
            {
                "k" : "drag",
                "from" : {"l" : 0.769, "u" : 0.111, "side" : "before"},
                "to" : {"l" : 0.708, "u" : 0.212, "side" : "empty"}
            },
            {"k" : "click", "count" : 2, "at" : {"l" : 0.609, "u" : 0.413, "side" : "after"}},
            {"k" : "key", "key" : "End"},
            {"k" : "key", "key" : "Enter"},
            {"k" : "key", "key" : "ArrowLeft"},
            {"k" : "type", "ch" : "Ж", "cls" : "nonascii"},
            {"k" : "type", "ch" : " ", "cls" : "space"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "key", "key" : "ArrowLeft"},
            {"k" : "key", "key" : "Delete"},
            {"k" : "key", "key" : "Enter"},
            {"k" : "type", "ch" : "g", "cls" : "ascii"},
            {"k" : "type", "ch" : "Å", "cls" : "nonascii"},
            {"k" : "click", "count" : 3, "at" : {"l" : 0.633, "u" : 0.262, "side" : "empty"}},
            {"k" : "menu", "item" : "Delete"},
            {"k" : "key", "key" : "PageUp", "shift" : true},
            {"k" : "type", "ch" : "&", "cls" : "markup"},
            {"k" : "key", "key" : "Enter"},
            {"k" : "click", "count" : 1, "at" : {"l" : 0.067, "u" : 0.355, "side" : "before"}},
            {"k" : "type", "ch" : ">", "cls" : "markup"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "type", "ch" : "Å", "cls" : "nonascii"},
            {"k" : "type", "ch" : "}", "cls" : "ascii"},
            {"k" : "symbol", "code" : "<#sym>"},
            {"k" : "type", "ch" : "0", "cls" : "ascii"},
            {"k" : "type", "ch" : "4", "cls" : "ascii"},
            {"k" : "type", "ch" : "-", "cls" : "ascii"},
            {"k" : "type", "ch" : "/", "cls" : "ascii"},
            {"k" : "type", "ch" : "7", "cls" : "ascii"},
            {"k" : "type", "ch" : "1", "cls" : "ascii"},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "fraction", "type" : 1},
            {"k" : "format", "code" : "<u>", "at" : "range"},
            {"k" : "key", "key" : "End"},
            {"k" : "type", "ch" : "$", "cls" : "markup"},
            {"k" : "format", "code" : "<c:180>", "at" : "caret"},
            {"k" : "type", "ch" : "?", "cls" : "ascii"},
            {"k" : "type", "ch" : " ", "cls" : "space"},
            {"k" : "key", "key" : "PageDown", "shift" : true},
            {"k" : "clip", "action" : "cut", "via" : "menu"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "key", "key" : "ArrowRight"},
            {"k" : "fraction", "type" : 1},
            {"k" : "commit"},
            {"k" : "key", "key" : "Delete"},
            {"k" : "key", "key" : "Enter"},
            {"k" : "key", "key" : "ArrowLeft"},
            {"k" : "type", "ch" : "中", "cls" : "nonascii"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "clip", "action" : "paste", "via" : "keys"},
            {"k" : "type", "ch" : ">", "cls" : "markup"}
        ]
    },
    {
        name : "formats waiting at the caret survive operations that leave it there, and Enter",
        ops : [
            {"k" : "commit"}, {"k" : "key", "key" : "End"}, {"k" : "format", "code" : "<s>", "at" : "caret"},
            {
                "k" : "drag",
                "from" : {"l" : 0.763, "u" : 0.389, "side" : "end"},
                "to" : {"l" : 0.85, "u" : 0.232, "side" : "on"}
            },
            {"k" : "type", "ch" : " ", "cls" : "space"}, {"k" : "format", "code" : "<u>", "at" : "caret"}, {
                "k" : "drag",
                "from" : {"l" : 0.613, "u" : 0.128, "side" : "before"},
                "to" : {"l" : 0.999, "u" : 0.362, "side" : "empty"}
            },
            {"k" : "menu", "item" : "Delete"}, {"k" : "key", "key" : "ArrowRight"},
            {"k" : "key", "key" : "Backspace"}, {"k" : "clip", "action" : "copy", "via" : "keys"},
            {"k" : "key", "key" : "ArrowRight", "shift" : true}, {"k" : "key", "key" : "Enter"}, {
                "k" : "drag",
                "from" : {"l" : 0.357, "u" : 0.07, "side" : "empty"},
                "to" : {"l" : 0.0, "u" : 0.526, "side" : "empty"}
            },
            {"k" : "type", "ch" : "🎉", "cls" : "nonbmp"}
        ]
    },
    {
        name : "a strike-through applied at the caret and left by the caret is gone (the page's fault)",
        ops : [
            {"k" : "type", "ch" : "𠀋", "cls" : "nonbmp"},
            {"k" : "key", "key" : "Enter"},
            {"k" : "type", "ch" : " ", "cls" : "space"},
            {"k" : "key", "key" : "Enter"},
            {"k" : "key", "key" : "Home", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft"},
            {"k" : "key", "key" : "Delete"},
            {"k" : "clip", "action" : "copy", "via" : "keys"},
            {"k" : "key", "key" : "ArrowLeft"},
            {"k" : "click", "count" : 1, "at" : {"l" : 0.638, "u" : 0.114, "side" : "on"}},
            {"k" : "commit"},
            {"k" : "key", "key" : "End"},
            {"k" : "format", "code" : "<s>", "at" : "caret"},
            {
                "k" : "drag",
                "from" : {"l" : 0.763, "u" : 0.389, "side" : "end"},
                "to" : {"l" : 0.85, "u" : 0.232, "side" : "on"}
            },
            {"k" : "type", "ch" : " ", "cls" : "space"},
            {"k" : "format", "code" : "<u>", "at" : "caret"},
            {
                "k" : "drag",
                "from" : {"l" : 0.613, "u" : 0.128, "side" : "before"},
                "to" : {"l" : 0.999, "u" : 0.362, "side" : "empty"}
            },
            {"k" : "menu", "item" : "Delete"},
            {"k" : "key", "key" : "ArrowRight"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "clip", "action" : "copy", "via" : "keys"},
            {"k" : "key", "key" : "ArrowRight", "shift" : true},
            {"k" : "key", "key" : "Enter"},
            {
                "k" : "drag",
                "from" : {"l" : 0.357, "u" : 0.07, "side" : "empty"},
                "to" : {"l" : 0.0, "u" : 0.526, "side" : "empty"}
            },
            {"k" : "type", "ch" : "🎉", "cls" : "nonbmp"}
        ]
    },
    {
        name :
            "a character outside the basic plane typed over a fraction made inside a colour replaces it (the page's fault)",
        ops : [
            {"k" : "key", "key" : "ArrowDown"},
            {"k" : "key", "key" : "ArrowRight"},
            {"k" : "type", "ch" : "ø", "cls" : "nonascii"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "type", "ch" : "𠀋", "cls" : "nonbmp"},
            {"k" : "key", "key" : "Backspace"},
            {"k" : "key", "key" : "ArrowRight"},
            {"k" : "type", "ch" : "G", "cls" : "ascii"},
            {"k" : "type", "ch" : "*", "cls" : "ascii"},
            {
                "k" : "drag",
                "from" : {"l" : 0.428, "u" : 0.032, "side" : "empty"},
                "to" : {"l" : 0.706, "u" : 0.746, "side" : "before"}
            },
            {"k" : "format", "code" : "<c:180>", "at" : "range"},
            {"k" : "type", "ch" : "9", "cls" : "ascii"},
            {"k" : "type", "ch" : "1", "cls" : "ascii"},
            {"k" : "type", "ch" : "é", "cls" : "ascii"},
            {"k" : "type", "ch" : "/", "cls" : "ascii"},
            {"k" : "type", "ch" : "3", "cls" : "ascii"},
            {"k" : "type", "ch" : "5", "cls" : "ascii"},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true},
            {"k" : "fraction", "type" : 3},
            {"k" : "type", "ch" : "𝔸", "cls" : "nonbmp"}
        ]
    },
    {
        name :
            "Shift and an arrow after a triple click may only drop the line break the line's selection holds",
        ops : [
            {"k" : "type", "ch" : "<", "cls" : "markup"}, {"k" : "menu", "item" : "Select All"},
            {"k" : "key", "key" : "End"}, {"k" : "symbol", "code" : "<#conc>"},
            {"k" : "click", "count" : 3, "at" : {"l" : 0.213, "u" : 0.771, "side" : "before"}},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true}
        ]
    },
    {
        name : "Shift and an arrow after select-all may only drop an invisible end",
        ops : [
            {"k" : "symbol", "code" : "<#lprof>"}, {"k" : "key", "key" : "ArrowLeft"},
            {"k" : "type", "ch" : " ", "cls" : "space"}, {"k" : "menu", "item" : "Select All"},
            {"k" : "key", "key" : "ArrowLeft", "shift" : true}
        ]
    },
];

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
    for (const {name, ops} of FOUND)
        test(`found by a long run: ${name}`,
             () => withDriver(async (driver) => check(driver, 'found', ops, 0)));
    for (const {seed, count} of plan) {
        test(`seed ${seed}: ${count} random edits of formatted text through the shell keep the text`,
             () => withDriver(async (driver) =>
                                  check(driver, seed, generateFormattedOps(seed, count, excluded), 20)));
    }
}
