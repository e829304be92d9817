// Accelerator keys: every key with Ctrl, Shift or Alt, Escape and Tab, is reported to the native side
// as "OnAccelerator", except the plain editing shortcuts the page or the browser handles itself.

// Shift alone (no Ctrl, no Alt): with a typeable key this is just a capital or a shifted character.
function IsDefaultShortCutKeys(keys) { return keys.shiftKey && !keys.ctrlKey && !keys.altKey; }

// Ctrl alone with C, V or X: copy, paste and cut, left to the browser's clipboard events. Letters are
// read by their key-down codes (65 to 90) only: 99, 118 and 120 are Numpad 3, F7 and F9 there.
function IsCutCopyPasteKey(keys) {
    if (!keys.ctrlKey || keys.shiftKey || keys.altKey)
        return false;
    var code = keys.keyCode;
    return code === 67 || code === 86 || code === 88;
}

// Ctrl alone with A (65; 97 is Numpad 1 on key-down).
function IsSelectAll(keys) { return keys.ctrlKey && !keys.shiftKey && !keys.altKey && keys.keyCode === 65; }

// A character typed with AltGr (or Ctrl+Alt standing for it) is typing, not a shortcut.
function CanNotifyAccelerators(keys) {
    if (IsSelectAll(keys) || IsCutCopyPasteKey(keys) || IsAltGraphCharacter(keys))
        return false;
    return !(IsTypeableKeyCharCode(keys.keyCode) && IsDefaultShortCutKeys(keys));
}

// The record sent with "OnAccelerator". The key is named by its key code, so that Ctrl+B reports
// "B" whatever the keyboard layout makes of it.
function GetAcceleratorData(keys) {
    var key;
    if (keys.keyCode === 187)
        key = "=";
    else if (keys.keyCode === 27)
        key = "Escape";
    else
        key = String.fromCharCode(keys.keyCode);
    return {
        ctrlKey : keys.ctrlKey,
        shiftKey : keys.shiftKey,
        altKey : keys.altKey,
        key : key,
        code : keys.code
    };
}

// Tab, with or without Shift: the page swallows it (the host's text has no tab) and reports it, so
// that the host can move the keyboard focus to the dialog's next or previous control.
function IsFocusNavigationKey(keys) { return keys.keyCode === 9; }

function NotifyAccelerators(keys) {
    if (!(IsAcceleratorsKey(keys) || IsFocusNavigationKey(keys)) || !CanNotifyAccelerators(keys))
        return;
    WYSIWYG.NotificationCenter.NotifyWYSYWYGWebService(wysiwygContract.Messages.Accelerator,
                                                       JSON.stringify(GetAcceleratorData(keys)));
}
