#pragma once
// The base of the library's own handlers. The handler factory makes them only for a block it has,
// so they take the block by reference and reach it through Block() without asking for null again.
// Host libraries derive their handlers from WYSIWYGEventHandler, with its block pointer.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGBlockEventHandler : public WYSIWYGEventHandler
{
protected:
    // The block is borrowed for the one message.
    WYSIWYGBlockEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGEventHandler(eventData, &editor)
    {
    }

    // The block the handler was made with: never null here.
    UICompWYSIWYGTextEditor& Block() const { return *m_wysiwygTextEditor; }
};

} // namespace Vosk::AnnotUI
