// WYSIWYG.NotificationCenter: every message of the page to the native side goes through here, as a JSON
// envelope { EventType, EventData } handed to the host's interop object globalhostedInfo.
var WYSIWYG = WYSIWYG || {};
WYSIWYG.NotificationCenter = WYSIWYG.NotificationCenter || {
    // The envelope. eventData is passed as given: a JSON text stays a string, an object is nested.
    EventData : function(eventType, eventData) {
        this.EventType = eventType;
        this.EventData = eventData;
    },

    // Descriptor of the library's hosting service; the names come from the main script's
    // wysiwygServiceNames, which the native registration reads too.
    EditorServiceDescriptor : function() {
        return {
            FQN : wysiwygServiceNames.Prefix + wysiwygServiceNames.EditorServiceSuffix,
            SvcVersion : wysiwygServiceNames.Version
        };
    },

    // Descriptor of the host's web event service (context menus and balloon tips).
    WebContextServiceDescriptor : function() {
        return {
            FQN : wysiwygServiceNames.Prefix + wysiwygServiceNames.WebEventServiceSuffix,
            SvcVersion : wysiwygServiceNames.Version
        };
    },

    NotifyWYSYWYGWebService : function(eventType, eventData) {
        var envelope = new WYSIWYG.NotificationCenter.EventData(eventType, eventData);
        globalhostedInfo.CallHostEvent(WYSIWYG.NotificationCenter.EditorServiceDescriptor(),
                                       JSON.stringify(envelope));
    },

    NotifyWebContextEventService : function(eventType, eventData) {
        var envelope = new WYSIWYG.NotificationCenter.EventData(eventType, eventData);
        globalhostedInfo.CallHostEvent(WYSIWYG.NotificationCenter.WebContextServiceDescriptor(),
                                       JSON.stringify(envelope));
    },

    // A method call: callback receives the native answer as text.
    InvokeWYSYWYGWebServiceMethod : function(eventType, eventData, callback) {
        var envelope = new WYSIWYG.NotificationCenter.EventData(eventType, eventData);
        globalhostedInfo.CallHost(WYSIWYG.NotificationCenter.EditorServiceDescriptor(),
                                  JSON.stringify(envelope), callback);
    }
};
