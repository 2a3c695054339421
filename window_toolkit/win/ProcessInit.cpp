// Process-wide start-up that must happen before the program's entry point: the
// main thread joins the multithreaded COM apartment (the taskbar, folder dialog
// and shell links rely on it), and the drawing library is started for the life
// of the process. Linked into every executable of the toolkit through the anchor
// symbol below, since nothing else refers to this object.
#include "GdiPlus.h"

#include <objbase.h>

extern "C" {
int skarn_process_init_anchor = 0;
}

namespace {

class ProcessInit {
public:
    ProcessInit() {
        ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
    // The process ends without shutting either down: windows, caches and the
    // default bitmap may still hold drawing objects during static destruction.

private:
    ULONG_PTR gdiplusToken = 0;
};

__attribute__((init_priority(101))) ProcessInit processInit;

} // namespace
