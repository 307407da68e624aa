#include "instruments/block_pool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

using instruments::BlockPool;
using instruments::PoolArray;

namespace {

TEST(BlockPool, BlocksAreDistinctWritableAndGoBackWithTheirSlab)
{
    BlockPool pool;
    std::vector<char*> blocks;
    for (int i = 0; i < 300; ++i) {
        auto* b = static_cast<char*>(pool.take());
        std::memset(b, i & 0xFF, BlockPool::kBlockBytes);  // the whole block is ours
        blocks.push_back(b);
    }
    EXPECT_EQ(pool.slabCount(), 3);  // 128 blocks a slab
    std::set<char*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % BlockPool::kBlockBytes, 0u);
        EXPECT_EQ(static_cast<unsigned char>(blocks[i][BlockPool::kBlockBytes - 1]), i & 0xFF) << i;
    }
    // A slab stays while any of its blocks is out.
    for (int i = 0; i < 128; ++i)
        pool.give(blocks[i]);
    EXPECT_EQ(pool.slabCount(), 2);
    for (int i = 128; i < 300; ++i)
        pool.give(blocks[i]);
    EXPECT_EQ(pool.slabCount(), 0);
}

TEST(BlockPool, ContiguousBlocksStartANewSlabWhenTheyDoNotFit)
{
    BlockPool pool;
    void* first = pool.take(127);
    void* pair = pool.take(2);  // one block left in the first slab: too few
    EXPECT_EQ(pool.slabCount(), 2);
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(first) / BlockPool::kSlabBytes,
              reinterpret_cast<std::uintptr_t>(pair) / BlockPool::kSlabBytes);
    std::memset(pair, 1, 2 * BlockPool::kBlockBytes);
    pool.give(first);
    EXPECT_EQ(pool.slabCount(), 1);
    pool.give(pair);
    EXPECT_EQ(pool.slabCount(), 0);
}

// A long history drops its oldest arrays as new ones come: the memory held
// stays near what is live instead of growing.
TEST(BlockPool, ARollingHistoryKeepsAFewSlabs)
{
    BlockPool pool;
    std::deque<PoolArray<float>> live;
    for (int i = 0; i < 5000; ++i) {
        live.emplace_back(pool, 4096);
        live.back()[4095] = static_cast<float>(i);
        if (live.size() > 200)
            live.pop_front();
        ASSERT_LE(pool.slabCount(), 200 / BlockPool::kBlocksPerSlab + 2);
    }
    EXPECT_EQ(live.front()[4095], 4800.0f);
    live.clear();
    EXPECT_EQ(pool.slabCount(), 0);
}

// A slab given back to the pool while another still hands out blocks does
// not make the pool start a new one.
TEST(BlockPool, FreeingAnOldSlabKeepsHandingOutFromTheNewest)
{
    BlockPool pool;
    std::vector<void*> first;
    for (int i = 0; i < BlockPool::kBlocksPerSlab; ++i)
        first.push_back(pool.take());
    void* next = pool.take();
    EXPECT_EQ(pool.slabCount(), 2);
    for (void* b : first)
        pool.give(b);
    EXPECT_EQ(pool.slabCount(), 1);
    void* after = pool.take();
    EXPECT_EQ(pool.slabCount(), 1);
    EXPECT_EQ(static_cast<char*>(after), static_cast<char*>(next) + BlockPool::kBlockBytes);
    pool.give(next);
    pool.give(after);
    EXPECT_EQ(pool.slabCount(), 0);
}

// Whether any page of [p, p + bytes) is mapped in this process.
bool mapped(const void* p, std::size_t bytes)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages(bytes / static_cast<std::size_t>(page) + 1);
    for (std::size_t at = 0; at < bytes; at += static_cast<std::size_t>(page))
        if (::mincore(const_cast<char*>(static_cast<const char*>(p)) + at, 1, pages.data()) == 0)
            return true;
    return false;
}

// A slab holds exactly its 2 MiB of the address space, aligned to them, and
// goes back to the system whole.
TEST(BlockPool, ASlabIsMappedAlignedAndUnmappedWhole)
{
    BlockPool pool;
    char* block = static_cast<char*>(pool.take());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % BlockPool::kSlabBytes, 0u);
    EXPECT_TRUE(mapped(block, BlockPool::kSlabBytes));
    // What the alignment cut off behind it (at least a page) is not kept.
    EXPECT_FALSE(mapped(block + BlockPool::kSlabBytes, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))));
    pool.give(block);
    EXPECT_FALSE(mapped(block, BlockPool::kSlabBytes));
}

}  // namespace
