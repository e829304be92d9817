/*
 * Parses the event data only once it is known to be non-empty and the block has a processor, then
 * makes either the insert call or the two state calls.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionEventHandler.hxx"

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionData.hxx"

namespace Vosk::AnnotUI
{

UString WYSIWYGFractionEventHandler::ProcessMethod()
{
    if (m_eventData.empty())
        return {};
    IWYSIWYGFractionProcessor* processor = Block().GetFractionProcessor();
    if (!processor)
        return {};
    const WYSIWYGFractionData data(m_eventData);
    if (data.IsInsertEvent())
        return processor->GetFractionHtml(data);
    // Both calls are made even for an invalid selection, availability first.
    processor->SetFractionAvailability(data.IsValidSelection());
    processor->NotifySelectedFraction(data.GetFractionString());
    return {};
}

} // namespace Vosk::AnnotUI
