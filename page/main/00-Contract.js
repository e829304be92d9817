// The contract between the native side and the page, declared once: the message types the page sends
// (the envelope's EventType; "Messages" to the library's hosting service, "WebEvents" to the host's web
// event service) and the page's entry points that the native script commands call ("EntryPoints",
// functions; "Globals", the page state the commands read and write). The page sends by these names
// (wysiwygContract.Messages.Keystroke), never by literal texts. The native side reads the object below
// from this file, so it must stay plain JSON (double-quoted keys and texts, no comments inside the
// braces): its event table takes the message types from here and its commands call the entry points
// by the names given here. The command contract test (tests/page/commands.test.mjs) checks that the
// commands call nothing that is not declared here, that each declared name is a function (or state)
// of the page, and that the page sends only declared messages.
var wysiwygContract = {
    "Messages" : {
        "DOMContentLoaded" : "DOMContentLoaded",
        "Keystroke" : "OnKeystroke",
        "InsertElementAtCursorPosition" : "OnInsertElementAtCursorPosition",
        "InsertElementAroundText" : "OnInsertElementAroundText",
        "DataChange" : "OnDataChange",
        "Click" : "OnClick",
        "MouseUp" : "OnMouseUp",
        "KeyNavigation" : "OnKeyNavigation",
        "ApplySetting" : "OnApplySetting",
        "Accelerator" : "OnAccelerator",
        "CutCopy" : "OnCutCopy",
        "Paste" : "OnPaste",
        "Fraction" : "Fraction",
        "Error" : "OnError",
        "SVGRecreation" : "SVGRecreation",
        "MacroRecord" : "MacroRecord",
        "CustomValidation" : "CustomValidation",
        "SandBox" : "OnSandBox"
    },
    "WebEvents" : {"ContextMenu" : "contextmenu", "BalloonTip" : "balloontip"},
    "EntryPoints" : {
        "ApplyFraction" : "WYSIWYG.Fractions.FractionProcessor.ApplyFraction",
        "ConfigureMultilinePresentation" : "ConfigureMultilinePresentation",
        "ConfigureSinglelinePresentation" : "ConfigureSinglelinePresentation",
        "SetAccessibleName" : "SetAccessibleName",
        "Copy" : "Copy",
        "Cut" : "Cut",
        "Delete" : "Delete",
        "Paste" : "Paste",
        "PasteHtml" : "PasteHtml",
        "InsertHtml" : "InsertHtml",
        "InsertElementAroundText" : "InsertElementAroundText",
        "LoadFontFace" : "LoadFontFace",
        "SelectNode" : "WYSIWYG.SelectionUtils.SelectNode",
        "ExtendSelectionToEnd" : "WYSIWYG.SelectionUtils.ExtendSelectionToEnd",
        "NotifyDataChanged" : "NotifyDataChanged",
        "PrintCustomValidation" : "WYSIWYG.CustomValidation.PrintCustomValidation",
        "ReplayContextMenuMacro" : "WYSIWYG.Macro.ReplayContextMenuMacro",
        "ReplaySelectionMacro" : "WYSIWYG.Macro.ReplaySelectionMacro",
        "SelectAll" : "WYSIWYG.SelectionUtils.SelectAll",
        "SetFocus" : "SetFocus",
        "OnWindowFocus" : "OnWindowFocus",
        "RemoveFocus" : "RemoveFocus",
        "OnWindowBlur" : "OnWindowBlur",
        "ApplySetting" : "ApplySetting",
        "PostUpdateBodyInnerHTML" : "PostUpdateBodyInnerHTML",
        "EnablePrint" : "WYSIWYG.WYSIWYGConsole.EnablePrint",
        "UpdateDisplayText" : "UpdateDisplayText",
        "UndoEdit" : "UndoEdit",
        "RedoEdit" : "RedoEdit",
        "DropRejectedEdit" : "DropRejectedEdit",
        "KeepEditHistory" : "KeepEditHistory",
        "ConfigureEditingKeys" : "ConfigureEditingKeys",
        "ConfigureSpellCheck" : "ConfigureSpellCheck",
        "ReplaceSpellingWord" : "ReplaceSpellingWord"
    },
    "Globals" : {"ContextMenuElement" : "currentContextMenuElement"}
};
