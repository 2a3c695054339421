// The install sequence's two configuration steps: the copy of "INSTCFG" to
// "installConfig.ini", and the record of the installer's own file name in it over
// every kind of document a folder may already hold. Runs natively and under Wine
// on file-backed resources.
#include "Base64.h"
#include "InstallCfgCodec.h"
#include "InstallConfigUtil.h"
#include "InstallLogic.h"
#include "Json.h"
#include "ResMgr.h"
#include "ScratchDirectory.h"
#include "TestResources.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TavlenLauncher::InstallConfigUtil::ConfigMap;
using TavlenLauncher::InstallConfigUtil::InstallCfgCodec;
using TavlenLauncher::InstallConfigUtil::InstallConfigUtil;
using TavlenLauncher::Installer::Base64;
using TavlenLauncher::Installer::InstallLogic;
namespace Json = TavlenLauncher::InstallConfigUtil::Json;

// This program's own file name, UTF-8 then Base64, worked out by hand.
#if defined(_WIN32)
constexpr const wchar_t* kOwnName = L"SW5zdGFsbENvbmZpZ1N0ZXBzVGVzdC5leGU="; // InstallConfigStepsTest.exe
#else
constexpr const wchar_t* kOwnName = L"SW5zdGFsbENvbmZpZ1N0ZXBzVGVzdA==";     // InstallConfigStepsTest
#endif

// A path as the installer takes it: UTF-16 text.
std::wstring Text(const fs::path& path) {
    // The u8string bytes are copied into a plain std::string, so the conversion gets char bytes
    // whichever string type u8string returns.
    const auto utf8 = path.u8string();
    return TavlenLauncher::TextEncoding::Utf8ToUtf16(std::string(utf8.begin(), utf8.end()));
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // If the file is missing, the stream never opens and this returns an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The file is truncated so that a longer earlier file leaves no tail. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before the next read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Encrypted(const std::wstring& document) {
    const auto bytes = InstallCfgCodec::EncodeFromString(document);
    EXPECT_TRUE(bytes.has_value());
    // If encoding fails, the test is marked failed, and the case then runs on an empty file rather
    // than being skipped.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    // A fixed seed gives each case the same bytes on every run. Each byte is the low 8 bits of a
    // 32-bit draw.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

std::wstring Replace(std::wstring text, const std::wstring& from, const std::wstring& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (auto at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class InstallConfigStepsTest : public ::testing::Test {
protected:
    // Resources set by one test are cleared, so a later test such as the missing-resource one sees
    // no INSTCFG.
    void TearDown() override { SkarnTest::ClearTestResources(); }
    SkarnTest::ScratchDirectory scratch;
};

// Inputs of length 0 to 6 cover each padding case. A length of 1 mod 3 ends in "==", as "f" gives
// "Zg==". A length of 2 mod 3 ends in "=", and a multiple of 3 has no padding. The last two inputs
// add a zero byte, high bytes and multi-byte UTF-8.
TEST(Base64Test, StandardAlphabetWithPadding) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xFE\xFD\x00", 4), "//79AA=="},
        {"\xE5\x8D\xB8\xE8\xBD\xBD" "Skarn", "5Y246L29U2thcm4="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size())),
                  c.text);
}

TEST_F(InstallConfigStepsTest, CreateInstallConfigCopiesTheResourceByteForByte) {
    const auto resource = scratch.Path() / "INSTCFG";
    // Longer than the copy's buffer, and not a multiple of it.
    const std::string bytes = RandomBytes(3 * 4096 + 17, 7);
    WriteBytes(resource, bytes);
    // This maps INSTCFG to the file, so the step reads 12305 random bytes instead of a real
    // resource.
    SkarnTest::SetTestResource("INSTCFG", resource);
    // Neither folder exists yet, so the step must create the directories. The non-ASCII name tests
    // the UTF-16 path.
    const auto install = scratch.Path() / "a" / fs::path(u8"安装");
    const auto target = install / "installConfig.ini";

    InstallLogic::CreateInstallConfig(Text(install));
    EXPECT_EQ(ReadBytes(target), bytes);

    // A longer file from before is cut to the resource's length.
    WriteBytes(target, RandomBytes(5 * 4096, 8));
    // The earlier file is 20480 bytes against the resource's 12305. The trailing separator must
    // still lead to the same target.
    InstallLogic::CreateInstallConfig(Text(install) + static_cast<wchar_t>(fs::path::preferred_separator));
    EXPECT_EQ(ReadBytes(target), bytes);
}

TEST_F(InstallConfigStepsTest, MissingResourceFailsBeforeTheFileIsTouched) {
    const auto install = scratch.Path() / "install";
    fs::create_directories(install);
    const auto target = install / "installConfig.ini";
    WriteBytes(target, "earlier");
    try {
        // No resource is set in this test, so the lookup fails before any write.
        InstallLogic::CreateInstallConfig(Text(install));
        FAIL() << "no error";
    } catch (const TavlenLauncher::ResourceNotFoundException& error) {
        EXPECT_STREQ(error.what(), "Resource INSTCFG not exist!");
    }
    EXPECT_EQ(ReadBytes(target), "earlier");
}

TEST_F(InstallConfigStepsTest, InstallerNameIsRecordedOverEveryKindOfDocument) {
    const struct {
        const char* label;
        // std::nullopt means no file and no folder, so the step must create both.
        std::optional<std::string> before; // file bytes; nothing: no file
        std::wstring after;                 // the document then, with NAME for the recorded name
    } cases[] = {
        {"no file", std::nullopt, LR"({"install":{"installExe":"NAME"}})"},
        {"empty file", "", LR"({"install":{"installExe":"NAME"}})"},
        {"random bytes", RandomBytes(512, 1), LR"({"install":{"installExe":"NAME"}})"},
        {"undecodable length", RandomBytes(300, 2), LR"({"install":{"installExe":"NAME"}})"},
        {"a list, not an object", Encrypted(L"[1,2]"), LR"({"install":{"installExe":"NAME"}})"},
        {"broken JSON", Encrypted(LR"({"install":)"), LR"({"install":{"installExe":"NAME"}})"},
        {"install is a string", Encrypted(LR"({"install":"text","a":1})"), LR"({"install":{"installExe":"NAME"},"a":1})"},
        {"install is a list", Encrypted(LR"({"a":1,"install":[1,2]})"), LR"({"a":1,"install":{"installExe":"NAME"}})"},
        {"install is null", Encrypted(LR"({"install":null})"), LR"({"install":{"installExe":"NAME"}})"},
        {"install holds other members",
         Encrypted(LR"({"version":"1.1.46.0","install":{"product":"Skarn","installExe":"old","x":[2,{"y":false}]},"b":true})"),
         LR"({"version":"1.1.46.0","install":{"product":"Skarn","installExe":"NAME","x":[2,{"y":false}]},"b":true})"},
        {"keys match by case", Encrypted(LR"({"Install":{"installExe":"old"}})"),
         LR"({"Install":{"installExe":"old"},"install":{"installExe":"NAME"}})"},
    };
    const auto install = scratch.Path() / fs::path(u8"目录");
    const auto target = install / "installConfig.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code error;
        // The error_code form keeps the first pass, where the folder does not exist yet, from
        // throwing.
        fs::remove_all(install, error);
        if (c.before) {
            fs::create_directories(install);
            WriteBytes(target, *c.before);
        }
        // Whatever the folder holds, the step must leave a readable document.
        InstallLogic::UpdateInstallConfigWithExeHash(Text(install));
        const auto loaded = InstallConfigUtil::LoadInstallConfig(target);
        // Every case, including random or broken bytes, must leave a file that LoadInstallConfig
        // accepts.
        ASSERT_TRUE(loaded.has_value());
        const auto expected = Json::Parser::Parse(Replace(c.after, L"NAME", kOwnName));
        // Both sides pass through the same Serialize, so spacing in the literal does not matter.
        // The existing member order is expected to be kept, with "install" replaced where it
        // stood.
        EXPECT_EQ(Json::Serializer::Serialize(*loaded), Json::Serializer::Serialize(expected));
    }
}

TEST_F(InstallConfigStepsTest, UnwritableConfigurationIsLeftAloneSilently) {
    // A folder where the file should be: it can be neither read nor replaced. The
    // store's own failures go to a log callback, which this step does not pass.
    const auto install = scratch.Path() / "install";
    // The child folder keeps the directory non-empty, and the last check confirms it survives the
    // step.
    fs::create_directories(install / "installConfig.ini" / "inside");
    ::testing::internal::CaptureStdout();
    InstallLogic::UpdateInstallConfigWithExeHash(Text(install));
    // The step must print nothing to stdout when it cannot write.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(fs::is_directory(install / "installConfig.ini" / "inside"));
}

} // namespace
