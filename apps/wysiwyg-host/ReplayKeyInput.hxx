#pragma once
// STAND-IN for the Qt host's synthetic keyboard input, which is built elsewhere: replayed macro keys
// as Qt key events, so that the shell can replay KEYBOARD records until the Qt host installs its own
// builder and dispatcher. InstallReplayKeyInput does nothing once a platform is installed.
//
// What it does: the builder holds Ctrl, Alt and Shift down around the key when they are wanted
// (between keys none is held, as nothing else presses them in the shell) and ignores Caps Lock and
// Num Lock (the offscreen platform has no lock state); every key goes down and up. The dispatcher
// turns the virtual keys of a US layout into Qt key events with their text and sends them to the
// widget with the keyboard focus in the window it is given.

namespace wysiwyg_host
{

void InstallReplayKeyInput();

} // namespace wysiwyg_host
