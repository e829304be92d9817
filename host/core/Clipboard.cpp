/*
 * Gives the clipboard calls one exchangeable text store, by default in memory; formats other than
 * text are refused.
 */
#include "vosk/Clipboard.hxx"

namespace
{

class MemoryStore : public Vosk::Clipboard::IClipboardStore
{
public:
    Vosk::UString GetText() const override { return m_text; }
    void SetText(const Vosk::UString& text) override { m_text = text; }

private:
    Vosk::UString m_text;
};

struct ClipboardState
{
    MemoryStore memory;
    Vosk::Clipboard::IClipboardStore* store = &memory;
};

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

} // namespace

bool CLIPBOARD_check(int format)
{
    return format == CLIPBOARD_TEXT_FORMAT && !State().store->GetText().empty();
}

TEXT_s* CLIPBOARD_get_text(int format)
{
    if (format != CLIPBOARD_TEXT_FORMAT)
        return nullptr;
    // An empty text counts as no content and gives null, in step with CLIPBOARD_check.
    const Vosk::UString text = State().store->GetText();
    return text.empty() ? nullptr : text.copy();
}

bool CLIPBOARD_write_text(int format, const TEXT_s* text, bool /*replace*/)
{
    if (format != CLIPBOARD_TEXT_FORMAT)
        return false;
    State().store->SetText(Vosk::UString(text));
    return true;
}

namespace Vosk::Clipboard
{

// The store is not owned and must outlive its use here; null returns to the built-in one, which
// still holds its earlier text.
void SetClipboardStore(IClipboardStore* store)
{
    ClipboardState& s = State();
    s.store = store ? store : &s.memory;
}

} // namespace Vosk::Clipboard
