// Writes a deterministic payload shaped like the product's launcher files: 91
// files, 375,360,078 bytes in all, the largest 157,798,216 bytes, in folders up
// to six levels deep, with text-like compressible content.
//   make-bench-payload DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 91;
constexpr std::uint64_t kTotal = 375'360'078;
constexpr std::uint64_t kLargest = 157'798'216;

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// Words drawn from a fixed vocabulary with a skewed choice, with now and then a
// run of noise: roughly the ratio of binaries and resources mixed together.
class Text {
public:
    explicit Text(std::uint64_t seed) : random{seed * 0x9E3779B97F4A7C15ULL + 1} {
        Random words{0xC0FFEE};
        for (int i = 0; i < 4096; ++i) {
            std::string word;
            const int length = 2 + static_cast<int>(words.Next() % 9);
            for (int j = 0; j < length; ++j) word.push_back(static_cast<char>('a' + words.Next() % 26));
            vocabulary.push_back(word + (words.Next() % 5 == 0 ? "\n" : " "));
        }
    }
    void Fill(std::vector<char>& buffer) {
        std::size_t at = 0;
        while (at < buffer.size()) {
            const auto pick = random.Next();
            if (pick % 16 == 0) {
                for (int i = 0; i < 24 && at < buffer.size(); ++i)
                    buffer[at++] = static_cast<char>(random.Next());
                continue;
            }
            const auto& word = vocabulary[(pick >> 8) % ((pick >> 40) % 2 ? 256 : 4096)];
            for (char c : word) {
                if (at == buffer.size()) break;
                buffer[at++] = c;
            }
        }
    }

private:
    Random random;
    std::vector<std::string> vocabulary;
};

std::vector<std::uint64_t> Sizes() {
    // The largest file, then sizes falling off like a real install's, a few
    // empty, scaled so that the total comes out exact.
    std::vector<double> weights;
    double sum = 0;
    for (int i = 1; i < kFiles; ++i) {
        const double weight = i % 23 == 0 ? 0.0 : 1.0 / (1.0 + i * 0.35) / (1.0 + (i % 7));
        weights.push_back(weight);
        sum += weight;
    }
    std::vector<std::uint64_t> sizes{kLargest};
    const std::uint64_t rest = kTotal - kLargest;
    std::uint64_t given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        auto size = static_cast<std::uint64_t>(static_cast<double>(rest) * weights[i] / sum);
        if (i + 1 == weights.size()) size = rest - given;
        sizes.push_back(size);
        given += size;
    }
    return sizes;
}

std::string NameOf(int index) {
    static const char* const folders[] = {"bin", "data", "res", "locales", "plugins", "cache"};
    std::string name;
    const int depth = index % 7;  // 0 to 6 folders
    for (int level = 0; level < depth; ++level)
        name += std::string(folders[(index + level) % 6]) + std::to_string(level) + "/";
    return name + "file" + std::to_string(index) + (index % 3 == 0 ? ".dll" : ".pak");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-bench-payload DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<char> buffer(1 << 20);
    const auto sizes = Sizes();
    for (int i = 0; i < kFiles; ++i) {
        const auto path = root / NameOf(i);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        Text text(static_cast<std::uint64_t>(i));
        for (std::uint64_t left = sizes[i]; left > 0;) {
            text.Fill(buffer);
            const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            out.write(buffer.data(), static_cast<std::streamsize>(piece));
            left -= piece;
        }
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
