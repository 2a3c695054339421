#pragma once

// The window tests' message pumps, all on the installer's own message loop
// (MessagePump): a key a test types, or a character message it posts, reaches
// a window exactly as it would reach the installer's.
#include <windows.h>

#include "MessagePump.h"

namespace TavlenLauncher::Testing {

// Dispatches every message queued now. A quit message that a window under test
// posts is taken and dropped: it ends no test.
inline void PumpPending() {
    MSG msg;
    while (!MessagePump::DispatchQueued(msg)) {
    }
}

// Pumps until the condition holds (true) or timeoutMs passed (false).
template <class Condition> bool PumpUntil(Condition condition, DWORD timeoutMs = 5000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        PumpPending();
        if (condition()) {
            return true;
        }
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Pumps for a while whatever happens: lets input that may still be on its way arrive.
inline void PumpFor(DWORD milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

} // namespace TavlenLauncher::Testing
