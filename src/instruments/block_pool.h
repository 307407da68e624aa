#pragma once
// Memory for the chart's point arrays in blocks of 16 KiB, cut from 2 MiB
// slabs that the system may back with huge pages: a replayed file of
// millions of points then costs the process a few page faults per 2 MiB
// instead of one per 4 KiB, which on a virtual machine is most of the
// replay's time. Blocks are handed out from the newest slab in turn and
// never reused in place; a slab goes back to the system as soon as the last
// of its blocks is returned, so a cleared chart gives its memory back and
// the oldest points dropped from a long history free their slabs in turn.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace instruments {

class BlockPool {
public:
    static constexpr std::size_t kBlockBytes = 16 * 1024;
    static constexpr std::size_t kSlabBytes = 2 * 1024 * 1024;
    static constexpr int kBlocksPerSlab = static_cast<int>(kSlabBytes / kBlockBytes);

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // `blocks` (1..kBlocksPerSlab) contiguous blocks; throws std::bad_alloc
    // when the system gives no memory.
    void* take(int blocks = 1);
    // Returns what take() gave.
    void give(void* memory);
    int slabCount() const { return static_cast<int>(slabs_.size()); }

private:
    struct Slab {
        char* base = nullptr;
        int used = 0;  // blocks handed out so far
        int live = 0;  // of those, takes not yet given back
    };
    void release(std::uintptr_t key);

    std::unordered_map<std::uintptr_t, Slab> slabs_;  // by base address / kSlabBytes
    std::uintptr_t current_ = 0;                      // key of the slab handing out, 0: none
};

// An array of T in pool blocks, owned like a unique_ptr.
template <typename T>
class PoolArray {
public:
    PoolArray() = default;
    PoolArray(BlockPool& pool, std::size_t count)
        : pool_(&pool),
          data_(static_cast<T*>(pool.take(static_cast<int>((count * sizeof(T) + BlockPool::kBlockBytes - 1) /
                                                           BlockPool::kBlockBytes))))
    {
    }
    ~PoolArray() { reset(); }
    PoolArray(PoolArray&& o) noexcept : pool_(o.pool_), data_(std::exchange(o.data_, nullptr)) {}
    PoolArray& operator=(PoolArray&& o) noexcept
    {
        if (this != &o) {
            reset();
            pool_ = o.pool_;
            data_ = std::exchange(o.data_, nullptr);
        }
        return *this;
    }

    void reset()
    {
        if (data_)
            pool_->give(data_);
        data_ = nullptr;
    }
    T* get() const { return data_; }
    T& operator[](std::size_t i) const { return data_[i]; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    BlockPool* pool_ = nullptr;
    T* data_ = nullptr;
};

}  // namespace instruments
