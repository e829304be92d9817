/*
 * Runs one-shot timeouts: adding one stores its callback under a new handle and asks the current
 * scheduler to start it, and the scheduler later calls Fire with that handle. The default
 * scheduler is a manual clock that moves only when told to, and another can take its place. The
 * shared state has no lock, so calls must not overlap between threads.
 */
#include "vosk/EVT.hxx"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace
{

struct Timeout
{
    EVT_timeout_callback_t callback;
    void* data;
    int milliseconds;
    std::int64_t due; // manual clock only
};

// The manual clock: timeouts fall due when AdvanceManualClock moves past their time.
class ManualClock : public Vosk::EVT::ITimerScheduler
{
public:
    void Start(EVT_timeout_id_t handle, int milliseconds) override { m_due[handle] = m_now + milliseconds; }
    void Cancel(EVT_timeout_id_t handle) override { m_due.erase(handle); }

    void Advance(int milliseconds)
    {
        const std::int64_t until = m_now + std::max(milliseconds, 0);
        // The search starts afresh each round because a callback may add or remove timeouts.
        // Advancing by 100 from 0 with one due at 30 sets the time to 30 before the callback; if
        // that adds one of 50, it falls due at 80 and fires in the same call.
        for (;;)
        {
            // Earliest due first; among equals the older handle (handles grow with each add).
            auto next = m_due.end();
            for (auto it = m_due.begin(); it != m_due.end(); ++it)
                if (it->second <= until && (next == m_due.end() || it->second < next->second))
                    next = it;
            if (next == m_due.end())
                break;
            const EVT_timeout_id_t handle = next->first;
            m_now = std::max(m_now, next->second);
            m_due.erase(next);
            Vosk::EVT::Fire(handle);
        }
        m_now = until;
    }

private:
    std::int64_t m_now = 0;
    std::map<EVT_timeout_id_t, std::int64_t> m_due;
};

struct TimerState
{
    ManualClock manual;
    Vosk::EVT::ITimerScheduler* scheduler = &manual;
    std::map<EVT_timeout_id_t, Timeout> pending;
    EVT_timeout_id_t lastHandle = 0;
};

TimerState& State()
{
    static TimerState state;
    return state;
}

} // namespace

EVT_timeout_id_t EVT_add_timeout(EVT_timeout_callback_t callback, void* data, int milliseconds)
{
    if (!callback)
        return 0;
    TimerState& s = State();
    // Handles start at 1, which leaves 0 free to mean that nothing was added.
    const EVT_timeout_id_t handle = ++s.lastHandle;
    const int interval = std::max(milliseconds, 0);
    // The entry must exist before Start, or a scheduler that fires at once would find nothing to
    // run.
    s.pending[handle] = Timeout{callback, data, interval, 0};
    s.scheduler->Start(handle, interval);
    return handle;
}

bool EVT_remove_timeout(EVT_timeout_id_t handle)
{
    TimerState& s = State();
    if (s.pending.erase(handle) == 0)
        return false;
    s.scheduler->Cancel(handle);
    return true;
}

namespace Vosk::EVT
{

void SetTimerScheduler(ITimerScheduler* scheduler)
{
    TimerState& s = State();
    ITimerScheduler* next = scheduler ? scheduler : &s.manual;
    if (next == s.scheduler)
        return;
    // Each pending timeout starts over with its full interval under the new scheduler, not with
    // the time it had left.
    for (const auto& [handle, timeout] : s.pending)
    {
        s.scheduler->Cancel(handle);
        next->Start(handle, timeout.milliseconds);
    }
    s.scheduler = next;
}

void Fire(EVT_timeout_id_t handle)
{
    TimerState& s = State();
    const auto it = s.pending.find(handle);
    if (it == s.pending.end())
        return;
    // The entry is copied and erased before the call, so the callback may freely change the
    // pending map, and removing its own handle returns false.
    const Timeout timeout = it->second;
    s.pending.erase(it);
    timeout.callback(timeout.data);
}

std::size_t PendingTimeouts()
{
    return State().pending.size();
}

void AdvanceManualClock(int milliseconds)
{
    State().manual.Advance(milliseconds);
}

} // namespace Vosk::EVT
