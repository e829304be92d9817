// The editor page is never replaced: a script's navigation elsewhere is refused, one the engine does
// not ask about (about:blank) and the page's own reload end with the editor page loaded again, and in
// every case the page shows the user's uncommitted text and the user goes on editing it.
import assert from 'node:assert/strict';
import {once} from 'node:events';
import http from 'node:http';
import {after, before, describe, test} from 'node:test';

import {LiveShell} from './shell.mjs';

const pageLines = 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)';

// A local server standing for a remote address: it counts the requests that reach it.
let server = null;
let requests = 0;
before(async () => {
    server = http.createServer((request, response) => {
        requests++;
        response.writeHead(200, {'Content-Type' : 'text/html'});
        response.end('<title>remote</title>');
    });
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
});
after(() => server?.close());
const remote = (path) => `http://127.0.0.1:${server.address().port}${path}`;

// Asks the page for its lines until it shows the expected ones (a page being loaded again answers
// once it is up); the bound only keeps a page that never comes back from hanging the test.
async function pageShows(shell, expected) {
    let seen = null;
    for (let attempt = 0; attempt < 50 && JSON.stringify(seen) !== JSON.stringify(expected); attempt++) {
        seen = await shell.js(pageLines).catch((error) => String(error.message));
        if (shell.failed)
            throw new Error(shell.failed);
    }
    assert.deepEqual(seen, expected);
}

const ways = [
    {name : 'a script going to a remote address', js : () => `location.href = '${remote('/location')}'`},
    {name : 'a script going to a local file', js : () => `location.assign('file:///')`},
    {
        name : 'a link followed',
        js : () => `(function () { var a = document.createElement('a'); a.href = '${
            remote('/link')}'; document.body.appendChild(a); a.click(); a.remove(); })()`
    },
    {name : 'a new window', js : () => `String(window.open('${remote('/open')}'))`},
    {name : 'a script going to about:blank', js : () => `location.replace('about:blank')`},
    {name : 'the page\'s own reload', js : () => 'location.reload()'},
];

describe('the editor page stays', () => {
    for (const way of ways) {
        test(way.name, async () => {
            const shell = new LiveShell([ '--style', 'Multiline', '--edit' ]);
            try {
                shell.send({type : 'a $ < 😀'});
                assert.deepEqual(await shell.print('uncommittedText'), [ 'a $$ $< 😀' ]);
                await shell.js(way.js()).catch(() => {});
                await pageShows(shell, [ 'a $$ $< 😀' ]);
                assert.equal(await shell.js('typeof WYSIWYG'), 'object');
                assert.equal(await shell.print('changed'), true);
                shell.send({type : 'é>'});
                shell.send({focus : false});
                assert.deepEqual(await shell.print('applicationText'), [ 'a $$ $< 😀é$>' ]);
                assert.equal(requests, 0, 'no request reached the remote address');
            } finally {
                await shell.close();
            }
        });
    }
});
