#include "vosk/CustomMacro.hxx"

#include <memory>

namespace
{

std::unique_ptr<Vosk::UITools::WebInterfaceCustomMacro>& Service()
{
    static std::unique_ptr<Vosk::UITools::WebInterfaceCustomMacro> service;
    return service;
}

bool g_untaggedTracking = false;

} // namespace

namespace Vosk::UITools
{

WebInterfaceCustomMacro* WebInterfaceCustomMacro::GetCustomMacro()
{
    return Service().get();
}

void WebInterfaceCustomMacro::SetJournalActive(bool active)
{
    Service() = active ? std::make_unique<WebInterfaceCustomMacro>() : nullptr;
}

void WebInterfaceCustomMacro::SetMacroHandler(const UString& identifier, ICustomMacroHandler* handler)
{
    if (handler)
        m_handlers[identifier] = handler;
    else
        m_handlers.erase(identifier);
}

void WebInterfaceCustomMacro::RemoveMacroHandler(const UString& identifier)
{
    m_handlers.erase(identifier);
}

ICustomMacroHandler* WebInterfaceCustomMacro::FindMacroHandler(const UString& identifier) const
{
    const auto it = m_handlers.find(identifier);
    return it == m_handlers.end() ? nullptr : it->second;
}

void WebInterfaceCustomMacro::WriteMacro(const UString& identifier, const UString& record,
                                         const UString& description)
{
    m_journal.push_back({identifier, record, description});
}

void WebInterfaceCustomMacro::DisplayMessage(const UString& message, const UString& record,
                                             const void* /*reserved1*/, const void* /*reserved2*/)
{
    m_messages.push_back(message + "\n" + record);
}

namespace Macro
{
Settings* GetSettings()
{
    static Settings settings;
    return &settings;
}
} // namespace Macro

} // namespace Vosk::UITools

namespace Vosk::UIAutotestTools
{

bool GetUntaggedMTItemTrackingState()
{
    return g_untaggedTracking;
}

void SetUntaggedMTItemTrackingState(bool tracking)
{
    g_untaggedTracking = tracking;
}

} // namespace Vosk::UIAutotestTools
