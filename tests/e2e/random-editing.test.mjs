// Random editing through the host shell in Qt WebEngine: the operations of the page's random-editing
// test (tests/page/editing-model.mjs) as shell commands, with the block's uncommitted text compared
// with the model after every step and the application text after the final focus loss.
//
// Bounded by default; WYSIWYG_RANDOM_SHELL_EDITS (operations in all), WYSIWYG_RANDOM_SEEDS,
// WYSIWYG_RANDOM_EXCLUDE and WYSIWYG_RANDOM_REPLAY change the run as in the page's test.
import {test} from 'node:test';

import {
    checkOps,
    escapeMbd,
    excludedClasses,
    generateOps,
    PAGE_PROBE_SOURCE,
    replayOps,
    runPlan
} from '../page/editing-model.mjs';

import {LiveShell} from './shell.mjs';

// One shell process (LiveShell) at a time, started afresh for every run of operations.
class ShellDriver {
    async reset() {
        await this.close();
        this.shell = new LiveShell([ '--style', 'Multiline' ]);
        await this.ask({js : PAGE_PROBE_SOURCE.replace(/;\s*$/, '')});
        return this.probe();
    }
    send(command) { this.shell.send(command); }
    // Sends a command that answers one output line and waits for that line.
    ask(command) { return this.shell.ask(command); }
    async perform(op) {
        switch (op.k) {
        case 'type':
            this.send({type : op.ch});
            break;
        case 'key':
            this.send(op.shift ? {key : op.key, shift : true} : {key : op.key});
            break;
        case 'selectAll':
            this.send({key : 'a', ctrl : true});
            break;
        case 'host':
            this.send({call : 'SetApplicationText', lines : op.lines.map(escapeMbd)});
            break;
        default:
            throw new Error(`the shell has no way to send ${JSON.stringify(op)}`);
        }
    }
    async probe() {
        try {
            const page = await this.ask({js : 'window.__instrProbe()'});
            const text = await this.ask({print : 'uncommittedText'});
            // The block's uncommitted text is what the page last reported to its host.
            return {...page.js, errors : [], reported : text.value};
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
    // Focus loss commits the text: the application text is the model's; no "OnError" reached the host.
    async finish(model) {
        try {
            this.send({focus : false});
            const application = await this.ask({print : 'applicationText'});
            const events = await this.ask({print : 'events'});
            const errors = events.value.filter((e) => e.type === 'OnError');
            if (errors.length > 0)
                return {
                    kind : 'error',
                    detail : `"OnError" reached the host: ${JSON.stringify(errors)}`,
                    html : ''
                };
            if (JSON.stringify(application.value) !== JSON.stringify(model.mbd))
                return {
                    kind : 'commit',
                    detail : `after the focus loss the application text is ${
                        JSON.stringify(application.value)}, expected ${JSON.stringify(model.mbd)}`,
                    html : ''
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

// AltGr arrives from the system as a character, which the shell's typing already covers.
const excluded = new Set([...excludedClasses('shell'), 'altgr' ]);
const plan = runPlan([ 7, 19 ], 160, 'WYSIWYG_RANDOM_SHELL_EDITS');

async function withDriver(fn) {
    const driver = new ShellDriver();
    try {
        await fn(driver);
    } finally {
        await driver.close();
    }
}

const check = (driver, seed, ops, budget) => checkOps(driver, 'shell', seed, ops, budget);

const replay = replayOps();
if (replay) {
    test('the operations of WYSIWYG_RANDOM_REPLAY through the shell keep the text',
         () => withDriver(async (driver) => check(driver, 'replay', replay, 150)));
} else {
    for (const {seed, count} of plan) {
        test(`seed ${seed}: ${count} random edits through the shell keep the text`,
             () => withDriver(async (driver) => check(driver, seed, generateOps(seed, count, excluded), 25)));
    }
}
