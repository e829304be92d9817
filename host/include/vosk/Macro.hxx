#pragma once
// Macro playback control: while paused, a replayed journal waits.

#include <functional>

// Each pause is matched by one resume; playback goes on when every pause has been resumed.
void MACRO_pause_playback();
void MACRO_resume_playback();

namespace Vosk::Macro
{
// Pauses not yet resumed.
int PlaybackPauseDepth();
// Calls since the last reset, for checking that pauses and resumes pair up.
int PlaybackPauseCount();
int PlaybackResumeCount();
void ResetPlaybackCounts();
// Called (on the thread that resumes) each time a resume ends the last outstanding pause; a replayed
// journal waits on it instead of polling. A later handler replaces the earlier one; empty removes it.
void SetPlaybackResumedHandler(std::function<void()> handler);
} // namespace Vosk::Macro
