// WYSIWYG.Error: uncaught script errors of the window are reported to the native side as "OnError".
var WYSIWYG = WYSIWYG || {};
WYSIWYG.Error = WYSIWYG.Error || {
    // The "OnError" payload. Anything can be thrown, so a value without name, message or stack
    // (a string, null, an error event without an error object) still yields text fields.
    ErrorData : function(error) {
        var isObject = error !== null && (typeof error === 'object' || typeof error === 'function');
        this.name = isObject && error.name !== undefined ? String(error.name) : 'Error';
        this.message = isObject ? (error.message !== undefined ? String(error.message) : '')
                                : (error === undefined || error === null ? '' : String(error));
        this.trackBack = isObject && error.stack !== undefined ? String(error.stack) : '';
    },

    NotifyError : function(error) {
        WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.Error,
                                                           new WYSIWYG.Error.ErrorData(error));
    },

    Init : function() {
        window.addEventListener('error', function(event) {
            // Errors of scripts from other origins arrive without an error object: report the
            // event's message instead.
            var error = event.error;
            if (error === undefined || error === null) {
                error = {name : 'Error', message : event.message || '', stack : ''};
            }
            WYSIWYG.Error.NotifyError(error);
        });
    }
};
