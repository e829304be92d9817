/*
 * Builds an editable page as one HTML string, loads it into a web view and records what the page's
 * script sends back over a web channel. The script connects to the receiver, puts the caret at the
 * end of the last text and then calls pageReady; from there each input event ends in report.
 * RoundTrip starts from this side instead and needs the page to be ready, because its script
 * function exists only once the channel is connected. Everything arrives through the Qt event
 * loop.
 */
#include "FloorPage.hxx"

#include <QFile>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace wysiwyg_bench
{

void FloorReceiver::report(const QString& json)
{
    // Taken first, so that storing the text is not part of the measured time.
    lastReport = std::chrono::steady_clock::now();
    lastText = json;
    ++reports;
}

void FloorReceiver::pageReady()
{
    ready = true;
}

void FloorReceiver::roundTrip()
{
    // Moved out before the call, so that done may start another RoundTrip without replacing the
    // function that is running.
    if (auto done = std::move(roundTripDone))
        done();
}

namespace
{

QString Escaped(const std::string& line)
{
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toHtmlEscaped();
}

} // namespace

// With messageSize 1000 and a bare message of 200 characters at the first input, the fill is 800;
// one more plain letter then gives 1001. A longer bare message gets no fill.
FloorPage::FloorPage(const std::vector<std::string>& lines, QWidget* parent, std::size_t messageSize)
    : m_view(new QWebEngineView(parent))
{
    m_channel = new QWebChannel(m_view);
    m_receiver = new FloorReceiver(m_view);
    // The script looks the receiver up under this same name.
    m_channel->registerObject("floor", m_receiver);
    m_view->page()->setWebChannel(m_channel);
    QFile channelScript(":/qtwebchannel/qwebchannel.js");
    channelScript.open(QIODevice::ReadOnly);
    QString body;
    for (const auto& line : lines)
        body += Escaped(line) + "<br>";
    // The page's script in the head, started once the body is parsed, so that the body holds the
    // lines alone.
    const QString script =
        "document.addEventListener('DOMContentLoaded', function () {"
        "new QWebChannel(qt.webChannelTransport, function (channel) {"
        "  var floor = channel.objects.floor;"
        "  window.floorRoundTrip = function () { floor.roundTrip(); };"
        "  var size = " +
        QString::number(messageSize) +
        ", fill = null;"
        "  document.body.addEventListener('input', function () {"
        "    var html = document.body.innerHTML;"
        "    if (size === 0) {"
        "      floor.report(JSON.stringify({EventType: 'OnKeystroke', EventData: html}));"
        "      return;"
        "    }"
        // The fill is sized once, at the first key: the message then grows with the body, as the
        // block's report does.
        "    if (fill === null) {"
        "      var bare = JSON.stringify({EventType: 'OnKeystroke', EventData: JSON.stringify({Html: html, "
        "Fill: ''})});"
        "      fill = 'x'.repeat(Math.max(0, size - bare.length));"
        "    }"
        "    floor.report(JSON.stringify({EventType: 'OnKeystroke', EventData: JSON.stringify({Html: html, "
        "Fill: fill})}));"
        "  });"
        "  document.body.focus();"
        "  var texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), last = null;"
        "  for (var n = texts.nextNode(); n; n = texts.nextNode()) last = n;"
        "  if (last) document.getSelection().collapse(last, last.length);"
        "  floor.pageReady();"
        "});"
        "});";
    const QString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>" +
                         QString::fromUtf8(channelScript.readAll()) + "</script><script>" + script +
                         "</script></head><body contenteditable=\"true\">" + body + "</body></html>";
    m_view->setHtml(html, QUrl("file:///"));
}

FloorPage::~FloorPage() = default;

// One trip at a time: a second call before the answer replaces the first done.
void FloorPage::RoundTrip(std::function<void()> done)
{
    m_receiver->roundTripDone = std::move(done);
    m_view->page()->runJavaScript("floorRoundTrip();");
}

} // namespace wysiwyg_bench
