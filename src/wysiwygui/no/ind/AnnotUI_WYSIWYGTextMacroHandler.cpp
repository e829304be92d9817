#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

#include "vosk/EVT.hxx"
#include "vosk/L10N.hxx"
#include "vosk/Macro.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_KeystrokeSender.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace Vosk::AnnotUI
{

namespace
{

constexpr const char* kAppTextRecord = "APP_TEXT";
constexpr const char* kNumLines = "NUM_LINES";
constexpr const char* kKeyboardRecord = "KEYBOARD";
constexpr const char* kSelectionRecord = "SELECTION";
constexpr const char* kContextMenuRecord = "CONTEXT_MENU";

// A record kind and the format of its numbers: the same format prints them and reads them back.
struct MacroRecordHelper
{
    const char* name;
    const char* format;
    int count; // the numbers the format holds
};

constexpr MacroRecordHelper kKeyboard{kKeyboardRecord, "%d %d %d %d %d %d", 6};
constexpr MacroRecordHelper kSelection{kSelectionRecord, "%d %d %d %d", 4};
constexpr MacroRecordHelper kContextMenu{kContextMenuRecord, "%d", 1};

// The byte length of the first `count` characters (code points) of text, or npos when it has fewer.
std::size_t BytesOfCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < count; ++n)
    {
        if (at >= text.size())
            return std::string::npos;
        ++at;
        // Continuation bytes belong to the character before them.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Reads up to `count` decimal numbers as "%d %d ..." does (white space before each skipped, text after
// the last ignored); answers how many were read. A number outside the int range ends the reading.
int ScanNumbers(std::string_view text, int* values, int count)
{
    const std::string copy(text); // strtol needs the terminating NUL
    const char* at = copy.c_str();
    int read = 0;
    for (; read < count; ++read)
    {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        if (end == at || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            break;
        values[read] = static_cast<int>(value);
        at = end;
    }
    return read;
}

// The resume timer of replayed keys, one for the whole library: playback waits for the platform to
// deliver a key until it fires. A key replayed while the timer is pending moves it on; the pauses of
// every key it stands for are resumed when it fires, so that none is left paused.
struct ResumeTimer
{
    EVT_timeout_id_t handle = 0;
    int owedResumes = 0;
};

ResumeTimer& SharedResumeTimer()
{
    static ResumeTimer timer;
    return timer;
}

int ResumeAfterKey(void* /*data*/)
{
    ResumeTimer& timer = SharedResumeTimer();
    timer.handle = 0;
    const int owed = timer.owedResumes;
    timer.owedResumes = 0;
    for (int i = 0; i < owed; ++i)
        MACRO_resume_playback();
    return 0;
}

// Called right after a pause for a replayed key.
void ArmResumeTimer()
{
    ResumeTimer& timer = SharedResumeTimer();
    if (timer.handle != 0)
        EVT_remove_timeout(timer.handle);
    ++timer.owedResumes;
    timer.handle = EVT_add_timeout(&ResumeAfterKey, nullptr, WYSIWYGTextMacroHandler::kKeyResumeTimeout);
}

} // namespace

void WYSIWYGTextMacroHandler::ResetResumeTimer()
{
    ResumeTimer& timer = SharedResumeTimer();
    if (timer.handle != 0)
        EVT_remove_timeout(timer.handle);
    timer = ResumeTimer();
}

WYSIWYGTextMacroHandler::WYSIWYGTextMacroHandler(UString identifier, UICompWYSIWYGTextEditor& editor)
    : m_identifier(std::move(identifier)), m_wysiwygTextEditor(editor)
{
}

WYSIWYGTextMacroHandler::~WYSIWYGTextMacroHandler()
{
    // A block that goes while its replayed context menu is awaited must not leave playback paused.
    ResumeContextMenuReplay();
}

// --- recording -------------------------------------------------------------------------------

bool WYSIWYGTextMacroHandler::WriteRecord(const UString& record, const UString& description) const
{
    UITools::WebInterfaceCustomMacro* macro = UITools::WebInterfaceCustomMacro::GetCustomMacro();
    if (!macro)
        return false;
    macro->WriteMacro(m_identifier, record, description);
    return true;
}

bool WYSIWYGTextMacroHandler::WriteLine(const UString& key, const UString& text) const
{
    // "%s %s %s" of the record name, the key and the value, put together without a C string so that
    // every byte of the text is written.
    const std::string start = std::string(kAppTextRecord) + " " + key.str() + " ";
    std::string_view rest = text.view();
    std::string prefix;
    // Chunks are cut at character boundaries: a chunk never splits a UTF-8 sequence.
    while (BytesOfCharacters(rest, kLineChunkLength + 1) != std::string::npos)
    {
        const std::size_t chunk = BytesOfCharacters(rest, kLineChunkLength);
        if (!WriteRecord(UString(start + prefix + "[" + std::string(rest.substr(0, chunk)) + "]\\"),
                         UString()))
            return false;
        rest.remove_prefix(chunk);
        prefix = "+";
    }
    return WriteRecord(UString(start + prefix + "[" + std::string(rest) + "]"), UString());
}

bool WYSIWYGTextMacroHandler::RecordApplicationText(const std::vector<UString>& lines)
{
    if (!m_appTextMacroHelper)
        m_appTextMacroHelper = std::make_unique<AppTextMacroHelper>();
    if (!WriteRecord(UString::Format("%s %s %d", kAppTextRecord, kNumLines, static_cast<int>(lines.size())),
                     UString()))
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!WriteLine(UString::Format("LINE(%d)", static_cast<int>(i + 1)), lines[i]))
            return false;
    return true;
}

bool WYSIWYGTextMacroHandler::RecordKeyboard(int keyCode, bool shift, bool ctrl, bool alt, bool capsLock,
                                             bool numLock, const UString& keyName)
{
    const UString numbers = UString::Format(kKeyboard.format, keyCode, shift ? 1 : 0, ctrl ? 1 : 0,
                                            alt ? 1 : 0, capsLock ? 1 : 0, numLock ? 1 : 0);
    return WriteRecord(UString(kKeyboard.name) + " " + numbers, UString("\"") + keyName + "\" Pressed");
}

bool WYSIWYGTextMacroHandler::RecordSelection(int anchorLine, int offsetInAnchorLine, int focusLine,
                                              int offsetInFocusLine, const UString& selectionType)
{
    const UString numbers =
        UString::Format(kSelection.format, anchorLine, offsetInAnchorLine, focusLine, offsetInFocusLine);
    return WriteRecord(UString(kSelection.name) + " " + numbers, selectionType);
}

bool WYSIWYGTextMacroHandler::RecordContextMenu(bool isOnElement, const UString& description)
{
    return WriteRecord(UString(kContextMenu.name) + " " +
                           UString::Format(kContextMenu.format, isOnElement ? 1 : 0),
                       description);
}

void WYSIWYGTextMacroHandler::OnContextMenuCreated(const UString& elementClassName)
{
    ResumeContextMenuReplay();
    const bool onElement = !elementClassName.empty();
    RecordContextMenu(onElement, onElement ? elementClassName : UString("Document"));
}

// --- replay ----------------------------------------------------------------------------------

bool WYSIWYGTextMacroHandler::ReplayRecord(const UString& record)
{
    const std::string_view text = Trimmed(record.view());
    const std::size_t space = text.find(' ');
    const std::string_view kind = space == std::string_view::npos ? text : text.substr(0, space);
    const UString rest(space == std::string_view::npos ? text : text.substr(space + 1));

    bool result = false;
    if (kind == kAppTextRecord)
    {
        if (!m_appTextMacroHelper)
            m_appTextMacroHelper = std::make_unique<AppTextMacroHelper>();
        result = WYSIWYG_ALWAYS(m_appTextMacroHelper != nullptr) && ReplayApplicationText(rest);
    }
    else if (kind == kKeyboardRecord)
        result = ReplayKeyboard(rest);
    else if (kind == kSelectionRecord)
        result = ReplaySelection(rest);
    else if (kind == kContextMenuRecord)
        result = ReplayContextMenu(rest);

    if (!result)
        if (UITools::WebInterfaceCustomMacro* macro = UITools::WebInterfaceCustomMacro::GetCustomMacro())
            macro->DisplayMessage(L10N::Localize("libwysiwygui", "WYSIWYGMarcoReplayError",
                                                 "Unable to replay Text Editor macro",
                                                 "WYSIWYG->Macro Playback", nullptr),
                                  record, nullptr, nullptr);
    return result;
}

bool WYSIWYGTextMacroHandler::ReplayApplicationText(const UString& rest)
{
    AppTextMacroHelper& h = *m_appTextMacroHelper;
    std::string_view t = Trimmed(rest.view());
    if (StartsWith(t, kNumLines))
    {
        t.remove_prefix(std::string_view(kNumLines).size());
        int count = 0;
        // A negative count announces no text: the record is out of range.
        if (ScanNumbers(Trimmed(t), &count, 1) != 1 || count < 0)
            return false;
        // A new text starts: lines of a text whose records stopped early are dropped rather than
        // becoming the first lines of this one.
        h.pendingLines.clear();
        h.lastLineContinues = false;
        h.expectedLineCount = count;
        h.announcedLineCount = count;
        // A text of no lines has no line record to complete it.
        if (count == 0)
        {
            h.expectedLineCount = -1;
            m_wysiwygTextEditor.SetApplicationText(std::vector<UString>());
            m_wysiwygTextEditor.changed(&m_wysiwygTextEditor, 2);
        }
        return true;
    }
    // A line record numbered outside every text announced (before any "NUM_LINES", below 1, or
    // beyond the last count) cannot be replayed: it fails, where a line out of sequence within the
    // text is passed over.
    if (StartsWith(t, "LINE("))
    {
        const std::string_view digits = t.substr(5);
        int recorded = 0;
        if (ScanNumbers(digits, &recorded, 1) == 1)
        {
            if (recorded < 1 || h.announcedLineCount < 0 || recorded > h.announcedLineCount)
                return false;
        }
        else if (!digits.empty() && (digits[0] == '-' || (digits[0] >= '0' && digits[0] <= '9')))
            return false; // a number beyond the int range, so beyond any text
    }
    if (h.expectedLineCount < 0)
        return true;

    const int number = static_cast<int>(h.pendingLines.size()) + (h.lastLineContinues ? 0 : 1);
    const std::string key = UString::Format("LINE(%d)", number).str();
    if (!StartsWith(t, key))
        return true;
    std::string_view value = Trimmed(t.substr(key.size()));
    const bool append = StartsWith(value, "+");
    if (append)
        value.remove_prefix(1);
    if (StartsWith(value, "["))
        value.remove_prefix(1);
    const bool continues = !value.empty() && value.back() == '\\';
    if (continues)
        value.remove_suffix(1);
    if (!value.empty() && value.back() == ']')
        value.remove_suffix(1);

    if (append)
    {
        if (!h.pendingLines.empty())
            h.pendingLines.back() += UString(value);
    }
    else
        h.pendingLines.emplace_back(value);

    if (!continues && static_cast<int>(h.pendingLines.size()) == h.expectedLineCount)
    {
        const std::vector<UString> lines = std::move(h.pendingLines);
        h.pendingLines.clear();
        h.expectedLineCount = -1;
        m_wysiwygTextEditor.SetApplicationText(lines);
        m_wysiwygTextEditor.changed(&m_wysiwygTextEditor, 2);
    }
    h.lastLineContinues = continues;
    return true;
}

bool WYSIWYGTextMacroHandler::ReplayKeyboard(const UString& rest)
{
    int n[6] = {0, 0, 0, 0, 0, 0}; // keyCode, shift, ctrl, alt, capsLock, numLock
    // A negative key code is no key: the record is out of range.
    if (ScanNumbers(rest.view(), n, kKeyboard.count) != kKeyboard.count || n[0] < 0)
        return false;
    using KeyboardInput::KeyModifier;
    std::vector<KeyModifier> modifiers;
    if (n[1] == 1)
        modifiers.push_back(KeyModifier::Shift);
    if (n[2] == 1)
        modifiers.push_back(KeyModifier::Ctrl);
    if (n[3] == 1)
        modifiers.push_back(KeyModifier::Alt);
    if (n[4] == 1)
        modifiers.push_back(KeyModifier::CapsLock);
    if (n[5] == 1)
        modifiers.push_back(KeyModifier::NumLock);

    MACRO_pause_playback();
    void* window = m_wysiwygTextEditor.GetNativeWindow();
    if (!KeystrokeSender(window).Send(n[0], modifiers))
    {
        // Nothing was sent: there is nothing to wait for.
        MACRO_resume_playback();
        return false;
    }
    ArmResumeTimer();
    return true;
}

bool WYSIWYGTextMacroHandler::ReplaySelection(const UString& rest)
{
    int n[4] = {0, 0, 0, 0}; // anchorLine, offsetInAnchorLine, focusLine, offsetInFocusLine
    if (ScanNumbers(rest.view(), n, kSelection.count) != kSelection.count)
        return false;
    WYSIWYGHtmlService::ReplaySelectionMacro(m_wysiwygTextEditor.GetViewBrowser(), n[0], n[1], n[2], n[3]);
    return true;
}

bool WYSIWYGTextMacroHandler::ReplayContextMenu(const UString& rest)
{
    int onElement = 0;
    if (ScanNumbers(rest.view(), &onElement, kContextMenu.count) != kContextMenu.count)
        return false;
    UITools::IWebBrowser* browser = m_wysiwygTextEditor.GetViewBrowser();
    WYSIWYGHtmlService::ReplayContextMenuMacro(browser, onElement != 0);
    // Playback waits until the page's menu request reaches the block (OnContextMenuCreated). Without a
    // browser the command was not sent and no menu will come.
    if (browser && !m_pendingContextMenuReplay)
    {
        m_pendingContextMenuReplay = true;
        MACRO_pause_playback();
    }
    return true;
}

void WYSIWYGTextMacroHandler::ResumeContextMenuReplay()
{
    if (!m_pendingContextMenuReplay)
        return;
    m_pendingContextMenuReplay = false;
    MACRO_resume_playback();
}

} // namespace Vosk::AnnotUI
