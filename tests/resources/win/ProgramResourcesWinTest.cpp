// The installer's manifest and icon as the system sees them: this program is
// built with both, so the loader's reading of the manifest (the process's
// activation context) and the shell's choice of icon can be asked directly.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool RunningUnderWine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(ProgramManifestTest, TheLoaderReadsEveryWindowsSetting) {
    struct Setting {
        const wchar_t* schema;
        const wchar_t* name;
        const wchar_t* value;
    };
    // A setting under the wrong schema is silently ignored by Windows: each must
    // be found where the loader looks for it.
    const Setting settings[] = {
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"PerMonitorV2"},
        {L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage", L"UTF-8"},
    };
    for (const Setting& setting : settings) {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        // A null context is the process's default one: the manifest the loader took.
        EXPECT_TRUE(::QueryActCtxSettingsW(0, nullptr, setting.schema, setting.name, value, std::size(value), &written))
            << setting.name << " error " << ::GetLastError();
        EXPECT_STREQ(value, setting.value);
    }
}

TEST(ProgramManifestTest, ItRequiresAdministratorWithoutUiAccess) {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    SIZE_T written = 0;
    ASSERT_TRUE(::QueryActCtxW(0, nullptr, nullptr, RunlevelInformationInActivationContext, &runLevel,
                               sizeof(runLevel), &written))
        << ::GetLastError();
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_REQUIRE_ADMIN);
    EXPECT_EQ(runLevel.UiAccess, 0u);
}

TEST(ProgramManifestTest, ItDeclaresWindows7To11) {
    std::vector<unsigned char> information(4096);
    SIZE_T written = 0;
    ASSERT_TRUE(::QueryActCtxW(0, nullptr, nullptr, CompatibilityInformationInActivationContext, information.data(),
                               information.size(), &written))
        << ::GetLastError();
    information.resize(written);
    // The element layout grew between Windows releases (a tested-version field was
    // added); each system's identifier is looked for in the answer as a whole.
    const GUID systems[] = {
        {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}, // 7
        {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}, // 8
        {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}, // 8.1
        {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}, // 10 and 11
    };
    ASSERT_GE(information.size(), sizeof(DWORD));
    DWORD count = 0;
    std::memcpy(&count, information.data(), sizeof(count));
    EXPECT_EQ(count, std::size(systems));
    for (const GUID& system : systems) {
        bool found = false;
        for (std::size_t at = 0; at + sizeof(GUID) <= information.size() && !found; ++at) {
            found = std::memcmp(information.data() + at, &system, sizeof(GUID)) == 0;
        }
        EXPECT_TRUE(found) << "supported system " << std::hex << system.Data1;
    }
}

TEST(ProgramManifestTest, TheProcessRunsWithTheUtf8CodePageAndPerMonitorDpi) {
    EXPECT_EQ(::GetACP(), 65001u);
    const DPI_AWARENESS_CONTEXT context = ::GetThreadDpiAwarenessContext();
    EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(context), DPI_AWARENESS_PER_MONITOR_AWARE);
    // Wine 8 makes every process per-monitor aware in the first version, whatever
    // its manifest asks; Windows gives the second version the manifest names.
    if (!RunningUnderWine()) {
        EXPECT_TRUE(::AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    }
}

// The colour pixels of an icon, top-down BGRA.
std::vector<std::uint32_t> IconPixels(HICON icon, int& width, int& height) {
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info)) return {};
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    width = bitmap.bmWidth;
    height = bitmap.bmHeight;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, info.hbmColor, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return pixels;
}

TEST(ProgramIconTest, TheFirstIconGroupHoldsEverySize) {
    const HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    const auto* group = static_cast<const unsigned char*>(::LockResource(::LoadResource(nullptr, found)));
    const DWORD size = ::SizeofResource(nullptr, found);
    ASSERT_GE(size, 6u);
    const unsigned count = group[4] | (group[5] << 8);
    // Each entry is 14 bytes; its first byte is the width, 0 standing for 256.
    ASSERT_EQ(size, 6u + 14u * count);
    std::vector<int> widths;
    for (unsigned i = 0; i < count; ++i) {
        const int width = group[6 + 14 * i];
        widths.push_back(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST(ProgramIconTest, TheShellShowsTheGeneratedIconForTheProgram) {
    wchar_t path[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    WORD index = 0;
    const HICON associated = ::ExtractAssociatedIconW(nullptr, path, &index);
    ASSERT_NE(associated, nullptr);
    // A program without an icon gets the system's generic one instead: compare
    // with the icon file's own image of the same size.
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> shown = IconPixels(associated, width, height);
    ::DestroyIcon(associated);
    ASSERT_GT(width, 0);
    const std::wstring file = L"Z:" + std::wstring(SKARN_PROGRAM_ICON, SKARN_PROGRAM_ICON + std::strlen(SKARN_PROGRAM_ICON));
    const HICON expected = static_cast<HICON>(::LoadImageW(nullptr, file.c_str(), IMAGE_ICON, width, height, LR_LOADFROMFILE));
    ASSERT_NE(expected, nullptr) << ::GetLastError();
    int expectedWidth = 0;
    int expectedHeight = 0;
    const std::vector<std::uint32_t> drawn = IconPixels(expected, expectedWidth, expectedHeight);
    ::DestroyIcon(expected);
    EXPECT_EQ(expectedWidth, width);
    EXPECT_EQ(expectedHeight, height);
    EXPECT_TRUE(shown == drawn) << "the program's icon is not the generated one";
}

} // namespace
