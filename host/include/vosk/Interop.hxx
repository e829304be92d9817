#pragma once
// The host's browser-interop layer: hosting services that receive the page's messages, the host
// control instance that delivers them by service name and version, the web application that owns
// that instance, the web event service for context menus and tooltips, and the library-callback
// registry.

#include "vosk/Menu.hxx"
#include "vosk/UString.hxx"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vosk::UITools
{
class IWebBrowser;
}

namespace Vosk::BrowserInterop::Infrastructure::Services
{

// What the page put in front of a message: the service's name and version.
class IHostServiceDescriptor
{
public:
    virtual ~IHostServiceDescriptor() = default;
    virtual const std::string& GetFQN() const = 0;
    virtual const std::string& GetSvcVersion() const = 0;
};

class HostServiceDescriptor : public IHostServiceDescriptor
{
public:
    HostServiceDescriptor(std::string fqn, std::string version)
        : m_fqn(std::move(fqn)), m_version(std::move(version))
    {
    }
    // From the page's descriptor text {"FQN": ..., "SvcVersion": ...}; missing keys give empty texts.
    static HostServiceDescriptor FromJsonString(const std::string& json);
    const std::string& GetFQN() const override { return m_fqn; }
    const std::string& GetSvcVersion() const override { return m_version; }

private:
    std::string m_fqn, m_version;
};

// The instance a message came through (one per browser).
class IHostControlInstance
{
public:
    virtual ~IHostControlInstance() = default;
};

class HostControlInstance;

// How a service is called: events carry no answer; methods answer a text to the page's callback.
enum class Interaction
{
    EventsAndMethods,
};

class BaseHostingService
{
public:
    BaseHostingService(std::string fqn, std::string version);
    // Unregisters the service from every instance it is registered with: no message can reach a
    // destroyed service.
    virtual ~BaseHostingService();
    BaseHostingService(const BaseHostingService&) = delete;
    BaseHostingService& operator=(const BaseHostingService&) = delete;

    virtual const std::string& GetFQN() const { return m_fqn; }
    virtual const std::string& GetSvcVersion() const { return m_version; }
    virtual Interaction GetInteraction() const { return Interaction::EventsAndMethods; }
    // A method call: the answer goes back to the page. The base answers the empty text.
    virtual std::string DoInvokeMethod(IHostControlInstance* instance, IHostServiceDescriptor* descriptor,
                                       std::string json);
    // An event: nothing goes back. The base does nothing.
    virtual void DoInvokeEvent(IHostControlInstance* instance, IHostServiceDescriptor* descriptor,
                               std::string json);

private:
    friend class HostControlInstance;
    std::string m_fqn, m_version;
    std::vector<HostControlInstance*> m_registeredWith; // borrowed; each unregisters itself on destruction
};

// Delivers the page's messages to the registered service of the descriptor's name and version.
class HostControlInstance : public IHostControlInstance
{
public:
    HostControlInstance() = default;
    ~HostControlInstance() override;
    HostControlInstance(const HostControlInstance&) = delete;
    HostControlInstance& operator=(const HostControlInstance&) = delete;

    // Registration does not pass ownership. A later service of the same name and version replaces
    // the earlier one.
    void RegisterService(BaseHostingService* service);
    void UnregisterService(BaseHostingService* service);
    // The registered service, or null.
    BaseHostingService* FindService(const std::string& fqn, const std::string& version) const;

    // A page event: answers false when no service has the descriptor's name and version.
    bool DeliverEvent(const std::string& descriptorJson, const std::string& json);
    // A page method call: the service's answer, or the empty text when there is no such service.
    std::string DeliverMethod(const std::string& descriptorJson, const std::string& json);

private:
    std::vector<BaseHostingService*> m_services; // borrowed
};

} // namespace Vosk::BrowserInterop::Infrastructure::Services

namespace Vosk::PDM::HostInterop
{

// The web application's side of one browser's interop.
class HostControlInstance
{
public:
    explicit HostControlInstance(UITools::IWebBrowser* browser) : m_browser(browser) {}
    // The interop layer's instance that services register with.
    BrowserInterop::Infrastructure::Services::HostControlInstance* GetHostControlInstance()
    {
        return &m_instance;
    }
    UITools::IWebBrowser* GetBrowser() const { return m_browser; }

private:
    UITools::IWebBrowser* m_browser; // borrowed
    BrowserInterop::Infrastructure::Services::HostControlInstance m_instance;
};

// A web application shown in a browser; it owns the host control instance of its browser.
class WebApp
{
public:
    // Creates the instance for the browser, replacing one made for another browser.
    HostControlInstance* CreateHostControlInstanceForBrowser(UITools::IWebBrowser* browser);
    // The instance, or null when none was created (or it was destroyed).
    HostControlInstance* GetHostControlInstance() const { return m_instance.get(); }
    // Destroys the instance when it belongs to that browser.
    void DestroyHostControlInstanceForBrowser(UITools::IWebBrowser* browser);

private:
    std::unique_ptr<HostControlInstance> m_instance;
};

// The process's web applications.
class WebAppManager
{
public:
    static WebAppManager* GetInstance();
    void AddWebApp(const std::shared_ptr<WebApp>& webApp);
    void RemoveWebApp(const std::shared_ptr<WebApp>& webApp);
    bool Contains(const std::shared_ptr<WebApp>& webApp) const;

private:
    std::vector<std::shared_ptr<WebApp>> m_webApps;
};

} // namespace Vosk::PDM::HostInterop

namespace Vosk::UITools
{

// Receives the page's context-menu and tooltip requests.
class IWebEventObserver
{
public:
    virtual ~IWebEventObserver() = default;
    // Fills the menu for the request; contextId is the request's "ContextID" text.
    virtual void OnCreateContextMenu(Gateway::MFW::IMenu* menu, const UString& menuType,
                                     const UString& contextId) = 0;
    virtual void OnGetBalloontipData(IToolTip* tooltip, const UString& tooltipType,
                                     const UString& contextId) = 0;
    // Any other event sent to the web event service. The host's own answer is to ignore it.
    virtual void OnCustomEvent(const UString& eventType, const UString& eventData);
};

// The host's service for the page's "contextmenu" and "balloontip" events. It builds the menu or
// tooltip, lets the observer fill it and hands the result to the presenter, which shows it.
class WebEventService : public BrowserInterop::Infrastructure::Services::BaseHostingService
{
public:
    struct ContextMenuRequest
    {
        UString menuType, contextId;
        Point cursor;
    };
    struct BalloonTipRequest
    {
        UString tooltipType, contextId;
        Point cursor;
        bool show = false;
        int delayTime = 0;
    };
    // Shows what the observer filled; the host's window layer installs it (none: nothing is shown).
    // The presenter may keep the menu for as long as it is open; the items hold no more than a plain
    // pointer to the observer, so a menu must not stay open after the observer goes.
    struct Presenter
    {
        std::function<void(IWebBrowser*, std::shared_ptr<Gateway::MFW::Menu>, const ContextMenuRequest&)>
            showMenu;
        std::function<void(IWebBrowser*, const ToolTip&, const BalloonTipRequest&)> showBalloonTip;
    };
    static void SetPresenter(Presenter presenter);

    static constexpr const char* Version = "1.0";

    // Both borrowed. fqn is the name the page addresses the service by.
    WebEventService(IWebBrowser* browser, IWebEventObserver* observer, std::string fqn);

    void DoInvokeEvent(BrowserInterop::Infrastructure::Services::IHostControlInstance* instance,
                       BrowserInterop::Infrastructure::Services::IHostServiceDescriptor* descriptor,
                       std::string json) override;

private:
    IWebBrowser* m_browser;        // borrowed
    IWebEventObserver* m_observer; // borrowed
};

} // namespace Vosk::UITools

namespace Vosk::System
{

// Host objects that one library offers another, looked up by interface type name.
class LibraryCallbackRegistrant
{
public:
    // Registers object (borrowed) under typeName for the registrant's life; a later registration
    // under the same name hides the earlier one until it ends.
    LibraryCallbackRegistrant(std::string typeName, void* object);
    ~LibraryCallbackRegistrant();
    LibraryCallbackRegistrant(const LibraryCallbackRegistrant&) = delete;
    LibraryCallbackRegistrant& operator=(const LibraryCallbackRegistrant&) = delete;

    // The object registered last under typeName, or null. The caller casts it to the interface
    // that was registered (register the interface pointer, not the implementing class's).
    static void* GetInterfaceInternal(const std::string& typeName);

private:
    std::string m_typeName;
    void* m_object;
};

} // namespace Vosk::System
