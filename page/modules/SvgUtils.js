// WYSIWYG.SvgUtils: not built yet; this file holds only the namespace so that the page assembles.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.SvgUtils = WYSIWYG.SvgUtils || {};
