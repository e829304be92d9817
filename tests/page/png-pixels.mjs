// The pixels of a PNG (a browser's screenshot, or a file the shell wrote) for tests that check what
// the screen shows: {width, height, pixel(x, y) -> [r, g, b]}.
import fs from 'node:fs';
import {PNG} from 'pngjs';

export function decodePng(png) {
    const {width, height, data} = PNG.sync.read(png);
    return {
        width,
        height,
        pixel : (x, y) => {
            const at = (Math.floor(y) * width + Math.floor(x)) * 4;
            return [ data[at], data[at + 1], data[at + 2] ];
        },
    };
}

export const readPng = (file) => decodePng(fs.readFileSync(file));
