#pragma once
// The base of the handlers of the page's messages: one object per message, holding the message's
// payload and the block it is for. Host libraries derive the handlers of their "OnSandBox" events
// from it, so its constructor, its block pointer and its helpers are the library's public interface.
// The library's own handlers derive from WYSIWYGBlockEventHandler, which takes the block by
// reference and reaches it without null checks.

#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <vector>

namespace Vosk::UITools
{
class IWebBrowser;
}

namespace Vosk::AnnotUI
{

struct WYSIWYGClientData;

class WYSIWYGEventHandler
{
public:
    virtual ~WYSIWYGEventHandler();
    // Handles the message sent as an event. The base does nothing and answers false.
    virtual bool ProcessEvent();
    // Handles the message sent as a method call; the answer goes back to the page. The base does
    // nothing and answers the empty text.
    virtual UString ProcessMethod();

protected:
    // The block is borrowed for the one message; a null block is reported, and the helpers below
    // then do nothing and answer as for a block without a view or a validator.
    WYSIWYGEventHandler(const UString& eventData, UICompWYSIWYGTextEditor* editor);

    void* GetNativeWindow() const;
    UICompWYSIWYGTextEditor::PresentationStyle GetPresentationStyle() const;
    // The browser of the block's view; null (reported) without a view.
    UITools::IWebBrowser* GetWebBrowser() const;
    // True when every line is empty, or there is none.
    bool IsEmptyText(const std::vector<UString>& lines) const;
    // The validator's support check; true without a validator.
    bool IsSupportedApplicationText(const std::vector<UString>& lines) const;
    // Empty text (isEmpty), or no validator, is valid; otherwise the validator decides.
    bool IsValidApplicationText(const std::vector<UString>& lines, bool& isEmpty) const;
    // Sends the block's HTML string back to the page, undoing a change the block did not take.
    void RePopulateHtml();
    // The same for a page edit the block refused: the page's edit history forgets the edit first.
    void UndoRejectedEdit();
    // The same for the body the page itself reported: its edit history goes on.
    void RePopulateOwnHtml();
    // Keeps the page's edit history state the report carries (when it carries one).
    void NoteEditHistory(const WYSIWYGClientData& data);
    // Takes the page's lines as uncommitted text with their body HTML and raises the changed flag.
    void UpdateTexts(const std::vector<UString>& lines, const UString& html);
    // The text the page is to show: the uncommitted one while the block holds an edit of the user's
    // that was not committed yet, else the application text. The block's HTML string is its body.
    std::vector<UString> GetShownText() const;
    // Whether the block holds such an edit.
    bool HasUncommittedEdit() const;

    UString m_eventData;
    UICompWYSIWYGTextEditor* m_wysiwygTextEditor; // borrowed
};

} // namespace Vosk::AnnotUI
