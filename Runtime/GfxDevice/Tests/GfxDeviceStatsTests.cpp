// Statistics record, letterbox rectangle, LOD fade quantisation, the texture ID
// table and instanced drawing in batches.
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/GfxDevice/GfxDeviceUtilities.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/IntermediateRendererPools.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// The time source is a plain function, so a test moves the clock by assigning to this variable
// before each timed call.
double g_Now = 0.0;
double FakeClock()
{
    return g_Now;
}

// Keeps the (first, count) pair of each batch and each base instance in call order. The draws
// themselves don't pass through it, so tests read those from the device's counters.
class RecordingSink : public InstanceBatchSink
{
public:
    void PrepareBatch(GfxDevice&, int first, int count) override { batches.push_back({first, count}); }
    void SetBaseInstance(GfxDevice&, float base) override { bases.push_back(base); }
    std::vector<std::pair<int, int>> batches;
    std::vector<float> bases;
};

GpuProgramParameters::ValueParameter Value(int nameID, int arraySize, int columns, int flags)
{
    // Filled by position, so it depends on the field order of ValueParameter. The casts are needed
    // because braces refuse to narrow an int to uint8_t.
    return {nameID, 0, arraySize, 0, 1, uint8_t(columns), uint8_t(flags)};
}
} // namespace

TEST(GfxDeviceStats, ScreenParameters)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenWidth, 64);
    // 49152 is 64 x 64 pixels at 12 bytes each.
    EXPECT_EQ(stats.screenMemoryBytes, 49152);
    // With -1 for the three sizes the total stays at 12 bytes per pixel.
    stats.SetScreenParams(1920, 1080, -1, -1, -1);
    EXPECT_EQ(stats.screenMemoryBytes, 1920 * 1080 * 12);
    stats.SetScreenParams(100, 10, 2, 3, 1);
    // The size arguments aren't stored in the order they are passed: from 2, 3, 1 the second lands
    // in slot 0 and the first in slot 1. The sum of 6 gives 100 * 10 * 6 = 6000 bytes.
    EXPECT_EQ(stats.screenBytesPerPixel[0], 3);
    EXPECT_EQ(stats.screenBytesPerPixel[1], 2);
    EXPECT_EQ(stats.screenBytesPerPixel[2], 1);
    EXPECT_EQ(stats.screenMemoryBytes, 100 * 10 * 6);
}

TEST_F(NullDeviceTest, StatsTimingAndSnapshots)
{
    SetGfxTimeSource(&FakeClock);
    g_Now = 10.0;
    Device().BeginStatsTiming();
    EXPECT_TRUE(Device().GetFrameStats().IsTiming());
    g_Now = 10.25;
    Device().EndStatsTiming();
    // The time source outlives this test, so the fake clock is removed as soon as the interval is
    // closed.
    SetGfxTimeSource(nullptr);
    EXPECT_FALSE(Device().GetFrameStats().IsTiming());
    // 10.25 - 10.0 is exact in binary floating point, so plain equality works here.
    EXPECT_EQ(Device().GetFrameStats().mainThreadFrameTime, 0.25f);

    Device().AddSetPassCall();
    // The snapshot holds one set-pass call and the 0.25 frame time. The second call and the reset
    // come after it, so restoring must give 1, neither 2 nor 0.
    Device().SaveStatsSnapshot();
    Device().AddSetPassCall();
    Device().ResetFrameStats();
    EXPECT_EQ(Device().GetFrameStats().mainThreadFrameTime, 0.0f);
    Device().RestoreStatsSnapshot();
    EXPECT_EQ(Device().GetFrameStats().draws.setPassCalls, 1);
    EXPECT_EQ(Device().GetFrameStats().mainThreadFrameTime, 0.25f);
}

// The first two numbers give an aspect ratio and the next two the area to fit it in, with the
// spare space split evenly. For 4:3 in 1920x1080 the width is 1080 * 4 / 3 = 1440 and x is (1920 -
// 1440) / 2 = 240. For 16:9 in 1024x768 the height is 1024 * 9 / 16 = 576 and y is 96. In the last
// row 100000 * 50000 is 5,000,000,000, which needs 64-bit arithmetic.
TEST(GfxDeviceUtilities, LetterboxRect)
{
    struct Case
    {
        int a, b, c, d;
        RectInt expected;
    } cases[] = {
        {4, 3, 1920, 1080, RectInt(240, 0, 1440, 1080)},
        {16, 9, 1024, 768, RectInt(0, 96, 1024, 576)},
        {1, 1, 100, 100, RectInt(0, 0, 100, 100)},
        {0, 3, 100, 100, RectInt(50, 0, 0, 100)},
        {0, 0, 100, 100, RectInt(0, 50, 100, 0)},                          // a zero divisor gives 0
        {100000, 50000, 100000, 100000, RectInt(0, 25000, 100000, 50000)}, // products past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLetterboxRect(c.a, c.b, c.c, c.d), c.expected) << c.a << "x" << c.b;
}

// The sign is dropped, the value is cut down to a sixteenth and the result stops at 15/16. For
// 0.53, 0.53 * 16 = 8.48 becomes 8, and 8 / 16 = 0.5. Both 1.0 and 5.0 end at 0.9375. Sixteenths
// are exact in a float, so the test compares with equality.
TEST(GfxDeviceUtilities, LODFadeQuantisedToSixteenths)
{
    struct Case
    {
        float fade, expected;
    } cases[] = {{0.53f, 0.5f}, {-0.25f, 0.25f}, {1.0f, 0.9375f}, {0.0f, 0.0f}, {0.0625f, 0.0625f}, {5.0f, 0.9375f}};
    for (const Case& c : cases)
        EXPECT_EQ(QuantizeLODFade(c.fade), c.expected) << c.fade;
    EXPECT_EQ(InstanceSpriteFlip(true, false), Vector4f(-1.0f, 1.0f, 0.0f, 0.0f));
}

TEST(TextureIdMap, GrowsShrinksAndRefusesReservedKeys)
{
    TextureIdMap map;
    EXPECT_EQ(map.BucketCount(), 32u);
    // Left uninitialised on purpose of use: only the addresses are stored and compared, the ints
    // are never read.
    int values[100];
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(map.Set(11 + i, &values[i]));
    EXPECT_EQ(map.Size(), 100u);
    // At least 200 buckets for 100 entries: the table stays no more than half full.
    EXPECT_GE(map.BucketCount(), 200u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(map.Get(11 + i), &values[i]);
    EXPECT_EQ(map.Get(5), nullptr);
    for (int i = 0; i < 95; ++i)
        EXPECT_TRUE(map.Remove(11 + i));
    // ID 11 went in the loop above, so a second removal finds nothing and says so.
    EXPECT_FALSE(map.Remove(11));
    EXPECT_LT(map.BucketCount(), 64u);
    // The five survivors must still be found after the table has shrunk and moved them to new
    // buckets.
    for (int i = 95; i < 100; ++i)
        EXPECT_EQ(map.Get(11 + i), &values[i]);
    // These two keys are the map's own bucket markers. An entry stored under one of them couldn't
    // be told from a free or deleted bucket.
    EXPECT_FALSE(map.Set(TextureIdMap::kEmptyKey, values));
    EXPECT_FALSE(map.Set(TextureIdMap::kDeletedKey, values));
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
}

TEST(TextureIdMap, InsertReplacesAndEmptyMapAnswersNothing)
{
    TextureIdMap map;
    int first = 1, second = 2;
    EXPECT_EQ(map.Get(11), nullptr);
    EXPECT_TRUE(map.Set(11, &first));
    // Replacing a record also returns true, so the result doesn't tell a new key from an old one.
    // Size does: it stays at 1.
    EXPECT_TRUE(map.Set(11, &second));
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Get(11), &second);
    // The table has empty buckets at this point, so a lookup that simply compared keys would match
    // one of them.
    EXPECT_EQ(map.Get(TextureIdMap::kEmptyKey), nullptr);
    EXPECT_EQ(map.Get(TextureIdMap::kDeletedKey), nullptr);
    EXPECT_FALSE(map.Remove(TextureIdMap::kDeletedKey));
    // The backends' map is one process-wide instance until the device frees it.
    EXPECT_EQ(&GetBackendTextureMap(), &GetBackendTextureMap());
    DestroyBackendTextureMap();
}

TEST(TextureIdMap, ReadersSeeTheirRecordsWhileAWriterRehashes)
{
    // Four readers look up stable IDs while the writer inserts and removes enough
    // others to grow and shrink the bucket array many times.
    TextureIdMap map;
    // Only the addresses matter: each of the IDs 11 to 26 must keep mapping to its own element for
    // the whole run.
    static int s_Stable[16];
    for (int i = 0; i < 16; ++i)
        map.Set(11 + i, &s_Stable[i]);
    std::atomic<bool> done{false};
    // Readers count mismatches here and the main thread checks the total once, after they have
    // finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back(
            [&]
            {
                // The acquire load pairs with the release store after the writer's last round.
                // Until then each reader goes over all 16 stable IDs again and again.
                while (!done.load(std::memory_order_acquire))
                    for (int i = 0; i < 16; ++i)
                        if (map.Get(11 + i) != &s_Stable[i])
                            wrong.fetch_add(1);
            });
    int scratch = 0;
    // Each round takes the map from 16 entries to 516 and back. IDs 1000 to 1499 don't overlap the
    // stable ones, and they can share one record because nobody looks them up.
    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 500; ++i)
            map.Set(1000 + i, &scratch);
        for (int i = 0; i < 500; ++i)
            map.Remove(1000 + i);
    }
    done.store(true, std::memory_order_release);
    // The readers hold references to map, done and wrong, so they must end before these locals go
    // out of scope and before the count is read.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(map.Size(), 16u);
}

TEST(InstancedDrawing, LayoutFromInstancedParameters)
{
    InstancingBuiltinIDs ids;
    ids.lodFadeArray = 50;
    ids.objectToWorldArray = 51;
    dynamic_array<GpuProgramParameters::ValueParameter> values(kMemTempAlloc);
    values.push_back(Value(51, 250, 4, 1)); // object-to-world array
    values.push_back(Value(50, 250, 1, 0)); // LOD fade array
    values.push_back(Value(30, 125, 4, 0)); // a user vector array: the smallest size wins
    values.push_back(Value(20, 0, 1, 0));   // size 0 does not limit
    values.push_back(Value(30, 125, 4, 1)); // repeated name: the first stays
    dynamic_array<int> others(kMemTempAlloc);
    others.push_back(30);
    others.push_back(10);
    InstancingLayout layout;
    BuildInstancingLayout(values, others, ids, layout);
    // The smallest non-zero array size, min(250, 250, 125). Taking the size 0 of name 20 into
    // account would have disabled instancing.
    EXPECT_EQ(layout.maxInstances, 125);
    EXPECT_EQ(layout.builtinMask, uint32_t(kInstancingLODFade | kInstancingObjectToWorld));
    EXPECT_EQ(layout.propertyCount, 4);
    // LOD fade 4, the user vector 16, the float of name 20 another 4 and the matrix 64, 88 in all.
    // Had the repeated name 30 been counted, it would have added to this sum.
    EXPECT_EQ(layout.bytesPerInstance, 4 + 16 + 4 + 64);
    // The two built-in arrays are left out, and the rest comes sorted by name ID: 10, 20, 30. Name
    // 30 is also in the second list but keeps the vector kind from its value parameter.
    ASSERT_EQ(layout.properties.size(), 3u);
    EXPECT_EQ(layout.properties[0].nameID, 10);
    EXPECT_EQ(layout.properties[0].kind, kInstancedPropertyOther);
    EXPECT_EQ(layout.properties[1].kind, kInstancedPropertyFloat);
    EXPECT_EQ(layout.properties[2].nameID, 30);
    EXPECT_EQ(layout.properties[2].kind, kInstancedPropertyVector);
}

TEST_F(NullDeviceTest, InstancedDrawsComeInBatchesOfTheLayoutLimit)
{
    InstancingLayout layout;
    layout.maxInstances = 4;
    InstancedMeshDraw mesh;
    mesh.range.indexCount = 3;
    RecordingSink sink;
    DrawMeshInstanced(Device(), layout, 10, mesh, sink);
    // Ten instances with a limit of 4 make batches of 4, 4 and a remainder of 2. Each pair is the
    // first instance and the count.
    EXPECT_EQ(sink.batches, (std::vector<std::pair<int, int>>{{0, 4}, {4, 4}, {8, 2}}));
    // The arrays of each batch start at element 0: the base instance is set to 0 once.
    EXPECT_EQ(sink.bases, (std::vector<float>{0.0f}));
    EXPECT_EQ(Device().GetFrameStats().draws.drawCalls, 3);
}

TEST_F(NullDeviceTest, LayoutWithoutInstancesDrawsOnceUninstanced)
{
    InstancingLayout layout; // no instanced arrays: limit 0
    InstancedMeshDraw mesh;
    RecordingSink sink;
    // A limit of 0 can't be used as a batch size, as the loop would never advance. The mesh is
    // drawn once instead, the sink isn't asked to prepare a batch, and the instance count of 10
    // has no effect.
    DrawMeshInstanced(Device(), layout, 10, mesh, sink);
    EXPECT_TRUE(sink.batches.empty());
    EXPECT_EQ(Device().GetFrameStats().draws.drawCalls, 1);
}

// The null device counts draws as the GPU backends do: one draw call per range, one batch per call.
TEST_F(NullDeviceTest, DrawBuffersCountsOneBatchPerCallAndOneDrawPerRange)
{
    struct Case
    {
        int ranges;
        int64_t drawCalls, batches;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 1}};
    // Zeroed ranges are enough, because the counters follow the number of ranges and not what they
    // contain.
    DrawBuffersRange ranges[3] = {};
    for (const Case& c : cases)
    {
        // A copy, since the device's own counters move with the draw. They also keep running from
        // case to case, so only differences are compared.
        const GfxDeviceCounters before = Device().GetFrameStats().draws;
        Device().DrawBuffers(nullptr, nullptr, 0, ranges, c.ranges, nullptr, 1);
        const GfxDeviceCounters& after = Device().GetFrameStats().draws;
        EXPECT_EQ(after.drawCalls - before.drawCalls, c.drawCalls) << c.ranges;
        EXPECT_EQ(after.batches - before.batches, c.batches) << c.ranges;
    }
}

TEST(InstancedDrawing, SupportFollowsTheCapabilityBit)
{
    // The capabilities are global to the process, so the test begins from a known state and can't
    // trust what ran before it.
    ResetGraphicsCaps();
    UpdateInstancingSupportFromCaps();
    EXPECT_FALSE(IsInstancingSupported());
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    UpdateInstancingSupportFromCaps();
    EXPECT_TRUE(IsInstancingSupported());
    // Resetting the capabilities doesn't touch the support flag by itself. The update after it
    // turns the flag off for the tests that follow.
    ResetGraphicsCaps();
    UpdateInstancingSupportFromCaps();
}

// From start-up on, each device's finished capabilities set the flag; clean-up clears it.
TEST(InstancedDrawing, SupportIsTakenWhenTheCapabilitiesAreFinished)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ResetGraphicsCaps();
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    // Setting the bit alone changes nothing. The flag follows only when FinishInitialization runs.
    EXPECT_FALSE(IsInstancingSupported());
    GetGraphicsCaps().FinishInitialization(0, kGfxRendererOpenGLES3x);
    EXPECT_TRUE(IsInstancingSupported());
    // A later device without the bit.
    ResetGraphicsCaps();
    GetGraphicsCaps().FinishInitialization(0, kGfxRendererOpenGLES3x);
    EXPECT_FALSE(IsInstancingSupported());
    // Turned on again so that clean-up has something to clear. Without this step the flag would
    // already be false and the last check would prove nothing.
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GetGraphicsCaps().FinishInitialization(0, kGfxRendererOpenGLES3x);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_FALSE(IsInstancingSupported());
    ResetGraphicsCaps();
}

TEST(IntermediateRendererPools, MadeOnceNamedAndFreed)
{
    // Pools may be left from an earlier start-up in the same process. Destroying them first makes
    // the null check below hold in any test order.
    DestroyIntermediateRendererPools();
    EXPECT_EQ(nullptr, GetInstancedMeshIntermediateRendererPool());
    CreateIntermediateRendererPools();
    FixedSizeBlockPool* instanced = GetInstancedMeshIntermediateRendererPool();
    ASSERT_NE(nullptr, instanced);
    ASSERT_NE(nullptr, GetIndirectMeshIntermediateRendererPool());
    EXPECT_STREQ("InstancedMeshIntermediateRenderer", instanced->GetName());
    EXPECT_STREQ("IndirectMeshIntermediateRenderer", GetIndirectMeshIntermediateRendererPool()->GetName());
    EXPECT_EQ(65536, instanced->GetBubbleSize());
    // Held across the second Create call: if that call made a new pool, the pointer or the
    // allocated count of 1 would show it.
    void* block = instanced->Allocate();
    ASSERT_NE(nullptr, block);
    CreateIntermediateRendererPools(); // a second start-up keeps the pool and its blocks
    EXPECT_EQ(instanced, GetInstancedMeshIntermediateRendererPool());
    EXPECT_EQ(1u, instanced->GetAllocatedBlockCount());
    // The block goes back to its pool before the pool is destroyed.
    instanced->Deallocate(block);
    DestroyIntermediateRendererPools();
    EXPECT_EQ(nullptr, GetInstancedMeshIntermediateRendererPool());
    EXPECT_EQ(nullptr, GetIndirectMeshIntermediateRendererPool());
}
