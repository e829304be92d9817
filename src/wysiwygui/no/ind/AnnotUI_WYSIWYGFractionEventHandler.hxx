#pragma once
// Passes the page's fraction calls ("Fraction") to the host application's fraction processor: an
// insert call answers the new fraction's HTML, a state call reports the selection's fraction state.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGFractionEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGFractionEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    // The fraction's HTML for an insert call; "" for a state call, empty data or no processor.
    UString ProcessMethod() override;
};

} // namespace Vosk::AnnotUI
