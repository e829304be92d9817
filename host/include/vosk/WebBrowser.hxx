#pragma once
// The host's browser control as the library sees it, its events and observers, and a recording
// browser that keeps every script it is asked to run (for tests and page-less hosts).

#include "vosk/UString.hxx"

#include <cstddef>
#include <functional>
#include <vector>

namespace Vosk::UITools
{

namespace WebBrowserEvents
{

// Event types the browser reports to its observers.
enum EventType : int
{
    PopupMenu = 1,    // the user asked for a context menu in the page
    PageReloaded = 2, // the page was loaded again; settings sent before are gone
    ZoomChanged = 3,
    Closing = 4, // the browser is going away
};

class Event
{
public:
    explicit Event(int type) : m_type(type) {}
    virtual ~Event() = default;
    int GetType() const { return m_type; }

private:
    int m_type;
};

class PopupMenuEvent : public Event
{
public:
    PopupMenuEvent() : Event(PopupMenu) {}
    // Suppresses the browser's own context menu for this request.
    void BlockDefaultMenu() { m_blocked = true; }
    bool IsDefaultMenuBlocked() const { return m_blocked; }

private:
    bool m_blocked = false;
};

} // namespace WebBrowserEvents

class IWebBrowserObserver
{
public:
    virtual ~IWebBrowserObserver() = default;
    virtual void OnWebBrowserEvent(WebBrowserEvents::Event* event) = 0;
};

class IWebBrowser
{
public:
    // Called once, on the user-interface thread, after the script ran, with its result as text.
    using ScriptCompletion = std::function<void(const UString& result)>;

    virtual ~IWebBrowser() = default;
    // Starts running the script in the page and returns at once.
    virtual void ExecuteScriptAsync(const UString& script, ScriptCompletion completion) = 0;
    // Observers are borrowed: each must be removed before it is destroyed.
    virtual void AddObserver(IWebBrowserObserver* observer) = 0;
    virtual void RemoveObserver(IWebBrowserObserver* observer) = 0;
    // The browser keeps one zoom level per key; setting the key restores that key's level.
    virtual void SetZoomKey(const UString& key) = 0;
    virtual void SetZoomLevel(int level) = 0;
    // The languages (tags such as "en-US") the engine checks spelling in; an empty list turns the
    // engine's checking off. Whether a page's text is checked is the page's own (its spellcheck
    // attribute). A browser without a spelling checker ignores it.
    virtual void SetSpellCheckLanguages(const std::vector<UString>& languages) { (void)languages; }
};

// A browser without a page: it keeps every script and runs a completion only when told to.
class RecordingWebBrowser : public IWebBrowser
{
public:
    void ExecuteScriptAsync(const UString& script, ScriptCompletion completion) override;
    void AddObserver(IWebBrowserObserver* observer) override;
    void RemoveObserver(IWebBrowserObserver* observer) override;
    void SetZoomKey(const UString& key) override;
    void SetZoomLevel(int level) override;
    void SetSpellCheckLanguages(const std::vector<UString>& languages) override
    {
        m_spellCheckLanguages = languages;
    }
    const std::vector<UString>& SpellCheckLanguages() const { return m_spellCheckLanguages; }

    // Every script asked for, in order.
    const std::vector<UString>& Scripts() const { return m_scripts; }
    // All scripts joined, for comparing whole command sequences.
    UString JoinedScripts() const;
    void ClearScripts() { m_scripts.clear(); }
    // Scripts whose completion has not run yet.
    std::size_t PendingCount() const;
    // Runs the completion of the oldest pending script with the result; false when none is pending.
    bool CompleteNext(const UString& result = UString());
    // Completes every pending script, including those asked for by the completions themselves.
    void CompleteAll();

    const std::vector<IWebBrowserObserver*>& Observers() const { return m_observers; }
    // Sends the event to every observer, as the browser does.
    void FireEvent(WebBrowserEvents::Event& event);

    const UString& ZoomKey() const { return m_zoomKey; }
    int ZoomLevel() const { return m_zoomLevel; }

private:
    std::vector<UString> m_scripts;
    std::vector<ScriptCompletion> m_pending; // oldest first
    std::vector<IWebBrowserObserver*> m_observers;
    UString m_zoomKey;
    int m_zoomLevel = 0;
    std::vector<UString> m_spellCheckLanguages;
};

} // namespace Vosk::UITools
