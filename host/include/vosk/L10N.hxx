#pragma once
// Localisation of texts shown to users.

#include "vosk/UString.hxx"

namespace Vosk::L10N
{

// Registers a library's text domain for as long as it lives.
class LibraryRegistrant
{
public:
    explicit LibraryRegistrant(const char* domain);
    ~LibraryRegistrant();
    LibraryRegistrant(const LibraryRegistrant&) = delete;
    LibraryRegistrant& operator=(const LibraryRegistrant&) = delete;

private:
    UString m_domain;
};

bool IsLibraryRegistered(const char* domain);

// The text for the identifier in the user's language: the catalogue's text when it has one for
// (source, id), else englishText. context tells translators where the text is shown.
UString Localize(const char* source, const char* id, const char* englishText, const char* context,
                 const void* reserved);

// The catalogue: tests and the host's language packs add translations.
void AddTranslation(const char* source, const char* id, const char* text);
void ClearTranslations();

} // namespace Vosk::L10N
