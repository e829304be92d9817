/*
 * Connects messages from a browser page to the services that handle them. A control instance reads
 * a name and version from the descriptor JSON, finds the registered service with that pair and
 * hands it the payload. WebEventService turns such a payload into a call on its observer and, for
 * menus and balloon tips, passes the filled result to the installed presenter. A registration is
 * recorded on both sides, in m_services and m_registeredWith, so whichever object is destroyed
 * first takes itself out of the other. The web-app list, the presenter and the callback
 * registrations are process-wide statics.
 */
#include "vosk/Interop.hxx"

#include "vosk/DataContract.hxx"
#include "vosk/Error.hxx"

#include <algorithm>

namespace Vosk::BrowserInterop::Infrastructure::Services
{

namespace
{

class DescriptorContract : public Interop::DataContract
{
public:
    std::string fqn, version;

protected:
    void RegisterFields() override
    {
        RegisterField("FQN", fqn);
        RegisterField("SvcVersion", version);
    }
};

// Drops every entry equal to the pointer and leaves the list alone when there is none. The object
// itself is not deleted.
template <class T> void Erase(std::vector<T*>& items, T* item)
{
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

} // namespace

// The parse result is not examined here. A descriptor whose fields stay empty finds a service only
// if one is registered under an empty name and version.
HostServiceDescriptor HostServiceDescriptor::FromJsonString(const std::string& json)
{
    DescriptorContract contract;
    contract.FromJsonString(json);
    return HostServiceDescriptor(contract.fqn, contract.version);
}

BaseHostingService::BaseHostingService(std::string fqn, std::string version)
    : m_fqn(std::move(fqn)), m_version(std::move(version))
{
}

// The derived part is already gone at this point. UnregisterService only compares pointers and
// edits the two lists, so it calls nothing that the derived class provided.
BaseHostingService::~BaseHostingService()
{
    // A copy: unregistering edits the list.
    const std::vector<HostControlInstance*> instances = m_registeredWith;
    for (HostControlInstance* instance : instances)
        instance->UnregisterService(this);
}

// An empty answer is also what DeliverMethod gives for an unknown service or a failed call, so the
// page side cannot tell these cases apart.
std::string BaseHostingService::DoInvokeMethod(IHostControlInstance*, IHostServiceDescriptor*, std::string)
{
    return std::string();
}

void BaseHostingService::DoInvokeEvent(IHostControlInstance*, IHostServiceDescriptor*, std::string) {}

HostControlInstance::~HostControlInstance()
{
    // The services are not owned here, so only their back links go. With a link left behind, a
    // service's destructor would later call UnregisterService on a destroyed instance.
    for (BaseHostingService* service : m_services)
        Erase(service->m_registeredWith, this);
}

void HostControlInstance::RegisterService(BaseHostingService* service)
{
    if (!service)
        return;
    // Keeps one service for each name and version: the newcomer replaces the earlier one.
    // Registering the same service twice finds itself, is unlinked and added again, so no
    // duplicate entry arises.
    if (BaseHostingService* earlier = FindService(service->GetFQN(), service->GetSvcVersion()))
        UnregisterService(earlier);
    m_services.push_back(service);
    service->m_registeredWith.push_back(this);
}

void HostControlInstance::UnregisterService(BaseHostingService* service)
{
    // A service that this instance does not hold is ignored, which makes repeated calls harmless.
    if (!service || std::find(m_services.begin(), m_services.end(), service) == m_services.end())
        return;
    Erase(m_services, service);
    Erase(service->m_registeredWith, this);
}

// Both strings must match exactly: a service registered as version "1" is not found by a request
// for "1.0".
BaseHostingService* HostControlInstance::FindService(const std::string& fqn, const std::string& version) const
{
    for (BaseHostingService* service : m_services)
        if (service->GetFQN() == fqn && service->GetSvcVersion() == version)
            return service;
    return nullptr;
}

// The result says whether a service was found, not whether it succeeded: a HostError is logged and
// still gives true. Other exception types pass through to the caller, as does an error raised
// while the descriptor is read, since that happens before the try block.
bool HostControlInstance::DeliverEvent(const std::string& descriptorJson, const std::string& json)
{
    HostServiceDescriptor descriptor = HostServiceDescriptor::FromJsonString(descriptorJson);
    BaseHostingService* service = FindService(descriptor.GetFQN(), descriptor.GetSvcVersion());
    if (!service)
        return false;
    // A host error raised while the service works (an extension operation the host application
    // left abstract, say) ends that message only; the page's next message is delivered as usual.
    try
    {
        service->DoInvokeEvent(this, &descriptor, json);
    }
    catch (const Error::HostError& error)
    {
        ERROR_lprintf("%s: event not processed: error %d: %s", descriptor.GetFQN().c_str(), error.Code(),
                      error.what());
    }
    return true;
}

std::string HostControlInstance::DeliverMethod(const std::string& descriptorJson, const std::string& json)
{
    HostServiceDescriptor descriptor = HostServiceDescriptor::FromJsonString(descriptorJson);
    BaseHostingService* service = FindService(descriptor.GetFQN(), descriptor.GetSvcVersion());
    if (!service)
        return std::string();
    // As with events, a HostError ends only this call; the page then gets the empty answer.
    try
    {
        return service->DoInvokeMethod(this, &descriptor, json);
    }
    catch (const Error::HostError& error)
    {
        ERROR_lprintf("%s: method not processed: error %d: %s", descriptor.GetFQN().c_str(), error.Code(),
                      error.what());
        return std::string();
    }
}

} // namespace Vosk::BrowserInterop::Infrastructure::Services

namespace Vosk::PDM::HostInterop
{

HostControlInstance* WebApp::CreateHostControlInstanceForBrowser(UITools::IWebBrowser* browser)
{
    // The new instance is built before the assignment destroys an earlier one. Services registered
    // with the earlier instance are unlinked by its destructor and must be registered again with
    // the new one. The returned pointer stays owned by m_instance.
    m_instance = std::make_unique<HostControlInstance>(browser);
    return m_instance.get();
}

void WebApp::DestroyHostControlInstanceForBrowser(UITools::IWebBrowser* browser)
{
    // The browser is compared so that a late call for an old browser leaves the instance of a
    // newer one in place.
    if (m_instance && m_instance->GetBrowser() == browser)
        m_instance.reset();
}

WebAppManager* WebAppManager::GetInstance()
{
    static WebAppManager manager;
    return &manager;
}

void WebAppManager::AddWebApp(const std::shared_ptr<WebApp>& webApp)
{
    // Null and repeated apps are skipped. The list shares ownership, so an app stays alive at
    // least until RemoveWebApp.
    if (webApp && !Contains(webApp))
        m_webApps.push_back(webApp);
}

void WebAppManager::RemoveWebApp(const std::shared_ptr<WebApp>& webApp)
{
    m_webApps.erase(std::remove(m_webApps.begin(), m_webApps.end(), webApp), m_webApps.end());
}

bool WebAppManager::Contains(const std::shared_ptr<WebApp>& webApp) const
{
    return std::find(m_webApps.begin(), m_webApps.end(), webApp) != m_webApps.end();
}

} // namespace Vosk::PDM::HostInterop

namespace Vosk::UITools
{

namespace
{

using BrowserInterop::Infrastructure::Interop::DataContract;

// Outer layer of a page event: eventType picks the branch in DoInvokeEvent, and eventData holds
// the request or the custom data.
class EnvelopeContract : public DataContract
{
public:
    std::string eventType, eventData;

protected:
    void RegisterFields() override
    {
        RegisterField("EventType", eventType);
        RegisterField("EventData", eventData);
    }
};

// One set of fields serves both requests. The menu branch reads menuType, the tip branch reads
// tooltipType, showBalloon and delayTime, and both read contextId and the cursor position.
class RequestContract : public DataContract
{
public:
    std::string contextId, menuType, tooltipType;
    int cursorX = 0, cursorY = 0, delayTime = 0;
    bool showBalloon = false;

protected:
    void RegisterFields() override
    {
        RegisterField("ContextID", contextId);
        RegisterField("MenuType", menuType);
        RegisterField("TooltipType", tooltipType);
        RegisterField("CursorX", cursorX);
        RegisterField("CursorY", cursorY);
        RegisterField("ShowBalloon", showBalloon);
        RegisterField("DelayTime", delayTime);
    }
};

// One presenter serves all WebEventService objects. Its callbacks may be unset, hence the test
// before each call.
WebEventService::Presenter& CurrentPresenter()
{
    static WebEventService::Presenter presenter;
    return presenter;
}

} // namespace

void IWebEventObserver::OnCustomEvent(const UString&, const UString&) {}

void WebEventService::SetPresenter(Presenter presenter)
{
    CurrentPresenter() = std::move(presenter);
}

WebEventService::WebEventService(IWebBrowser* browser, IWebEventObserver* observer, std::string fqn)
    : BaseHostingService(std::move(fqn), Version), m_browser(browser), m_observer(observer)
{
}

void WebEventService::DoInvokeEvent(BrowserInterop::Infrastructure::Services::IHostControlInstance*,
                                    BrowserInterop::Infrastructure::Services::IHostServiceDescriptor*,
                                    std::string json)
{
    EnvelopeContract envelope;
    if (!m_observer || !envelope.FromJsonString(json))
        return;
    // The request comes as an object or as a text holding one.
    RequestContract request;
    // A failed parse does not end the call, because a custom event passes eventData on as raw text
    // and need not hold a request object.
    request.FromJsonString(envelope.eventData);
    if (envelope.eventType == "contextmenu")
    {
        ContextMenuRequest menuRequest{request.menuType, request.contextId,
                                       Point(request.cursorX, request.cursorY)};
        // The observer fills the menu through a plain pointer; the presenter then receives the
        // shared pointer and can keep the menu alive after this call returns.
        auto menu = std::make_shared<Gateway::MFW::Menu>();
        m_observer->OnCreateContextMenu(menu.get(), menuRequest.menuType, menuRequest.contextId);
        if (CurrentPresenter().showMenu)
            CurrentPresenter().showMenu(m_browser, std::move(menu), menuRequest);
    }
    else if (envelope.eventType == "balloontip")
    {
        BalloonTipRequest tipRequest{request.tooltipType, request.contextId,
                                     Point(request.cursorX, request.cursorY), request.showBalloon,
                                     request.delayTime};
        ToolTip tooltip;
        // Leaving an element only hides the tooltip: there is nothing to fill.
        if (tipRequest.show)
            m_observer->OnGetBalloontipData(&tooltip, tipRequest.tooltipType, tipRequest.contextId);
        // Runs for hiding as well: the presenter then gets the unfilled tooltip together with show
        // set to false.
        if (CurrentPresenter().showBalloonTip)
            CurrentPresenter().showBalloonTip(m_browser, tooltip, tipRequest);
    }
    else
        m_observer->OnCustomEvent(UString(envelope.eventType), UString(envelope.eventData));
}

} // namespace Vosk::UITools

namespace Vosk::System
{

namespace
{

// Registrations in order; a lookup answers the latest under the name.
std::vector<std::pair<std::string, void*>>& Registrations()
{
    static std::vector<std::pair<std::string, void*>> registrations;
    return registrations;
}

} // namespace

// Stores only the pointer, so the object must outlive this registrant.
LibraryCallbackRegistrant::LibraryCallbackRegistrant(std::string typeName, void* object)
    : m_typeName(std::move(typeName)), m_object(object)
{
    Registrations().emplace_back(m_typeName, m_object);
}

LibraryCallbackRegistrant::~LibraryCallbackRegistrant()
{
    auto& all = Registrations();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->first == m_typeName && it->second == m_object)
        {
            // A reverse iterator's base lies one element further on. For an entry at index 2,
            // it.base() is index 3 and std::next(it).base() is index 2, the entry to erase.
            all.erase(std::next(it).base());
            return;
        }
}

void* LibraryCallbackRegistrant::GetInterfaceInternal(const std::string& typeName)
{
    const auto& all = Registrations();
    // Searching from the back lets a later registration hide an earlier one, which shows again
    // once the later one is gone. Null objects are skipped and hide nothing.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->first == typeName && it->second)
            return it->second;
    return nullptr;
}

} // namespace Vosk::System
