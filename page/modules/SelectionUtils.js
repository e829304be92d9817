// WYSIWYG.SelectionUtils: not built yet; this file holds only the namespace so that the page assembles.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.SelectionUtils = WYSIWYG.SelectionUtils || {};
