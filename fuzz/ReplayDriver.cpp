// A plain main() for a fuzz target, in place of libFuzzer's: it runs the target
// once on an empty input and once on every file given (a folder stands for every
// file below it), so that the targets build with any compiler and replay their
// corpus as ordinary tests. A fault shows as it would under the fuzzer (the
// target aborts, or a sanitizer reports); the input that was running is named on
// standard error just before it starts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target, as with libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool CollectInputs(const fs::path& path, std::vector<fs::path>& inputs) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        inputs.push_back(path);
        return true;
    }
    if (!fs::is_directory(path, error)) {
        std::fprintf(stderr, "%s: neither a file nor a folder\n", path.c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) found.push_back(entry.path());
    // The same order on every run, so that a fault that depends on an earlier
    // input comes back.
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

bool ReadInput(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The input in a block of exactly its size, as libFuzzer hands it over, so that
// the address sanitizer sees a read past its end.
bool Run(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::fprintf(stderr, "running %s (%zu bytes)\n", name.c_str(), bytes.size());
    const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    const int result = LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    // 0 is the rule; -1 asks libFuzzer to keep the input out of its corpus.
    if (result != 0 && result != -1) {
        std::fprintf(stderr, "%s: the target returned %d\n", name.c_str(), result);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argc > 0 ? argv[0] : "replay");
        return 2;
    }
    std::vector<fs::path> inputs;
    try {
        for (int i = 1; i < argc; ++i)
            if (!CollectInputs(argv[i], inputs)) return 2;
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    // A corpus that went missing must not pass as one that ran.
    if (inputs.empty()) {
        std::fprintf(stderr, "no input files\n");
        return 1;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    if (!Run("the empty input", {})) return 1;
    std::vector<std::uint8_t> bytes;
    for (const auto& input : inputs) {
        if (!ReadInput(input, bytes)) {
            std::fprintf(stderr, "%s: cannot read\n", input.c_str());
            return 1;
        }
        if (!Run(input.string(), bytes)) return 1;
    }
    std::fprintf(stderr, "%zu inputs ran\n", inputs.size() + 1);
    return 0;
}
