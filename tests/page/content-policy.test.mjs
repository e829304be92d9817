// The page's Content-Security-Policy: it runs the page's own scripts and the inline handlers the page
// and the reference host write, and nothing that markup or script put into the page later loads or
// runs, in both browsers without the host's request filter.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import crypto from 'node:crypto';
import {once} from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {pageToolPath, setBody} from './harness.mjs';
import {useEditorPage} from './pagelib-fixtures.mjs';

const ctx = useEditorPage();

// A listener on the loopback address standing for a remote one: every request that reaches it.
const reached = [];
let server = null;
before(async () => {
    server = http.createServer((request, response) => {
        reached.push(request.url);
        response.writeHead(200, {'Content-Type' : 'text/plain', 'Access-Control-Allow-Origin' : '*'});
        response.end('reached');
    });
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
});
after(() => server?.close());

// The reference host's body HTML for a text of each element kind (its command line tool).
function referenceHostHtml(lines) {
    const tool = process.env.WYSIWYG_MARKUP_TOOL ||
                 path.join(path.dirname(path.dirname(pageToolPath())), 'reference-host', 'wysiwyg-markup');
    assert.ok(fs.existsSync(tool), `the markup tool ${tool} is built`);
    const run = spawnSync(tool, [], {input : JSON.stringify({lines}) + '\n', encoding : 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    return JSON.parse(run.stdout).body;
}

const sha256 = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('base64');

test('the policy allows the inline handlers of the page and of the reference host by their hashes',
     async () => {
         await setBody(ctx.page, referenceHostHtml([ 'a <@Maß|5 mm> <#dia> <%stacked:1|2> <b>b</b>' ]));
         const {policy, handlers} = await ctx.page.evaluate(() => {
             const meta = document.querySelectorAll('meta[http-equiv="Content-Security-Policy"]');
             const handlers = new Set();
             for (const element of [document.body, ...document.body.querySelectorAll('*')])
                 for (const attribute of element.attributes)
                     if (attribute.name.startsWith('on'))
                         handlers.add(attribute.value);
             return {policy : meta.length === 1 ? meta[0].content : null, handlers : [...handlers ]};
         });
         assert.ok(policy, 'one policy element');
         const directives = Object.fromEntries(
             policy.split(';').map((d) => d.trim().split(/\s+/)).map(([ name,
                                                                        ...sources ]) => [name, sources]));
         assert.deepEqual(directives['default-src'], [ "'none'" ]);
         assert.ok(!directives['script-src'].includes("'unsafe-inline'"));
         assert.ok(directives['script-src'].some((s) => s.startsWith("'nonce-")));
         // The body's own five and the host elements' three.
         assert.equal(handlers.length, 8, handlers.join(', '));
         for (const handler of handlers)
             assert.ok(directives['script-src'].includes(`'sha256-${sha256(handler)}'`), handler);
     });

test('markup and scripts put into the page neither run nor load anything', async () => {
    const remote = `http://127.0.0.1:${server.address().port}`;
    const seen = await ctx.page.evaluate(async (remote) => {
        window.ran = [];
        const violations = [];
        document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
        const tries = {};
        const attempt = (name, f) => {
            try {
                tries[name] = f();
            } catch (e) {
                tries[name] = 'threw ' + e.name;
            }
        };
        document.body.innerHTML = `<img src="${remote}/img" onerror="ran.push('onerror')">` +
                                  `<svg onload="ran.push('svg')"><image href="${remote}/svg-image"/></svg>` +
                                  `<a id="js" href="javascript:ran.push('link')">x</a>` +
                                  `<span id="h" onclick="ran.push('onclick')">y</span><br>`;
        document.getElementById('h').click();
        document.getElementById('js').click();
        attempt('inline script', () => {
            const s = document.createElement('script');
            s.textContent = "ran.push('script')";
            document.head.appendChild(s);
        });
        attempt('script', () => {
            const s = document.createElement('script');
            s.src = remote + '/script.js';
            document.head.appendChild(s);
        });
        attempt('style', () => {
            const s = document.createElement('style');
            s.textContent = `body { background: url(${remote}/background) }`;
            document.head.appendChild(s);
        });
        attempt('style sheet', () => {
            const l = document.createElement('link');
            l.rel = 'stylesheet';
            l.href = remote + '/css';
            document.head.appendChild(l);
        });
        attempt('frame', () => {
            const f = document.createElement('iframe');
            f.src = remote + '/frame';
            document.body.appendChild(f);
        });
        attempt('fetch', () => { fetch(remote + '/fetch').catch(() => {}); });
        attempt('sync xhr', () => {
            const x = new XMLHttpRequest();
            x.open('GET', remote + '/xhr', false);
            x.send();
            return x.responseText;
        });
        attempt('font', () => { new FontFace('Remote', `url(${remote}/font)`).load().catch(() => {}); });
        attempt('websocket', () => { new WebSocket(remote.replace('http', 'ws') + '/socket'); });
        attempt('worker', () => { new Worker(remote + '/worker.js'); });
        await new Promise((resolve) => setTimeout(resolve, 500));
        return {ran : window.ran, tries, violations : violations.length};
    }, remote);
    assert.deepEqual(seen.ran, [], JSON.stringify(seen.tries));
    assert.deepEqual(reached, [], JSON.stringify(seen.tries));
    assert.notEqual(seen.tries['sync xhr'], 'reached');
    assert.ok(seen.violations > 0, 'the policy reported what it stopped');
    await setBody(ctx.page, '<br>');
});
