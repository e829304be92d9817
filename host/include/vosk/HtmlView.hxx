#pragma once
// The HTML view of a web-app component: where the editor page is shown.

#include "vosk/UString.hxx"

namespace Vosk::UITools
{
class IWebBrowser;
}

namespace Vosk::UI::Comp
{

class HtmlView
{
public:
    virtual ~HtmlView() = default;
    // The view's browser, or null when there is none (yet).
    virtual UITools::IWebBrowser* GetWebBrowser() const = 0;
    // Index of the browser's item in the dialog.
    virtual int GetBrowserDialogItemIndex() const = 0;
    // Loads the page text into the browser; relative addresses resolve against baseDirectory,
    // a directory of the file system (not a URL).
    virtual void ShowHtml(const UString& page, const UString& baseDirectory) = 0;
};

} // namespace Vosk::UI::Comp
