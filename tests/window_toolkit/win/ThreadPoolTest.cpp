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
#include <string>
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

// Thrown from a task; its end tells the test that the pool is done reporting it
// (the exception object lives until the pool's handler has finished).
class TaskFailure : public std::runtime_error {
public:
    TaskFailure(Signal& reported, const char* message) : std::runtime_error(message), reported(reported) {}
    ~TaskFailure() override { reported.Set(); }

private:
    Signal& reported;
};

struct NotAnException {
    Signal& reported;
    ~NotAnException() { reported.Set(); }
};

TEST(ThreadPoolTest, ATaskThatThrowsLeavesOneLineNamingThePoolAndTheError) {
    const struct {
        const char* name;
        void (*fail)(Signal&);
        std::string expected;
    } cases[] = {
        {"an exception", [](Signal& reported) { throw TaskFailure(reported, "file\nlocked"); },
         "Pool task error: (anonymous namespace)::TaskFailure: file locked\n"},
        {"a thrown value that is no exception", [](Signal& reported) { throw NotAnException{reported}; },
         "Pool task error: unknown exception\n"},
    };
    for (const auto& c : cases) {
        Signal reported;
        testing::internal::CaptureStdout();
        const bool submitted = ThreadPool::Submit([&] { c.fail(reported); });
        const bool ended = submitted && reported.Wait();
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended) << c.name;
        EXPECT_EQ(output, c.expected) << c.name;
    }
}

} // namespace
