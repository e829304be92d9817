/*
 * Looks up translated texts by source and id in a static catalogue and counts the living
 * registrants of each library domain.
 */
#include "vosk/L10N.hxx"

#include <map>
#include <string>

namespace Vosk::L10N
{

namespace
{

std::map<std::string, int>& Domains()
{
    static std::map<std::string, int> domains;
    return domains;
}

std::map<std::pair<std::string, std::string>, std::string>& Catalogue()
{
    static std::map<std::pair<std::string, std::string>, std::string> catalogue;
    return catalogue;
}

} // namespace

LibraryRegistrant::LibraryRegistrant(const char* domain) : m_domain(domain)
{
    // Counted rather than flagged, because two registrants may name the same domain: after one of
    // them is destroyed the count is 1 and the domain still counts as registered.
    ++Domains()[m_domain.str()];
}

LibraryRegistrant::~LibraryRegistrant()
{
    if (--Domains()[m_domain.str()] <= 0)
        Domains().erase(m_domain.str());
}

bool IsLibraryRegistered(const char* domain)
{
    return domain && Domains().count(domain) > 0;
}

UString Localize(const char* source, const char* id, const char* englishText, const char* /*context*/,
                 const void* /*reserved*/)
{
    // Null source or id is looked up as empty text, the same key AddTranslation builds. Without an
    // entry the English text is used.
    const auto it = Catalogue().find({source ? source : "", id ? id : ""});
    return it != Catalogue().end() ? UString(it->second) : UString(englishText);
}

void AddTranslation(const char* source, const char* id, const char* text)
{
    Catalogue()[{source ? source : "", id ? id : ""}] = text ? text : "";
}

void ClearTranslations()
{
    Catalogue().clear();
}

} // namespace Vosk::L10N
