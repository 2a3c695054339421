// ResponsivenessProbe OUTPUT STOP_FILE
//
// Finds the installer's window (class "InstallerWindow", title "Skarn安装程序"),
// says "probing" on standard output, and asks the window every 10 ms whether
// it answers: WM_NULL through SendMessageTimeoutW, which returns only once the
// window's thread has taken the message from its queue, so the time until it
// returns is how long a click or a key would have waited. One send starts 10 ms after the previous one started,
// or at once when that moment has passed (a slow answer is not followed by a
// burst of catching up).
//
// When STOP_FILE exists or the window is gone, it writes one line per send to
// OUTPUT: the moment the send started, in microseconds of the system clock since
// 1970 (the clock the driver reads too, so it can keep the sends that fall
// between its install click and the finish page), the time until the answer in
// microseconds, and "ok" or "timeout" (no answer within 10 s). Samples stay in
// memory until then, so that no file writing falls between two sends.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr const wchar_t* kClassName = L"InstallerWindow";
constexpr const wchar_t* kTitle = L"Skarn安装程序";
constexpr double kIntervalSeconds = 0.010;
constexpr UINT kAnswerTimeoutMs = 10000;
constexpr int kFindTimeoutMs = 30000;

struct Sample {
    std::int64_t startUnixMicroseconds;
    std::int64_t latencyMicroseconds;
    bool answered;
};

double Seconds() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

std::int64_t UnixMicroseconds() {
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
    return (ticks - kTicksFrom1601To1970) / 10;
}

bool Exists(const wchar_t* path) {
    return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: ResponsivenessProbe OUTPUT STOP_FILE\n", stderr);
        return 2;
    }
    const wchar_t* output = argv[1];
    const wchar_t* stopFile = argv[2];

    HWND window = nullptr;
    for (int waited = 0; window == nullptr && waited < kFindTimeoutMs; waited += 10) {
        window = ::FindWindowW(kClassName, kTitle);
        if (window == nullptr) ::Sleep(10);
    }
    if (window == nullptr) {
        std::fputs("ResponsivenessProbe: no installer window\n", stderr);
        return 1;
    }

    // The driver waits for this line before it clicks.
    std::printf("probing\n");
    std::fflush(stdout);

    std::vector<Sample> samples;
    samples.reserve(1 << 16);
    double next = Seconds();
    while (!Exists(stopFile) && ::IsWindow(window)) {
        const double wait = next - Seconds();
        if (wait > 0) ::Sleep(static_cast<DWORD>(wait * 1000.0));
        Sample sample{};
        sample.startUnixMicroseconds = UnixMicroseconds();
        const double start = Seconds();
        DWORD_PTR result = 0;
        sample.answered =
            ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result) != 0;
        const double end = Seconds();
        sample.latencyMicroseconds = static_cast<std::int64_t>((end - start) * 1e6);
        samples.push_back(sample);
        next = start + kIntervalSeconds > end ? start + kIntervalSeconds : end;
    }

    FILE* file = ::_wfopen(output, L"w");
    if (file == nullptr) {
        std::fputs("ResponsivenessProbe: cannot write the output\n", stderr);
        return 1;
    }
    for (const Sample& sample : samples) {
        std::fprintf(file, "%lld %lld %s\n", static_cast<long long>(sample.startUnixMicroseconds),
                     static_cast<long long>(sample.latencyMicroseconds), sample.answered ? "ok" : "timeout");
    }
    std::fclose(file);
    return 0;
}
