#pragma once
// The Qt implementations of the host's event-loop services: timers on the Qt event loop and the
// clipboard on the system clipboard, and the environment the browser engine needs.

#include "vosk/UString.hxx"
#include "vosk/WebBrowser.hxx"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace Vosk::QtHost
{

// Installs the Qt timer scheduler, the clipboard store, the presenter of the web event service's
// menus (QMenu) and tooltips (QToolTip), that of the dialog framework's messages, the synthetic
// keyboard input (vosk/qt/QtKeyboardInput.hxx) and the dialog's keyboard navigation for as long as it
// lives, and has the machine's font configuration read at the first turn of the event loop. The
// navigation (KWUI::SetFocusNavigator): Tab and Shift+Tab that the page of a browser view with the
// keyboard focus reported, and that no accelerator of the host took, move the focus to the next or
// previous widget of the view's window in its tab order (round it at its end); a host that keeps
// Tab in the editor binds it in its accelerator table or sets the navigator to none afterwards.
// Create it after the QApplication; timeouts pending at either switch move with it.
class QtHostServices
{
public:
    QtHostServices();
    ~QtHostServices();
    QtHostServices(const QtHostServices&) = delete;
    QtHostServices& operator=(const QtHostServices&) = delete;

    // The context menu the web event service's presenter shows now (until an item is picked or it
    // is closed), or null. Its actions are the block's items, in order, separators included.
    static QMenu* OpenContextMenu();
    // The balloon tooltip the presenter was asked for: pending while its delay runs, then shown
    // (title and message on two lines, at a screen point) until the pointer leaves the element.
    struct BalloonTip
    {
        bool pending = false;
        bool shown = false;
        std::string text;
        int x = 0, y = 0;
    };
    static BalloonTip CurrentBalloonTip();
    // Takes the balloon tooltip away, also one still waiting for its delay: the host's text changed
    // under it (its element may be gone, and no pointer leaves it then).
    static void HideBalloonTip();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    static Impl* s_current; // the services installed now
};

// Prepares the process for Qt WebEngine; call before the QApplication is created. Adds the engine's
// sandbox switch only when the process runs as root (the engine refuses to start as root with its
// sandbox), asks for shared OpenGL contexts as the engine requires, and keeps the siblings of the
// view's native window from becoming native windows themselves (they would be drawn black).
// The engine's remote-debugging server (DevTools, which lets whoever reaches the port run script in
// every page) is opened only at remoteDebugging ("PORT" or "ADDRESS:PORT"), which the program takes
// from its own command line: QTWEBENGINE_REMOTE_DEBUGGING inherited from the environment, and the
// remote-debugging switches in QTWEBENGINE_CHROMIUM_FLAGS, are dropped.
// The engine's own network is cut unless keepEngineNetwork: peer connections (WebRTC) send no UDP
// (its policy "disable_non_proxied_udp") and the engine's traffic goes to a proxy at port 0 of the
// loopback address, where nothing can listen (loopback included), so that no peer connection reaches
// any address over TCP either. The editor page loads only local files, which no proxy concerns; a
// host application whose other views need the network passes true.
void PrepareWebEngineProcess(const std::string& remoteDebugging = {}, bool keepEngineNetwork = false);
// Whether text names a remote-debugging address as PrepareWebEngineProcess takes it: a port from 1
// to 65535, optionally after an IPv4 address or a host name and a colon.
bool IsRemoteDebuggingAddress(const std::string& text);

// Unless verbose, keeps the diagnostics of Qt and of the browser engine off standard error: Qt's
// debug output, notes and warnings and the page's console messages (other critical and fatal
// messages still pass), and Chromium's log lines below fatal in every engine process (unless
// QTWEBENGINE_CHROMIUM_FLAGS sets a log level). Call before the QApplication is created; the host's
// own reports are not Qt messages and are not affected.
void QuietenDiagnostics(bool verbose);

// Chooses how the browser's view is drawn; call after the QApplication is created and before the first
// view. Without a working OpenGL (a headless platform, a display without GL) views are drawn in
// software, which keeps them usable: drawn, focusable and typed into. On a platform without a screen
// (offscreen, minimal) the caret does not blink: a blink there only costs frames nobody sees.
void PrepareWebEngineGraphics();

// The host's installation directory: ZEBO_BASE_DIR when set and not empty; otherwise the first of
// `candidates` that holds the host's interop script, which is then also set as ZEBO_BASE_DIR.
// Empty when none does.
std::string EnsureBaseDirectory(const std::vector<std::string>& candidates);

// Runs the Qt event loop of the calling thread until condition() holds, sleeping until the next
// event between checks (nothing is polled: the condition can only change while an event is handled),
// or until boundMilliseconds have passed. Answers whether the condition held. Nested calls are
// fine; a bound of std::numeric_limits<std::int64_t>::max() waits for ever.
bool RunEventsUntil(const std::function<bool()>& condition, std::int64_t boundMilliseconds);

// Runs the script in the browser and runs the event loop (RunEventsUntil) until its completion has
// come, at most boundMilliseconds. The script's result; nothing when it did not complete within the
// bound (a completion that comes later is dropped).
std::optional<UString> RunScriptAndWait(UITools::IWebBrowser& browser, const UString& script,
                                        std::int64_t boundMilliseconds);

// Where the host's interop script lives below the installation directory.
inline constexpr const char* kInteropScriptPath =
    "zebo/menus/visualassistant/js/internal_only/hostInterop_async.js";

} // namespace Vosk::QtHost
