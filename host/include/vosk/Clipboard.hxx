#pragma once
// The host's clipboard. Format 1 is text (UTF-8); other formats hold nothing.
//
// The core keeps the text in memory; the Qt host installs a store on the system clipboard.

#include "vosk/UString.hxx"

inline constexpr int CLIPBOARD_TEXT_FORMAT = 1;

// True when the clipboard holds a non-empty text in the format.
bool CLIPBOARD_check(int format);
// A copy of the clipboard's text in host memory (SM_alloc; the caller frees it with SM_free), or
// null when it holds no text in the format.
TEXT_s* CLIPBOARD_get_text(int format);
// Puts text on the clipboard; `replace` true empties the clipboard first (the only kind of write
// the host supports; false is treated the same). Null text writes the empty text. False for an
// unknown format.
bool CLIPBOARD_write_text(int format, const TEXT_s* text, bool replace);

namespace Vosk::Clipboard
{

// Where the clipboard's text lives.
class IClipboardStore
{
public:
    virtual ~IClipboardStore() = default;
    virtual UString GetText() const = 0;
    virtual void SetText(const UString& text) = 0;
};

// Installs the store (borrowed; null goes back to the in-memory store, which keeps its text).
void SetClipboardStore(IClipboardStore* store);

} // namespace Vosk::Clipboard
