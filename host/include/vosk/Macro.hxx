#pragma once
// Macro playback control: while paused, a replayed journal waits.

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
} // namespace Vosk::Macro
