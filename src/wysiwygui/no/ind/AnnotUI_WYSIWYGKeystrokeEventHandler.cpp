#include "wysiwygui/no/ind/AnnotUI_WYSIWYGKeystrokeEventHandler.hxx"

#include "vosk/L10N.hxx"
#include "vosk/UIFW.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"

namespace Vosk::AnnotUI
{

void WYSIWYGKeystrokeEventHandler::ShowError(const UString& message) const
{
    if (UIFW::Framework* framework = UIFW_ask_uifw())
        framework->error(&Block(), 0, message, false);
}

bool WYSIWYGKeystrokeEventHandler::ProcessEvent()
{
    const WYSIWYGClientData data = WYSIWYGClientDataJasonParser::ParseClientData(m_eventData);
    // A payload that is not JSON, or whose lines cannot be read, says nothing about the page's text:
    // reading it as an empty text would erase the user's uncommitted text (and, at the next commit,
    // the builder's value).
    if (!data.isReadable)
        return true;

    if (IWYSIWYGCursorPositionObserver* observer = Block().GetCursorPositionObserver())
        observer->NotifyTextFormatting(data.textFormatOptions);

    // Annotation text cannot hold a NUL character (the host's text form would end there): the edit
    // is undone in the page, with a message, as a text the validator refuses.
    if (UICompWYSIWYGTextEditor::FindLineWithNul(data.lines) >= 0)
    {
        ShowError(L10N::Localize("libwysiwygui", "NulCharacterWarning",
                                 "The text holds a NUL character, which annotation text cannot hold; the "
                                 "change was undone.",
                                 "WYSIWYG Text Validation", nullptr));
        UndoRejectedEdit();
        return true;
    }

    bool isEmpty = false;
    if (IsValidApplicationText(data.lines, isEmpty))
    {
        UpdateTexts(data.lines, data.bodyInnerHtml);
        NoteEditHistory(data);
        if (UIFWHelper::IKeystrokeObserver* observer = Block().GetKeystrokeObserver())
            observer->OnKeystroke(&Block());
        // An emptied page gets its body back so that it settles its caret (a lone "<br>"); the
        // block sends nothing for an empty body.
        if (isEmpty && (data.bodyInnerHtml.empty() || data.bodyInnerHtml == "<br>"))
            RePopulateOwnHtml();
        return true;
    }

    ShowError(L10N::Localize("libwysiwygui", "InvalidTextWarning",
                             "Unable to apply the format to the selected text.", "WYSIWYG Text Validation",
                             nullptr));
    // The block kept its text and HTML string: sending them back undoes the edit in the page, whose
    // edit history forgets it.
    UndoRejectedEdit();
    return true;
}

} // namespace Vosk::AnnotUI
