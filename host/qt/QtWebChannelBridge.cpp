/*
 * Passes messages from the page's script on to the services of the web application's host control
 * instance. Event and method calls each build a PageMessage, lock the web application, deliver if
 * an instance is found, and end in Report even when nothing took the message. The start and
 * sentinel calls bypass delivery and become Qt signals.
 */
#include "vosk/qt/QtWebChannelBridge.hxx"

#include "vosk/Interop.hxx"

namespace Vosk::QtHost
{

namespace
{

// Two steps lead to the instance that delivers; a null at either one gives null, and the caller
// then leaves the message undelivered.
BrowserInterop::Infrastructure::Services::HostControlInstance*
InstanceOf(const std::shared_ptr<PDM::HostInterop::WebApp>& webApp)
{
    PDM::HostInterop::HostControlInstance* instance = webApp ? webApp->GetHostControlInstance() : nullptr;
    return instance ? instance->GetHostControlInstance() : nullptr;
}

} // namespace

QtWebChannelBridge::QtWebChannelBridge(std::weak_ptr<PDM::HostInterop::WebApp> webApp, QObject* parent)
    : QObject(parent), m_webApp(std::move(webApp))
{
}

void QtWebChannelBridge::callHostEvent(const QString& descriptor, const QString& json)
{
    PageMessage message{false, descriptor.toStdString(), json.toStdString(), {}, false};
    // Kept alive for the delivery: a handler may end the web application's interop.
    const std::shared_ptr<PDM::HostInterop::WebApp> webApp = m_webApp.lock();
    if (auto* instance = InstanceOf(webApp))
        message.delivered = instance->DeliverEvent(message.descriptor, message.json);
    Report(message);
}

QString QtWebChannelBridge::callHost(const QString& descriptor, const QString& json)
{
    PageMessage message{true, descriptor.toStdString(), json.toStdString(), {}, false};
    const std::shared_ptr<PDM::HostInterop::WebApp> webApp = m_webApp.lock();
    if (auto* instance = InstanceOf(webApp))
    {
        using BrowserInterop::Infrastructure::Services::HostServiceDescriptor;
        const HostServiceDescriptor named = HostServiceDescriptor::FromJsonString(message.descriptor);
        // Looked up separately because DeliverMethod gives back just the answer text, and before
        // the call because a handler may change what is registered.
        message.delivered = instance->FindService(named.GetFQN(), named.GetSvcVersion()) != nullptr;
        message.answer = instance->DeliverMethod(message.descriptor, message.json);
    }
    Report(message);
    return QString::fromStdString(message.answer);
}

void QtWebChannelBridge::pageInitialised()
{
    // Set before the signal, so a directly connected slot already sees IsPageInitialised() as
    // true.
    m_pageInitialised = true;
    emit initialised();
}

void QtWebChannelBridge::sentinel(int token)
{
    emit sentinelReceived(token);
}

void QtWebChannelBridge::Report(const PageMessage& message)
{
    // Counted first, so the observer and the signal's receivers read totals that include this
    // message, dropped ones too.
    ++(message.isMethod ? m_methodCalls : m_events);
    if (m_observer)
        m_observer(message);
    emit messageReceived();
}

} // namespace Vosk::QtHost
