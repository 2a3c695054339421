#include "ThreadPool.h"

#include "ExceptionText.h"

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace TavlenLauncher {
namespace {

using Task = ThreadPool::Task;

void RunInApartment(Task& task) noexcept {
    // A pool thread may already be in the apartment (implicitly, or from an
    // earlier caller); only a join made here is undone here.
    const HRESULT joined = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    try {
        task();
    } catch (const std::exception& error) {
        WriteErrorLine("Pool task", error);
    } catch (...) {
        WriteErrorLine("Pool task", kUnknownException);
    }
    if (SUCCEEDED(joined)) ::CoUninitialize();
}

void CALLBACK RunSubmitted(PTP_CALLBACK_INSTANCE, void* context) {
    const std::unique_ptr<Task> task(static_cast<Task*>(context));
    RunInApartment(*task);
}

void CALLBACK RunDelayed(PTP_CALLBACK_INSTANCE, void* context, PTP_TIMER timer) {
    const std::unique_ptr<Task> task(static_cast<Task*>(context));
    // The timer fires once. Closing it from its own callback is allowed: the
    // system frees it when the callback returns.
    ::CloseThreadpoolTimer(timer);
    RunInApartment(*task);
}

} // namespace

bool ThreadPool::Submit(Task task) {
    auto owned = std::make_unique<Task>(std::move(task));
    if (!::TrySubmitThreadpoolCallback(RunSubmitted, owned.get(), nullptr)) return false;
    owned.release(); // RunSubmitted owns it now
    return true;
}

bool ThreadPool::SubmitAfter(std::chrono::milliseconds delay, Task task) {
    auto owned = std::make_unique<Task>(std::move(task));
    const PTP_TIMER timer = ::CreateThreadpoolTimer(RunDelayed, owned.get(), nullptr);
    if (timer == nullptr) return false;
    // A negative due time is relative to now, in 100-nanosecond units.
    ULARGE_INTEGER due{};
    due.QuadPart = static_cast<ULONGLONG>(-std::max<LONGLONG>(delay.count(), 0) * 10000);
    FILETIME dueTime{due.LowPart, due.HighPart};
    owned.release(); // RunDelayed owns the task and the timer from here
    ::SetThreadpoolTimer(timer, &dueTime, 0, 0);
    return true;
}

} // namespace TavlenLauncher
