// The texture record pool: 255 records a block, reuse of freed slots last in
// first out, blocks searched from the first once the last one used is full,
// and records that release their textures when freed.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/metal/MetalTextureEntryPool.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "StandIns/Metal/MTLDevice.h"

TEST(MetalTextureEntryPoolTest, BlocksFillBeforeANewOneAndFreedSlotsComeBackLastFirst)
{
    MetalTextureEntryPool pool;
    std::vector<TextureMetal*> first;
    for (int i = 0; i < MetalTextureEntryPool::kEntriesPerBlock; ++i)
        first.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_EQ(reinterpret_cast<char*>(first[i]) - reinterpret_cast<char*>(first[i - 1]),
                  reinterpret_cast<char*>(first[1]) - reinterpret_cast<char*>(first[0]))
            << "slots in order " << i;

    TextureMetal* second = pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 2u);

    // The block allocated from last is asked first: a slot freed in the full first block waits.
    pool.Free(first[10]);
    pool.Free(first[20]);
    TextureMetal* next = pool.Allocate();
    EXPECT_NE(next, first[20]);
    EXPECT_NE(next, first[10]);
    std::vector<TextureMetal*> rest{second, next};
    for (int i = 2; i < MetalTextureEntryPool::kEntriesPerBlock; ++i)
        rest.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // Both blocks searched from the first: its free slots, the latest freed first.
    EXPECT_EQ(pool.Allocate(), first[20]);
    EXPECT_EQ(pool.Allocate(), first[10]);
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 3u);
}

TEST(MetalTextureEntryPoolTest, RecordsStartEmptyAndReleaseTheirTexturesWhenFreed)
{
    MetalTextureEntryPool pool;
    MTLDevice device;
    TextureMetal* entry = pool.Allocate();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->texture, nullptr);
    EXPECT_EQ(entry->secondary, nullptr);
    EXPECT_TRUE(entry->samplerKey == MetalSamplerKey());

    const int live = MTLGetLiveCounts().textures;
    entry->texture = device.newTextureWithDescriptor(MTLTextureDescriptor());
    entry->secondary = device.newTextureWithDescriptor(MTLTextureDescriptor());
    entry->samplerKey = MetalSamplerKey::Make(2, 0, 0, 0, 0, false);
    EXPECT_EQ(MTLGetLiveCounts().textures, live + 2);
    pool.Free(entry);
    EXPECT_EQ(MTLGetLiveCounts().textures, live);

    // The slot comes back cleared.
    TextureMetal* again = pool.Allocate();
    EXPECT_EQ(again, entry);
    EXPECT_EQ(again->texture, nullptr);
    EXPECT_TRUE(again->samplerKey == MetalSamplerKey());
    pool.Free(again);
}

TEST(MetalTextureEntryPoolTest, ReRegistrationKeepsTheRecordAndItsSamplerKey)
{
    MTLDevice device;
    const TextureID id = 0x7001;
    TextureMetal* record = RegisterMetalTexture(id, device.newTextureWithDescriptor(MTLTextureDescriptor()));
    ASSERT_NE(record, nullptr);
    record->samplerKey = MetalSamplerKey::Make(1, 0, 0, 0, 0, false);
    MTLRef<MTLTexture> replacement = device.newTextureWithDescriptor(MTLTextureDescriptor());
    EXPECT_EQ(RegisterMetalTexture(id, replacement), record);
    EXPECT_EQ(record->texture, replacement);
    EXPECT_TRUE(record->samplerKey == MetalSamplerKey::Make(1, 0, 0, 0, 0, false));
    UnregisterMetalTexture(id);
    EXPECT_EQ(FindMetalTexture(id), nullptr);
    EXPECT_EQ(replacement.use_count(), 1);
    UnregisterMetalTexture(id); // a second time: nothing
}
