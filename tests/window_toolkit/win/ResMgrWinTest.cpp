// Embedded resources, images, sounds and fonts under Wine, on a fixture set of
// resources embedded into this test program.
#include "AudioMgr.h"
#include "FontMgr.h"
#include "ResMgr.h"
#include "TestResources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TavlenLauncher::AudioMgr;
using TavlenLauncher::FontMgr;
using TavlenLauncher::ResMgr;
using namespace Gdiplus::DllExports;

// Reads a fixture file whole, in binary mode; the Z: prefix makes the fixture directory reachable
// as a drive path under Wine. A missing file gives an empty string, not an error.
std::string FixtureText(const char* name) {
    std::ifstream in(std::string("Z:") + SKARN_FIXTURE_DIR + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies every byte that ReadAll returns into a std::string, so a stream compares directly with
// FixtureText.
std::string ReadAll(TavlenLauncher::Stream& stream) {
    const auto bytes = stream.ReadAll();
    return std::string(bytes.begin(), bytes.end());
}

using Size = std::pair<UINT, UINT>;
// BTN1ST.png of the fixtures.
constexpr Size kButtonSize{292, 64};

// Width and height in pixels. The pair starts zeroed and the GDI+ statuses are ignored, so the
// comparison with kButtonSize is the only check.
Size SizeOf(Gdiplus::GpImage* image) {
    Size size{};
    GdipGetImageWidth(image, &size.first);
    GdipGetImageHeight(image, &size.second);
    return size;
}

// Returns the message of any std::exception the call throws, or the text "(no error)". Other
// thrown types pass through and fail the test. Callers compare against "(no error)", so an error
// with exactly that message would read as success.
template <class Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Copies the family name into a buffer of LF_FACESIZE wide characters, then frees the family
// handle. A font without a family yields the text "(no family)".
std::wstring FamilyName(Gdiplus::GpFont* font) {
    Gdiplus::GpFontFamily* family = nullptr;
    if (GdipGetFamily(font, &family) != Gdiplus::Ok) return L"(no family)";
    WCHAR name[LF_FACESIZE] = {};
    GdipGetFamilyName(family, name, LANG_NEUTRAL);
    GdipDeleteFontFamily(family);
    return name;
}

// Names match byte for byte: case, a trailing space, a shorter prefix, the empty name and a digit
// string all differ. The error text embeds the name verbatim, so "BTN1ST " gives two spaces before
// "not".
TEST(ResMgrWinTest, NamesMatchExactlyIncludingCase) {
    const struct {
        const char* name;
        std::string expected;  // the bytes, or the error
    } cases[] = {
        {"Mixed", FixtureText("mixed-lower.txt")},
        {"MIXED", FixtureText("mixed-upper.txt")},
        {"mixed", "Resource mixed not exist!"},
        {"btn1st", "Resource btn1st not exist!"},
        {"BTN1S", "Resource BTN1S not exist!"},
        {"BTN1ST ", "Resource BTN1ST  not exist!"},
        {"", "Resource  not exist!"},
        {"2", "Resource 2 not exist!"},
    };
    // Checks that the fixtures can be read at all. FixtureText returns "" for a missing file,
    // which would make the expected bytes empty strings.
    ASSERT_EQ(FixtureText("mixed-lower.txt"), "lower");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got;
        const auto error = ErrorOf([&] { got = ReadAll(*ResMgr::GetResStream(c.name)); });
        // Folds both outcomes into one value, the bytes on success and otherwise the error text,
        // so each row needs a single expected column.
        EXPECT_EQ(error == "(no error)" ? got : error, c.expected);
    }
}

// Each call opens a separate stream over the resource. Reading ten bytes from the first leaves the
// second at position zero, and reading all of the second leaves the first at ten.
TEST(ResMgrWinTest, StreamsAreIndependentAndReadInPlace) {
    const auto first = ResMgr::GetResStream("LAUNCHER");
    std::uint8_t head[10];
    ASSERT_EQ(first->Read(head), 10u);
    std::unique_ptr<TavlenLauncher::Stream> second;
    // The thread is joined at once, so second is set before the checks, and the stream outlives
    // the thread that created it.
    std::thread([&] { second = ResMgr::GetResStream("LAUNCHER"); }).join();
    EXPECT_EQ(second->Position(), 0);
    EXPECT_EQ(first->Position(), 10);
    EXPECT_EQ(ReadAll(*second), FixtureText("launcher.bin"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 10), FixtureText("launcher.bin").substr(0, 10));
}

// Each name is decoded once. Repeated calls return the same bitmap pointer, the same WAV buffer
// address and the same font pointer, and the WAV buffer holds the resource's bytes unchanged.
TEST(ResMgrWinTest, DecodedObjectsAreCachedOnce) {
    auto* bitmap = ResMgr::GetBitmap("BTN1ST");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ResMgr::GetBitmap("BTN1ST"), bitmap);
    EXPECT_EQ(SizeOf(bitmap), kButtonSize);

    const auto& sound = ResMgr::GetWav("CLICKSND");
    EXPECT_EQ(&ResMgr::GetWav("CLICKSND"), &sound);
    EXPECT_EQ(std::string(sound.begin(), sound.end()), FixtureText("CLICKSND.wav"));

    auto* fonts = ResMgr::GetFont("FZFWZhuZiAOldMinchoB");
    EXPECT_EQ(ResMgr::GetFont("FZFWZhuZiAOldMinchoB"), fonts);
}

TEST(ResMgrWinTest, FailedLoadsAreNotCached) {
    const struct {
        const char* label;
        std::function<void()> call;
        std::string error;  // "" for any message
    } cases[] = {
        {"bitmap, lower case", [] { ResMgr::GetBitmap("btn1st"); }, "Resource btn1st not exist!"},
        {"sound, missing", [] { ResMgr::GetWav("NOSOUND"); }, "Resource NOSOUND not exist!"},
        {"font, missing", [] { ResMgr::GetFont("NOFONT"); }, "Resource NOFONT not exist!"},
        {"bitmap, undecodable", [] { ResMgr::GetBitmap("NotAnImage"); }, ""},
        {"font, no family", [] { ResMgr::GetFont("NotAFont"); }, ""},
    };
    // An empty error field accepts any message, for decode failures whose text the test does not
    // fix. Missing names must give the exact not-exist text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Twice: a failure caches nothing, so the second call fails the same way.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto error = ErrorOf(c.call);
            EXPECT_NE(error, "(no error)");
            if (!c.error.empty()) {
                EXPECT_EQ(error, c.error);
            }
        }
    }
}

// A program may let files stand for resources (as the tools and tests do) and
// still decode them: the installed source serves the streams and the decoded
// objects alike, hides the embedded resources, and clearing it brings them back.
TEST(ResMgrWinTest, InstalledFileSourceServesStreamsAndDecodedObjects) {
    // Paths are built as in FixtureText, so the installed source reads the same files the
    // expectations come from.
    const std::string fixtures = std::string("Z:") + SKARN_FIXTURE_DIR;
    SkarnTest::SetTestResource("FILEBTN", fixtures + "/BTN1ST.png");
    SkarnTest::SetTestResource("FILESND", fixtures + "/CLICKSND.wav");

    EXPECT_EQ(ReadAll(*ResMgr::GetResStream("FILESND")), FixtureText("CLICKSND.wav"));
    auto* bitmap = ResMgr::GetBitmap("FILEBTN");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SizeOf(bitmap), kButtonSize);
    const auto& sound = ResMgr::GetWav("FILESND");
    EXPECT_EQ(std::string(sound.begin(), sound.end()), FixtureText("CLICKSND.wav"));
    EXPECT_EQ(ErrorOf([] { ResMgr::GetResStream("LAUNCHER"); }), "Resource LAUNCHER not exist!");

    SkarnTest::ClearTestResources();
    EXPECT_EQ(ErrorOf([] { ResMgr::GetResStream("FILESND"); }), "Resource FILESND not exist!");
    EXPECT_EQ(ReadAll(*ResMgr::GetResStream("LAUNCHER")), FixtureText("launcher.bin"));
}

// The cache key is the pair of size and name. The same pair returns the same pointer, and another
// size gives a new font of the same family. The empty name selects a default font that differs
// from the resource font at equal size.
TEST(ResMgrWinTest, FontsAreCachedByNameAndSize) {
    auto* default18 = FontMgr::GetFont(18, "");
    ASSERT_NE(default18, nullptr);
    EXPECT_EQ(FontMgr::GetFont(18, ""), default18);
    auto* default20 = FontMgr::GetFont(20, "");
    EXPECT_NE(default20, default18);
    EXPECT_EQ(FamilyName(default20), FamilyName(default18));

    auto* resource30 = FontMgr::GetFont(30, "FZFWZhuZiAOldMinchoB");
    auto* default30 = FontMgr::GetFont(30, "");
    EXPECT_NE(resource30, default30);
    EXPECT_EQ(FontMgr::GetFont(30, "FZFWZhuZiAOldMinchoB"), resource30);
    // The family is the one the font file declares, not the resource name.
    const std::string declared = FixtureText("family.txt");
    // Each byte of family.txt is widened to one wchar_t, so the file must hold the name in
    // single-byte characters for this to match.
    EXPECT_EQ(FamilyName(resource30), std::wstring(declared.begin(), declared.end()));
    Gdiplus::REAL size = 0;
    GdipGetFontSize(resource30, &size);
    // An exact comparison is sound because 30 is exactly representable as a float.
    EXPECT_EQ(size, 30.0f);

    // Called twice to show that a failed font load leaves no cache entry: the second call fails
    // with the same message.
    EXPECT_EQ(ErrorOf([] { FontMgr::GetFont(12, "NOFONT"); }), "Resource NOFONT not exist!");
    EXPECT_EQ(ErrorOf([] { FontMgr::GetFont(12, "NOFONT"); }), "Resource NOFONT not exist!");
}

TEST(ResMgrWinTest, PlayVoiceReplaysTheCachedBytes) {
    // Address of the cached buffer before playback. If playing replaced or reloaded the cache, the
    // later data() would differ.
    const auto* bytes = ResMgr::GetWav("CLICKSND").data();
    AudioMgr::PlayVoice("CLICKSND");
    AudioMgr::PlayVoice("CLICKSND");
    EXPECT_EQ(ResMgr::GetWav("CLICKSND").data(), bytes);
    EXPECT_EQ(ErrorOf([] { AudioMgr::PlayVoice("clicksnd"); }), "Resource clicksnd not exist!");
    // A null sound name stops any sound PlaySound is still playing, so playback does not run on
    // past the test.
    PlaySoundW(nullptr, nullptr, 0);
}

} // namespace
