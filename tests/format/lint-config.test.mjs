// The page lint's configuration (eslint.config.js) keeps the page's scopes: what each kind of page file
// may and may not use. Each case lints a text as if it were the named page file.
import {ESLint} from 'eslint';
import assert from 'node:assert/strict';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const eslint = new ESLint({cwd : top});

async function problems(file, text) {
    const [result] = await eslint.lintText(text, {filePath : path.join(top, file)});
    return result.messages.map((m) => `${m.ruleId}: ${m.message}`);
}

const moduleHead = 'var WYSIWYG = WYSIWYG || {};\n';

// Each case: what it shows, the page file, its text, the rules that must report (none: it is clean).
const cases = [
    [
        'a module declaring its namespace member is clean', 'page/modules/Probe.js',
        moduleHead + 'WYSIWYG.Probe = WYSIWYG.Probe || {Run() { return document.body; }};', []
    ],
    [
        'a module calling a main-script function fails', 'page/modules/Probe.js',
        moduleHead + 'WYSIWYG.Probe = {Run() { return GetClientData(); }};', [ 'no-undef' ]
    ],
    [
        'a module probing a main-script function with typeof fails', 'page/modules/Probe.js',
        moduleHead + 'WYSIWYG.Probe = {Run() { return typeof IsEndLineTextNode; }};', [ 'no-undef' ]
    ],
    [
        'a module declaring a global besides its namespace fails', 'page/modules/Probe.js',
        moduleHead + 'var s_probe = 1;\nWYSIWYG.Probe = {Run() { return s_probe; }};',
        [ 'no-implicit-globals' ]
    ],
    [
        'a module talking to the host interop directly fails', 'page/modules/Probe.js',
        moduleHead + 'WYSIWYG.Probe = {Run() { globalhostedInfo.CallHostEvent("x", "{}"); }};', [ 'no-undef' ]
    ],
    [
        'a main section using another section\'s names is clean', 'page/main/28-UpdateDisplayText.js',
        'function Probe() { SendBodyReport("OnKeystroke"); return multilinePresentation; }', []
    ],
    [
        'a main section using a name no section declares fails', 'page/main/28-UpdateDisplayText.js',
        'function Probe() { return innerBodyHTML; }', [ 'no-undef' ]
    ],
    [
        'a main section assigning an undeclared name fails', 'page/main/28-UpdateDisplayText.js',
        'function Probe() { leaked = 1; }', [ 'no-undef' ]
    ],
    [
        'a main section declaring a name another section declares fails', 'page/main/28-UpdateDisplayText.js',
        'function ReportClientData() { return ""; }', [ 'no-redeclare' ]
    ],
    [
        'a converted file keeps the dialect', 'page/main/26-ApplySetting.js',
        'function ApplySetting() { var x = 1; return x; }', [ 'no-var' ]
    ],
];

for (const [name, file, text, rules] of cases) {
    test(name, async () => {
        const got = await problems(file, text);
        const gotRules = [...new Set(got.map((p) => p.split(':')[0])) ].sort();
        assert.deepEqual(gotRules, [...rules ].sort(), got.join('\n'));
    });
}
