// What every executable of the toolkit has before its entry point runs.
#include <objbase.h>

#include <gtest/gtest.h>

namespace {

// The taskbar, the folder dialog and shell links are used from the main thread
// without a call of their own to join an apartment.
TEST(ProcessStart, MainThreadIsInTheMultithreadedApartment) {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    ASSERT_EQ(::CoGetApartmentType(&type, &qualifier), S_OK);
    EXPECT_EQ(type, APTTYPE_MTA);
}

} // namespace
