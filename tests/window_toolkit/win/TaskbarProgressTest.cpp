/*
 * Drives TaskbarProgress through an injected creation function and checks the exact calls it makes
 * on the taskbar object. Factory::Create hands out a FakeTaskbarList that logs each call as a
 * string and checks the window handle. Recorded owns that fake, points the factory at it and
 * resets the factory's result, and Take drains the log. The parameterised cases run step lists and
 * compare the calls issued during the steps with those issued by the destructor. Other tests cover
 * the creation arguments, a refused creation and the system's own object created through
 * CoCreateInstance.
 */
#include "TaskbarProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using TavlenLauncher::TaskbarProgress;

namespace {

// Records every call the taskbar object receives, in order.
class FakeTaskbarList final : public ITaskbarList3 {
public:
    // Each entry names the method and its arguments, for example "Value 524288/1048576" or "State
    // 4". A handle other than kWindow appends " wrong window", so the expected lists also check
    // the handle.
    std::vector<std::string> calls;
    // Starts at one for the reference Create hands out. Release decrements without deleting,
    // because the fake lives inside Recorded.
    ULONG references = 1;

    // Refuses every interface, so the object under test can use only the ITaskbarList3 pointer it
    // was given.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        calls.push_back("Release");
        return --references;
    }
    HRESULT STDMETHODCALLTYPE HrInit() override {
        calls.push_back("HrInit");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
    // Always succeeds; only SetProgressState reports failure.
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG completed, ULONGLONG total) override {
        calls.push_back("Value " + std::to_string(completed) + "/" + std::to_string(total) + Window(hwnd));
        return S_OK;
    }
    // Logs the raw TBPFLAG value: 0 for no progress, 2 for normal, 4 for error.
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override {
        calls.push_back("State " + std::to_string(static_cast<int>(flags)) + Window(hwnd));
        // Refusals must not change what the object believes it set.
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

private:
    static std::string Window(HWND hwnd) { return hwnd == reinterpret_cast<HWND>(0x1234) ? "" : " wrong window"; }
};

// A made-up handle that only the fake receives; nothing dereferences it. It must equal the literal
// checked in Window.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

// The creation call of the fake: hands out the fake and checks what was asked for.
struct Factory {
    // The members are static because the creation function is a plain function pointer with no
    // object to carry state.
    static inline FakeTaskbarList* next = nullptr;
    static inline HRESULT result = S_OK;
    static inline CLSID clsid{};
    static inline IID iid{};
    static inline DWORD context = 0;

    // Records what was requested. The fake is handed out only when result is S_OK; otherwise the
    // out pointer is nulled and the failure code returned.
    static HRESULT WINAPI Create(REFCLSID requestedClsid, LPUNKNOWN, DWORD requestedContext, REFIID requestedIid,
                                 LPVOID* object) {
        clsid = requestedClsid;
        iid = requestedIid;
        context = requestedContext;
        *object = result == S_OK ? next : nullptr;
        return result;
    }
};

struct Recorded {
    FakeTaskbarList fake;
    // The reset matters because static state persists between tests, and the failed-creation test
    // sets an error code. Recorded is declared before the progress object, so the fake outlives it
    // and still records the destructor's calls.
    Recorded() {
        Factory::next = &fake;
        Factory::result = S_OK;
    }
    // Swapping leaves the log empty, so each Take returns only the calls made since the previous
    // one.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(fake.calls);
        return taken;
    }
};

using Calls = std::vector<std::string>;

TEST(TaskbarProgress, CreationAsksForTheTaskbarListInProcess) {
    Recorded r;
    TaskbarProgress progress(kWindow, &Factory::Create);
    EXPECT_TRUE(IsEqualGUID(Factory::clsid, CLSID_TaskbarList)); // the SDK's own constants
    EXPECT_TRUE(IsEqualGUID(Factory::iid, IID_ITaskbarList3));
    EXPECT_EQ(Factory::context, static_cast<DWORD>(CLSCTX_INPROC_SERVER));
    // Construction initialises the list, then sets state 0 to clear whatever the taskbar showed
    // for the window.
    EXPECT_EQ(r.Take(), (Calls{"HrInit", "State 0"}));
}

struct Step {
    enum Kind { Progress, Error, Clear, Dispose } kind;
    float fraction = 0;
};

struct SequenceCase {
    std::string name;
    std::vector<Step> steps;
    Calls expected;
    Calls atDestruction; // what the destructor then issues
};

// Lets gtest print a failing parameter as its case name.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class TaskbarSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(TaskbarSequenceTest, IssuesExactlyTheseCalls) {
    Recorded r;
    {
        TaskbarProgress progress(kWindow, &Factory::Create);
        // Drops the construction calls so that the expected lists start with the steps' own calls.
        r.Take();
        for (const Step& step : GetParam().steps) {
            switch (step.kind) {
            case Step::Progress: progress.SetProgress(step.fraction); break;
            case Step::Error: progress.SetError(); break;
            case Step::Clear: progress.Clear(); break;
            case Step::Dispose: progress.Dispose(); break;
            }
        }
        // Checked inside the block, before the destructor runs at its close.
        EXPECT_EQ(r.Take(), GetParam().expected);
    }
    // Destruction clears what is shown and releases, unless Dispose already did.
    EXPECT_EQ(r.Take(), GetParam().atDestruction);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The total is 1048576 (2^20), and the completed value is the fraction times that, truncated and
// clamped. For example, 0.5 gives 524288, 0.25 gives 262144 and 0.05f gives 52428 from 52428.8,
// while -0.5 and NaN give 0. State 2 is sent only on a change even though the fake refused it, and
// Clear sends state 0 only when something is shown.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TaskbarSequenceTest,
    ::testing::Values(
        SequenceCase{"TwoProgressReportsSetTheStateOnce",
                     {{Step::Progress, 0.5f}, {Step::Progress, 0.5f}},
                     {"State 2", "Value 524288/1048576", "Value 524288/1048576"},
                     {"State 0", "Release"}},
        SequenceCase{"FractionsTruncateAndSaturate",
                     {{Step::Progress, 1.0f}, {Step::Progress, 0.05f}, {Step::Progress, 0.0f},
                      {Step::Progress, -0.5f}, {Step::Progress, kNaN}},
                     {"State 2", "Value 1048576/1048576", "Value 52428/1048576", "Value 0/1048576",
                      "Value 0/1048576", "Value 0/1048576"},
                     {"State 0", "Release"}},
        SequenceCase{"ErrorTwiceSetsItOnce", {{Step::Error}, {Step::Error}}, {"State 4"}, {"State 0", "Release"}},
        SequenceCase{"ClearOnAFreshObjectIssuesNothing", {{Step::Clear}}, {}, {"Release"}},
        SequenceCase{"ErrorKeepsTheValueAndProgressReturnsToNormal",
                     {{Step::Progress, 0.25f}, {Step::Error}, {Step::Progress, 0.25f}, {Step::Clear}, {Step::Clear}},
                     {"State 2", "Value 262144/1048576", "State 4", "State 2", "Value 262144/1048576", "State 0"},
                     {"Release"}},
        SequenceCase{"DisposeFromErrorClearsThenReleases", {{Step::Error}, {Step::Dispose}, {Step::Dispose}},
                     {"State 4", "State 0", "Release"},
                     {}},
        SequenceCase{"DisposeFromNormalClearsThenReleases", {{Step::Progress, 0.5f}, {Step::Dispose}},
                     {"State 2", "Value 524288/1048576", "State 0", "Release"},
                     {}},
        SequenceCase{"NothingAfterDispose",
                     {{Step::Dispose}, {Step::Progress, 0.5f}, {Step::Error}, {Step::Clear}},
                     {"Release"},
                     {}}),
    [](const auto& info) { return info.param.name; });

// The count starts at one and Release is its only decrement, so a final zero means the destructor
// released exactly once, after clearing the state.
TEST(TaskbarProgress, DestructionReleasesOnce) {
    Recorded r;
    {
        TaskbarProgress progress(kWindow, &Factory::Create);
        progress.SetProgress(0.5f);
        r.Take();
    }
    EXPECT_EQ(r.Take(), (Calls{"State 0", "Release"}));
    EXPECT_EQ(r.fake.references, 0u);
}

// With REGDB_E_CLASSNOTREG the factory returns null. Every later call must then issue nothing and
// throw nothing.
TEST(TaskbarProgress, FailedCreationDisablesEverythingSilently) {
    Recorded r;
    Factory::result = REGDB_E_CLASSNOTREG;
    TaskbarProgress progress(kWindow, &Factory::Create);
    progress.SetProgress(0.5f);
    progress.SetError();
    progress.Clear();
    progress.Dispose();
    EXPECT_TRUE(r.Take().empty());
}

// The system's own taskbar object, created as the program creates it; the test
// keeps a reference of its own to see that the object's is given back exactly once.
struct RealShell {
    // Holds the test's own extra reference, taken only when creation succeeds.
    static inline IUnknown* created = nullptr;
    static inline HRESULT result = E_FAIL;

    // Forwards the arguments TaskbarProgress passes to CoCreateInstance, so the system's own class
    // is used.
    static HRESULT WINAPI Create(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
        result = ::CoCreateInstance(clsid, outer, context, iid, object);
        created = result == S_OK ? static_cast<IUnknown*>(*object) : nullptr;
        if (created != nullptr) created->AddRef();
        return result;
    }
};

TEST(TaskbarProgress, RealShellObjectIsReleasedExactlyOnce) {
    // A popup of the built-in STATIC class, never made visible, gives the taskbar object a real
    // window handle.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        TaskbarProgress progress(window, &RealShell::Create);
        progress.SetProgress(0.3f);
        progress.SetError();
        progress.Clear();
    }
    ::DestroyWindow(window);
    // Checked after the progress object is gone and the window destroyed. Without a taskbar class
    // there is nothing to count, so the test is skipped with the HRESULT.
    if (RealShell::created == nullptr)
        GTEST_SKIP() << "this system has no taskbar object (HRESULT 0x" << std::hex << RealShell::result << ")";
    // Release returns the remaining count. Zero means the program's own reference was already
    // given back, once.
    EXPECT_EQ(RealShell::created->Release(), 0u);
}

} // namespace
