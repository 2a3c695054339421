#include "BufferPool.h"

namespace TavlenLauncher {

BufferPool& BufferPool::Shared() {
    static BufferPool pool;
    return pool;
}

BufferPool::BufferPool(std::size_t maximumPooled) : maximumPooled(maximumPooled) {}

std::vector<std::uint8_t> BufferPool::Rent(std::size_t minimumLength) {
    {
        const std::lock_guard lock(mutex);
        for (auto it = pooled.rbegin(); it != pooled.rend(); ++it) {
            if (it->size() < minimumLength) continue;
            std::vector<std::uint8_t> buffer = std::move(*it);
            pooled.erase(std::next(it).base());
            return buffer;
        }
    }
    return std::vector<std::uint8_t>(minimumLength);
}

void BufferPool::Return(std::vector<std::uint8_t>&& buffer) {
    if (buffer.empty()) return;
    // Taken out of the caller's hands either way; when the pool is full it is
    // freed at the end of this function, after the lock is released.
    std::vector<std::uint8_t> taken = std::move(buffer);
    {
        const std::lock_guard lock(mutex);
        if (pooled.size() < maximumPooled) {
            pooled.push_back(std::move(taken));
            return;
        }
    }
}

std::size_t BufferPool::PooledCount() const {
    const std::lock_guard lock(mutex);
    return pooled.size();
}

} // namespace TavlenLauncher
