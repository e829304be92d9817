// Which faces the font-face script asks the browser to load, counted by a stand-in for FontFace. The
// page tests and the shell's tests run it in the two browsers.
export const fontFaceProbe = `(() => {
    const made = [];
    const Real = window.FontFace;
    window.FontFace = class extends Real {
        constructor(family, source, descriptors) { super(family, source, descriptors); made.push([family, descriptors.style, descriptors.weight]); }
    };
    try {
        const held = new Real('Held 😀', 'url("file:///nowhere/held.ttf")', { style: 'italic', weight: 'bold' });
        document.fonts.add(held);
        LoadFontFace('Held 😀', 'file:///nowhere/held.ttf', 'italic', 'bold');
        LoadFontFace('Held 😀', 'file:///nowhere/held-r.ttf', 'normal', 'normal');
        LoadFontFace('Nowhere Sans', 'file:///nowhere/nowhere.ttf', 'normal', 'bold');
        LoadFontFace('Nowhere Sans', 'file:///nowhere/nowhere.ttf', 'normal', 'bold');
        LoadFontFace("O'Neil \\"Sans\\"", 'file:///nowhere/o.ttf', 'normal', 'normal');
        document.fonts.delete(held);
    } finally {
        window.FontFace = Real;
    }
    return JSON.stringify(made);
})()`;
export const fontFacesExpected = [['Held 😀', 'normal', 'normal'], ['Nowhere Sans', 'normal', 'bold'],
    ["O'Neil \"Sans\"", 'normal', 'normal']];

