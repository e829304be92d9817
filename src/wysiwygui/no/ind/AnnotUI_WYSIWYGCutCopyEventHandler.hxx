#pragma once
// Cut and copy ("OnCutCopy"): the page's selected lines go, through the host's clipboard text
// processor, onto the system clipboard as plain text; a cut then takes the page's remaining text into
// the block exactly as a keystroke would.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

#include <vector>

namespace Vosk::AnnotUI
{

// The page's cut/copy record.
struct WYSIWYGCutCopyData
{
    bool isCut = false;
    std::vector<UString> copiedLines;
    UString clientData;

    // A text that does not parse gives the defaults: a copy of nothing.
    static WYSIWYGCutCopyData Parse(const UString& json);
};

class WYSIWYGCutCopyEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGCutCopyEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
