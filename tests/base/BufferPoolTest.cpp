/*
 * Tests BufferPool: concurrent borrowers never hold the same buffer at once, the pool keeps no
 * more than its limit, and a rent skips pooled buffers that are too small.
 */
#include "BufferPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

using TavlenLauncher::BufferPool;

TEST(BufferPool, ConcurrentBorrowersNeverShareABuffer) {
    BufferPool pool(4);
    constexpr int threads = 8;
    constexpr int rounds = 200;
    std::vector<std::thread> workers;
    std::array<bool, threads> intact{};
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            bool ok = true;
            for (int round = 0; round < rounds; ++round) {
                auto buffer = pool.Rent(4096);
                // Each thread stamps its own index into every byte, so any sharing during the
                // yield shows up as a foreign value in the check below.
                std::fill(buffer.begin(), buffer.end(), static_cast<std::uint8_t>(t));
                std::this_thread::yield();
                ok = ok && buffer.size() >= 4096 &&
                     std::all_of(buffer.begin(), buffer.end(), [&](std::uint8_t b) { return b == t; });
                pool.Return(std::move(buffer));
            }
            intact[static_cast<std::size_t>(t)] = ok;
        });
    }
    for (auto& worker : workers) worker.join();
    for (int t = 0; t < threads; ++t) EXPECT_TRUE(intact[static_cast<std::size_t>(t)]) << "thread " << t;
    // Eight threads return buffers to a pool built with 4, and no more than 4 may stay pooled.
    EXPECT_LE(pool.PooledCount(), 4u);
}

TEST(BufferPool, RentsOnlyBuffersThatAreLargeEnough) {
    BufferPool pool;
    pool.Return(std::vector<std::uint8_t>(100));
    // The pooled 100-byte buffer is too small for 1000, so it stays pooled while another buffer is
    // handed out; the rent of 50 below then takes it.
    EXPECT_GE(pool.Rent(1000).size(), 1000u);
    EXPECT_EQ(pool.PooledCount(), 1u);
    EXPECT_EQ(pool.Rent(50).size(), 100u);
    EXPECT_EQ(pool.PooledCount(), 0u);
}
