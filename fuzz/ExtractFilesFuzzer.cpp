// InstallLogic::ExtractFiles on any package, handed over as the "LAUNCHER"
// resource, into an install folder deep inside a scratch folder that is emptied
// before each run. Whatever the package holds, nothing may appear in the scratch
// folder outside the install folder (or the folders on the way to it); every
// failure must be an exception.
#include "InstallLogic.h"
#include "MemoryStream.h"
#include "TestResources.h"
#include "TextEncoding.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::Installer::InstallLogic;

// Packages claiming more content than this are skipped: writing it would only
// slow the search down.
constexpr std::int64_t kMaxClaimedContent = 4 << 20;

const fs::path& Scratch() {
    static const fs::path scratch = fs::temp_directory_path() / ("skarn-extract-fuzzer-" + std::to_string(getpid()));
    return scratch;
}

// Deep enough that a name climbing out of the install folder still lands inside
// the scratch folder, where it is seen.
const fs::path kInstall = fs::path("1/2/3/4/5/6/7/8/install");

bool Allowed(const fs::path& relative) {
    if (relative == "package") return true;
    const auto [inInstall, installEnd] = std::mismatch(kInstall.begin(), kInstall.end(), relative.begin(), relative.end());
    // On the way to the install folder, the folder itself, or anything under it.
    return installEnd == relative.end() || inInstall == kInstall.end();
}

std::int64_t ClaimedContent(std::span<const std::uint8_t> package) {
    auto stream = TavlenLauncher::MemoryStream::View(package);
    std::int64_t total = 0;
    try {
        for (const auto& record : InstallLogic::ReadDirectory(stream)) total += record.size > 0 ? record.size : 0;
    } catch (const std::exception&) {
        // ExtractFiles meets the same error before it writes anything.
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Made before the exit handler is registered, so that it is destroyed after
    // the handler has run.
    Scratch();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Scratch(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> package(data, size);
    if (ClaimedContent(package) > kMaxClaimedContent) return 0;

    fs::remove_all(Scratch());
    fs::create_directories(Scratch());
    const fs::path packageFile = Scratch() / "package";
    std::ofstream(packageFile, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SkarnTest::SetTestResource("LAUNCHER", packageFile);

    const auto installUtf8 = (Scratch() / kInstall).u8string();
    const std::wstring install =
        TavlenLauncher::TextEncoding::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(installUtf8.data()), installUtf8.size()));
    try {
        InstallLogic::ExtractFiles(install, {});
    } catch (const std::exception&) {
        // Bad packages fail; what counts is where they wrote.
    }

    for (const auto& item : fs::recursive_directory_iterator(Scratch())) {
        const fs::path relative = item.path().lexically_relative(Scratch());
        if (!Allowed(relative)) {
            std::fprintf(stderr, "written outside the install folder: %s\n", relative.c_str());
            std::abort();
        }
    }
    return 0;
}
