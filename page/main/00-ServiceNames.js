// The names of the two services the page sends its messages to. The native side registers its hosting
// service under the same names: it reads the object below from this file, so the object must stay
// plain JSON (double-quoted keys and texts, no comments inside the braces).
var wysiwygServiceNames = {
    "Prefix" : "com.vosk",
    "EditorServiceSuffix" : ".mbd.wysiwygtexteditor",
    "WebEventServiceSuffix" : ".uitools.webevent",
    "Version" : "1.0"
};
