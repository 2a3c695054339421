#pragma once

#include "Win32Wrap.h"

namespace TavlenLauncher {

// How the UI thread takes its messages: those of every window of the thread,
// fetched and dispatched in the Unicode form, keys translated into characters
// on the way. Fetched in the ANSI form, a character message is converted to
// the keyboard's code page first, and whatever that code page lacks (any
// Chinese character typed on a Western layout) arrives as '?'.
//
// The installer's loop and every pump of the tests go through here, so that a
// character a test types reaches a window by the same road as in the installer.
class MessagePump {
public:
    // Waits for the next message and dispatches it. False for the quit
    // message, which is left in msg and not dispatched.
    static bool WaitAndDispatch(MSG& msg);

    // Dispatches every message queued now, without waiting. False when the quit
    // message was among them: it is left in msg, and what followed it stays queued.
    static bool DispatchQueued(MSG& msg);

private:
    static void Dispatch(const MSG& msg);
};

} // namespace TavlenLauncher
