#include "instruments/block_pool.h"

#include <gtest/gtest.h>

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

}  // namespace
