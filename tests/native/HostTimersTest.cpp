/*
 * Tests the host's timeouts with a clock that is moved by hand, so no test waits in real time. A
 * timeout stays pending until it fires or is removed, and after either its handle is spent. The
 * callbacks note what ran in one shared list that the fixture empties before each test. The last
 * test replaces the clock with an installed scheduler.
 */
#include "vosk/EVT.hxx"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_fired;

// Reads data only when the timeout fires, so the text must live until then; the tests pass static
// arrays.
int Record(void* data)
{
    g_fired.push_back(static_cast<const char*>(data));
    return 0;
}

class HostTimers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fired.clear();
        // Run out anything a previous test left behind.
        Vosk::EVT::AdvanceManualClock(1000000);
        // Cleared a second time because leftover timeouts run by the step above may have written
        // to the list.
        g_fired.clear();
    }
};

TEST_F(HostTimers, TimeoutRunsOnceWhenItsIntervalHasPassed)
{
    static char a[] = "a";
    const EVT_timeout_id_t handle = EVT_add_timeout(&Record, a, 100);
    EXPECT_NE(handle, 0u);
    Vosk::EVT::AdvanceManualClock(99);
    EXPECT_TRUE(g_fired.empty());
    Vosk::EVT::AdvanceManualClock(1);
    EXPECT_EQ(g_fired, std::vector<std::string>{"a"});
    Vosk::EVT::AdvanceManualClock(1000);
    EXPECT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), 0u);
    EXPECT_FALSE(EVT_remove_timeout(handle)); // already ran
}

TEST_F(HostTimers, RemovedTimeoutNeverRuns)
{
    static char a[] = "a";
    const EVT_timeout_id_t handle = EVT_add_timeout(&Record, a, 100);
    EXPECT_TRUE(EVT_remove_timeout(handle));
    Vosk::EVT::AdvanceManualClock(200);
    EXPECT_TRUE(g_fired.empty());
    EXPECT_FALSE(EVT_remove_timeout(handle));
    EXPECT_FALSE(EVT_remove_timeout(0));
}

TEST_F(HostTimers, TimeoutsRunInTheOrderTheyFallDue)
{
    // Added out of order on purpose. The two timeouts due at 100 must run in the order they were
    // added.
    static char late[] = "late", early[] = "early", tie1[] = "tie1", tie2[] = "tie2";
    EVT_add_timeout(&Record, late, 300);
    EVT_add_timeout(&Record, tie1, 100);
    EVT_add_timeout(&Record, early, 50);
    EVT_add_timeout(&Record, tie2, 100);
    Vosk::EVT::AdvanceManualClock(500);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"early", "tie1", "tie2", "late"}));
}

// Adds itself again until the counter behind data reaches 0, so a start value of 3 gives three
// runs. The counter must outlive the last of them.
int Rearm(void* data)
{
    g_fired.push_back("rearm");
    int* remaining = static_cast<int*>(data);
    if (--*remaining > 0)
        EVT_add_timeout(&Rearm, data, 100);
    return 0;
}

TEST_F(HostTimers, CallbackMayAddATimeoutForItself)
{
    int remaining = 3;
    EVT_add_timeout(&Rearm, &remaining, 100);
    // The new interval counts from the moment the callback fell due, not from the end of the step.
    // Counted from 250, the second run would come only at 350.
    Vosk::EVT::AdvanceManualClock(250);
    EXPECT_EQ(g_fired.size(), 2u); // at 100 and 200
    Vosk::EVT::AdvanceManualClock(100);
    EXPECT_EQ(g_fired.size(), 3u);
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), 0u);
}

TEST_F(HostTimers, NullCallbackGivesNoHandle)
{
    EXPECT_EQ(EVT_add_timeout(nullptr, nullptr, 10), 0u);
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), 0u);
}

// A scheduler that only records what it was asked.
class RecordingScheduler : public Vosk::EVT::ITimerScheduler
{
public:
    void Start(EVT_timeout_id_t handle, int milliseconds) override
    {
        started.push_back({handle, milliseconds});
    }
    void Cancel(EVT_timeout_id_t handle) override { cancelled.push_back(handle); }
    std::vector<std::pair<EVT_timeout_id_t, int>> started;
    std::vector<EVT_timeout_id_t> cancelled;
};

TEST_F(HostTimers, InstalledSchedulerDecidesWhenTimeoutsFire)
{
    static char a[] = "a", b[] = "b";
    const EVT_timeout_id_t before = EVT_add_timeout(&Record, a, 40);
    RecordingScheduler scheduler;
    Vosk::EVT::SetTimerScheduler(&scheduler);
    // The timeout pending at the switch moves to the new scheduler.
    ASSERT_EQ(scheduler.started.size(), 1u);
    // The interval passed on is the full 40, as the clock has not moved since the timeout was
    // added.
    EXPECT_EQ(scheduler.started[0], std::make_pair(before, 40));
    const EVT_timeout_id_t after = EVT_add_timeout(&Record, b, 100);
    Vosk::EVT::AdvanceManualClock(1000); // the manual clock no longer drives anything
    EXPECT_TRUE(g_fired.empty());
    Vosk::EVT::Fire(after);
    Vosk::EVT::Fire(after); // a second firing of the same handle does nothing
    EXPECT_EQ(g_fired, std::vector<std::string>{"b"});
    // Only the handle removed while pending is passed to Cancel; the one that fired does not
    // appear there.
    EXPECT_TRUE(EVT_remove_timeout(before));
    EXPECT_EQ(scheduler.cancelled, std::vector<EVT_timeout_id_t>{before});
    // The scheduler is a local object, so it must be taken out before it goes out of scope.
    Vosk::EVT::SetTimerScheduler(nullptr);
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), 0u);
}

} // namespace
