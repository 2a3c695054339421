#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace TavlenLauncher {

// Keeps large scratch buffers for reuse so that short-lived workers (one hasher
// per installed file) do not allocate their read buffer each time. Safe for use
// from any thread.
class BufferPool {
public:
    // The pool shared by the whole process.
    static BufferPool& Shared();

    explicit BufferPool(std::size_t maximumPooled = 16);
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // A buffer of at least minimumLength bytes (its contents are unspecified):
    // a pooled one when one is large enough, otherwise a new one.
    std::vector<std::uint8_t> Rent(std::size_t minimumLength);

    // Gives a buffer back. Beyond the pool's capacity the buffer is freed.
    void Return(std::vector<std::uint8_t>&& buffer);

    // Number of buffers waiting in the pool.
    std::size_t PooledCount() const;

private:
    mutable std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> pooled;
    std::size_t maximumPooled;
};

} // namespace TavlenLauncher
