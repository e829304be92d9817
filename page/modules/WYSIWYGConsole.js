// WYSIWYG.WYSIWYGConsole: the page's diagnostic output. Every diagnostic text of the page goes through
// Print, which writes to the browser console only after the native side enabled printing.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.WYSIWYGConsole = WYSIWYG.WYSIWYGConsole || {
    DoPrint : false,

    Print : function(msg) {
        if (WYSIWYG.WYSIWYGConsole.DoPrint) {
            console.log(msg);
        }
    },

    EnablePrint : function(enable) { WYSIWYG.WYSIWYGConsole.DoPrint = enable === true; }
};
