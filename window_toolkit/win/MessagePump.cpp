/*
 * Fetches and dispatches the thread's messages, and stops at the quit message without dispatching
 * it.
 */
#include "MessagePump.h"

namespace TavlenLauncher {

bool MessagePump::WaitAndDispatch(MSG& msg) {
    if (!Win32Wrap::GetMessage(msg, nullptr, 0, 0)) {
        return false;
    }
    Dispatch(msg);
    return true;
}

bool MessagePump::DispatchQueued(MSG& msg) {
    // Nothing is waited for: the loop ends as soon as the queue is empty.
    while (Win32Wrap::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            return false;
        }
        Dispatch(msg);
    }
    return true;
}

void MessagePump::Dispatch(const MSG& msg) {
    Win32Wrap::TranslateMessage(msg);
    Win32Wrap::DispatchMessageW(msg);
}

} // namespace TavlenLauncher
