/*
 * Tests IsUnicodeWhiteSpace at the edges of each white-space range and at the code points just
 * outside them, plus 0xFEFF and 0, which must not count.
 */
#include "WhiteSpace.h"

#include <gtest/gtest.h>

using TavlenLauncher::IsUnicodeWhiteSpace;

namespace {

TEST(WhiteSpace, EveryRangeAndItsNeighbours) {
    const struct {
        unsigned c;
        bool white;
    } cases[] = {
        {0x08, false}, {0x09, true},  {0x0D, true},   {0x0E, false},  {0x1F, false},  {0x20, true},
        {0x21, false}, {0x84, false}, {0x85, true},   {0x9F, false},  {0xA0, true},   {0xA1, false},
        {0x167F, false}, {0x1680, true}, {0x1FFF, false}, {0x2000, true}, {0x200A, true}, {0x200B, false},
        {0x2027, false}, {0x2028, true}, {0x2029, true}, {0x202A, false}, {0x202F, true}, {0x205F, true},
        {0x2060, false}, {0x3000, true}, {0x3001, false}, {0xFEFF, false}, {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUnicodeWhiteSpace(static_cast<wchar_t>(c.c)), c.white) << std::hex << "U+" << c.c;
}

} // namespace
