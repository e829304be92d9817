// WYSIWYG.UnderlineOverline: not built yet; this file holds only the namespace so that the page assembles.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.UnderlineOverline = WYSIWYG.UnderlineOverline || {};
