// The host's interop script for pages shown in its browser control. It defines globalhostedInfo,
// which carries the page's messages to the host's services over the Qt WebChannel, and calls the
// page's globalhostedInfo.Init once the document's content has loaded and the channel is open.
//
// Loaded by the page's head after qrc:///qtwebchannel/qwebchannel.js. Plain ES2015 that runs in
// Chromium 102 (Qt WebEngine 6.4) and current Chromium.
(function() {
'use strict';

// The name the host registers its bridge object under in the channel.
var BRIDGE_NAME = 'hostInterop';

var bridge = null;  // the host's bridge object, once the channel is open
var waiting = [];   // messages sent before the channel opened, oldest first
var sentinels = []; // sentinel answers waiting for the page to be up
var contentLoaded = document.readyState !== 'loading';
var initFunction = null;
var initCalled = false;

// The descriptor as the host reads it: its name and version, both texts.
function DescriptorText(descriptor) {
    var fqn = descriptor && descriptor.FQN !== undefined ? String(descriptor.FQN) : '';
    var version = descriptor && descriptor.SvcVersion !== undefined ? String(descriptor.SvcVersion) : '';
    return JSON.stringify({FQN : fqn, SvcVersion : version});
}

function Send(deliver) {
    if (bridge)
        deliver(bridge);
    else
        waiting.push(deliver);
}

function AnswerSentinels() {
    if (!bridge || !initCalled)
        return;
    var tokens = sentinels;
    sentinels = [];
    tokens.forEach(function(token) { bridge.sentinel(token); });
}

function TryInit() {
    if (initCalled || !bridge || !contentLoaded || typeof initFunction !== 'function')
        return;
    initCalled = true;
    try {
        initFunction();
    } finally {
        // Lets the host know the page is up, also when Init threw (the page reports that
        // itself through its error event).
        bridge.pageInitialised();
        AnswerSentinels();
    }
}

var info = {
    // An event for the service named in the descriptor; nothing comes back.
    CallHostEvent : function(descriptor, jsonText) {
        var descriptorText = DescriptorText(descriptor);
        var text = String(jsonText);
        Send(function(b) { b.callHostEvent(descriptorText, text); });
    },
    // A method call; callback receives the service's answer text later.
    CallHost : function(descriptor, jsonText, callback) {
        var descriptorText = DescriptorText(descriptor);
        var text = String(jsonText);
        Send(function(b) {
            b.callHost(descriptorText, text, function(answer) {
                if (typeof callback === 'function')
                    callback(answer === undefined || answer === null ? '' : String(answer));
            });
        });
    }
};
// Init is assigned by the page; an accessor so that a late assignment still gets its call.
Object.defineProperty(info, 'Init', {
    enumerable : true,
    get : function() { return initFunction; },
    set : function(f) {
        initFunction = f;
        TryInit();
    }
});
window.globalhostedInfo = info;

// Host-side controls that are not part of the page's interface.
window.hostInteropControl = {
    // Answers the host through the same channel once the page has handled what was queued
    // before: the next animation frame and the task after it.
    Sentinel : function(token) {
        var answered = false;
        var answer = function() {
            if (answered)
                return;
            answered = true;
            // Before the page is up its start-up still has to come: the answer waits for it.
            if (bridge && initCalled)
                bridge.sentinel(token);
            else
                sentinels.push(token);
        };
        // A page that is not being painted gets no animation frames: the plain timer bounds
        // the wait.
        if (typeof requestAnimationFrame === 'function')
            requestAnimationFrame(function() { setTimeout(answer, 0); });
        setTimeout(answer, 100);
    }
};

if (!contentLoaded)
    document.addEventListener('DOMContentLoaded', function() {
        contentLoaded = true;
        TryInit();
    });

if (typeof QWebChannel === 'function' && window.qt && window.qt.webChannelTransport) {
    new QWebChannel(window.qt.webChannelTransport, function(channel) {
        bridge = channel.objects[BRIDGE_NAME] || null;
        if (!bridge) {
            console.warn('hostInterop: the host registered no bridge object');
            return;
        }
        var queued = waiting;
        waiting = [];
        queued.forEach(function(deliver) { deliver(bridge); });
        TryInit();
        AnswerSentinels();
    });
} else {
    console.warn('hostInterop: no channel to the host; page messages are not delivered');
}
})();
