#pragma once
// The web-app component: a dialog component that shows an HTML page in a browser.

#include "vosk/HtmlView.hxx"
#include "vosk/UIFW.hxx"

#include <map>
#include <memory>
#include <string>

namespace Vosk::PDM::HostInterop
{
class WebApp;
}

namespace Vosk::UIComp::HostInterop
{

class UicompWebApp : public UICOMP_widget, public UI::Comp::HtmlView
{
public:
    static constexpr const char* kClassName = "Vosk::UIComp::HostInterop::UicompWebApp";

    UicompWebApp() = default;

    // HtmlView
    UITools::IWebBrowser* GetWebBrowser() const override { return m_browser; }
    int GetBrowserDialogItemIndex() const override { return m_itemIndex; }
    void ShowHtml(const UString& page, const UString& baseDirectory) override;

    // The browser the view shows its page in; borrowed, owned by whoever built it (the host's
    // browser control, or a test). Null means there is no browser.
    void SetWebBrowser(UITools::IWebBrowser* browser) { m_browser = browser; }
    void SetBrowserDialogItemIndex(int index) { m_itemIndex = index; }

    // The interop web application of the view (may be null).
    std::shared_ptr<PDM::HostInterop::WebApp> GetWebApp() const { return m_webApp; }
    void SetWebApp(std::shared_ptr<PDM::HostInterop::WebApp> webApp) { m_webApp = std::move(webApp); }

    // What ShowHtml was last given, and how often it was called.
    const UString& ShownPage() const { return m_page; }
    const UString& ShownBaseDirectory() const { return m_baseDirectory; }
    int ShowCount() const { return m_shows; }

    // Layout properties ("Height", "Width", "ResizeHeightWithDialog", ...).
    void SetIntLayoutProperty(const std::string& name, int value) { m_ints[name] = value; }
    void SetLogicalLayoutProperty(const std::string& name, bool value) { m_logicals[name] = value; }
    // 0 / false when never set.
    int GetIntLayoutProperty(const std::string& name) const;
    bool GetLogicalLayoutProperty(const std::string& name) const;
    bool HasLayoutProperty(const std::string& name) const
    {
        return m_ints.count(name) || m_logicals.count(name);
    }

    // Called whenever ShowHtml loads a page (the Qt browser control hooks in here).
    using ShowHandler = void (*)(UicompWebApp& view, const UString& page, const UString& baseDirectory,
                                 void* data);
    void SetShowHandler(ShowHandler handler, void* data)
    {
        m_showHandler = handler;
        m_showHandlerData = data;
    }

private:
    UITools::IWebBrowser* m_browser = nullptr;
    int m_itemIndex = 0;
    std::shared_ptr<PDM::HostInterop::WebApp> m_webApp;
    UString m_page, m_baseDirectory;
    int m_shows = 0;
    std::map<std::string, int> m_ints;
    std::map<std::string, bool> m_logicals;
    ShowHandler m_showHandler = nullptr;
    void* m_showHandlerData = nullptr;
};

} // namespace Vosk::UIComp::HostInterop
