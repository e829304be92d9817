/*
 * Counts nested pauses of macro playback and calls an optional handler when the last one is
 * resumed. The counts and the handler live in separate statics.
 */
#include "vosk/Macro.hxx"

#include "vosk/Error.hxx"

#include <utility>

namespace
{

struct Playback
{
    int depth = 0;
    int pauses = 0;
    int resumes = 0;
};

std::function<void()>& ResumedHandler()
{
    static std::function<void()> handler;
    return handler;
}

Playback& State()
{
    static Playback playback;
    return playback;
}

} // namespace

void MACRO_pause_playback()
{
    ++State().depth;
    ++State().pauses;
}

void MACRO_resume_playback()
{
    // Counted before the check, so an unmatched resume still shows in PlaybackResumeCount.
    ++State().resumes;
    // A resume without a pause would let a later pause go unheeded.
    if (State().depth <= 0)
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Never condition true: %s", "depth <= 0");
        return;
    }
    --State().depth;
    // Two pauses need two resumes before the handler runs. The depth is already 0 then, so the
    // handler may pause again.
    if (State().depth == 0 && ResumedHandler())
    {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = ResumedHandler();
        handler();
    }
}

namespace Vosk::Macro
{

int PlaybackPauseDepth()
{
    return State().depth;
}

int PlaybackPauseCount()
{
    return State().pauses;
}

int PlaybackResumeCount()
{
    return State().resumes;
}

void ResetPlaybackCounts()
{
    // The handler stays installed.
    State() = Playback();
}

void SetPlaybackResumedHandler(std::function<void()> handler)
{
    ResumedHandler() = std::move(handler);
}

} // namespace Vosk::Macro
