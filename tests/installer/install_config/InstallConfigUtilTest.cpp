/*
 * Tests saving and loading the encrypted install configuration through InstallConfigUtil. Each
 * test gets its own temporary directory and collects every log line the utility emits through the
 * Recorder callback, so exact messages can be asserted. SaveInstallConfig turns a ConfigMap into a
 * file whose length is a whole number of 256-byte blocks, and LoadInstallConfig turns such a file
 * back into the map or into nothing. Helpers build encrypted payloads directly with
 * InstallCfgCodec and Json, so that each way a load can fail is staged on its own: a missing file,
 * bytes that do not decrypt, text that is no object, and ill-formed UTF-8.
 */
#include "ForeignKey.h"
#include "InstallCfgCodec.h"
#include "InstallConfigUtil.h"
#include "Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace TavlenLauncher::InstallConfigUtil;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Gives the path as a narrow UTF-8 string so expected log lines can be built the way the utility
// prints paths; copying through iterators works whether u8string yields char or char8_t code
// units.
std::string Utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

class InstallConfigUtilTest : public testing::Test {
protected:
    // The directory name joins the test name and a random number so that tests and leftover runs
    // do not share files; remove_all first clears any stale directory that happens to have the
    // same name.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        directory = fs::temp_directory_path() /
                    (std::string("skarn-config-") + info->name() + "-" + std::to_string(std::random_device()()));
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    // Uses the error_code overload so that a failed cleanup is ignored instead of throwing out of
    // TearDown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    // The returned callback captures this and appends to messages, so it is only valid while the
    // fixture lives, and lines pile up until a test clears them.
    InstallConfigLog Recorder() {
        return [this](const std::string& message) { messages.push_back(message); };
    }
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file is closed before the test reads it; an existing file is truncated first.
    static void WriteBytes(const fs::path& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration; a file that cannot be opened yields an empty vector.
    static Bytes ReadBytes(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // Uses EXPECT rather than ASSERT because ASSERT cannot return from a function that has a
    // value; on failure the test continues with empty bytes and fails on a later check.
    static Bytes Encrypted(std::wstring_view text) {
        auto bytes = InstallCfgCodec::EncodeFromString(text);
        EXPECT_TRUE(bytes.has_value());
        return bytes.value_or(Bytes{});
    }
    // Covers a nested map, a non-ASCII string, a list that mixes bool, integer, double and null,
    // and a long string that sets the encrypted size to the 768 bytes UndecodableFiles asserts.
    static ConfigMap SampleDocument() {
        ConfigMap install;
        install.Set(L"installExe", L"U2thcm5TZXR1cC5leGU=");
        install.Set(L"channel", L"\u6b63\u5f0f");
        ConfigMap document;
        document.Set(L"version", L"1.1.46.0");
        document.Set(L"install", install);
        document.Set(L"flags", ConfigList{true, 3, 2.5, nullptr});
        document.Set(L"notes", std::wstring(300, L'n')); // three blocks

        return document;
    }

    fs::path directory;
    std::vector<std::string> messages;
};

// A good save logs exactly one line naming the path and the byte count, and loading that file logs
// nothing.
TEST_F(InstallConfigUtilTest, SaveThenLoadKeepsTheDocument) {
    const fs::path path = directory / "installConfig.ini";
    const ConfigMap document = SampleDocument();
    ASSERT_TRUE(InstallConfigUtil::SaveInstallConfig(path, &document, Recorder()));
    const auto size = fs::file_size(path);
    // The saved file always fills whole 256-byte blocks.
    EXPECT_EQ(size % 256, 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "SaveInstallConfig: saved to " + Utf8(path) + " (" + std::to_string(size) + " bytes)");

    // Cleared so that only the lines logged by the load are checked next.
    messages.clear();
    const auto loaded = InstallConfigUtil::LoadInstallConfig(path, Recorder());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, document);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InstallConfigUtilTest, HugeNumbersSurviveEverySaveAndLoad) {
    // A number beyond the double range reads as infinity and is written as a
    // word; the next load must read that word, or it loses the whole document.
    const ConfigValue read = Json::Parser::Parse(L"{\"install\":{\"a\":1},\"big\":[1e999],\"keep\":\"me\"}");
    ASSERT_TRUE(read.IsMap());
    const fs::path path = directory / "installConfig.ini";
    ConfigMap document = read.AsMap();
    // In the first round the infinity comes from the parsed 1e999; in the second it comes from a
    // document that was itself loaded from the written word, so both the writer's form and the
    // reader's form are exercised.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(InstallConfigUtil::SaveInstallConfig(path, &document));
        const auto loaded = InstallConfigUtil::LoadInstallConfig(path, Recorder());
        ASSERT_TRUE(loaded.has_value()) << "round " << round;
        EXPECT_EQ(*loaded, document) << "round " << round;
        EXPECT_TRUE(messages.empty());
        // What the installer does to a loaded document before saving it again.
        document = *loaded;
        document.Find(L"install")->AsMap().Set(L"installExe", L"U2thcm4=");
    }
    // The new member is appended after the existing a, and the infinity stays as the bare word
    // Infinity.
    EXPECT_EQ(Json::Serializer::Serialize(document),
              L"{\"install\":{\"a\":1,\"installExe\":\"U2thcm4=\"},\"big\":[Infinity],\"keep\":\"me\"}");
}

// Both files hold the same plaintext, so their lengths match, yet their bytes differ because the
// encoding is not deterministic; only the decoded documents must agree.
TEST_F(InstallConfigUtilTest, SavingTwiceGivesDifferentBytesOfTheSameDocument) {
    const ConfigMap document = SampleDocument();
    const fs::path first = directory / "first.ini";
    const fs::path second = directory / "second.ini";
    ASSERT_TRUE(InstallConfigUtil::SaveInstallConfig(first, &document));
    ASSERT_TRUE(InstallConfigUtil::SaveInstallConfig(second, &document));
    EXPECT_EQ(fs::file_size(first), fs::file_size(second));
    EXPECT_NE(ReadBytes(first), ReadBytes(second));
    EXPECT_EQ(InstallConfigUtil::LoadInstallConfig(first), InstallConfigUtil::LoadInstallConfig(second));
}

// The target sits two directories below the temp root, and neither directory exists before the
// first save.
TEST_F(InstallConfigUtilTest, SaveCreatesMissingDirectoriesAndReplacesOldFile) {
    const fs::path path = directory / "a" / "b" / "installConfig.ini";
    WriteBytes(directory / "placeholder", Bytes(10, 1));
    const ConfigMap document = SampleDocument();
    ASSERT_TRUE(InstallConfigUtil::SaveInstallConfig(path, &document));
    ConfigMap smaller;
    smaller.Set(L"install", ConfigMap{});
    // The smaller document fits in a single 256-byte block, so if the old 768-byte file were not
    // truncated, the size check would fail.
    ASSERT_TRUE(InstallConfigUtil::SaveInstallConfig(path, &smaller));
    EXPECT_EQ(fs::file_size(path), 256u) << "the longer old file is truncated";
    EXPECT_EQ(InstallConfigUtil::LoadInstallConfig(path), smaller);
}

// A null config is refused before any file is touched, with its own fixed message.
TEST_F(InstallConfigUtilTest, SaveFailuresReportAndGiveFalse) {
    ASSERT_FALSE(InstallConfigUtil::SaveInstallConfig(directory / "x.ini", nullptr, Recorder()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "SaveInstallConfig: config is null");

    // A directory stands where the file should go, and a file where a directory
    // should be created: both are file errors, and nothing is lost.
    const ConfigMap document = SampleDocument();
    const fs::path occupied = directory / "occupied";
    fs::create_directories(occupied / "inside");
    const fs::path blocker = directory / "blocker";
    WriteBytes(blocker, Bytes(3, 7));
    // The first path is an existing directory; the second needs a directory created under the
    // regular file blocker.
    for (const fs::path& path : {occupied, blocker / "sub" / "installConfig.ini"}) {
        messages.clear();
        EXPECT_FALSE(InstallConfigUtil::SaveInstallConfig(path, &document, Recorder())) << Utf8(path);
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 is a starts-with test; only the prefix of the error line is fixed.
        EXPECT_EQ(messages[0].rfind("SaveInstallConfig error: ", 0), 0u) << messages[0];
    }
    // Neither the directory's contents nor the blocking file's bytes were changed by the failed
    // saves.
    EXPECT_TRUE(fs::is_directory(occupied / "inside"));
    EXPECT_EQ(ReadBytes(blocker), Bytes(3, 7));
}

// The message always names installConfig.ini but reports the path that was actually tried,
// whatever the file is called.
TEST_F(InstallConfigUtilTest, MissingFileIsReportedWithItsPath) {
    const fs::path path = directory / "other-name.dat";
    EXPECT_FALSE(InstallConfigUtil::LoadInstallConfig(path, Recorder()).has_value());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "installConfig.ini not found at " + Utf8(path));

    messages.clear();
    // A directory at the path is reported the same way as a missing file.
    EXPECT_FALSE(InstallConfigUtil::LoadInstallConfig(directory, Recorder()).has_value()) << "a directory is no file";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "installConfig.ini not found at " + Utf8(directory));
}

// Files that do not decrypt: each loads as nothing with the decode message.
TEST_F(InstallConfigUtilTest, UndecodableFiles) {
    // 768 bytes is three 256-byte blocks.
    const Bytes good = Encrypted(Json::Serializer::Serialize(SampleDocument()));
    ASSERT_EQ(good.size(), 768u);
    Bytes flipped = good;
    // Flipping one bit in the middle block leaves the length valid but the content unreadable.
    flipped[flipped.size() / 2] ^= 0x10;
    const std::string plain = "{\"install\":{}}";
    // The payload is encrypted for a different public key, so it is well formed yet cannot be read
    // with the utility's key.
    const auto foreign = InstallCfgCodec::EncodeWithKey(
        std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), kForeignPublicKey);
    ASSERT_TRUE(foreign.has_value());
    // The cases run from no data, through lengths that are not whole blocks (767 and 300 bytes),
    // to whole blocks that are corrupt, all zero, or made for another key.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", Bytes(good.begin(), good.end() - 1)},
        {"300 bytes", Bytes(good.begin(), good.begin() + 300)},
        {"bit flipped", flipped},
        {"zeros", Bytes(512, 0)},
        {"another key pair", *foreign},
    };
    // The same path is reused for every case; WriteBytes truncates it each time.
    for (const auto& c : cases) {
        const fs::path path = directory / "installConfig.ini";
        WriteBytes(path, c.bytes);
        messages.clear();
        EXPECT_FALSE(InstallConfigUtil::LoadInstallConfig(path, Recorder()).has_value()) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], "LoadInstallConfig: RSA decode failed") << c.name;
    }
}

// Files that decrypt but hold no object load as nothing; only the reader's errors
// are reported.
TEST_F(InstallConfigUtilTest, DocumentsThatAreNoObject) {
    // Unreported cases decrypt and parse without error but yield something other than a map, such
    // as a list, a number, or null for the blank text and the byte-order-mark word; reported cases
    // make the parser throw, and the log line carries the exception's own text after the prefix.
    const struct {
        const char* name;
        std::wstring text;
        bool reported;
    } cases[] = {
        {"list", L"[{\"install\":{}}]", false},
        {"number", L"42", false},
        {"byte-order mark", L"\uFEFF{\"install\":{}}", false},
        {"blank", L" ", false},
        {"cut inside an object", L"{\"install\":{\"installExe\":\"x\"", true},
        {"bad escape", L"{\"a\":\"\\uZZZZ\"}", true},
        {"too deep", std::wstring(Json::Parser::kMaxDepth + 1, L'['), true},
    };
    for (const auto& c : cases) {
        const fs::path path = directory / "installConfig.ini";
        WriteBytes(path, Encrypted(c.text));
        messages.clear();
        EXPECT_FALSE(InstallConfigUtil::LoadInstallConfig(path, Recorder()).has_value()) << c.name;
        if (c.reported) {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].rfind("LoadInstallConfig error: ", 0), 0u) << messages[0];
            EXPECT_GT(messages[0].size(), std::string("LoadInstallConfig error: ").size()) << c.name;
        } else {
            EXPECT_TRUE(messages.empty()) << c.name;
        }
    }
}

// Ill-formed UTF-8 inside the document becomes U+FFFD; the rest is kept.
TEST_F(InstallConfigUtilTest, InvalidUtf8LoadsWithReplacementCharacters) {
    // The bytes xFF and xC3 are ill-formed here (xC3 is a lead byte cut off by the closing quote),
    // and each becomes one U+FFFD; E4 B8 AD is valid UTF-8 for U+4E2D.
    const std::string plain = "{\"install\":{\"installExe\":\"a\xFF\xC3\"},\"b\":\"\xE4\xB8\xAD\"}";
    // Encrypting the raw bytes with EncodeWithKey lets ill-formed UTF-8 reach the file, which a
    // wide-string input could not carry.
    const auto bytes = InstallCfgCodec::EncodeWithKey(
        std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), InstallCfgCodec::EncodeKey);
    ASSERT_TRUE(bytes.has_value());
    const fs::path path = directory / "installConfig.ini";
    WriteBytes(path, *bytes);
    const auto loaded = InstallConfigUtil::LoadInstallConfig(path, Recorder());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(messages.empty());
    const ConfigValue* install = loaded->Find(L"install");
    ASSERT_TRUE(install && install->IsMap());
    EXPECT_EQ(install->AsMap().Find(L"installExe")->AsString(), (std::wstring{L'a', wchar_t(0xFFFD), wchar_t(0xFFFD)}));
    EXPECT_EQ(loaded->Find(L"b")->AsString(), L"\u4e2d");
}

// With the default empty callback, a failed load and a refused save still return their failure
// values without logging.
TEST_F(InstallConfigUtilTest, WorksWithoutLogCallback) {
    const fs::path path = directory / "installConfig.ini";
    WriteBytes(path, Bytes(300, 1));
    EXPECT_FALSE(InstallConfigUtil::LoadInstallConfig(path).has_value());
    EXPECT_FALSE(InstallConfigUtil::SaveInstallConfig(path, nullptr));
}

} // namespace
