// The lightmap snapshot that render jobs hold: private copies before every change while it is shared,
// no copy while it is not, and the last holder on any thread freeing it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Graphics/Lighting/Lightmaps/Tests/LightmapSettingsTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
class SharedLightmapDataTest : public LightmapSettingsTestBase
{
};

std::vector<int32_t> ColourIDs(const SharedLightmapData& data)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < data.GetBakedCount(); ++i)
        ids.push_back(data.GetBakedTable()[i].lightmap);
    return ids;
}
} // namespace

TEST_F(SharedLightmapDataTest, UnsharedSnapshotChangesInPlace)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    const SharedLightmapData* before = &settings->GetLightmapData();
    settings->AppendLightmaps(1, Lightmaps(2));
    settings->SetLightmapsMode(0);
    EXPECT_EQ(&settings->GetLightmapData(), before);
    EXPECT_EQ(before->GetBakedCount(), 2);
}

TEST_F(SharedLightmapDataTest, HeldSnapshotIsCopiedBeforeEachChange)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    settings->AppendLightmaps(1, Lightmaps(2));
    const LightmapTextureIDs realtime[1] = {{4, 5, 6}};
    settings->SetRealtimeLightmapTextureIDs(realtime, 1);
    SharedLightmapData& held = settings->AcquireLightmapData();
    EXPECT_EQ(held.GetRefCount(), 2);
    const std::vector<int32_t> heldIDs = ColourIDs(held);

    settings->SetLightmapsMode(0);
    EXPECT_NE(&settings->GetLightmapData(), &held);
    EXPECT_EQ(held.GetRefCount(), 1);
    EXPECT_EQ(held.lightmapsMode, 1);
    const SharedLightmapData& own = settings->GetLightmapData();
    EXPECT_EQ(own.lightmapsMode, 0);
    EXPECT_EQ(ColourIDs(own), heldIDs);
    ASSERT_EQ(own.GetRealtimeCount(), 1);
    EXPECT_EQ(own.GetRealtimeTable()[0].directional, 5);
    EXPECT_NE(own.GetRealtimeTable(), held.GetRealtimeTable());
    held.Release();
}

// A render job reads its snapshot on another thread while the main thread appends lightmaps and
// replaces the realtime table; the job sees its own tables throughout (and the thread tools see no race).
TEST_F(SharedLightmapDataTest, JobThreadKeepsItsSnapshotWhileAppending)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    settings->AppendLightmaps(1, Lightmaps(3));
    SharedLightmapData& held = settings->AcquireLightmapData();
    const std::vector<int32_t> expected = ColourIDs(held);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    int mismatches = 0;
    std::thread job(
        [&]
        {
            while (!stop.load(std::memory_order_acquire) || reads.load() == 0)
            {
                if (ColourIDs(held) != expected || held.GetRealtimeCount() != 0 || held.lightmapsMode != 1)
                    ++mismatches;
                reads.fetch_add(1);
            }
        });
    for (int i = 0; i < 40; ++i)
    {
        settings->AppendLightmaps(2 + i, Lightmaps(1));
        const LightmapTextureIDs realtime[1] = {{i, i, i}};
        settings->SetRealtimeLightmapTextureIDs(realtime, 1);
        settings->SetLightmapsMode(i & 1);
    }
    stop.store(true, std::memory_order_release);
    job.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(settings->GetLightmapData().GetBakedCount(), 43);
    EXPECT_EQ(held.GetRefCount(), 1);
    held.Release();
}

// The manager goes while a job still holds the snapshot: the job's release on its thread frees it.
TEST_F(SharedLightmapDataTest, LastReleaseOnAJobThreadFreesTheBlock)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    settings->AppendLightmaps(1, Lightmaps(2));
    SharedLightmapData& held = settings->AcquireLightmapData();
    DestroyObjectImmediate(settings, false);
    EXPECT_EQ(held.GetRefCount(), 1);
    int32_t count = 0;
    std::thread job(
        [&]
        {
            count = held.GetBakedCount();
            held.Release();
        });
    job.join();
    EXPECT_EQ(count, 2);
}
