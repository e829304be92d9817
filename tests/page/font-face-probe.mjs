// Which faces the font-face script asks the browser to load, counted by a stand-in for FontFace with
// the source each is given. The page tests and the shell's tests run it in the two browsers.
export const fontFaceProbe = `(() => {
    const made = [];
    const Real = window.FontFace;
    window.FontFace = class extends Real {
        constructor(family, source, descriptors) { super(family, source, descriptors); made.push([family, descriptors.style, descriptors.weight, source]); }
    };
    try {
        const held = new Real('Held 😀', 'url("file:///nowhere/held.ttf")', { style: 'italic', weight: 'bold' });
        document.fonts.add(held);
        LoadFontFace('Held 😀', 'file:///nowhere/held.ttf', 'italic', 'bold');
        LoadFontFace('Held 😀', 'file:///nowhere/held-r.ttf', 'normal', 'normal');
        LoadFontFace('Nowhere Sans', 'file:///nowhere/nowhere.ttf', 'normal', 'bold');
        LoadFontFace('Nowhere Sans', 'file:///nowhere/nowhere.ttf', 'normal', 'bold');
        LoadFontFace("O'Neil \\"Sans\\"", 'file:///nowhere/o.ttf', 'normal', 'normal');
        LoadFontFace('Named 𝐀', 'file:///nowhere/named.ttf', 'italic', 'normal', 'Na"me\\\\ \\n 𝐀');
        document.fonts.delete(held);
    } finally {
        window.FontFace = Real;
        // The faces stay registered, unloaded, until text uses them; none is left for later tests.
        for (const [key, face] of [...hostFontFaces])
            if (made.some(([family]) => family === JSON.parse(key)[0])) {
                document.fonts.delete(face);
                hostFontFaces.delete(key);
            }
    }
    return JSON.stringify(made);
})()`;
export const fontFacesExpected = [
    [ 'Held 😀', 'normal', 'normal', 'url("file:///nowhere/held-r.ttf")' ],
    [ 'Nowhere Sans', 'normal', 'bold', 'url("file:///nowhere/nowhere.ttf")' ],
    [ "O'Neil \"Sans\"", 'normal', 'normal', 'url("file:///nowhere/o.ttf")' ],
    // A face installed under a name is looked up by it first, the name as a CSS string.
    [ 'Named 𝐀', 'italic', 'normal', 'local("Na\\"me\\\\ \\a  𝐀"), url("file:///nowhere/named.ttf")' ],
];

// A face the host names by the name it is installed under shows the installed face of that name, not
// the file of its URL (here another face), and the same face as that face's own file; a name that is
// installed nowhere leaves the face to its URL. A face loads when text first uses it: before, and
// for a face no text uses, it stays unloaded. Needs the test fonts (DejaVu, which
// scripts/install-deps.sh installs).
export const installedFaceProbe = `(async () => {
    const dir = 'file:///usr/share/fonts/truetype/dejavu/';
    LoadFontFace('Probe Named', dir + 'DejaVuSerif.ttf', 'normal', 'normal', 'DejaVuSans-Bold');
    LoadFontFace('Probe File', dir + 'DejaVuSans-Bold.ttf', 'normal', 'normal');
    LoadFontFace('Probe Fallback', dir + 'DejaVuSans-Bold.ttf', 'normal', 'normal', 'Installed-Nowhere');
    LoadFontFace('Probe Regular', dir + 'DejaVuSans.ttf', 'normal', 'normal');
    LoadFontFace('Probe Unused', dir + 'DejaVuSerif-Bold.ttf', 'normal', 'normal', 'DejaVuSerif-Bold');
    const families = ['Probe Named', 'Probe File', 'Probe Fallback', 'Probe Regular'];
    const statuses = () => {
        const status = {};
        for (const face of document.fonts) {
            const family = face.family.replace(/^"|"$/g, '');
            if (families.includes(family) || family === 'Probe Unused')
                status[family] = face.status;
        }
        return status;
    };
    await document.fonts.ready;
    const registered = statuses();
    const box = document.createElement('div');
    box.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden;white-space:pre;font-size:40px';
    for (const family of families) {
        const span = document.createElement('span');
        span.style.fontFamily = '"' + family + '", monospace';
        span.textContent = '  Größe $5 <A> & "B" fi ffl AV To 😀 𝐀  ';
        box.appendChild(span);
    }
    document.documentElement.appendChild(box);
    // The first layout asks for the faces; they are measured once loaded.
    box.getBoundingClientRect();
    await document.fonts.ready;
    const width = {};
    for (const span of box.children)
        width[span.style.fontFamily.split(',')[0].replace(/"/g, '')] = span.getBoundingClientRect().width;
    box.remove();
    const status = statuses();
    for (const [key, face] of [...hostFontFaces])
        if (JSON.parse(key)[0].startsWith('Probe ')) {
            document.fonts.delete(face);
            hostFontFaces.delete(key);
        }
    return JSON.stringify({
        registered,
        status,
        namedAsFile : width['Probe Named'] === width['Probe File'],
        fallbackAsFile : width['Probe Fallback'] === width['Probe File'],
        regularDiffers : width['Probe Regular'] !== width['Probe File'],
    });
})()`;
export const installedFaceExpected = {
    registered : {
        'Probe Named' : 'unloaded',
        'Probe File' : 'unloaded',
        'Probe Fallback' : 'unloaded',
        'Probe Regular' : 'unloaded',
        'Probe Unused' : 'unloaded'
    },
    status : {
        'Probe Named' : 'loaded',
        'Probe File' : 'loaded',
        'Probe Fallback' : 'loaded',
        'Probe Regular' : 'loaded',
        'Probe Unused' : 'unloaded'
    },
    namedAsFile : true,
    fallbackAsFile : true,
    regularDiffers : true,
};
