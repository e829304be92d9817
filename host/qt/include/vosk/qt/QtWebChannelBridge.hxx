#pragma once
// The host's object in the page's Qt WebChannel: the interop script sends the page's messages here,
// and the bridge delivers them to the services registered with the web application's host control
// instance.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vosk::PDM::HostInterop
{
class WebApp;
}

namespace Vosk::QtHost
{

class QtWebChannelBridge : public QObject
{
    Q_OBJECT

public:
    // The name the bridge is registered under in the channel (the interop script's BRIDGE_NAME).
    static constexpr const char* kChannelName = "hostInterop";

    // One message of the page, as delivered.
    struct PageMessage
    {
        bool isMethod = false;
        std::string descriptor; // the descriptor's JSON text
        std::string json;       // the message text
        std::string answer;     // a method's answer
        bool delivered = false; // a service of the descriptor's name and version received it
    };
    using MessageObserver = std::function<void(const PageMessage&)>;

    // The web application is shared with the host's web-app manager; once it is gone, or its host
    // control instance is, messages are dropped.
    explicit QtWebChannelBridge(std::weak_ptr<PDM::HostInterop::WebApp> webApp, QObject* parent = nullptr);

    // Told after each message was delivered (or dropped).
    void SetMessageObserver(MessageObserver observer) { m_observer = std::move(observer); }
    bool IsPageInitialised() const { return m_pageInitialised; }
    // A new page is loading: it has not started yet.
    void ResetPageInitialised() { m_pageInitialised = false; }
    // Messages the page has sent so far: events (nothing goes back) and method calls (answered).
    std::uint64_t EventsReceived() const { return m_events; }
    std::uint64_t MethodCallsReceived() const { return m_methodCalls; }

    // --- called by the interop script through the channel ----------------------------------
    Q_INVOKABLE void callHostEvent(const QString& descriptor, const QString& json);
    // The answer goes back to the script's callback.
    Q_INVOKABLE QString callHost(const QString& descriptor, const QString& json);
    // The page's Init has been called.
    Q_INVOKABLE void pageInitialised();
    // Answer to a sentinel the host sent (QtWebAppHost::Sentinel).
    Q_INVOKABLE void sentinel(int token);

signals:
    void initialised();
    void sentinelReceived(int token);
    void messageReceived();

private:
    void Report(const PageMessage& message);

    std::weak_ptr<PDM::HostInterop::WebApp> m_webApp;
    MessageObserver m_observer;
    bool m_pageInitialised = false;
    std::uint64_t m_events = 0;
    std::uint64_t m_methodCalls = 0;
};

} // namespace Vosk::QtHost
