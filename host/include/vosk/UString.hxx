#pragma once
// The host's UTF-8 string and its C text type.

#include "vosk/PrintfFormat.hxx"

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// The host's C text: a NUL-terminated UTF-8 string. Arrays of TEXT_s pointers are null-terminated.
typedef char TEXT_s;

namespace Vosk
{

// A UTF-8 text. Holds bytes, compares bytes; no normalisation is done.
class UString
{
public:
    UString() = default;
    UString(const char* utf8) : m_text(utf8 ? utf8 : "") {}
    UString(std::string utf8) : m_text(std::move(utf8)) {}
    UString(std::string_view utf8) : m_text(utf8) {}

    const char* utf8_str() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    // Length in bytes.
    std::size_t length() const { return m_text.size(); }

    // One character of UTF-8 text: its code point and its length in bytes.
    struct Character
    {
        char32_t codePoint = 0;
        std::size_t length = 0; // 0: the bytes there are not UTF-8
    };
    // The character that starts at byte `at` of the UTF-8 text. Its length is 0 where the bytes there
    // are not UTF-8: a continuation byte, a sequence cut short, an overlong form, a surrogate, a value
    // past U+10FFFF, or `at` at or past the end.
    static Character DecodeUtf8At(std::string_view text, std::size_t at);
    // Whether the whole text is UTF-8 (as DecodeUtf8At reads it).
    static bool IsUtf8(std::string_view text);

    // True when the texts differ at most in the case of ASCII letters.
    bool EqualsIgnoringAsciiCase(const UString& other) const;

    // A copy in memory of the host allocator (SM_alloc); the caller frees it with SM_free.
    TEXT_s* copy() const;

    // printf-style formatting into a new string.
    static UString Format(const char* format, ...) VOSK_PRINTF_FORMAT(1, 2);

    UString& operator+=(const UString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    friend UString operator+(UString a, const UString& b) { return a += b; }
    friend bool operator==(const UString&, const UString&) = default;
    friend auto operator<=>(const UString&, const UString&) = default;

    // The host's collating order for names shown to users: case-insensitive (ASCII), ties broken
    // by byte order so that the order is total.
    struct CollatingComparator
    {
        bool operator()(const UString& a, const UString& b) const;
    };

private:
    std::string m_text;
};

std::ostream& operator<<(std::ostream& out, const UString& text);

} // namespace Vosk
