/*
 * Stands in for a browser by recording scripts, zoom settings and observers instead of running
 * anything. A script's completion waits in a queue until CompleteNext or CompleteAll delivers a
 * result, oldest first, so the caller decides when an answer arrives.
 */
#include "vosk/WebBrowser.hxx"

#include <algorithm>

namespace Vosk::UITools
{

void RecordingWebBrowser::ExecuteScriptAsync(const UString& script, ScriptCompletion completion)
{
    m_scripts.push_back(script);
    m_pending.push_back(std::move(completion));
}

void RecordingWebBrowser::AddObserver(IWebBrowserObserver* observer)
{
    // Null and repeated observers are ignored, so each is told of an event once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void RecordingWebBrowser::RemoveObserver(IWebBrowserObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void RecordingWebBrowser::SetZoomKey(const UString& key)
{
    m_zoomKey = key;
}

void RecordingWebBrowser::SetZoomLevel(int level)
{
    m_zoomLevel = level;
}

UString RecordingWebBrowser::JoinedScripts() const
{
    UString all;
    for (const UString& script : m_scripts)
        all += script;
    return all;
}

std::size_t RecordingWebBrowser::PendingCount() const
{
    return m_pending.size();
}

bool RecordingWebBrowser::CompleteNext(const UString& result)
{
    if (m_pending.empty())
        return false;
    // Taken out first: the completion may ask for further scripts.
    ScriptCompletion completion = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    // A script may have been given no completion; it still counts as completed.
    if (completion)
        completion(result);
    return true;
}

void RecordingWebBrowser::CompleteAll()
{
    // Scripts requested by a completion are finished in the same run.
    while (CompleteNext())
    {
    }
}

void RecordingWebBrowser::FireEvent(WebBrowserEvents::Event& event)
{
    // A copy: an observer may remove itself while it is told.
    const std::vector<IWebBrowserObserver*> observers = m_observers;
    for (IWebBrowserObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnWebBrowserEvent(&event);
}

} // namespace Vosk::UITools
