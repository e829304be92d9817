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

namespace Vosk
{
// The attachments of a component in its dialog's layout.
class UIFW_dialog_layout
{
public:
    // Attaches the component's right side to other (null detaches it).
    void set_right_attachment(UICOMP* other)
    {
        m_right = other;
        m_rightSet = true;
    }
    UICOMP* ask_right_attachment() const { return m_right; }
    bool WasRightAttachmentSet() const { return m_rightSet; }

private:
    UICOMP* m_right = nullptr;
    bool m_rightSet = false;
};
} // namespace Vosk

namespace Vosk::UI::FW
{
// Layout properties of a view component; components that have none ignore them.
void SetIntProperty(UICOMP* component, const char* name, int value);
void SetLogicalProperty(UICOMP* component, const char* name, bool value);
} // namespace Vosk::UI::FW

namespace Vosk::UIComp::HostInterop
{

class UicompWebApp : public UICOMP_widget, public UI::Comp::HtmlView
{
public:
    static constexpr const char* kClassName = "Vosk::UIComp::HostInterop::UicompWebApp";

    UicompWebApp() = default;
    // Tells the destroy handler first.
    ~UicompWebApp() override;

    // Undoable flag kept next to the resize-with-dialog flags: the view takes its width from the
    // dialog's layout rather than from its "Width" property.
    static OM::AttributeId m_widthFromLayoutAttId;
    bool GetWidthFromLayout() const { return m_widthFromLayout; }
    // Writes the flag; the caller logs the view for undo first.
    void SetWidthFromLayout(bool value) { m_widthFromLayout = value; }

    // The view's attachments in its dialog's layout, or null when the dialog has no layout.
    UIFW_dialog_layout* GetDialogLayout() const { return m_layout; }
    void SetDialogLayout(UIFW_dialog_layout* layout) { m_layout = layout; } // borrowed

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

    // Called when the view is destroyed, so that whoever gave it its browser lets go of it (the
    // dialog's components may go before the window).
    using DestroyHandler = void (*)(UicompWebApp& view, void* data);
    void SetDestroyHandler(DestroyHandler handler, void* data)
    {
        m_destroyHandler = handler;
        m_destroyHandlerData = data;
    }

private:
    friend struct WebAppClassAccess;
    bool m_widthFromLayout = false;
    UIFW_dialog_layout* m_layout = nullptr;
    UITools::IWebBrowser* m_browser = nullptr;
    int m_itemIndex = 0;
    std::shared_ptr<PDM::HostInterop::WebApp> m_webApp;
    UString m_page, m_baseDirectory;
    int m_shows = 0;
    std::map<std::string, int> m_ints;
    std::map<std::string, bool> m_logicals;
    ShowHandler m_showHandler = nullptr;
    void* m_showHandlerData = nullptr;
    DestroyHandler m_destroyHandler = nullptr;
    void* m_destroyHandlerData = nullptr;
};

} // namespace Vosk::UIComp::HostInterop
