// Reads the PNG files the shell writes ({"screenshot": file}: 8-bit RGB or RGBA, not interlaced) into
// {width, height, pixel(x, y) -> [r, g, b]}, with node's zlib for the image data.
import fs from 'node:fs';
import zlib from 'node:zlib';

export function readPng(file) {
    const data = fs.readFileSync(file);
    if (data.readUInt32BE(0) !== 0x89504E47)
        throw new Error(`${file} is no PNG`);
    let width = 0, height = 0, channels = 0;
    const chunks = [];
    for (let at = 8; at < data.length;) {
        const length = data.readUInt32BE(at);
        const type = data.toString('latin1', at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            channels = {2 : 3, 6 : 4}[colour];
            if (depth !== 8 || !channels || interlace !== 0)
                throw new Error(
                    `${file}: depth ${depth}, colour type ${colour}, interlace ${interlace} not read`);
        } else if (type === 'IDAT') {
            chunks.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(chunks));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    // Each row starts with its filter type; the filters work on the bytes of the row and the row above.
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const left = i >= channels ? pixels[y * stride + i - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
            let predicted = 0;
            if (filter === 1)
                predicted = left;
            else if (filter === 2)
                predicted = up;
            else if (filter === 3)
                predicted = (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft;
                const [pa, pb, pc] = [ Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft) ];
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            pixels[y * stride + i] = (row[i] + predicted) & 0xFF;
        }
    }
    return {
        width,
        height,
        pixel : (x, y) => {
            const at = y * stride + x * channels;
            return [ pixels[at], pixels[at + 1], pixels[at + 2] ];
        },
    };
}
