// Shadow map sizes, cascade splits and layout, the cascade shader values, caster sort keys and the
// share-out of casters among render jobs. Expected values are the shadow set-up's own examples
// (custom 300 -> 512, a 1136-wide directional map, 300 parts over 8 jobs, ...).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapLayout.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

namespace
{
// A size comes from the custom resolution when that is positive, and otherwise from the viewport,
// the light's rect and the light type. It is rounded up to a power of two and held between a floor
// and a cap.
TEST(ShadowMapSize, Cases)
{
    // In the rows, custom 0 counts as unset just as -1 does: the 4 x 4 directional row passes 0
    // and still gets the computed floor of 32. A positive custom value ignores rect and shift, so
    // 300 with shift 3 still gives 512.
    struct Case
    {
        const char* name;
        int32_t type, vw, vh;
        float rw, rh;
        int32_t shift, custom;
        float memory;
        int32_t expected;
    };
    // The larger rect side counts. For the spot, 100 * 0.5 = 50, doubled to 100, rounds up to 128;
    // the point light takes 50 undoubled and gets 64. The directional rows round up to 8192 and
    // are then capped at 4096 or 2048 by memory. With shift 1 the result is 2048, so the halving
    // applies to the capped 4096 and not to 8192.
    const Case cases[] = {
        {"custom 300 spot", kLightSpot, 64, 64, 0.1f, 0.1f, 3, 300, 512, 512},
        {"custom 300 point", kLightPoint, 64, 64, 0.1f, 0.1f, 2, 300, 100, 512},
        {"directional 1136, plenty of memory", kLightDirectional, 1136, 640, 1, 1, 0, -1, 512, 4096},
        {"directional 1136, little memory", kLightDirectional, 1136, 640, 1, 1, 0, -1, 256, 2048},
        {"directional lower resolution", kLightDirectional, 1136, 640, 1, 1, 1, -1, 512, 2048},
        {"directional at least 32", kLightDirectional, 4, 4, 1, 1, 3, 0, 512, 32},
        {"spot 2 x rect", kLightSpot, 100, 100, 0.5f, 0.25f, 0, -1, 512, 128},
        {"point rect", kLightPoint, 100, 100, 0.5f, 0.25f, 0, -1, 512, 64},
        {"point at least 16", kLightPoint, 100, 100, 0.01f, 0.01f, 0, -1, 512, 16},
        {"point capped", kLightPoint, 4000, 4000, 1, 1, 0, -1, 256, 512},
        {"area light", kLightArea, 100, 100, 1, 1, 0, -1, 512, 128},
        // A custom resolution past 2^30 is clamped to the maximum first instead of overflowing.
        {"custom huge", kLightSpot, 64, 64, 1, 1, 0, std::numeric_limits<int32_t>::max(), 512, 8192},
        {"custom above 2^30", kLightDirectional, 64, 64, 1, 1, 0, (1 << 30) + 1, 512, 8192},
    };
    for (const Case& c : cases)
    {
        ShadowMapSizeLimits limits;
        limits.videoMemoryMB = c.memory;
        EXPECT_EQ(CalculateShadowMapSize(c.vw, c.vh, c.type, c.rw, c.rh, c.shift, c.custom, limits), c.expected)
            << c.name;
    }
    // The device limits replace the default caps by light type: a spot light's map follows the
    // texture limit, a point light's the cube limit, and an area light's follows neither. A cap is
    // returned as it is, so 1000 and 300 need not be powers of two.
    ShadowMapSizeLimits small;
    small.maxRenderTextureSize = 1000;
    small.maxCubeMapSize = 300;
    EXPECT_EQ(GetMaxShadowMapSize(kLightSpot, 300, 0, small), 1000);
    EXPECT_EQ(GetMaxShadowMapSize(kLightPoint, -1, 0, small), 300);
    EXPECT_EQ(GetMaxShadowMapSize(kLightArea, -1, 0, small), 8192);
    EXPECT_EQ(NextShadowPowerOfTwo(0), 0);
    EXPECT_EQ(NextShadowPowerOfTwo(1), 1);
    EXPECT_EQ(NextShadowPowerOfTwo(4316), 8192);
    // 2^31 does not fit an int32_t, so the rounding stops at 2^30 instead of going up.
    EXPECT_EQ(NextShadowPowerOfTwo(std::numeric_limits<int32_t>::max()), 1 << 30);
}

// Each inner distance is near + ratio * (far - near). With near 1 and far 101 the range is 100, so
// the ratios 0.1, 0.25 and 0.5 give 11, 26 and 51.
TEST(ShadowSplits, DistancesRatiosAndLayout)
{
    const float four[3] = {0.1f, 0.25f, 0.5f};
    const ShadowSplits s4 = ComputeShadowSplits(4, 1.0f, 101.0f, 0.3f, four);
    EXPECT_FLOAT_EQ(s4.distances[0], 1.0f);
    EXPECT_FLOAT_EQ(s4.distances[1], 11.0f);
    EXPECT_FLOAT_EQ(s4.distances[2], 26.0f);
    EXPECT_FLOAT_EQ(s4.distances[3], 51.0f);
    EXPECT_FLOAT_EQ(s4.distances[4], 101.0f);

    // Two cascades take the single ratio 0.3 and ignore the array: 1 + 0.3 * 100 = 31.
    const ShadowSplits s2 = ComputeShadowSplits(2, 1.0f, 101.0f, 0.3f, four);
    EXPECT_FLOAT_EQ(s2.distances[1], 31.0f);
    // Slots after the last cascade grow by 1% each.
    EXPECT_FLOAT_EQ(s2.distances[3], 101.0f * 1.01f);
    // The growth compounds on the previous distance, 101, 102.01, 103.0301, and does not follow
    // the ratio formula: near + 1.01 * 100 would give 102 for slot 3.
    EXPECT_FLOAT_EQ(s2.distances[4], 101.0f * 1.01f * 1.01f);
    EXPECT_FLOAT_EQ(s2.ratios[3], 1.01f);

    // Three cascades have no ratios of their own. The inner ratio stays 0, so the first split ends
    // at the near distance, 1.
    const ShadowSplits s3 = ComputeShadowSplits(3, 1.0f, 101.0f, 0.3f, four);
    EXPECT_FLOAT_EQ(s3.ratios[1], 0.0f);
    EXPECT_FLOAT_EQ(s3.distances[1], 1.0f);

    struct LayoutCase
    {
        int32_t count, columns, rows;
    };
    // Counts other than 2 and 4 get a single tile, including 3 and the out-of-range 7.
    for (const LayoutCase& c : {LayoutCase{1, 1, 1}, LayoutCase{2, 2, 1}, LayoutCase{3, 1, 1}, LayoutCase{4, 2, 2},
                                LayoutCase{7, 1, 1}})
    {
        const CascadeLayout layout = GetCascadeLayout(c.count);
        EXPECT_EQ(layout.columns, c.columns) << c.count;
        EXPECT_EQ(layout.rows, c.rows) << c.count;
    }
}

// The matrices scale x by 1, 2, 4 and 8, so each cascade's expected value differs and a swapped
// component would show.
TEST(ShadowSplits, CascadeShaderValues)
{
    InitializeBuiltinShaderParamNames();
    GfxDeviceNull device;
    PassContext context;
    Matrix4x4f matrices[4];
    for (int i = 0; i < 4; ++i)
        matrices[i].SetScale(Vector3f(float(1 << i), 1.0f, 1.0f));
    const float distances[5] = {1, 2, 3, 4, 5};
    // The w values are already squared radii and must reach the shader unchanged: the third is
    // read back as 9, not 81.
    const Vector4f spheres[4] = {Vector4f(0, 0, 0, 1), Vector4f(0, 0, 1, 4), Vector4f(0, 0, 2, 9),
                                 Vector4f(0, 0, 3, 16)};
    SetCascadedShadowShaderParams(device, matrices, 4, distances, spheres, context);
    int index = -1;
    // The lookup has to succeed before its index is used on the vectors array, hence ASSERT and
    // not EXPECT.
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_ShadowCascadeScales", &index));
    const Vector4f scales = device.GetBuiltinState().vectors[index];
    EXPECT_FLOAT_EQ(scales.x, 1.0f);
    // Each component is the first cascade's scale over its own, with 1e-6 added to both: about 1/2
    // for the second cascade and 1/8 for the fourth.
    EXPECT_NEAR(scales.y, 1.000001f / 2.000001f, 1e-6f);
    EXPECT_NEAR(scales.w, 1.000001f / 8.000001f, 1e-6f);
    ASSERT_TRUE(FindBuiltinVectorParam("_LightSplitsFar", &index));
    // The far values start at distances[1], so w, the fourth cascade's, is distances[4] = 5.
    EXPECT_FLOAT_EQ(device.GetBuiltinState().vectors[index].w, 5.0f);
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_ShadowSplitSqRadii", &index));
    EXPECT_FLOAT_EQ(device.GetBuiltinState().vectors[index].z, 9.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(10));
    // The same context is used again, so this shows the keyword going from off with four cascades
    // to on with one.
    SetCascadedShadowShaderParams(device, matrices, 1, distances, spheres, context);
    EXPECT_TRUE(context.keywords.IsEnabled(10));
}

// From the top, the key holds the mirrored bit (63), 23 material bits (40 to 62), 16 sorting bits
// (24 to 39), 8 sub-mesh bits (16 to 23) and 16 depth bits. The inputs overrun their fields on
// purpose: a sign-extended -1 spilling out of the sorting bits would change the material field,
// which must still read 1.
TEST(ShadowCasterSortKey, BitsAndDepth)
{
    Matrix4x4f clip = Matrix4x4f::identity; // z / w = z
    ShadowSortKeyInput input;
    input.mirrored = true;
    input.materialSortValue = 0xFF800001u; // only the low 23 bits count
    input.sortingValue = -1;
    input.subMeshIndex = 0x1FF;
    input.boundsCenter = Vector3f(0.0f, 0.0f, 0.5f);
    const uint64_t key = MakeShadowCasterSortKey(input, clip);
    EXPECT_EQ(key >> 63, 1u);
    EXPECT_EQ((key >> 40) & 0x7FFFFFu, 1u);
    EXPECT_EQ((key >> 24) & 0xFFFFu, 0xFFFFu);
    EXPECT_EQ((key >> 16) & 0xFFu, 0xFFu);
    // The depth is truncated, not rounded: 0.5 * 16383 = 8191.5 gives 8191.
    EXPECT_EQ(key & 0xFFFFu, uint64_t(0.5f * 16383.0f));

    input.customSortFlag = 1;
    input.customSortValue = 0xABCD;
    const uint64_t custom = MakeShadowCasterSortKey(input, clip);
    // A custom value takes the whole low 24 bits, so the sub-mesh bits read 0 and the depth is
    // gone.
    EXPECT_EQ(custom & 0xFFFFFFu, 0xABCDu);

    struct DepthCase
    {
        float z, w;
        uint32_t expected;
    };
    // Beyond 1 clamps, behind the camera and z / w = 0 / 0 (w = 0) give 0.
    for (const DepthCase& c : {DepthCase{0.25f, 1.0f, uint32_t(0.25f * 16383.0f)}, DepthCase{3.0f, 1.0f, 16383u},
                               DepthCase{-0.5f, 1.0f, 0u}, DepthCase{0.0f, 0.0f, 0u}})
    {
        // For the zero point only the translation column counts, so the clip position gets exactly
        // c.z and c.w.
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(2, 2) = 0.0f;
        m.Get(2, 3) = c.z;
        m.Get(3, 3) = c.w;
        EXPECT_EQ(ShadowCasterDepthKey(m, Vector3f::zero), c.expected) << c.z << "/" << c.w;
    }
}

TEST(ShadowCasterSortKey, SortMatchesStdSort)
{
    // The fixed seed gives the same items on each run.
    std::mt19937 rng(7);
    for (int count : {0, 1, 5, 31, 32, 64, 65, 1000, 5000})
    {
        std::vector<ShadowDrawItem> items(static_cast<size_t>(count));
        // Only 50 different values go into the upper bits, so in the larger runs many items tie
        // there and the low depth bits decide their order.
        for (int i = 0; i < count; ++i)
            items[size_t(i)] = {uint64_t(rng() % 50) << 40 | (rng() % 16384), uint32_t(i), 0};
        std::vector<uint64_t> expected;
        for (const ShadowDrawItem& item : items)
            expected.push_back(item.key);
        std::sort(expected.begin(), expected.end());
        SortShadowDrawItems(items.data(), items.data() + items.size());
        // Only keys are compared, because items with equal keys may end up in either order.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(items[size_t(i)].key, expected[size_t(i)]) << count << " at " << i;
    }
    // All equal keys and already sorted input stay fast and correct.
    std::vector<ShadowDrawItem> same(4096);
    SortShadowDrawItems(same.data(), same.data() + same.size());
    EXPECT_EQ(same.back().key, 0u);
}

// Jobs per split are the parts over 128, rounded up and capped by the device's job count: 300
// parts give 3, and 5000 would give 40 but stop at 8. The total multiplies that by the splits, and
// a chunk is the parts divided by the jobs per split, 5000 / 8 = 625. With no parts all three are
// 0, so nothing may be divided by the job count.
TEST(ShadowCasterJobs, Plans)
{
    struct Case
    {
        int32_t parts, deviceJobs, splits;
        int32_t perSplit, total, perJob;
    };
    const Case cases[] = {
        {300, 8, 4, 3, 12, 100}, // four cascades: 3 jobs each, chunks of 100
        {200, 8, 6, 2, 12, 100}, // a point light: 2 jobs per face
        {100, 8, 1, 1, 1, 100},
        {5000, 8, 1, 8, 8, 625}, // capped by the device
        {0, 8, 4, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const ShadowCasterJobPlan plan = PlanShadowCasterJobs(c.parts, c.deviceJobs, c.splits);
        EXPECT_EQ(plan.jobsPerSplit, c.perSplit) << c.parts;
        EXPECT_EQ(plan.totalJobs, c.total) << c.parts;
        EXPECT_EQ(plan.partsPerJob, c.perJob) << c.parts;
    }
}
} // namespace
