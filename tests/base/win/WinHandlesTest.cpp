/*
 * Tests the Windows RAII wrappers. ScopedSelectObject has to put back the object it replaced,
 * restore nothing after a failed selection, and restore once even when moved. UniqueHeldMutex has
 * to release a mutex so that other threads can take it.
 */
#include "WinHandles.h"

#include <gtest/gtest.h>

#include <thread>

using namespace TavlenLauncher;

namespace {

TEST(ScopedSelectObject, PutsBackWhatItReplacedSoTheObjectCanBeFreed) {
    const UniqueScreenDc screen(::GetDC(nullptr));
    ASSERT_NE(screen, nullptr);
    const UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    ASSERT_NE(dc, nullptr);
    // The bitmap the DC held before selection is recorded, to check that it is put back.
    const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
    const UniqueHBitmap bitmap(::CreateCompatibleBitmap(screen.get(), 4, 4));
    ASSERT_NE(bitmap, nullptr);
    {
        const ScopedSelectObject selected(dc.get(), bitmap.get());
        EXPECT_TRUE(selected);
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
    }
    // Once the scope has ended, the DC holds its first bitmap again, so the 4x4 bitmap is no
    // longer selected and can be freed.
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

TEST(ScopedSelectObject, AFailedSelectionRestoresNothing) {
    const UniqueScreenDc screen(::GetDC(nullptr));
    const UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
    {
        // Selecting a null object fails; the owner tests false and has nothing to put back.
        const ScopedSelectObject selected(dc.get(), nullptr);
        EXPECT_FALSE(selected);
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

// Kept as a member, an owner is made empty and assigned later, or moved: the
// object goes back exactly once, at the end of the owner that last held it.
TEST(ScopedSelectObject, AMovedOwnerPutsBackOnceAtTheEndOfTheLastOne) {
    const UniqueScreenDc screen(::GetDC(nullptr));
    const UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
    const UniqueHBitmap first(::CreateCompatibleBitmap(screen.get(), 4, 4));
    {
        // A default-built owner is empty until it is assigned.
        ScopedSelectObject held;
        EXPECT_FALSE(held);
        held = ScopedSelectObject(dc.get(), first.get());
        EXPECT_TRUE(held);
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
        {
            ScopedSelectObject moved(std::move(held));
            // The moved-from owner is empty, and the selection stays in place.
            EXPECT_FALSE(held);
            EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
            // Moving back leaves moved empty, so its end must not put back anything while held
            // still owns the selection.
            held = std::move(moved);
        }
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), first.get()) << "the emptied owner put nothing back";
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

TEST(UniqueHeldMutex, ReleasesTheMutexForOtherThreads) {
    // The mutex is owned by this thread from creation, and UniqueHeldMutex below is what releases
    // it.
    const UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, nullptr)); // held by this thread from creation
    ASSERT_NE(mutex, nullptr);
    // The wait runs on another thread because the thread that owns a Windows mutex can acquire it
    // again, so a wait on this thread would succeed regardless.
    const auto waitFromAnotherThread = [&] {
        DWORD result = WAIT_FAILED;
        std::thread([&] {
            result = ::WaitForSingleObject(mutex.get(), 0);
            // A mutex that was acquired is released before the thread ends, so it is not left
            // owned by a thread that has exited.
            if (result == WAIT_OBJECT_0) ::ReleaseMutex(mutex.get());
        }).join();
        return result;
    };
    {
        const UniqueHeldMutex held(mutex.get());
        // While the wrapper lives, the zero-timeout wait from another thread times out.
        EXPECT_EQ(waitFromAnotherThread(), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    EXPECT_EQ(waitFromAnotherThread(), static_cast<DWORD>(WAIT_OBJECT_0));
}

} // namespace
