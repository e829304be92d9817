#pragma once
// Host timers: one-shot timeouts whose callbacks run later on the user-interface thread.
//
// The core keeps the table of timeouts; a scheduler decides when they are due. Without an installed
// scheduler a manual clock is used, which only moves when AdvanceManualClock is called (tests, and
// hosts without an event loop). The Qt host installs a scheduler on the Qt event loop.

#include <cstddef>

// What a timeout runs; the answer is the host's "keep the timeout" code and is ignored (a timeout
// runs once).
typedef int (*EVT_timeout_callback_t)(void* data);
// 0 is never a valid handle.
typedef unsigned long EVT_timeout_id_t;

// Runs callback(data) once, after at least `milliseconds` (negative counts as 0). Answers the
// timeout's handle, or 0 for a null callback.
EVT_timeout_id_t EVT_add_timeout(EVT_timeout_callback_t callback, void* data, int milliseconds);
// Cancels a timeout that has not run yet; true when there was one. Unknown handles are ignored.
bool EVT_remove_timeout(EVT_timeout_id_t handle);

namespace Vosk::EVT
{

// Decides when timeouts are due. Start and Cancel are called on the user-interface thread; the
// scheduler calls Fire(handle) there when a started timeout is due.
class ITimerScheduler
{
public:
    virtual ~ITimerScheduler() = default;
    virtual void Start(EVT_timeout_id_t handle, int milliseconds) = 0;
    virtual void Cancel(EVT_timeout_id_t handle) = 0;
};

// Installs the scheduler (borrowed; null goes back to the manual clock). Timeouts pending at the
// switch are started again on the new scheduler with their full interval.
void SetTimerScheduler(ITimerScheduler* scheduler);
// Runs the timeout's callback if it is still pending and forgets it first, so that the callback
// may add or remove timeouts, including a new one for itself.
void Fire(EVT_timeout_id_t handle);

// Timeouts added and neither run nor removed.
std::size_t PendingTimeouts();

// The manual clock: moves time on by `milliseconds` and runs every timeout that falls due, in the
// order they fall due (ties in the order they were added). Timeouts added by a callback run in the
// same call when they fall due within it.
void AdvanceManualClock(int milliseconds);

} // namespace Vosk::EVT
