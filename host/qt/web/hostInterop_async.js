// The host's interop script for pages shown in its browser control. It defines globalhostedInfo,
// which carries the page's messages to the host's services over the Qt WebChannel, and calls the
// page's globalhostedInfo.Init once the document's content has loaded and the channel is open.
//
// The page's head refers to it after qrc:///qtwebchannel/qwebchannel.js; the browser control runs
// both in each document of its view as the document is created, before anything of the page, and
// refuses the page's references to them (so they run once).
// Plain ES2015 that runs in Chromium 102 (Qt WebEngine 6.4) and current Chromium.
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

// Trusted key events the page has had since it loaded, counted before any handler of the page can
// stop them, and the host's and the page's counts when the page last had every key the host gave
// its view.
var keyEvents = 0;
var keyBase = null;
var keyWaiters = []; // sentinels waiting for keys the host gave and the page has not had yet
function CountKey(event) {
    if (!event.isTrusted)
        return;
    ++keyEvents;
    var waiters = keyWaiters;
    keyWaiters = [];
    waiters.forEach(function(check) { check(); });
}
window.addEventListener('keydown', CountKey, true);
window.addEventListener('keyup', CountKey, true);

// Runs f in a task after those queued so far: a message to the page's own port, which no timer
// clamp delays (Chromium holds setTimeout(f, 0) back for about a millisecond).
var afterQueued = [];
var taskChannel = new MessageChannel();
taskChannel.port1.onmessage = function() { afterQueued.shift()(); };
function AfterQueuedTasks(f) {
    afterQueued.push(f);
    taskChannel.port2.postMessage(null);
}

// Host-side controls that are not part of the page's interface.
window.hostInteropControl = {
    // Answers the host through the same channel once the page has handled what was queued before.
    // hostKeys is the number of key presses and releases the host has given the view so far and
    // otherInput whether anything else (focus, input methods, the mouse) reached it since the last
    // sentinel: these come on other paths than this script. When the page has had every key since
    // it last had them all and nothing else came, the answer comes in the task after those keys'
    // handling (the tasks they queued, such as selectionchange, run before it); otherwise at the
    // next animation frame and the task after it, when the engine has dispatched the input that
    // reached it before (a page that is not being painted gets no frames: a plain timer bounds the
    // wait).
    Sentinel : function(token, hostKeys, otherInput) {
        var answered = false;
        var answer = function() {
            if (answered)
                return;
            answered = true;
            keyWaiters = keyWaiters.filter(function(check) { return check !== checkKeys; });
            // Before the page is up its start-up still has to come: the answer waits for it.
            if (bridge && initCalled)
                bridge.sentinel(token);
            else
                sentinels.push(token);
        };
        var counted = typeof hostKeys === 'number';
        var base = keyBase;
        var quick = false;
        var checkKeys = function() {
            if (answered)
                return;
            var behind = hostKeys - base.host - (keyEvents - base.page);
            if (behind > 0) {
                keyWaiters.push(checkKeys);
                return;
            }
            if (behind < 0) {
                // More keys than the host gave (another source): the frame decides.
                return;
            }
            quick = true;
            keyBase = {host : hostKeys, page : keyEvents};
            AfterQueuedTasks(answer);
        };
        var atFrame = function() {
            if (answered)
                return;
            if (counted)
                keyBase = {host : hostKeys, page : keyEvents};
            answer();
        };
        if (counted && otherInput === false && base !== null)
            checkKeys();
        if (quick)
            return;
        if (typeof requestAnimationFrame === 'function')
            requestAnimationFrame(function() { setTimeout(atFrame, 0); });
        setTimeout(atFrame, 100);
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
