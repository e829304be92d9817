// example-host: a host application of the wysiwygui package in one file. It builds a dialog with one
// editor block bound to the builder property "Text", shows the block's browser in a window, lends the
// block an HTML generator, sets the application text, types at its end and commits, and prints the
// application text after each step, one line each on standard output:
//
//   set: <the application text after SetApplicationText>
//   page: <the text the page shows>
//   edited: <the application text after typing "!" at the end and leaving the editor>
//   builder: <the builder property after the commit>
//
// Usage: example-host [TEXT]  (headless with QT_QPA_PLATFORM=offscreen). Exit 1 when a step fails.

#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorInterfaces.hxx"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vosk;
using Editor = AnnotUI::UICompWYSIWYGTextEditor;

// The host's knowledge of its markup, here reduced to plain text with the markup's three escapes:
// "$$", "$<" and "$>" stand for "$", "<" and ">" (the page writes typed text back that way). Each
// line becomes HTML text followed by a line break; spaces that HTML would collapse (at either end
// of a line, or after another space) become no-break spaces, which the page reads back as spaces.
class PlainTextHtmlGenerator : public AnnotUI::IWYSIWYGHtmlGenerator, public OM::Object
{
public:
    OM::Object* GetBaseOMObject() override { return this; }
    const OM::Object* GetBaseOMObject() const override { return this; }
    UString GetBodyInnerHtml(const AnnotUI::ApplicationTextLines& lines) const override
    {
        std::string html;
        for (const UString& line : lines)
        {
            const std::string& text = line.str();
            for (std::size_t i = 0; i < text.size(); ++i)
            {
                char c = text[i];
                if (c == '$' && i + 1 < text.size() &&
                    (text[i + 1] == '$' || text[i + 1] == '<' || text[i + 1] == '>'))
                    c = text[++i];
                switch (c)
                {
                case '&':
                    html += "&amp;";
                    break;
                case '<':
                    html += "&lt;";
                    break;
                case '>':
                    html += "&gt;";
                    break;
                case ' ':
                    html += i == 0 || i + 1 == text.size() || text[i - 1] == ' ' ? "&nbsp;" : " ";
                    break;
                default:
                    html += c;
                }
            }
            html += "<br>";
        }
        return UString(html);
    }
};

// Runs the event loop until the condition holds; false after a bound that only keeps a broken
// page from hanging the program.
bool WaitFor(const std::function<bool()>& condition)
{
    return QtHost::RunEventsUntil(condition, 60000);
}

// Runs a script in the page and answers its result.
bool RunScript(UITools::IWebBrowser& browser, const std::string& script, std::string& result)
{
    const std::optional<UString> answer = QtHost::RunScriptAndWait(browser, script, 60000);
    if (answer)
        result = answer->str();
    return answer.has_value();
}

// A key press and release as the keyboard gives them to the widget with the focus.
void Press(QWidget* window, int key, const QString& text = QString())
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget();
    if (!target)
        target = window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The text the page shows, no-break spaces read as spaces.
constexpr const char* kShownText = "document.body.textContent.replace(/\\u00a0/g, ' ')";

// What the plain-text markup of a line shows.
std::string PlainText(const std::string& markup)
{
    std::string text;
    for (std::size_t i = 0; i < markup.size(); ++i)
    {
        const bool escape = markup[i] == '$' && i + 1 < markup.size() &&
                            (markup[i + 1] == '$' || markup[i + 1] == '<' || markup[i + 1] == '>');
        text += escape ? markup[++i] : markup[i];
    }
    return text;
}

std::string FirstLine(const std::vector<UString>& lines)
{
    return lines.empty() ? std::string() : lines.front().str();
}

int Fail(const std::string& why)
{
    std::cerr << "example-host: " << why << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The application text, in the host's markup.
    const std::string text = argc > 1 ? argv[1] : "  Gr\u00f6\u00dfe $$5 $<A$> & \"B\" \U0001F600 ";

    // The browser engine's and Qt's start-up diagnostics stay off standard error (true keeps them).
    QtHost::QuietenDiagnostics(false);
    QtHost::PrepareWebEngineProcess();
    QtHost::EnsureBaseDirectory({EXAMPLE_ZEBO_BASE_DIR});
    QApplication app(argc, argv);
    QtHost::PrepareWebEngineGraphics();
    QtHost::QtHostServices services;

    // The dialog: a builder holding the object's text and the block bound to it.
    UIFW::Dialog dialog;
    UIFW::Builder builder;
    builder.SetProperty("Text", Property::UtfString(""));
    PlainTextHtmlGenerator generator;
    auto* editor = dynamic_cast<Editor*>(OM::OM_create_object(Editor::kClassName));
    if (!editor)
        return Fail("the editor block's class is not registered");
    editor->set_dialog(&dialog);
    editor->bind_to_builder(&builder, "Text");
    editor->init(&builder);
    editor->SetHtmlGenerator(&generator);

    // The block's browser view, shown in the dialog's window.
    UIComp::HostInterop::UicompWebApp* view = nullptr;
    int count = 0;
    UICOMP** children = nullptr;
    editor->ask_children(&count, &children);
    for (int i = 0; i < count && !view; ++i)
        view = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(children[i]);
    SM_free(children);
    if (!view)
        return Fail("the block has no browser view");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto host = std::make_unique<QtHost::QtWebAppHost>(view, &window);
    layout->addWidget(host->View());
    auto* otherItem = new QLineEdit(&window); // the dialog's next item
    layout->addWidget(otherItem);
    window.resize(480, 120);
    MT::DialogItems items(dialog.GetDialogData());
    host->DescribeItem(items);
    window.show();
    window.activateWindow();

    int status = 0;
    editor->dialog_post_constructor(dialog.GetDialogData());
    if (!WaitFor([&] { return host->IsPageInitialised() && !host->Browser()->IsLoading(); }))
        status = Fail("the editor page did not start");

    std::string shown;
    if (status == 0)
    {
        editor->SetApplicationText({UString(text)});
        std::cout << "set: " << FirstLine(editor->GetApplicationText()) << std::endl;
        if (!WaitFor([&]
                     { return RunScript(*host->Browser(), kShownText, shown) && shown == PlainText(text); }))
            status = Fail("the page does not show the text");
        std::cout << "page: " << shown << std::endl;
    }

    if (status == 0)
    {
        // The user clicks into the editor, goes to the end of the text and types "!".
        mtSetFocusToItem(dialog.GetDialogData(), view->GetBrowserDialogItemIndex());
        WaitFor([&] { return host->View()->isAncestorOf(QApplication::focusWidget()); });
        Press(&window, Qt::Key_End);
        Press(&window, Qt::Key_Exclam, "!");
        if (!WaitFor([&] { return FirstLine(editor->GetUncommittedApplicationText()) != text; }))
            status = Fail("typing did not reach the block");
        // Leaving the editor commits.
        otherItem->setFocus(Qt::TabFocusReason);
        if (!WaitFor([&] { return FirstLine(editor->GetApplicationText()) != text; }))
            status = Fail("leaving the editor did not commit the edit");
        std::cout << "edited: " << FirstLine(editor->GetApplicationText()) << std::endl;
        const std::unique_ptr<Property::Value> written = builder.GetProperty("Text");
        const UString* writtenText = written ? written->GetUtfString() : nullptr;
        std::cout << "builder: " << (writtenText ? writtenText->str() : std::string()) << std::endl;
    }

    host->Close();
    editor->SetHtmlGenerator(nullptr);
    editor->destroy();
    OM::OM_delete_object(editor);
    host.reset();
    return status;
}
