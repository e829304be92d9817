// WYSIWYG.Fractions: not built yet; this file holds only the namespace so that the page assembles.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.Fractions = WYSIWYG.Fractions || {};
