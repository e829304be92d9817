#pragma once
// The block's custom macro handler: writes the block's steps into the host's macro journal under the
// block's macro identifier, and replays those records when the host hands them back.
//
// Four kinds of record: "APP_TEXT" (the whole application text, a record per line), "KEYBOARD" (one
// key with its modifier state), "SELECTION" (anchor and focus as line and offset) and
// "CONTEXT_MENU" (a context menu opened on an element or on the document). Replaying a key types it
// through the platform's synthetic keyboard input; selections and context menus are page commands.
// While the page or the platform still works on a step, the host's playback is paused.

#include "vosk/CustomMacro.hxx"
#include "vosk/UString.hxx"

#include <memory>
#include <vector>

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;

// The reader state of "APP_TEXT" records during replay: the lines of the text being read.
class AppTextMacroHelper
{
public:
    const UString name = "APP_TEXT";
    std::vector<UString> pendingLines;
    // The line count of the last "NUM_LINES" record; -1 while no text is being read.
    int expectedLineCount = -1;
    // The line count of the last "NUM_LINES" record, kept after its text was applied; -1 before any.
    // A line record numbered beyond it belongs to no text.
    int announcedLineCount = -1;
    // The last line record read ended with the continuation backslash.
    bool lastLineContinues = false;
};

class WYSIWYGTextMacroHandler : public UITools::ICustomMacroHandler
{
public:
    // Lines of 242 characters or more are written in chunks of this many characters.
    static constexpr std::size_t kLineChunkLength = 241;
    // How long playback waits for the platform to deliver a replayed key, in the host timer's unit.
    static constexpr int kKeyResumeTimeout = 100;

    // The block is borrowed; it owns the handler.
    WYSIWYGTextMacroHandler(UString identifier, UICompWYSIWYGTextEditor& editor);
    // Resumes a playback still paused for a replayed context menu.
    ~WYSIWYGTextMacroHandler() override;
    WYSIWYGTextMacroHandler(const WYSIWYGTextMacroHandler&) = delete;
    WYSIWYGTextMacroHandler& operator=(const WYSIWYGTextMacroHandler&) = delete;

    const UString& GetIdentifier() const { return m_identifier; }
    UICompWYSIWYGTextEditor& GetEditor() const { return m_wysiwygTextEditor; }

    // --- recording: each answers true when every record was handed to the host, false without a
    // journal (then nothing is written).

    // "APP_TEXT NUM_LINES n", then each line as "APP_TEXT LINE(i) [text]"; a line of 242
    // characters or more in chunks of 241, each but the last ending in a backslash after the
    // bracket, each but the first starting with "+".
    bool RecordApplicationText(const std::vector<UString>& lines);
    // "KEYBOARD keyCode shift ctrl alt capsLock numLock" (flags 0 or 1), described as "\"key\" Pressed".
    bool RecordKeyboard(int keyCode, bool shift, bool ctrl, bool alt, bool capsLock, bool numLock,
                        const UString& keyName);
    // "SELECTION anchorLine anchorOffset focusLine focusOffset", described by the selection's type.
    bool RecordSelection(int anchorLine, int offsetInAnchorLine, int focusLine, int offsetInFocusLine,
                         const UString& selectionType);
    // "CONTEXT_MENU 1" or "CONTEXT_MENU 0", with the description given.
    bool RecordContextMenu(bool isOnElement, const UString& description);

    // A context menu of the block opens for the element of that class (empty: the document): a
    // replay that waited for it goes on, then the menu is recorded with the class name, or
    // "Document".
    void OnContextMenuCreated(const UString& elementClassName);

    // --- replay

    // Replays one record; false (and the host shows "Unable to replay Text Editor macro" with the
    // record) when it names another kind, lacks its numbers or cannot be typed on this platform.
    // Application-text records out of sequence are skipped and answer true.
    bool ReplayRecord(const UString& record) override;

    // True while a replayed context menu is awaited (playback stays paused until it opens).
    bool IsContextMenuReplayPending() const { return m_pendingContextMenuReplay; }

    // For tests: forgets the library's one resume timer of replayed keys. A pending timer is removed
    // and the pauses it owed are dropped, not resumed, so that a test starts with no timer of an
    // earlier one and no resume of an earlier key arrives in it.
    static void ResetResumeTimer();

private:
    bool WriteRecord(const UString& record, const UString& description) const;
    bool WriteLine(const UString& key, const UString& text) const;

    bool ReplayApplicationText(const UString& rest);
    bool ReplayKeyboard(const UString& rest);
    bool ReplaySelection(const UString& rest);
    bool ReplayContextMenu(const UString& rest);
    void ResumeContextMenuReplay();

    UString m_identifier;
    UICompWYSIWYGTextEditor& m_wysiwygTextEditor; // borrowed: the block owns the handler
    std::unique_ptr<AppTextMacroHelper> m_appTextMacroHelper;
    // A replayed context menu was asked of the page and playback paused until it opens.
    bool m_pendingContextMenuReplay = false;
};

} // namespace Vosk::AnnotUI
