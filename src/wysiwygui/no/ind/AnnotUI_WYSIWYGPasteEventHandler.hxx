#pragma once
// Paste ("OnPaste"): the block reads the system clipboard itself, lets the host's clipboard text
// processor rewrite the lines, checks them with the host's validator and sends them into the page as
// HTML. A refused text is reported and nothing is pasted.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

#include <vector>

namespace Vosk::AnnotUI
{

class WYSIWYGPasteEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGPasteEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;

    // The clipboard text as lines: CR LF and a lone CR end a line as LF does, since text other
    // programs put on the clipboard often ends its lines so.
    static std::vector<UString> SplitClipboardText(std::string_view text);

private:
    void ShowError(const char* messageId, const char* english) const;
};

} // namespace Vosk::AnnotUI
