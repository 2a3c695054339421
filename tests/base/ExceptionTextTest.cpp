#include "ExceptionText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace TavlenLauncher {
namespace {

class DiskFull : public std::runtime_error {
public:
    DiskFull() : std::runtime_error("no space left\r\non drive C:") {}
};

TEST(ExceptionText, TheTypesSourceNameAndTheMessageOnOneLine) {
    EXPECT_EQ(DescribeException(std::runtime_error("pointer down failed")), "std::runtime_error: pointer down failed");
    EXPECT_EQ(DescribeException(std::logic_error("two\nlines")), "std::logic_error: two lines");
    // A type of our own, in a namespace, seen through a reference to its base.
    const std::exception& error = DiskFull();
    EXPECT_EQ(DescribeException(error), "TavlenLauncher::(anonymous namespace)::DiskFull: no space left  on drive C:");
}

} // namespace
} // namespace TavlenLauncher
