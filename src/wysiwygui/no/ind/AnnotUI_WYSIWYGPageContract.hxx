#pragma once
// The contract between the native side and the page: the message types the page sends and the page's
// entry points the script commands call. They are declared once, in the page's resource
// main/00-Contract.js, which the page uses as script and this class reads, so that the event table,
// the commands and the page always name the same things. Each name is known here by its key in that
// resource; the resource gives the text.

#include "vosk/UString.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGPageContract
{
public:
    WYSIWYGPageContract() = delete;

    // The messages to the hosting service ("Messages" of the resource).
    enum class Message
    {
        DOMContentLoaded,
        Keystroke,
        InsertElementAtCursorPosition,
        InsertElementAroundText,
        DataChange, // the cut path's own re-dispatch; the page does not send it
        Click,
        MouseUp,
        KeyNavigation,
        ApplySetting,
        Accelerator,
        CutCopy,
        Paste,
        Fraction, // a method call
        Error,
        SVGRecreation, // a method call
        MacroRecord,
        CustomValidation,
        SandBox,
        Count
    };

    // The page's functions the commands call ("EntryPoints"), and its state they use ("Globals").
    enum class EntryPoint
    {
        ApplyFraction,
        ConfigureMultilinePresentation,
        ConfigureSinglelinePresentation,
        SetAccessibleName,
        Copy,
        Cut,
        Delete,
        Paste,
        PasteHtml,
        InsertHtml,
        InsertElementAroundText,
        LoadFontFace,
        SelectNode,
        ExtendSelectionToEnd,
        NotifyDataChanged,
        PrintCustomValidation,
        ReplayContextMenuMacro,
        ReplaySelectionMacro,
        SelectAll,
        SetFocus,
        OnWindowFocus,
        RemoveFocus,
        OnWindowBlur,
        ApplySetting,
        PostUpdateBodyInnerHTML,
        EnablePrint,
        UpdateDisplayText,
        UndoEdit,
        RedoEdit,
        DropRejectedEdit,
        KeepEditHistory,
        ConfigureEditingKeys,
        ConfigureSpellCheck,
        ReplaceSpellingWord,
        Count
    };
    enum class Global
    {
        ContextMenuElement,
        Count
    };

    // The message type's text ("OnKeystroke"), the entry point's name as a script calls it
    // ("WYSIWYG.SelectionUtils.SelectAll"), the global's name. A key the resource does not declare is
    // reported once and answers the empty text.
    static const UString& Name(Message message);
    static const UString& Name(EntryPoint entryPoint);
    static const UString& Name(Global global);
    // The resource's key of each ("Keystroke").
    static const char* Key(Message message);
    static const char* Key(EntryPoint entryPoint);
    static const char* Key(Global global);
};

} // namespace Vosk::AnnotUI
