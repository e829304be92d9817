// WYSIWYG.Error: not built yet; this file holds only the namespace so that the page assembles.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.Error = WYSIWYG.Error || {};
