/*
 * Tests DescribeException and WriteErrorLine: a report names the exception's type as written in
 * source, then its message, on one line. Each CR and LF becomes a space, in the place name as well
 * as the text.
 */
#include "ExceptionText.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace TavlenLauncher {
namespace {

class DiskFull : public std::runtime_error {
public:
    // The CR LF pair in this message shows up as two spaces in the expected reports.
    DiskFull() : std::runtime_error("no space left\r\non drive C:") {}
};

TEST(ExceptionText, TheTypesSourceNameAndTheMessageOnOneLine) {
    EXPECT_EQ(DescribeException(std::runtime_error("pointer down failed")), "std::runtime_error: pointer down failed");
    EXPECT_EQ(DescribeException(std::logic_error("two\nlines")), "std::logic_error: two lines");
    // A type of our own, in a namespace, seen through a reference to its base.
    const std::exception& error = DiskFull();
    EXPECT_EQ(DescribeException(error), "TavlenLauncher::(anonymous namespace)::DiskFull: no space left  on drive C:");
}

TEST(ExceptionText, EveryReportIsOneLineNamingWhereThenWhat) {
    const struct {
        const char* name;
        std::function<void()> write;
        std::string expected;
    } cases[] = {
        {"an exception: its kind and message",
         [] { WriteErrorLine("Install", std::runtime_error("Failed Verify C:\\Games\\a.bin")); },
         "Install error: std::runtime_error: Failed Verify C:\\Games\\a.bin\n"},
        {"an exception of our own through its base",
         [] {
             // Bound to std::exception, so the reported name has to come from the dynamic type
             // rather than the static one.
             const std::exception& error = DiskFull();
             WriteErrorLine("Pool task", error);
         },
         "Pool task error: TavlenLauncher::(anonymous namespace)::DiskFull: no space left  on drive C:\n"},
        {"a message alone",
         [] { WriteErrorLine("UpdateInstallConfigWithExeHash", "Resource INSTCFG not exist!"); },
         "UpdateInstallConfigWithExeHash error: Resource INSTCFG not exist!\n"},
        {"a thrown value that is no exception",
         [] { WriteErrorLine("NativeFolderDialog", kUnknownException); },
         "NativeFolderDialog error: unknown exception\n"},
        {"line breaks in the place and in the text",
         [] { WriteErrorLine("Open\nLauncher", "access\r\ndenied\n"); },
         "Open Launcher error: access  denied \n"},
    };
    // Stdout is captured around each write, so the whole printed line, including its trailing
    // newline, is compared.
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.write();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.name;
    }
}

} // namespace
} // namespace TavlenLauncher
