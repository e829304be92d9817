// The page's lint (ctest lint.page): every name a page file uses is declared where the page's
// assembly makes it visible, and no module leaks a global.
//
// The page is one HTML document: the modules (page/modules) are script elements of their own, each
// declaring only its member of the namespace object WYSIWYG; the main script is every
// page/main/NN-*.js file concatenated, in file-name order, into one script element, so the top-level
// names of one section are the names of all. A module sees the browser, the namespace object and
// nothing of the main script (it takes what it needs as arguments or from another module); a main
// section sees the browser, the namespace object, the host's interop script and the top-level names
// of every main section.
import * as espree from "espree";
import globals from "globals";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

const top = path.dirname(fileURLToPath(import.meta.url));
const mainDir = path.join(top, "page", "main");
// The dialect (docs/architecture.md): ES2022, all of which both engines run (Chromium 102 and current).
const ecmaVersion = 2022;

// The names a script declares at its top level (functions, classes, var, let and const).
function TopLevelNames(file) {
    const program = espree.parse(fs.readFileSync(file, "utf8"), {ecmaVersion, sourceType : "script"});
    const names = [];
    for (const statement of program.body) {
        if (statement.type === "FunctionDeclaration" || statement.type === "ClassDeclaration")
            names.push(statement.id.name);
        else if (statement.type === "VariableDeclaration")
            for (const declarator of statement.declarations)
                if (declarator.id.type === "Identifier")
                    names.push(declarator.id.name);
    }
    return names;
}

// Each main section's globals: the top-level names of the other sections (its own it declares).
const mainFiles = fs.readdirSync(mainDir).filter((name) => name.endsWith(".js")).sort();
const mainNames = new Map(mainFiles.map((name) => [name, TopLevelNames(path.join(mainDir, name))]));
function MainGlobalsOf(file) {
    const declared = {};
    for (const [name, names] of mainNames)
        if (name !== file)
            for (const declaredName of names)
                declared[declaredName] = "writable";
    return declared;
}

// What every page file may use besides its own declarations.
const pageGlobals = {
    ...globals.browser,
    // The namespace object; every module declares it ("var WYSIWYG = WYSIWYG || {};").
    WYSIWYG : "writable",
};

const rules = {
    "no-undef" : [ "error", {typeof : true} ],
    // A section declaring a name another section or the browser declares too.
    "no-redeclare" : [ "error", {builtinGlobals : true} ],
};

// The host's interop script, which the page's head loads before the modules.
const hostGlobals = {
    globalhostedInfo : "readonly"
};

// The files written in the page's dialect (docs/architecture.md, The editor page): let and const,
// arrow functions for callbacks. The others are converted when they are reworked, and join the list.
const dialectFiles = [
    "page/modules/Engine.js",
    "page/modules/PageState.js",
    "page/main/08-StyleString.js",
    "page/main/10-ClientData.js",
    "page/main/25-SelectAllAndNotify.js",
    "page/main/26-ApplySetting.js",
];

export default [
    {
        files : [ "page/modules/*.js" ],
        // The contract's message names (page/main/00-Contract.js, a declaration the native side reads
        // too) are the names modules report by.
        languageOptions :
            {ecmaVersion, sourceType : "script", globals : {...pageGlobals, wysiwygContract : "readonly"}},
        // A module's only top-level declaration is the namespace object.
        rules : {
            ...rules,
            "no-redeclare" : [ "error", {builtinGlobals : false} ],
            "no-implicit-globals" : "error"
        },
    },
    {
        // The notification centre is the page's one channel to the host: it takes the interop script
        // and the service names (page/main/00-ServiceNames.js, a declaration the native side reads too).
        files : [ "page/modules/NotificationCenter.js" ],
        languageOptions : {globals : {...hostGlobals, wysiwygServiceNames : "readonly"}},
    },
    ...mainFiles.map((file) => ({
                         files : [ `page/main/${file}` ],
                         languageOptions : {
                             ecmaVersion,
                             sourceType : "script",
                             globals : {
                                 ...pageGlobals,
                                 ...hostGlobals,
                                 ...MainGlobalsOf(file),
                             },
                         },
                         rules,
                     })),
    {
        files : dialectFiles,
        rules : {"no-var" : "error", "prefer-const" : "error", "prefer-arrow-callback" : "error"},
    },
];
