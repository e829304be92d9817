/*
 * Implements the parts of the string class that copy, format, compare and stream its text. Case is
 * ignored for ASCII letters only, byte by byte, so the result does not depend on the locale.
 */
#include "vosk/UString.hxx"

#include "Format.hxx"
#include "vosk/SM.hxx"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

namespace Vosk
{

// The copy comes from SM_alloc and is to be released with SM_free.
TEXT_s* UString::copy() const
{
    auto* text = static_cast<TEXT_s*>(SM_alloc(m_text.size() + 1));
    std::memcpy(text, m_text.c_str(), m_text.size() + 1);
    return text;
}

UString UString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = HostCore::VFormat(format, args);
    va_end(args);
    return UString(std::move(text));
}

namespace
{

int AsciiLower(unsigned char c)
{
    // Bytes above 0x7F pass through unchanged, so UTF-8 sequences are not damaged.
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

} // namespace

bool UString::EqualsIgnoringAsciiCase(const UString& other) const
{
    if (m_text.size() != other.m_text.size())
        return false;
    for (std::size_t i = 0; i < m_text.size(); ++i)
        if (AsciiLower(static_cast<unsigned char>(m_text[i])) !=
            AsciiLower(static_cast<unsigned char>(other.m_text[i])))
            return false;
    return true;
}

bool UString::CollatingComparator::operator()(const UString& a, const UString& b) const
{
    const auto lower = AsciiLower;
    const std::string& x = a.str();
    const std::string& y = b.str();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const int cx = lower(static_cast<unsigned char>(x[i]));
        const int cy = lower(static_cast<unsigned char>(y[i]));
        if (cx != cy)
            return cx < cy;
    }
    // With equal beginnings the shorter string comes first: "ab" before "ABC".
    if (x.size() != y.size())
        return x.size() < y.size();
    // Breaks the tie between strings that differ only in case, so an ordered container keeps both:
    // "AB" sorts before "ab", as 65 < 97.
    return x < y;
}

std::ostream& operator<<(std::ostream& out, const UString& text)
{
    return out << text.str();
}

} // namespace Vosk
