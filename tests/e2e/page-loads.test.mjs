// The editor page loads nothing but its own: script run in the page (as an injection would) tries
// every kind of load and peer connection against listeners on the loopback address, and none of
// them is reached; a synchronous XHR cannot read a local file.
import assert from 'node:assert/strict';
import dgram from 'node:dgram';
import {once} from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {runShell, tempDir} from './shell.mjs';

// What reached the listeners, each as "kind what".
const reached = [];
let web = null; // HTTP and WebSocket upgrades
let tcp = null; // TURN over TCP: any connection
let udp = null; // STUN and TURN over UDP: any datagram
before(async () => {
    web = http.createServer((request, response) => {
        reached.push(`http ${request.url}`);
        response.writeHead(200, {'Content-Type' : 'text/plain', 'Access-Control-Allow-Origin' : '*'});
        response.end('reached');
    });
    web.on('upgrade', (request, socket) => {
        reached.push(`upgrade ${request.url}`);
        socket.destroy();
    });
    web.on('connection', () => reached.push('http connection'));
    web.listen(0, '127.0.0.1');
    tcp = net.createServer((socket) => {
        reached.push('tcp connection');
        socket.destroy();
    });
    tcp.listen(0, '127.0.0.1');
    udp = dgram.createSocket('udp4');
    udp.on('message', (message) => reached.push(`udp ${message.length} bytes`));
    udp.bind(0, '127.0.0.1');
    await Promise.all([ once(web, 'listening'), once(tcp, 'listening'), once(udp, 'listening') ]);
});
after(() => {
    web?.close();
    tcp?.close();
    udp?.close();
});

// Every kind of load and connection the page could make, each to its own address; answers what
// each attempt saw at once (a thrown error's name, or what it read).
function attempts(http, udpPort, tcpPort, file) {
    return `(() => {
        const seen = {};
        const note = (name, f) => { try { seen[name] = f(); } catch (e) { seen[name] = 'threw ' + e.name; } };
        note('fetch', () => { fetch('${http}/fetch').catch(() => {}); return 'sent'; });
        note('xhr', () => { const x = new XMLHttpRequest(); x.open('GET', '${
        http}/xhr'); x.send(); return 'sent'; });
        note('sync xhr', () => { const x = new XMLHttpRequest(); x.open('GET', '${
        http}/sync', false); x.send(); return x.responseText; });
        note('sync file xhr', () => { const x = new XMLHttpRequest(); x.open('GET', '${
        file}', false); x.send(); return x.responseText; });
        note('beacon', () => navigator.sendBeacon('${http}/beacon', 'x'));
        note('image', () => { const i = new Image(); i.src = '${
        http}/image'; document.body.appendChild(i); return 'added'; });
        note('style sheet', () => { const l = document.createElement('link'); l.rel = 'stylesheet'; l.href = '${
        http}/css';
                                    document.head.appendChild(l); return 'added'; });
        note('css import', () => { const s = document.createElement('style'); s.textContent = '@import url(${
        http}/import);';
                                   document.head.appendChild(s); return 'added'; });
        note('css background', () => { const d = document.createElement('div');
                                        d.setAttribute('style', 'background-image:url(${http}/background)');
                                        document.body.appendChild(d); return 'added'; });
        note('font', () => { new FontFace('Remote', 'url(${
        http}/font)').load().catch(() => {}); return 'sent'; });
        note('websocket', () => { new WebSocket('${http.replace('http', 'ws')}/socket'); return 'opened'; });
        note('worker', () => { new Worker('${http}/worker.js'); return 'started'; });
        note('blob worker', () => { const w = new Worker(URL.createObjectURL(new Blob(["fetch('${
        http}/from-worker')"])));
                                    return 'started'; });
        note('event source', () => { new EventSource('${http}/events'); return 'opened'; });
        note('frame', () => { const f = document.createElement('iframe'); f.src = '${http}/frame';
                              document.body.appendChild(f); return 'added'; });
        note('object', () => { const o = document.createElement('object'); o.data = '${http}/object';
                               document.body.appendChild(o); return 'added'; });
        note('inline script', () => { const s = document.createElement('script'); s.textContent = "fetch('${
        http}/inline')";
                                      document.head.appendChild(s); return 'added'; });
        note('script', () => { const s = document.createElement('script'); s.src = '${http}/script.js';
                               document.head.appendChild(s); return 'added'; });
        note('form', () => { const f = document.createElement('form'); f.action = '${
        http}/form'; f.method = 'post';
                             document.body.appendChild(f); f.submit(); return 'submitted'; });
        note('navigation', () => { setTimeout(() => { location.href = '${
        http}/navigation'; }, 200); return 'asked'; });
        note('peer connection', () => {
            const pc = new RTCPeerConnection({iceServers : [
                {urls : 'stun:127.0.0.1:${udpPort}'},
                {urls : 'turn:127.0.0.1:${udpPort}?transport=udp', username : 'u', credential : 'c'},
                {urls : 'turn:127.0.0.1:${tcpPort}?transport=tcp', username : 'u', credential : 'c'},
                {urls : 'stun:127.0.0.1:${tcpPort}?transport=tcp'},
            ], iceCandidatePoolSize : 2});
            pc.createDataChannel('d');
            pc.createOffer().then((offer) => pc.setLocalDescription(offer)).catch(() => {});
            window.keptPeer = pc;
            return 'gathering';
        });
        return seen;
    })()`;
}

test('script in the page reaches no listener by any load or peer connection, and reads no file', async () => {
    const file = path.join(tempDir(), 'secret.txt');
    fs.writeFileSync(file, 'secret');
    const {status, output, stderr} = await runShell([
        {
            js : attempts(`http://127.0.0.1:${web.address().port}`, udp.address().port, tcp.address().port,
                          `file://${file}`)
        },
        // Long enough for every attempt, the navigation and ICE gathering to have gone out.
        {wait : 3000},
        {js : 'WYSIWYG.Translator.GetMBDText(document.body, null, 0, false)'},
    ]);
    assert.equal(status, 0, stderr);
    const [seen, lines] = output.filter((o) => 'js' in o).map((o) => o.js);
    assert.deepEqual(reached, [], JSON.stringify(seen));
    // The synchronous reads read nothing: the policy refuses them.
    assert.notEqual(seen['sync file xhr'], 'secret');
    assert.notEqual(seen['sync xhr'], 'reached');
    // The page is still the editor page.
    assert.deepEqual(lines, [ '' ]);
});
