// WYSIWYG.CustomValidation: not built yet; this file holds only the namespace so that the page assembles.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.CustomValidation = WYSIWYG.CustomValidation || {};
