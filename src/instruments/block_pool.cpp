/*
 * Hands out runs of 16 KiB blocks from 2 MiB anonymous mappings aligned to 2 MiB. Each slab is
 * keyed by its address divided by the slab size, so any pointer inside a slab finds it. take moves
 * forward through the current slab and maps a new one when the run does not fit there. give counts
 * down the slab's live takes and unmaps the slab when the count reaches zero.
 */
#include "instruments/block_pool.h"

#include <new>
#include <sys/mman.h>

namespace instruments {

namespace {

// Every address inside an aligned slab has the same key. An aligned non-null base has a key of at
// least 1, so 0 can mean "no slab".
std::uintptr_t keyOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p) / BlockPool::kSlabBytes; }

// A slab aligned to its size, so that a huge page can back it whole.
char* mapSlab()
{
    // Twice the size is mapped so that an aligned 2 MiB range lies inside it; the unaligned excess
    // at each end is unmapped below.
    const std::size_t span = 2 * BlockPool::kSlabBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(raw);
    // Rounds the start up to the next multiple of kSlabBytes.
    char* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + BlockPool::kSlabBytes - 1) /
                                         BlockPool::kSlabBytes * BlockPool::kSlabBytes);
    if (base > start)
        ::munmap(start, static_cast<std::size_t>(base - start));
    char* end = base + BlockPool::kSlabBytes;
    if (start + span > end)
        ::munmap(end, static_cast<std::size_t>(start + span - end));
#ifdef MADV_HUGEPAGE
    ::madvise(base, BlockPool::kSlabBytes, MADV_HUGEPAGE);  // a wish: without huge pages all works the same
#endif
    return base;
}

}  // namespace

BlockPool::~BlockPool()
{
    for (auto& [key, slab] : slabs_)
        ::munmap(slab.base, kSlabBytes);
}

void* BlockPool::take(int blocks)
{
    auto it = current_ ? slabs_.find(current_) : slabs_.end();
    // A new slab is mapped when no slab is current or the run does not fit: 120 used plus 16 is
    // 136, which is over 128. The old slab's unused blocks are left unused; it stays mapped until
    // its live takes come back.
    if (it == slabs_.end() || it->second.used + blocks > kBlocksPerSlab) {
        char* base = mapSlab();
        current_ = keyOf(base);
        it = slabs_.emplace(current_, Slab{base, 0, 0}).first;
    }
    Slab& slab = it->second;
    void* memory = slab.base + static_cast<std::size_t>(slab.used) * kBlockBytes;
    slab.used += blocks;
    // live counts takes, not blocks, which is why give needs only the pointer.
    ++slab.live;
    return memory;
}

void BlockPool::give(void* memory)
{
    const std::uintptr_t key = keyOf(memory);
    // at throws std::out_of_range for a pointer whose slab is not in the map.
    if (--slabs_.at(key).live == 0)
        release(key);
}

void BlockPool::release(std::uintptr_t key)
{
    const auto it = slabs_.find(key);
    ::munmap(it->second.base, kSlabBytes);
    slabs_.erase(it);
    // current_ is cleared so that the next take maps a fresh slab instead of looking up a key that
    // is gone.
    if (key == current_)
        current_ = 0;
}

}  // namespace instruments
