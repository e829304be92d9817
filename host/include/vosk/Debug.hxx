#pragma once
// Host debug flags and the listing window (diagnostic output only).
//
// Flags are named ("WYSIWYG Visualizer", "WYSIWYG Console Log", ...). Users turn them on with the
// environment variable VOSK_RDEBUG_FLAGS, a comma-separated list of names read at first use; tests
// set them with RDEBUG_set_flag.

#include "vosk/PrintfFormat.hxx"

#include <string>

// True when any debug flag is on: only then are flags worth asking.
bool RDEBUG__enabled();
// 1 when the named flag is on, 0 otherwise. The second argument is the host's "ask quietly" choice.
int RDEBUG_ask_flag(const char* name, bool quiet);
void RDEBUG_set_flag(const char* name, bool on);

// The listing window: a text sink the user can open. Lines printed while it is closed are kept too.
bool LISTUI_ask_uf_lwin_open();
void BASE_LISTWIN_open_device();
void listUIprintf(const char* format, ...) VOSK_PRINTF_FORMAT(1, 2);

namespace Vosk::ListingWindow
{
// Everything printed to the listing window since the last clear.
const std::string& Text();
void Clear();
// Also echo what is printed to standard error (the shell turns this on with --listing).
void SetEcho(bool echo);
} // namespace Vosk::ListingWindow
