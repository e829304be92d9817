// What the end-to-end tests in a real window need from the machine: programs on the PATH, and a bare
// X server (Xvfb, no window manager) on a display it picks itself.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// A program on the PATH, or null.
export function findProgram(name) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        const file = path.join(dir, name);
        if (dir && fs.existsSync(file))
            return file;
    }
    return null;
}

// Starts Xvfb; answers {display, stop}. An X server that ends before it names its display rejects,
// with what it wrote to standard error.
export function startXServer() {
    return new Promise((resolve, reject) => {
        const server = spawn(findProgram('Xvfb'),
                             [ '-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp' ],
                             {stdio : [ 'ignore', 'ignore', 'pipe', 'pipe' ]});
        let number = '', errors = '';
        server.stderr.on('data', (d) => (errors += d));
        server.stdio[3].on('data', (d) => {
            number += d;
            if (number.includes('\n'))
                resolve({display : `:${number.trim()}`, stop : () => server.kill()});
        });
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
    });
}
