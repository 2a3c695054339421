// The folder dialog's answers when the dialog cannot be had. The dialog itself,
// driven by real keys, is folder-dialog-test.sh's.
#include "NativeFolderDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using TavlenLauncher::CreateInstanceFunction;
using TavlenLauncher::Installer::NativeFolderDialog;

// Stands in for the instance-creation call by throwing a standard exception whose message holds a
// CR LF pair; the expected output shows each of those two characters written as a space.
HRESULT WINAPI ThrowsLibraryError(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) {
    throw std::runtime_error("shell\r\nunavailable");
}

// Throws an int, so only a catch-all can take it and no message is available.
HRESULT WINAPI ThrowsSomethingElse(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) { throw 7; }

// Fails the ordinary way, by a returned code, which the test expects to produce no output.
HRESULT WINAPI NotRegistered(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object) {
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

// Reports success yet leaves no object, which must still answer false rather than use a null
// pointer.
HRESULT WINAPI SucceedsWithoutAnObject(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object) {
    *object = nullptr;
    return S_OK;
}

TEST(NativeFolderDialog, NoDialogAnswersFalseAndOnlyAnUnexpectedFailureIsWrittenInFull) {
    const struct {
        const char* name;
        CreateInstanceFunction create;
        std::string output;
    } cases[] = {
        {"an exception: its kind and message", ThrowsLibraryError,
         "NativeFolderDialog error: std::runtime_error: shell  unavailable\n"},
        {"a thrown value that is no exception", ThrowsSomethingElse, "NativeFolderDialog error: unknown exception\n"},
        {"a failing HRESULT is an answer, not a fault", NotRegistered, ""},
        {"success without an object", SucceedsWithoutAnObject, ""},
    };
    for (const auto& c : cases) {
        // Starts non-empty so the check below shows every failure clears the folder.
        std::wstring folder = L"C:\\before";
        testing::internal::CaptureStdout();
        // Injects the case's creation function in place of the real one.
        const bool chosen = NativeFolderDialog::ShowDialog(folder, L"选择文件夹", nullptr, c.create);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.name;
        EXPECT_FALSE(chosen) << c.name;
        EXPECT_EQ(folder, L"") << c.name;
    }
}

} // namespace
