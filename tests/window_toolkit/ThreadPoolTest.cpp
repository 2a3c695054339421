// Pool tasks under Wine, in a test program that never joins a COM apartment
// itself (it does not link the process start-up object): the tasks must still be
// able to make shell objects.
#include "ThreadPool.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TavlenLauncher::ThreadPool;

// An event the tasks set and the test waits for, closed on every path.
struct Signal {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Signal() { ::CloseHandle(event); }
    void Set() { ::SetEvent(event); }
    bool Wait(DWORD milliseconds = 10000) { return ::WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0; }
};

struct TaskView {
    DWORD thread = 0;
    HRESULT apartmentQuery = E_FAIL;
    APTTYPE apartment = APTTYPE_CURRENT;
    HRESULT shellLink = E_FAIL;
};

TaskView LookAround() {
    TaskView view;
    view.thread = ::GetCurrentThreadId();
    APTTYPEQUALIFIER qualifier{};
    view.apartmentQuery = ::CoGetApartmentType(&view.apartment, &qualifier);
    IShellLinkW* link = nullptr;
    view.shellLink = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                        reinterpret_cast<void**>(&link));
    if (link) link->Release();
    return view;
}

TEST(ThreadPoolTest, TaskRunsElsewhereInTheMultithreadedApartment) {
    // The test's own thread is in no apartment, so the pool cannot inherit one.
    APTTYPE own{};
    APTTYPEQUALIFIER ownQualifier{};
    ASSERT_EQ(::CoGetApartmentType(&own, &ownQualifier), CO_E_NOTINITIALIZED);

    for (const bool delayed : {false, true}) {
        SCOPED_TRACE(delayed ? "SubmitAfter" : "Submit");
        Signal done;
        TaskView view;
        std::chrono::steady_clock::duration ranAfter{};
        const auto submitted = std::chrono::steady_clock::now();
        const auto task = [&] {
            ranAfter = std::chrono::steady_clock::now() - submitted;
            view = LookAround();
            done.Set();
        };
        ASSERT_TRUE(delayed ? ThreadPool::SubmitAfter(100ms, task) : ThreadPool::Submit(task));
        ASSERT_TRUE(done.Wait());
        // A timer may fire a clock tick early, never a whole wait early.
        if (delayed) {
            EXPECT_GE(ranAfter, 90ms);
        }
        EXPECT_NE(view.thread, ::GetCurrentThreadId());
        EXPECT_EQ(view.apartmentQuery, S_OK);
        EXPECT_EQ(view.apartment, APTTYPE_MTA);
        EXPECT_EQ(view.shellLink, S_OK);
    }
}

TEST(ThreadPoolTest, EveryTaskRunsOnceAndAThrowingTaskIsContained) {
    constexpr int kTasks = 200;
    std::mutex lock;
    std::vector<int> runs(kTasks, 0);
    std::atomic<int> finished{0};
    Signal allDone;
    for (int i = 0; i < kTasks; ++i) {
        const bool delayed = i % 2 == 1;
        auto task = [&, i] {
            {
                const std::lock_guard guard(lock);
                ++runs[i];
            }
            const bool last = ++finished == kTasks;
            if (last) allDone.Set();
            if (i % 10 == 0) throw std::runtime_error("dropped on purpose");
        };
        ASSERT_TRUE(delayed ? ThreadPool::SubmitAfter(std::chrono::milliseconds(i % 7), task)
                            : ThreadPool::Submit(task));
    }
    ASSERT_TRUE(allDone.Wait());
    ::Sleep(100); // time for a task run twice to show up
    const std::lock_guard guard(lock);
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i], 1) << "task " << i;
}

} // namespace
