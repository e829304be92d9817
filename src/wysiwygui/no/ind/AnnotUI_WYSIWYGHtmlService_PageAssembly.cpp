#include "vosk/Debug.hxx"
#include "vosk/Env.hxx"
#include "vosk/FontList.hxx"
#include "vosk/HtmlView.hxx"
#include "wysiwygui/no/ind/AnnotUI_PageResources.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService_Internal.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"

#include <array>
#include <climits>
#include <random>
#include <string>

namespace Vosk::AnnotUI
{

using EntryPoint = WYSIWYGPageContract::EntryPoint;
using HtmlServiceParts::Call;
using HtmlServiceParts::Escaped;
using HtmlServiceParts::ReplaceAll;

namespace
{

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
    HtmlServiceParts::Always(!text.empty(), "the page resource is embedded");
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
    return Call(EntryPoint::LoadFontFace) + UString::Format("('%s', '%s', '%s', '%s'%s);",
                                                            Escaped(family.view()).c_str(),
                                                            Escaped(url).c_str(), FontFaceStyle(faceIndex),
                                                            FontFaceWeight(faceIndex), local.c_str())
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
    if (!HtmlServiceParts::Always(htmlView != nullptr, "htmlView != nullptr"))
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
    // The page's element of the context menu, by the name the page contract gives it.
    const std::string element =
        WYSIWYGPageContract::Name(WYSIWYGPageContract::Global::ContextMenuElement).str();
    std::string script = "if(" + element + " != null){";
    script += "if(" + element + ".getAttribute('data-text') != null)";
    script += element + ".setAttribute('data-text', \"" + Escaped(data.GetDataText().view()) + "\");";
    script += "if(" + element + ".getAttribute('data-name') != null)";
    script += element + ".setAttribute('data-name', \"" + Escaped(data.GetDataName().view()) + "\");";
    script += element + ".innerHTML = \"" + Escaped(data.GetInnerHtml().view()) + "\";";
    // The property name stands in a string literal, not in code, so that no name can add a statement.
    for (const WYSIWYGHtmlElementStyle& style : data.GetHtmlElementStyles())
        script += element + ".style['" + Escaped(style.GetName().view()) + "'] = '" +
                  Escaped(style.GetValue().view()) + "';\n";
    script += "}";
    script += "if(" + element + "){";
    script += selectElement ? Call(EntryPoint::SelectNode) + "(" + element + ", true);"
                            : Call(EntryPoint::ExtendSelectionToEnd) + "(" + element + ");";
    script += "}";
    return UString(std::move(script));
}

UString WYSIWYGHtmlService::GetContextMenuActionScript(const WYSIWYGHtmlElementData& data)
{
    // The element of the menu may be gone (a new body was set since, or there never was one): the
    // action then changes nothing, and in particular copies nothing.
    const std::string element =
        WYSIWYGPageContract::Name(WYSIWYGPageContract::Global::ContextMenuElement).str();
    UString script("if(" + element + " != null && !document.body.contains(" + element + "))" + element +
                   " = null;");
    script += GetHtmlElementUpdateScript(data, true);
    for (const WYSIWYGHtmlElementData& additional : data.GetAdditionalElements())
    {
        script += UString("if(" + element + " != null){var newNode = " + element + ".cloneNode(true);" +
                          element + ".parentNode.insertBefore(newNode, " + element + ".nextSibling);" +
                          element + " = newNode;}");
        script += GetHtmlElementUpdateScript(additional, false);
    }
    script += UString(Call(EntryPoint::NotifyDataChanged) + "();");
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
    if (HtmlServiceParts::Always(script.length() <= static_cast<std::size_t>(INT_MAX),
                                 "script.length() <= static_cast<std::size_t>(INT_MAX)"))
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

} // namespace Vosk::AnnotUI
