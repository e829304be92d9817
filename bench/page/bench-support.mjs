// What the page benchmarks share: the text the editors hold, the keys typed, and a summary of a CPU
// profile.

// Line i of a text of the benchmark: words, accents, the host's markup characters, a character outside
// the basic plane, and single spaces between words.
export function benchLine(i) { return `${i + 1}. Größe Ø 12,5 mm "café" & <Bohrung> $ 😀 Seite A`; }

export function benchLines(count) { return Array.from({length : count}, (_, i) => benchLine(i)); }

// A line as the native side's plain-text body holds it: markup characters as character references,
// spaces that would collapse (at an edge, or a run) as no-break spaces, and a line break after it.
export function lineHtml(line) {
    const escaped = line.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    const kept = escaped.replace(/^ | $/g, '\u00A0').replace(/ {2,}/g, (run) => '\u00A0'.repeat(run.length));
    return `${kept}<br>`;
}

// The keys typed: words and digits with spaces between them, as a user types a sentence.
const SENTENCE = 'Quick brown fox jumps over 12 lazy dogs, then 3 more. ';
export function typedKeys(count) {
    return Array.from({length : count}, (_, i) => {
        const character = SENTENCE[i % SENTENCE.length];
        return character === ' ' ? 'Space' : character;
    });
}

// The functions with the most self time in a DevTools CPU profile (idle and the collector's own
// entries left out of the total), and the share of the functions the page's keystroke path passes.
export function summariseProfile(profile, count = 15) {
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    const deltas = profile.timeDeltas;
    const selfTime = new Map();
    for (let i = 0; i < profile.samples.length; i++) {
        const node = byId.get(profile.samples[i]);
        const us = deltas[i + 1] ?? 0;
        selfTime.set(node.id, (selfTime.get(node.id) ?? 0) + us);
    }
    // Total time per function, counting each sample once per function on its stack.
    const parent = new Map();
    for (const node of profile.nodes)
        for (const child of node.children ?? [])
            parent.set(child, node.id);
    const label = (node) => {
        const frame = node.callFrame;
        const file = frame.url ? frame.url.split('/').pop() : '';
        return `${frame.functionName || '(anonymous)'}${file ? ` ${file}:${frame.lineNumber + 1}` : ''}`;
    };
    const ignored = new Set([ '(idle)', '(program)', '(garbage collector)', '(root)' ]);
    let total = 0;
    const selfByName = new Map();
    const totalByName = new Map();
    for (const [id, us] of selfTime) {
        const node = byId.get(id);
        if (ignored.has(node.callFrame.functionName) && node.callFrame.functionName !== '(garbage collector)')
            continue;
        total += us;
        const name = label(node);
        selfByName.set(name, (selfByName.get(name) ?? 0) + us);
        const seen = new Set();
        for (let at = id; at !== undefined; at = parent.get(at)) {
            const onStack = label(byId.get(at));
            if (seen.has(onStack))
                continue;
            seen.add(onStack);
            totalByName.set(onStack, (totalByName.get(onStack) ?? 0) + us);
        }
    }
    const rows = (map) => [...map]
                              .sort((a, b) => b[1] - a[1])
                              .slice(0, count)
                              .map(([ name, us ]) => ({name, ms : us / 1000, percent : (100 * us) / total}));
    return {totalMs : total / 1000, top : rows(selfByName), inclusive : rows(totalByName)};
}

// The texts the page benchmark types into, as annotation markup (docs/markup.md) for the host to
// make its body from:
//   host       the lines of benchLine as they are, the body as the default (reference) host writes it;
//   formatted  a format a line (an underline, an overline, a strikethrough, a double underline in
//              turn) over one word;
//   elements   a symbol and a fraction a line.
// Each with the text the comparison editors hold instead: the characters the page shows.
const escapeMarkup = (text) => text.replace(/[$<>]/g, (c) => '$' + c);
const FORMATS = [ [ '<u>', '</u>' ], [ '<o>', '</o>' ], [ '<s>', '</s>' ], [ '<u:double>', '</u>' ] ];
export const markupTexts = {
    host : (i) => escapeMarkup(benchLine(i)),
    formatted : (i) => {
        const [open, close] = FORMATS[i % FORMATS.length];
        return `${i + 1}. Größe Ø 12,5 mm ${open}"café"${close} & $<Bohrung$> $$ 😀 Seite A`;
    },
    elements : (i) => `${i + 1}. Größe <#dia> 12,5 mm "café" & $<Bohrung$> <%stacked:1|4> $$ 😀 Seite A`,
};
export const shownTexts = {
    host : benchLine,
    formatted : benchLine,
    elements : (i) => `${i + 1}. Größe ⌀ 12,5 mm "café" & <Bohrung> ¼ $ 😀 Seite A`,
};
