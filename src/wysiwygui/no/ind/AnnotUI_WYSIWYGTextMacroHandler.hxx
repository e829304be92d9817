#pragma once
// The block's custom macro handler: writes the block's steps into the host's macro journal under the
// block's macro identifier, and is handed those records back at playback.
//
// This build records the application text; keystroke, selection and context-menu records and the
// replay of records are not built yet (ReplayRecord answers that a record could not be replayed).

#include "vosk/CustomMacro.hxx"
#include "vosk/UString.hxx"

#include <vector>

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;

class WYSIWYGTextMacroHandler : public UITools::ICustomMacroHandler
{
public:
    // Lines of 242 characters or more are written in chunks of this many characters.
    static constexpr std::size_t kLineChunkLength = 241;

    // The block is borrowed; it owns the handler.
    WYSIWYGTextMacroHandler(UString identifier, UICompWYSIWYGTextEditor* editor);

    const UString& GetIdentifier() const { return m_identifier; }
    UICompWYSIWYGTextEditor* GetEditor() const { return m_wysiwygTextEditor; }

    // Writes the whole text: "APP_TEXT NUM_LINES n", then each line as "APP_TEXT LINE(i) [text]"
    // (long lines in chunks). True when every record was handed to the host; false without a journal.
    bool RecordApplicationText(const std::vector<UString>& lines);

    bool ReplayRecord(const UString& record) override;

private:
    bool WriteRecord(const UString& record, const UString& description) const;
    bool WriteLine(const UString& key, const UString& text) const;

    UString m_identifier;
    UICompWYSIWYGTextEditor* m_wysiwygTextEditor; // borrowed
};

} // namespace Vosk::AnnotUI
