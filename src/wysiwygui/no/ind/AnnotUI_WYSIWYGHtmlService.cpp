#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include "vosk/DataContract.hxx"
#include "vosk/Debug.hxx"
#include "vosk/Env.hxx"
#include "vosk/Error.hxx"
#include "vosk/FontList.hxx"
#include "vosk/HtmlView.hxx"
#include "vosk/Macro.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSandBoxService.hxx"
#include "wysiwygui/no/ind/AnnotUI_PageResources.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptionsJsonConvertor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"

#include <array>
#include <climits>
#include <random>
#include <string>

namespace Vosk::AnnotUI
{

namespace
{

// Written into a new string in one pass: replacing in place moves the rest of the text at every
// match, which made a body of many lines take time growing with the square of its length.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t start = 0;
    for (; at != std::string::npos; at = text.find(from, start))
    {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

std::string Escaped(std::string_view text)
{
    UString escaped{text};
    WYSIWYGHtmlService::EscapeScriptString(escaped);
    return escaped.str();
}

// The page's script modules, in page order.
constexpr std::array<std::string_view, 17> kModules = {"WYSIWYGConsole",
                                                       "CommonUtils",
                                                       "PageState",
                                                       "Engine",
                                                       "NodeTraverseUtils",
                                                       "NotificationCenter",
                                                       "Error",
                                                       "SelectionUtils",
                                                       "HtmlElements",
                                                       "Fractions",
                                                       "NodeManagement",
                                                       "Translator",
                                                       "TextFormattingUtils",
                                                       "SvgUtils",
                                                       "UnderlineOverline",
                                                       "Macro",
                                                       "CustomValidation"};

// A page resource that the build must have embedded.
std::string_view Resource(std::string_view path)
{
    const std::string_view text = PageResources::Find(path);
    WYSIWYG_ALWAYS_TEXT(!text.empty(), "the page resource is embedded");
    return text;
}

// The nonce attribute of the page's own script and style elements.
std::string NonceAttribute()
{
    return " nonce='" + WYSIWYGHtmlService::GetPageNonce().str() + "'";
}

std::string ModuleBlock(std::string_view name)
{
    std::string block;
    if (name == "UnderlineOverline")
    {
        // The decoration lines are drawn by this style element; it stands outside the script element.
        block += "<style" + NonceAttribute() + ">\n";
        block += Resource("styles/UnderlineOverline.css");
        block += "</style>\n";
    }
    block += "<script type='text/javascript'" + NonceAttribute() + ">\n";
    block += Resource("modules/" + std::string(name) + ".js");
    block += "</script>\n";
    return block;
}

// The module blocks, each built once.
const std::string& ModuleBlocks()
{
    static const std::string blocks = []
    {
        std::string all;
        for (const std::string_view name : kModules)
            all += ModuleBlock(name);
        return all;
    }();
    return blocks;
}

// The main page script's sections: the resources under main/, in the order of their file names.
std::string MainScript()
{
    std::string script = "<script type='text/javascript' lang='javascript'" + NonceAttribute() + ">\n";
    for (const PageResources::Resource& resource : PageResources::All())
        if (resource.path.starts_with("main/"))
            script += resource.text;
    script += "</script>\n";
    return script;
}

constexpr std::string_view kBody =
    "<body contenteditable='true' onkeydown='NotifyKeyDown(event)' onkeyup='NotifyKeyUp(event)' "
    "onpaste='NotifyOnPaste(event)' oncut='NotifyOnCutCopy(event)' oncopy='NotifyOnCutCopy(event)' "
    "ondragstart='NotifyDragDrop(event)' ondrag='NotifyDragDrop(event)' ondrop='NotifyDragDrop(event)'>"
    "<BR></body>";

// Face files are indexed 0 regular, 1 bold, 2 italic, 3 bold italic.
const char* FontFaceStyle(int faceIndex)
{
    return faceIndex >= 2 ? "italic" : "normal";
}

const char* FontFaceWeight(int faceIndex)
{
    return faceIndex % 2 == 1 ? "bold" : "normal";
}

std::string FontFaceFragment(const UString& family, const UString& path, int faceIndex,
                             const UString& localName)
{
    std::string slashed = path.str();
    ReplaceAll(slashed, "\\", "/");
    // The face is addressed by its file URL, quoted: a bare path in url() breaks at blanks, quotes and
    // parentheses, and would resolve against the page's base URL.
    const std::string url = Gateway::GenerateUrlPath(UString(slashed)).str();
    // The page loads the face unless its font set already holds the family, style and weight. A face
    // installed under a name of its own is found by that name first: the engine then uses the
    // installed file, shared by all pages, where a load from the URL keeps a copy in every page.
    const std::string local = localName.empty() ? "" : ", '" + Escaped(localName.view()) + "'";
    return UString::Format("LoadFontFace('%s', '%s', '%s', '%s'%s);", Escaped(family.view()).c_str(),
                           Escaped(url).c_str(), FontFaceStyle(faceIndex), FontFaceWeight(faceIndex),
                           local.c_str())
        .str();
}

// The debug script file written last.
UString& LastDebugScriptPath()
{
    static UString path;
    return path;
}

// The temporary directory with '/' separators, as both the debug script's address and its file use it.
std::string SlashedTemporaryDirectory()
{
    std::string directory = CFI_ask_temporary_directory().str();
    ReplaceAll(directory, "\\", "/");
    return directory;
}

} // namespace

// --- escaping ------------------------------------------------------------------------------

void WYSIWYGHtmlService::EscapeScriptString(UString& text)
{
    // One pass over the text, each character escaped on its own (so a backslash added for a quote is
    // never escaped again).
    const std::string_view in = text.view();
    std::string s;
    s.reserve(in.size() + in.size() / 8);
    for (const char c : in)
    {
        switch (c)
        {
        case '\\':
            s += "\\\\";
            break;
        case '\'':
            s += "\\'";
            break;
        case '"':
            s += "\\\"";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\0':
            // "\x00" rather than "\0": a digit after "\0" would make it an octal escape.
            s += "\\x00";
            break;
        default:
            s += c;
        }
    }
    text = UString(std::move(s));
}

namespace
{

// The characters HTML collapses with a neighbouring space.
bool IsHtmlWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// U+200B in UTF-8.
constexpr std::string_view kPlaceholder = "\xE2\x80\x8B";

// The characters the line shows: the host's escapes "$$", "$<" and "$>" replaced by the characters
// they stand for (any other "$" stays as it is), and without U+200B. That is the page's placeholder
// character: the page would take a lone one for its own and delete it, reporting an edit nobody
// made, and its translation never gives one back.
std::string ShownCharacters(std::string_view line)
{
    std::string text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (line.substr(i, kPlaceholder.size()) == kPlaceholder)
        {
            i += kPlaceholder.size() - 1;
            continue;
        }
        if (line[i] == '$' && i + 1 < line.size() &&
            (line[i + 1] == '$' || line[i + 1] == '<' || line[i + 1] == '>'))
            ++i;
        text += line[i];
    }
    return text;
}

// Plain text as HTML character data. UTF-8 sequences pass unchanged: none of their bytes is ASCII.
void AppendAsHtmlText(std::string& html, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
        case ' ':
        {
            // A space survives as it is only between two characters that are not white space.
            const bool kept = i > 0 && i + 1 < text.size() && !IsHtmlWhiteSpace(text[i - 1]) &&
                              !IsHtmlWhiteSpace(text[i + 1]);
            html += kept ? " " : "&nbsp;";
            break;
        }
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        case '\r':
            // The parser would turn a carriage return into a line feed; a reference keeps it.
            html += "&#13;";
            break;
        default:
            html += c;
            break;
        }
    }
}

} // namespace

UString WYSIWYGHtmlService::GetPlainTextBodyHtml(const std::vector<UString>& lines)
{
    std::string html;
    for (const UString& line : lines)
    {
        AppendAsHtmlText(html, ShownCharacters(line.view()));
        html += "<br>";
    }
    return UString(std::move(html));
}

// --- page assembly -------------------------------------------------------------------------

UString WYSIWYGHtmlService::GetInstallationDirectory()
{
    static const UString directory = ENV_translate_variable("ZEBO_BASE_DIR");
    return directory;
}

UString WYSIWYGHtmlService::GetScriptsHeader()
{
    static const UString header("<script type='text/javascript'" + NonceAttribute() +
                                " src='qrc:///qtwebchannel/qwebchannel.js'></script>\n"
                                "<script type='text/javascript'" +
                                NonceAttribute() +
                                " src='zebo/menus/visualassistant/js/internal_only/hostInterop_async.js'>"
                                "</script>");
    return header;
}

UString WYSIWYGHtmlService::GetPageNonce()
{
    // 132 random bits from the system's source, in base64: markup that reaches the page cannot know
    // them, so no script element of its own runs.
    static const UString nonce = []
    {
        static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::random_device random;
        std::string text;
        for (int i = 0; i < 22; ++i)
            text += kDigits[random() % 64];
        return UString(text);
    }();
    return nonce;
}

UString WYSIWYGHtmlService::GetContentSecurityPolicy()
{
    // SHA-256 (base64) of each inline event handler's text: the body's own and those the host's
    // non-editable elements carry (their texts are the page's entry points for the host's HTML).
    static constexpr std::string_view kHandlerHashes[] = {
        "UV6kjtQJN5LWgah9estASFvbKWUNNW4veiuFl2RdAEM=", // NotifyKeyDown(event)
        "FBWKL9lUCP0ZK4bgt8nWnMBMXc9RU6YyGNPmkhjNM0g=", // NotifyKeyUp(event)
        "9ZBR0BoDtcD1y1KM/LqZ2T0TqNTXAPnyW/5y9o1a1Hw=", // NotifyOnPaste(event)
        "fj/1IObOXR84YEIqJqRWcbHIeBEPMuBS7uQclnyC/a0=", // NotifyOnCutCopy(event)
        "raIOUuyzDCYXCBwwtWr5b7j/Ha9N8jsLOQXR4dzqOxU=", // NotifyDragDrop(event)
        "pCgjlrfAxG2c44Mniuxg9rcwV7hzwiu4K6UAWlkCjDg=", // NotifyContextMenu(event, this)
        "lCG8We3W1KdnsztCb9yUoloYyry7a9y0JdCmE0SIrxo=", // NotifyMouseHover(event, this)
        "2njAMHjPwhfP99SIeGEY9h7DuGkzVzCjRwKlnikcqe0=", // NotifyMouseOut(event, this)
    };
    static const UString policy = []
    {
        const std::string nonce = "'nonce-" + GetPageNonce().str() + "'";
        // 'unsafe-eval' is for the host's caret-event scripts (oncaretin, oncaretout), which the page
        // runs as functions; no inline script or javascript: address runs.
        std::string text = "default-src 'none'; script-src " + nonce + " 'unsafe-eval' 'unsafe-hashes'";
        for (const std::string_view hash : kHandlerHashes)
            text += " 'sha256-" + std::string(hash) + "'";
        text += "; style-src-elem " + nonce +
                "; style-src-attr 'unsafe-inline'; font-src file:; img-src 'none'; media-src 'none'; "
                "connect-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; "
                "worker-src 'none'; manifest-src 'none'; form-action 'none'";
        // No base-uri: the page puts its head back when a script removed it, base included.
        return UString(text);
    }();
    return policy;
}

UString WYSIWYGHtmlService::GetHtmlPage()
{
    static const UString page = []
    {
        const std::string baseUrl = Gateway::GenerateUrlPath(GetInstallationDirectory()).str();
        std::string text = "<!DOCTYPE html>\n<html id='FocusIn'>\n<head>\n";
        // The page is UTF-8. Said so, its encoding does not depend on how it is loaded: given as a file
        // it would otherwise be guessed from its bytes (windows-1252 for an ASCII page), and its external
        // scripts would be read in that encoding too.
        text += "<meta charset=\"utf-8\">\n";
        text += "<base href=\"" + baseUrl + "/index.html\">\n";
        // Before every script and style element.
        text += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + GetContentSecurityPolicy().str() +
                "\">\n";
        text += "<style" + NonceAttribute() + ">\n";
        text += Resource("styles/Head.css");
        text += "</style>\n";
        text += GetScriptsHeader().str();
        text += "\n";
        text += ModuleBlocks();
        text += MainScript();
        text += "</head>\n";
        // Nothing may follow the body's closing tag but the root's: the parser would move even white
        // space after it into the body.
        text += kBody;
        text += "</html>";
        return UString(std::move(text));
    }();
    return page;
}

void WYSIWYGHtmlService::ShowHtmlPage(UI::Comp::HtmlView* htmlView)
{
    if (!WYSIWYG_ALWAYS(htmlView != nullptr))
        return;
    const UString page = GetHtmlPage();
    const UString directory = GetInstallationDirectory();
    if (RDEBUG__enabled() && RDEBUG_ask_flag("WYSIWYG Visualizer", 1) == 1)
    {
        static const UString debugPage = GetDebugHtmlPage(page, GetScriptsHeader());
        htmlView->ShowHtml(debugPage, directory);
        return;
    }
    htmlView->ShowHtml(page, directory);
}

UString WYSIWYGHtmlService::GetFontFacesScript()
{
    Gateway::FontList::FamilyMap families;
    Gateway::FontList::GetFamilyList(families);
    std::string script = "document.fonts.ready.then(function () {";
    for (const auto& [name, family] : families)
    {
        const std::array<const UString*, 4> files = {&family.GetRegularFilename(), &family.GetBoldFilename(),
                                                     &family.GetItalicFilename(),
                                                     &family.GetBoldItalicFilename()};
        for (int face = 0; face < 4; ++face)
            if (!files[face]->empty())
                script += FontFaceFragment(name, *files[face], face, family.GetLocalName(face));
    }
    script += "});";
    return UString(std::move(script));
}

UString WYSIWYGHtmlService::GetHtmlElementUpdateScript(const WYSIWYGHtmlElementData& data, bool selectElement)
{
    std::string script = "if(currentContextMenuElement != null){";
    script += "if(currentContextMenuElement.getAttribute('data-text') != null)";
    script += "currentContextMenuElement.setAttribute('data-text', \"" + Escaped(data.GetDataText().view()) +
              "\");";
    script += "if(currentContextMenuElement.getAttribute('data-name') != null)";
    script += "currentContextMenuElement.setAttribute('data-name', \"" + Escaped(data.GetDataName().view()) +
              "\");";
    script += "currentContextMenuElement.innerHTML = \"" + Escaped(data.GetInnerHtml().view()) + "\";";
    // The property name stands in a string literal, not in code, so that no name can add a statement.
    for (const WYSIWYGHtmlElementStyle& style : data.GetHtmlElementStyles())
        script += "currentContextMenuElement.style['" + Escaped(style.GetName().view()) + "'] = '" +
                  Escaped(style.GetValue().view()) + "';\n";
    script += "}";
    script += "if(currentContextMenuElement){";
    script += selectElement ? "WYSIWYG.SelectionUtils.SelectNode(currentContextMenuElement, true);"
                            : "WYSIWYG.SelectionUtils.ExtendSelectionToEnd(currentContextMenuElement);";
    script += "}";
    return UString(std::move(script));
}

UString WYSIWYGHtmlService::GetContextMenuActionScript(const WYSIWYGHtmlElementData& data)
{
    // The element of the menu may be gone (a new body was set since, or there never was one): the
    // action then changes nothing, and in particular copies nothing.
    UString script(
        "if(currentContextMenuElement != null && !document.body.contains(currentContextMenuElement))"
        "currentContextMenuElement = null;");
    script += GetHtmlElementUpdateScript(data, true);
    for (const WYSIWYGHtmlElementData& additional : data.GetAdditionalElements())
    {
        script += UString("if(currentContextMenuElement != null){"
                          "var newNode = currentContextMenuElement.cloneNode(true);"
                          "currentContextMenuElement.parentNode.insertBefore(newNode, "
                          "currentContextMenuElement.nextSibling);"
                          "currentContextMenuElement = newNode;}");
        script += GetHtmlElementUpdateScript(additional, false);
    }
    script += UString("NotifyDataChanged();");
    return script;
}

// --- end of page assembly ------------------------------------------------------------------

// --- debug aids ----------------------------------------------------------------------------

std::size_t WYSIWYGHtmlService::FindTaggedBlock(const UString& text, std::size_t start,
                                                const UString& opening, const UString& closing,
                                                UString& block)
{
    block = UString();
    const std::string& s = text.str();
    const std::size_t open = s.find(opening.str(), start);
    if (open == std::string::npos)
        return npos;
    // The closing text is looked for after the opening one: a closing text before it cannot end it.
    const std::size_t close = s.find(closing.str(), open + opening.length());
    if (close != std::string::npos)
        block = UString(s.substr(open, close + closing.length() - open));
    return open;
}

UString WYSIWYGHtmlService::GetDebugScriptPath()
{
    return LastDebugScriptPath();
}

UString WYSIWYGHtmlService::WriteDebugScriptFile(const UString& script)
{
    // A name of its own, created exclusively: a file or link of any name left in the shared temporary
    // directory by another user is never opened, and the page loads only the file written here.
    CFI_file_t handle = CFI_no_file;
    UString path;
    if (CFI_create_unique_file(SlashedTemporaryDirectory().c_str(), "WYSIWYGDebug-", ".js", &handle, &path) !=
        0)
        return UString();
    int status = -1;
    if (WYSIWYG_ALWAYS(script.length() <= static_cast<std::size_t>(INT_MAX)))
        fm1203(handle, static_cast<int>(script.length()), script.utf8_str(), &status);
    const int closed = CFI_close_file(handle, 0);
    if (status != 0 || closed != 0)
    {
        // A part of the script would be a broken page: no file rather than that.
        CFI_delete_file(path.utf8_str(), -1);
        return UString();
    }
    LastDebugScriptPath() = path;
    return path;
}

UString WYSIWYGHtmlService::GetDebugHtmlPage(const UString& page, const UString& scriptsHeader)
{
    static constexpr std::string_view kNamespace = "var WYSIWYG = WYSIWYG || {};";
    std::string result = page.str();
    std::string collected;
    UString block;
    std::size_t pos = FindTaggedBlock(UString(result), 0, "<script", "</script>", block);
    while (pos != npos)
    {
        if (block.empty())
            break; // a script element that is never closed: the rest of the page stays as it is
        if (scriptsHeader.str().find(block.str()) != std::string::npos)
        {
            pos += block.length();
        }
        else
        {
            // Removing the block moves the following text to pos, so pos stays.
            ReplaceAll(result, block.str(), "");
            UString openingTag;
            FindTaggedBlock(block, 0, "<script", ">", openingTag);
            std::string body = block.str();
            if (!openingTag.empty())
                body.erase(body.find(openingTag.str()), openingTag.length());
            ReplaceAll(body, "</script>", "");
            ReplaceAll(body, kNamespace, "");
            collected += body;
        }
        pos = FindTaggedBlock(UString(result), pos, "<script", "</script>", block);
    }

    const UString written = WriteDebugScriptFile(UString(std::string(kNamespace) + collected));
    if (written.empty())
        return page; // its scripts stay inline: the page works, only not as the debug page
    const std::string name = written.str().substr(written.str().rfind('/') + 1);
    const std::string source =
        Gateway::GenerateUrlPath(UString(SlashedTemporaryDirectory())).str() + "/" + name;
    const std::string element = "\n        <script type='text/javascript'" + NonceAttribute() + " src='" +
                                source + "'></script>\n        ";
    ReplaceAll(result, scriptsHeader.str(), scriptsHeader.str() + "\n" + element);

    return UString(std::move(result));
}

// --- end of debug aids ---------------------------------------------------------------------

// --- script commands -----------------------------------------------------------------------

IWYSIWYGSandBoxService* WYSIWYGHtmlService::m_sandboxService = nullptr;

namespace
{

bool HasBrowser(UITools::IWebBrowser* browser)
{
    return WYSIWYG_ALWAYS_TEXT(browser != nullptr, "pWebBrowser != nullptr");
}

// A command whose only argument is a text placed into it: nothing is sent for an empty text.
void SendWithText(UITools::IWebBrowser* browser, const char* before, const UString& text, const char* after)
{
    if (!HasBrowser(browser) || text.empty())
        return;
    WYSIWYGHtmlService::ExecuteScript(browser, UString(before) + text + UString(after));
}

void Send(UITools::IWebBrowser* browser, const char* command)
{
    if (HasBrowser(browser))
        WYSIWYGHtmlService::ExecuteScript(browser, UString(command));
}

} // namespace

bool WYSIWYGHtmlService::ExecuteScript(UITools::IWebBrowser* browser, const UString& script,
                                       std::function<void()> done)
{
    if (!HasBrowser(browser))
        return false;
    if (m_sandboxService)
        m_sandboxService->OnScriptCommand(script);
    MACRO_pause_playback();
    browser->ExecuteScriptAsync(script,
                                [done = std::move(done)](const UString&)
                                {
                                    MACRO_resume_playback();
                                    if (done)
                                        done();
                                });
    return true;
}

void WYSIWYGHtmlService::ApplyFraction(UITools::IWebBrowser* browser, Annot::FractionType type)
{
    if (HasBrowser(browser))
        ExecuteScript(browser, UString::Format("WYSIWYG.Fractions.FractionProcessor.ApplyFraction(%d);",
                                               static_cast<int>(type)));
}

void WYSIWYGHtmlService::ConfigurePresentation(UITools::IWebBrowser* browser,
                                               UICompWYSIWYGTextEditor::PresentationStyle style)
{
    Send(browser, style == UICompWYSIWYGTextEditor::Multiline ? "ConfigureMultilinePresentation();"
                                                              : "ConfigureSinglelinePresentation();");
}

void WYSIWYGHtmlService::SetAccessibleName(UITools::IWebBrowser* browser, const UString& name)
{
    SendWithText(browser, "SetAccessibleName(\"", UString(Escaped(name.view())), "\");");
}

void WYSIWYGHtmlService::Copy(UITools::IWebBrowser* browser)
{
    Send(browser, "Copy();");
}

void WYSIWYGHtmlService::Cut(UITools::IWebBrowser* browser)
{
    Send(browser, "Cut();");
}

void WYSIWYGHtmlService::Undo(UITools::IWebBrowser* browser)
{
    Send(browser, "UndoEdit();");
}

void WYSIWYGHtmlService::Redo(UITools::IWebBrowser* browser)
{
    Send(browser, "RedoEdit();");
}

void WYSIWYGHtmlService::DropRejectedEdit(UITools::IWebBrowser* browser)
{
    Send(browser, "DropRejectedEdit();");
}

void WYSIWYGHtmlService::KeepEditHistory(UITools::IWebBrowser* browser)
{
    Send(browser, "KeepEditHistory();");
}

void WYSIWYGHtmlService::ConfigureEditingKeys(UITools::IWebBrowser* browser, bool inEditor)
{
    Send(browser, inEditor ? "ConfigureEditingKeys(true);" : "ConfigureEditingKeys(false);");
}

void WYSIWYGHtmlService::Delete(UITools::IWebBrowser* browser)
{
    Send(browser, "Delete();");
}

void WYSIWYGHtmlService::Paste(UITools::IWebBrowser* browser)
{
    Send(browser, "Paste();");
}

void WYSIWYGHtmlService::PasteHtml(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, "PasteHtml(\"", UString(Escaped(html.view())), "\");");
}

void WYSIWYGHtmlService::InsertAtCursorPosition(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, "InsertHtml(\"", UString(Escaped(html.view())), "\");");
}

void WYSIWYGHtmlService::InsertAroundCursorPosition(UITools::IWebBrowser* browser, const UString& json)
{
    // Placed into the script as an expression: the generator's text is parsed and written anew, so
    // that what runs is a JSON array or object and nothing more, whatever the text held.
    if (json.empty())
        return;
    const std::optional<std::string> specifications =
        BrowserInterop::Infrastructure::Interop::DataContract::RewrittenObjectOrArray(json.view());
    if (!WYSIWYG_ALWAYS_TEXT(
            specifications.has_value(),
            "the format specifications to insert around the text are a JSON array or object"))
        return;
    SendWithText(browser, "InsertElementAroundText(", UString(*specifications), ");");
}

void WYSIWYGHtmlService::LoadFontFaces(UITools::IWebBrowser* browser)
{
    if (HasBrowser(browser))
        ExecuteScript(browser, GetFontFacesScript());
}

void WYSIWYGHtmlService::PerformContextMenuAction(UITools::IWebBrowser* browser,
                                                  const WYSIWYGHtmlElementData& data)
{
    if (HasBrowser(browser))
        ExecuteScript(browser, GetContextMenuActionScript(data));
}

void WYSIWYGHtmlService::PrintCustomValidation(UITools::IWebBrowser* browser)
{
    Send(browser, "WYSIWYG.CustomValidation.PrintCustomValidation();");
}

void WYSIWYGHtmlService::ReplayContextMenuMacro(UITools::IWebBrowser* browser, bool onSelection)
{
    SendWithText(browser, "WYSIWYG.Macro.ReplayContextMenuMacro(",
                 UString(Escaped(onSelection ? "true" : "false")), ");");
}

void WYSIWYGHtmlService::ReplaySelectionMacro(UITools::IWebBrowser* browser, int anchorLine, int anchorOffset,
                                              int focusLine, int focusOffset)
{
    const UString numbers =
        UString::Format("%d, %d, %d, %d", anchorLine, anchorOffset, focusLine, focusOffset);
    SendWithText(browser, "WYSIWYG.Macro.ReplaySelectionMacro(", UString(Escaped(numbers.view())), ");");
}

void WYSIWYGHtmlService::SelectAll(UITools::IWebBrowser* browser)
{
    Send(browser, "WYSIWYG.SelectionUtils.SelectAll();");
}

void WYSIWYGHtmlService::SetFocus(UITools::IWebBrowser* browser, bool focus, std::function<void()> done)
{
    if (HasBrowser(browser))
        ExecuteScript(browser,
                      UString(focus ? "SetFocus();OnWindowFocus();" : "RemoveFocus();OnWindowBlur();"),
                      std::move(done));
}

void WYSIWYGHtmlService::SetTextFormatOptions(UITools::IWebBrowser* browser, const TextFormatOptions& options)
{
    if (!HasBrowser(browser))
        return;
    const UString json(TextFormatOptionsJsonConvertor(options).ToJsonString());
    ExecuteScript(browser, UString("ApplySetting('") + UString(Escaped(json.view())) + UString("')"));
}

void WYSIWYGHtmlService::SetBodyInnerHtml(UITools::IWebBrowser* browser, const UString& html, bool selectAll)
{
    if (!HasBrowser(browser) || html.empty())
        return;
    UString command = UString("document.body.innerHTML=\"") + UString(Escaped(html.view())) + UString("\";");
    command += selectAll ? "PostUpdateBodyInnerHTML(true);" : "PostUpdateBodyInnerHTML(false);";
    if (RDEBUG__enabled() && RDEBUG_ask_flag("WYSIWYG Console Log", true) == 1)
        command += "WYSIWYG.WYSIWYGConsole.EnablePrint(true);";
    ExecuteScript(browser, command);
}

void WYSIWYGHtmlService::UpdateDisplay(UITools::IWebBrowser* browser)
{
    Send(browser, "UpdateDisplayText();");
}

// --- end of script commands ----------------------------------------------------------------

} // namespace Vosk::AnnotUI
