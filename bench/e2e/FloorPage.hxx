#pragma once
// The floor of the end-to-end benchmark: a bare editable page in a Qt WebEngine view that sends its
// body's innerHTML over Qt WebChannel on every input, to an object that keeps the text and the time.
// Nothing can answer a key faster through the same engine and channel. Given a message size, it
// sends a message of that size instead, shaped as the block's report: an envelope whose data is a
// JSON text holding the body's innerHTML, filled up to the size with plain characters.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWebEngineView;
class QWebChannel;
class QWidget;

namespace wysiwyg_bench
{

// The object the floor page reports to.
class FloorReceiver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    std::size_t reports = 0;
    std::chrono::steady_clock::time_point lastReport;
    QString lastText;
    bool ready = false;
    std::function<void()> roundTripDone;

    Q_INVOKABLE void report(const QString& json);
    Q_INVOKABLE void pageReady();
    Q_INVOKABLE void roundTrip();
};

class FloorPage
{
public:
    // The view becomes a child of parent; the page holds the lines, each ended by a line break.
    // messageSize: the message's length in UTF-16 code units (as the page's string), 0 for the
    // body's innerHTML in the envelope alone.
    FloorPage(const std::vector<std::string>& lines, QWidget* parent, std::size_t messageSize = 0);
    ~FloorPage();
    FloorPage(const FloorPage&) = delete;
    FloorPage& operator=(const FloorPage&) = delete;

    QWebEngineView* View() const { return m_view; }
    bool IsReady() const { return m_receiver->ready; }
    std::size_t Reports() const { return m_receiver->reports; }
    std::chrono::steady_clock::time_point LastReport() const { return m_receiver->lastReport; }
    const QString& LastText() const { return m_receiver->lastText; }
    // done is called once the page has handled everything sent to it before.
    void RoundTrip(std::function<void()> done);

private:
    QWebEngineView* m_view = nullptr;    // owned through the Qt parent
    QWebChannel* m_channel = nullptr;    // owned through the view
    FloorReceiver* m_receiver = nullptr; // owned through the view
};

} // namespace wysiwyg_bench
