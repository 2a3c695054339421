// Extraction, verification and size estimate on packages made by the package
// writer (which hashes with Debian's xxHash and compresses with libzstd) and
// handed to the extraction code as file-backed resources. Runs natively and,
// with Windows' own path rules, under Wine.
#include "InstallLogic.h"
#include "PackageReader.h"
#include "PackageWriter.h"
#include "FileUtil.h"
#include "ScratchDirectory.h"
#include "TestPattern.h"
#include "TestResources.h"
#include "TextEncoding.h"
#include "ZstdTestSupport.h"

#if defined(_WIN32)
#include "WinHandles.h"

#include <windows.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::CommonLogic::FileUtil;
using TavlenLauncher::TextEncoding;
using TavlenLauncher::Installer::InstallLogic;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<std::uint8_t>;
using SkarnPack::BuildLauncherDirectory;
using SkarnPack::PackageEntry;
using SkarnTest::PatternBytes;

// A small file at the top, an empty one two folders down and a larger one in
// between: every kind of step the extraction takes.
std::vector<PackageEntry> ThreeEntries() {
    return {{"top.bin", PatternBytes(5, 1)}, {"A/B/empty", {}}, {"A/big", PatternBytes(70000, 2)}};
}

Bytes Content(const std::vector<PackageEntry>& entries, const Bytes& trailing = {}) {
    Bytes content;
    for (const auto& entry : entries) content.insert(content.end(), entry.bytes.begin(), entry.bytes.end());
    content.insert(content.end(), trailing.begin(), trailing.end());
    return content;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Package(const std::vector<PackageEntry>& entries, const Bytes& trailing = {}) {
    return Concat(BuildLauncherDirectory(entries), SkarnPack::CompressFrame(Content(entries, trailing)));
}

std::string Utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string JoinedPath(const fs::path& directory, const std::string& name) {
    return Utf8(directory) + static_cast<char>(FileUtil::kSeparator) + name;
}

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Relative names of every file and folder below root, sorted.
std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> names;
    if (!fs::exists(root)) return names;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const auto relative = item.path().lexically_relative(root).generic_u8string();
        names.emplace_back(relative.begin(), relative.end());
        if (item.is_directory()) names.back() += "/";
    }
    std::sort(names.begin(), names.end());
    return names;
}

class InstallLogicTest : public ::testing::Test {
protected:
    void TearDown() override { SkarnTest::ClearTestResources(); }

    void UseResource(const std::string& name, const Bytes& bytes) {
        const auto file = scratch.Path() / (name + ".pkg");
        WriteFile(file, bytes);
        SkarnTest::SetTestResource(name, file);
    }

    fs::path InstallPath() const { return scratch.Path() / "install"; }
    std::wstring InstallDirectory() const { return TextEncoding::Utf8ToUtf16(Utf8(InstallPath())); }
    // The joined path as error messages show it (UTF-8).
    std::string Joined(const std::string& name) const { return JoinedPath(InstallPath(), name); }

    // The message ExtractFiles fails with, or "" when it succeeds.
    std::string ExtractError(const std::wstring& directory, std::vector<float>* progress = nullptr) {
        try {
            InstallLogic::ExtractFiles(directory, [&](float value) {
                if (progress) progress->push_back(value);
            });
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    SkarnTest::ScratchDirectory scratch;
};

TEST_F(InstallLogicTest, ThreeEntriesAreWrittenInOrderWithProgress) {
    const auto entries = ThreeEntries();
    // Content beyond the last entry is never written anywhere.
    UseResource("LAUNCHER", Package(entries, PatternBytes(4096, 3)));
    std::vector<float> progress;
    EXPECT_EQ(ExtractError(InstallDirectory(), &progress), "");
    EXPECT_THAT(progress, ElementsAre(1.0f / 3.0f, 2.0f / 3.0f, 1.0f));
    EXPECT_THAT(Tree(InstallPath()), ElementsAre("A/", "A/B/", "A/B/empty", "A/big", "top.bin"));
    for (const auto& entry : entries) EXPECT_EQ(ReadFile(InstallPath() / entry.name), entry.bytes) << entry.name;
}

TEST_F(InstallLogicTest, NamesRoundTrip) {
    const std::vector<PackageEntry> entries = {
        {std::string(60, 'n') + "/" + std::string(70, 'm'), PatternBytes(10, 4)},  // a two-byte length prefix
        {"资源/配置/默认.json", PatternBytes(20, 5)},                         // non-ASCII folders
        {"a/b/c/d/e/f/deep.bin", PatternBytes(30, 6)},                       // six levels
        {"bad\xFF.txt", PatternBytes(40, 7)},                                // invalid UTF-8 becomes U+FFFD
        {"CONSOLE/com10.txt", PatternBytes(50, 8)},                          // only look like device names
    };
    UseResource("LAUNCHER", Package(entries));
    EXPECT_EQ(ExtractError(InstallDirectory()), "");
    EXPECT_EQ(ReadFile(InstallPath() / entries[0].name), entries[0].bytes);
    EXPECT_EQ(ReadFile(InstallPath() / fs::path(u8"资源/配置/默认.json")), entries[1].bytes);
    EXPECT_EQ(ReadFile(InstallPath() / entries[2].name), entries[2].bytes);
    EXPECT_EQ(ReadFile(InstallPath() / fs::path(u8"bad\uFFFD.txt")), entries[3].bytes);
    EXPECT_EQ(ReadFile(InstallPath() / entries[4].name), entries[4].bytes);
}

TEST_F(InstallLogicTest, TrailingSeparatorGivesTheSamePaths) {
    auto entries = ThreeEntries();
    auto directory = BuildLauncherDirectory(entries);
    // Flip one byte of the last hash so that the message shows the joined path.
    directory.back() ^= 0x01;
    UseResource("LAUNCHER", Concat(directory, SkarnPack::CompressFrame(Content(entries))));
    EXPECT_EQ(ExtractError(InstallDirectory() + FileUtil::kSeparator), "Failed Verify " + Joined("A/big"));
    EXPECT_EQ(ReadFile(InstallPath() / "top.bin"), entries[0].bytes);
}

TEST_F(InstallLogicTest, EmptyPackageWritesAndDecodesNothing) {
    Bytes package;
    SkarnPack::AppendInt32(package, 0);
    // Not a frame: it must never be decoded.
    package.insert(package.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    UseResource("LAUNCHER", package);
    std::vector<float> progress;
    EXPECT_EQ(ExtractError(InstallDirectory(), &progress), "");
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(Tree(InstallPath()).empty());
}

#if !defined(_WIN32)
// Windows' read-only attribute is tested with the embedded packages.
TEST_F(InstallLogicTest, ReadOnlyFileAndDirectoryAreMadeWritable) {
    const auto entries = ThreeEntries();
    UseResource("LAUNCHER", Package(entries));
    fs::create_directories(InstallPath());
    WriteFile(InstallPath() / "top.bin", PatternBytes(100, 9));
    fs::permissions(InstallPath() / "top.bin", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(InstallPath(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(ExtractError(InstallDirectory()), "");
    EXPECT_EQ(ReadFile(InstallPath() / "top.bin"), entries[0].bytes);
    EXPECT_NE(fs::status(InstallPath() / "top.bin").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(fs::status(InstallPath()).permissions() & fs::perms::owner_write, fs::perms::none);
}
#endif

TEST_F(InstallLogicTest, FrameMayStopAnywhereAfterTheLastEntry) {
    const auto entries = ThreeEntries();
    // Incompressible trailing bytes, so that cutting the frame's end removes only them.
    auto frame = SkarnPack::CompressFrame(Content(entries, PatternBytes(1 << 20, 10)));
    frame.resize(frame.size() - (256 << 10));
    UseResource("LAUNCHER", Concat(BuildLauncherDirectory(entries), frame));
    EXPECT_EQ(ExtractError(InstallDirectory()), "");
    EXPECT_EQ(ReadFile(InstallPath() / "A/big"), entries[2].bytes);
}

TEST_F(InstallLogicTest, FrameMayLackItsChecksum) {
    // Every entry's bytes are there; the frame would go on with its checksum. The
    // entry is larger than the decompressor's 16 MiB output buffer, so the end of
    // the input comes while the decoder still holds the entry's last bytes.
    const std::vector<PackageEntry> entries = {
        {"big.bin", SkarnTest::CompressibleBytes((16u << 20) + (64u << 10), 12)}};
    auto frame = SkarnTest::MakeFrame(Content(entries), {.level = 1, .checksum = true});
    frame.resize(frame.size() - 4);
    UseResource("LAUNCHER", Concat(BuildLauncherDirectory(entries), frame));
    EXPECT_EQ(ExtractError(InstallDirectory()), "");
    EXPECT_EQ(fs::file_size(InstallPath() / "big.bin"), 16'842'752u);
    EXPECT_EQ(ReadFile(InstallPath() / "big.bin"), entries[0].bytes);
}

// Every malformed package fails with its error, writes nothing outside the
// install directory, and leaves exactly the files written before the failure.
struct BadPackage {
    std::string label;
    Bytes package;
    std::string messageStart;
    std::vector<std::string> tree;  // the install directory afterwards
};

std::vector<BadPackage> BadPackages(const fs::path& installPath) {
    const auto entries = ThreeEntries();
    const auto directory = BuildLauncherDirectory(entries);
    const auto frame = SkarnPack::CompressFrame(Content(entries));
    const auto joined = [&](const std::string& name) { return JoinedPath(installPath, name); };
    std::vector<BadPackage> cases;

    // The directory cut at every byte: a reader error, nothing written.
    for (std::size_t cut = 0; cut < directory.size(); ++cut)
        cases.push_back({"directory cut at " + std::to_string(cut), Bytes(directory.begin(), directory.begin() + cut),
                         "Unable to read beyond the end of the stream.", {}});
    // The directory complete, the frame absent: the first file comes out empty.
    cases.push_back({"no frame", directory, "Failed Verify " + joined("top.bin"), {"top.bin"}});

    const auto withName = [&](const Bytes& nameItem) {
        Bytes package;
        SkarnPack::AppendInt32(package, 1);
        package.insert(package.end(), nameItem.begin(), nameItem.end());
        SkarnPack::AppendInt32(package, 5);
        SkarnPack::AppendDigest(package, SkarnPack::HashBytes(entries[0].bytes));
        return Concat(package, SkarnPack::CompressFrame(entries[0].bytes));
    };
    cases.push_back({"length with a sixth byte", withName({0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a'}),
                     "Too many bytes", {}});
    cases.push_back({"length whose fifth byte overflows", withName({0x85, 0x80, 0x80, 0x80, 0x10, 'a'}),
                     "Too many bytes", {}});
    cases.push_back({"negative length", withName({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}), "Invalid string length -1", {}});
    cases.push_back({"length past the end", withName({0xE8, 0x07, 'a', 'b'}),
                     "Unable to read beyond the end of the stream.", {}});

    {
        Bytes package;
        SkarnPack::AppendInt32(package, -1);
        cases.push_back({"negative count", Concat(package, frame), "Invalid entry count -1", {}});
    }
    {
        // A negative size fails verification without taking the rest of the frame.
        auto bad = entries;
        Bytes package;
        SkarnPack::AppendInt32(package, 3);
        for (std::size_t i = 0; i < bad.size(); ++i) {
            SkarnPack::AppendString(package, bad[i].name);
            SkarnPack::AppendInt32(package, i == 2 ? -70000 : static_cast<std::int32_t>(bad[i].bytes.size()));
            SkarnPack::AppendDigest(package, SkarnPack::HashBytes(bad[i].bytes));
        }
        cases.push_back({"negative size", Concat(package, frame), "Failed Verify " + joined("A/big"),
                         {"A/", "A/B/", "A/B/empty", "A/big", "top.bin"}});
    }
    {
        auto corrupt = frame;
        corrupt[0] ^= 0xFF;  // the frame's magic number
        // The first file is created before its bytes are decoded.
        cases.push_back({"corrupted frame", Concat(directory, corrupt), "ZSTD error: ", {"top.bin"}});
    }
    {
        auto content = Content(entries);
        content.pop_back();
        cases.push_back({"content one byte short", Concat(directory, SkarnPack::CompressFrame(content)),
                         "Failed Verify " + joined("A/big"), {"A/", "A/B/", "A/B/empty", "A/big", "top.bin"}});
        auto cut = frame;
        cut.pop_back();
        cases.push_back({"frame one byte short", Concat(directory, cut), "Failed Verify " + joined("A/big"),
                         {"A/", "A/B/", "A/B/empty", "A/big", "top.bin"}});
    }
    {
        // Entry 0's hash ends at: 4 (count) + 1 + 7 (name) + 4 (size) + 16.
        auto flipped = directory;
        flipped[4 + 1 + 7 + 4 + 15] ^= 0x80;
        cases.push_back({"flipped hash byte", Concat(flipped, frame), "Failed Verify " + joined("top.bin"), {"top.bin"}});
    }
    for (const std::string& name : std::vector<std::string>{"../evil", "a/../../evil", "/evil", "\\evil", "C:evil", "c:/evil", "a//b", "./a",
                                   "a/./b", "a/", "", "a\\..\\..\\evil", ".. /evil", "a/.../b", "x:y", "CON",
                                   "a/nul.txt", "com1", "Lpt9.log", "aux /x",
                                   std::string("a\0b", 3)}) {
        Bytes item;
        SkarnPack::AppendString(item, name);
        cases.push_back({"hostile name " + name, withName(item), "Refused package entry", {}});
    }
    return cases;
}

TEST_F(InstallLogicTest, BadPackagesFailCleanly) {
    for (const auto& bad : BadPackages(InstallPath())) {
        SCOPED_TRACE(bad.label);
        fs::remove_all(InstallPath());
        UseResource("LAUNCHER", bad.package);
        EXPECT_THAT(ExtractError(InstallDirectory()), StartsWith(bad.messageStart));
        EXPECT_EQ(Tree(InstallPath()), bad.tree);
        // Nothing but the package and the install directory beside it.
        auto outside = Tree(scratch.Path());
        std::erase_if(outside, [](const std::string& name) { return name.starts_with("install/"); });
        EXPECT_THAT(outside, ::testing::IsSubsetOf({std::string("LAUNCHER.pkg"), std::string("install/")}));
    }
}

TEST_F(InstallLogicTest, MissingResourcesAreNamed) {
    EXPECT_EQ(ExtractError(InstallDirectory()), "Resource LAUNCHER not exist!");
    EXPECT_THROW(
        {
            try {
                InstallLogic::EstimateSize();
            } catch (const std::exception& error) {
                EXPECT_STREQ(error.what(), "Resource UNINST not exist!");
                throw;
            }
        },
        std::exception);
}

TEST_F(InstallLogicTest, CreateUninstWritesAndVerifies) {
    const auto program = PatternBytes(120000, 11);
    const auto source = scratch.Path() / "uninst-source.exe";
    WriteFile(source, program);
    const auto resource = scratch.Path() / "UNINST.pkg";
    SkarnPack::WriteUninstResource(resource, source, 3);
    SkarnTest::SetTestResource("UNINST", resource);
#if defined(_WIN32)
    // CreateUninst rewrites the machine's reboot-time rename list, which other
    // tests running at the same time set and restore: take turns with them.
    const TavlenLauncher::UniqueHandle registryTurn(
        CreateMutexW(nullptr, FALSE, L"SkarnTestPendingFileRenameOperations"));
    WaitForSingleObject(registryTurn.get(), INFINITE);
    const TavlenLauncher::UniqueHeldMutex turnHeld(registryTurn.get());
#endif
    InstallLogic::CreateUninst(InstallDirectory());
    EXPECT_EQ(ReadFile(InstallPath() / "uninst.exe"), program);

    auto flipped = ReadFile(resource);
    flipped[4] ^= 0x01;  // first hash byte
    UseResource("UNINST", flipped);
    try {
        InstallLogic::CreateUninst(InstallDirectory());
        ADD_FAILURE() << "a wrong hash was accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "Failed Verify " + Joined("uninst.exe"));
    }
}

TEST_F(InstallLogicTest, EstimateSizeAddsPastTheInt32Range) {
    // Only the headers: the sizes are claimed, never stored.
    Bytes uninst;
    SkarnPack::AppendInt32(uninst, 123456);
    uninst.resize(20);
    const std::vector<std::int32_t> sizes = {std::numeric_limits<std::int32_t>::max(),
                                             std::numeric_limits<std::int32_t>::max(), 7, 0};
    Bytes launcher;
    SkarnPack::AppendInt32(launcher, static_cast<std::int32_t>(sizes.size()));
    std::int64_t expected = 123456;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SkarnPack::AppendString(launcher, "file" + std::to_string(i));
        SkarnPack::AppendInt32(launcher, sizes[i]);
        SkarnPack::AppendDigest(launcher, {});
        expected += sizes[i];
    }
    UseResource("UNINST", uninst);
    UseResource("LAUNCHER", launcher);
    EXPECT_EQ(InstallLogic::EstimateSize(), expected);
    EXPECT_GT(expected, std::numeric_limits<std::int32_t>::max());
}

TEST_F(InstallLogicTest, VerifyComparesLengthThenDigest) {
    const auto content = PatternBytes(1000, 12);
    const auto digest = SkarnPack::HashBytes(content);
    auto otherDigest = digest;
    otherDigest[15] ^= 0x01;
    auto longer = content;
    longer.push_back(0);
    const struct {
        const char* label;
        Bytes file;
        std::int32_t size;
        SkarnPack::Digest hash;
        bool expected;
    } cases[] = {
        {"match", content, 1000, digest, true},
        {"one byte longer", longer, 1000, digest, false},
        {"size claims one more", content, 1001, digest, false},
        {"negative size", content, -1000, digest, false},
        {"last digest byte differs", content, 1000, otherDigest, false},
        {"empty file", {}, 0, SkarnPack::HashBytes({}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = scratch.Path() / "verify.bin";
        WriteFile(file, c.file);
        EXPECT_EQ(InstallLogic::Verify(TextEncoding::Utf8ToUtf16(Utf8(file)), c.size, c.hash), c.expected);
    }
}

} // namespace
