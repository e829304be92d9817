// The pixels of a PNG as the browsers' screenshots write them (8 bits a channel, RGB or RGBA, not
// interlaced), for tests that check what the screen shows; node's zlib inflates the image data.
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

// Answers {width, height, pixel(x, y) -> [r, g, b]}.
export function decodePng(png) {
    assert.equal(png.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG');
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < png.length;) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            assert.ok(depth === 8 && (colour === 2 || colour === 6) && interlace === 0,
                      `a PNG of 8-bit RGB or RGBA, not interlaced (${depth}, ${colour}, ${interlace})`);
            channels = colour === 6 ? 4 : 3;
        } else if (type === 'IDAT')
            data.push(body);
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    // Each row starts with its filter (none, sub, up, average, Paeth) over the row above.
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? pixels[y * stride + i - channels] : 0;
            const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
            let predicted = 0;
            if (filter === 1)
                predicted = a;
            else if (filter === 2)
                predicted = b;
            else if (filter === 3)
                predicted = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            pixels[y * stride + i] = (row[i] + predicted) & 0xff;
        }
    }
    const pixel = (x, y) => {
        const at = Math.round(y) * stride + Math.round(x) * channels;
        return [ pixels[at], pixels[at + 1], pixels[at + 2] ];
    };
    return {width, height, pixel};
}
