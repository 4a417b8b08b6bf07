// Spot cone culling, light scores and the order of a renderer's light list. Scores follow the formula
// importance / (25 s / range^2 + 1) + bias, worked out by hand for each case.
#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"

#include "Runtime/Core/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A spot at `position` shining along `direction` (one of the axes), 90 degrees wide, range 10.
ObjectLightRecord MakeSpot(const Vector3f& position, const Quaternionf& rotation)
{
    ObjectLightRecord light;
    light.m_Type = kObjectLightSpot;
    light.m_Range = 10;
    // The cotangent of 45 degrees is 1, so at depth z the cone reaches z to each side of its axis.
    // The cone rows below can be checked with that alone.
    light.m_CotanHalfSpotAngle = 1; // half angle 45 degrees
    light.m_Position = position;
    Matrix4x4f lightToWorld;
    lightToWorld.SetTR(position, rotation);
    // The cone test needs the box in the light's own space. A translation and rotation without
    // scale can always be inverted, so the result is not checked.
    lightToWorld.InvertAffine(light.m_WorldToLight);
    // The bounds reach 20 each way, twice the range, so that a box just outside the cone or the
    // range still overlaps them and has to be rejected by the cone planes instead.
    light.m_Bounds = AABB(position, Vector3f(20, 20, 20));
    return light;
}

AABB SmallBox(float x, float y, float z)
{
    // The second argument is the half size, so the box is 0.5 wide.
    return AABB(Vector3f(x, y, z), Vector3f(0.25f, 0.25f, 0.25f));
}
} // namespace

TEST(ObjectLightTestsTests, SpotCullingPlanesStayApartForTinyRanges)
{
    struct Case
    {
        float range, nearPlane, farPlane;
    };
    // The near plane grows with the range at 1 to 100000 but stops at 0.0001: range 100 gives
    // 0.001, while range 5 would give 0.00005 and gets the floor. For range 0 the far plane is
    // moved out to 0.0002, since equal planes would make the projection divide by zero.
    const Case cases[] = {
        {0, 0.0001f, 0.0002f}, {5, 0.0001f, 5}, {10, 0.0001f, 10}, {100, 0.001f, 100}, {1e6f, 10, 1e6f},
    };
    for (const Case& c : cases)
    {
        // Neither -1 is a valid plane distance, so an output the function leaves unwritten fails
        // the comparison.
        float nearPlane = -1, farPlane = -1;
        CalculateSpotCullingNearFar(c.range, nearPlane, farPlane);
        EXPECT_FLOAT_EQ(c.nearPlane, nearPlane) << "range " << c.range;
        EXPECT_FLOAT_EQ(c.farPlane, farPlane) << "range " << c.range;
    }
}

// The function answers whether to skip the renderer, so true means unlit. The rows cover the early
// rejections by baking, mask and bounds as well as the cone itself.
TEST(ObjectLightTestsTests, SpotConeSkipsRenderersItCannotReach)
{
    const Quaternionf alongZ = Quaternionf::identity;
    // Turned about y by -90 degrees: +z of the light points along -x.
    const Quaternionf alongNegativeX = AxisAngleToQuaternion(Vector3f::yAxis, -1.5707963f);
    struct Case
    {
        const char* name;
        Vector3f position;
        Quaternionf rotation;
        int bakeMode;
        uint32_t mask;
        bool lightmapped;
        AABB box;
        bool skipped;
    };
    const Vector3f origin(0, 0, 0);
    const Vector3f east(10, 0, 0);
    // At depth z the cone is z wide on each side. The box at (6, 0, 3) starts at x = 5.75 but ends
    // at z = 3.25, so it stays outside; with half size 2 its corner at x = 4, z = 5 lies inside.
    // The turned light stands at x = 10 and shines towards smaller x, so x = 5 is in front of it
    // and x = 15 behind.
    const Case cases[] = {
        {"on the axis", origin, alongZ, 0, ~0u, false, SmallBox(0, 0, 5), false},
        {"behind the light", origin, alongZ, 0, ~0u, false, SmallBox(0, 0, -5), true},
        {"outside the cone", origin, alongZ, 0, ~0u, false, SmallBox(6, 0, 3), true},
        {"reaching into the cone", origin, alongZ, 0, ~0u, false, AABB(Vector3f(6, 0, 3), Vector3f(2, 2, 2)), false},
        {"beyond the range", origin, alongZ, 0, ~0u, false, SmallBox(0, 0, 12), true},
        {"turned light, in front", east, alongNegativeX, 0, ~0u, false, SmallBox(5, 0, 0), false},
        {"turned light, behind", east, alongNegativeX, 0, ~0u, false, SmallBox(15, 0, 0), true},
        {"baked light, lightmapped renderer", origin, alongZ, 1, ~0u, true, SmallBox(0, 0, 5), true},
        {"baked light, dynamic renderer", origin, alongZ, 1, ~0u, false, SmallBox(0, 0, 5), false},
        {"realtime light, lightmapped renderer", origin, alongZ, 0, ~0u, true, SmallBox(0, 0, 5), false},
        {"mask without the layer", origin, alongZ, 0, ~(1u << 4), false, SmallBox(0, 0, 5), true},
        // Bounds must overlap strictly: touching on an axis is not enough.
        {"bounds touching", origin, alongZ, 0, ~0u, false, AABB(Vector3f(0, 0, 21), Vector3f(1, 1, 1)), true},
    };
    for (const Case& c : cases)
    {
        ObjectLightRecord light = MakeSpot(c.position, c.rotation);
        light.m_BakeMode = c.bakeMode;
        light.m_CullingMask = c.mask;
        // The renderer's layer is passed as a bit, not as a number: layer 4 is 1u << 4, the bit
        // which the mask row clears.
        EXPECT_EQ(c.skipped, SpotConeTest(light, 1u << 4, c.lightmapped, c.box)) << c.name;
    }
}

TEST(ObjectLightTestsTests, SpotOfRangeZeroStillHasACone)
{
    // Near 0.0001 and far 0.0002: only what lies in that sliver in front of the light is lit.
    ObjectLightRecord light = MakeSpot(Vector3f(0, 0, 0), Quaternionf::identity);
    // The range can be changed after the spot is built because the world-to-light matrix depends
    // on position and rotation alone. The bounds are set by hand, as nothing here recomputes them.
    light.m_Range = 0;
    light.m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Three boxes along the axis: 0.00014 to 0.00016 lies between the planes, 0.0009 to 0.0011
    // lies past the far one, and 0.00004 to 0.00006 ends before the near one.
    EXPECT_FALSE(SpotConeTest(light, 1, false, AABB(Vector3f(0, 0, 0.00015f), Vector3f(0.00001f, 0.00001f, 0.00001f))));
    EXPECT_TRUE(SpotConeTest(light, 1, false, AABB(Vector3f(0, 0, 0.001f), Vector3f(0.0001f, 0.0001f, 0.0001f))));
    EXPECT_TRUE(SpotConeTest(light, 1, false, AABB(Vector3f(0, 0, 0.00005f), Vector3f(0.00001f, 0.00001f, 0.00001f))));
    // A spot of range 0 reaching an area light's own range: the area range is what counts for area lights.
    light.m_Type = kObjectLightArea;
    // The plain range stays 0, so the box at depth 5 can be kept only if the cone is built from
    // the area range.
    light.m_AreaRange = 10;
    light.m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(20, 20, 20));
    EXPECT_FALSE(SpotConeTest(light, 1, false, SmallBox(0, 0, 5)));
}

// In the formula s is the squared distance from light to renderer centre and range is squared too,
// so a light's score at its own range is always importance / 26, plus the bias of its render mode.
TEST(ObjectLightTestsTests, ScoresFollowImportanceDistanceAndRenderMode)
{
    struct Case
    {
        const char* name;
        int type;
        int renderMode;
        bool shadows;
        float importance;
        float range, areaRange;
        Vector3f rendererCenter; // the light sits at the origin
        float expected;
    };
    // A directional light scores its importance, times 16 when it casts shadows, and distance
    // plays no part: its range of 0 could not be divided by. The bias is 1000 for important and
    // -1000 for not important lights, giving 1 + 1000 = 1001, 1 - 1000 = -999 and 16 + 1000 =
    // 1016. The area row sets the plain range to 1, which would give 1 / 2501 if it were used by
    // mistake.
    const Case cases[] = {
        {"shadowed directional", kObjectLightDirectional, kObjectLightRenderAuto, true, 1, 0, 0, {5, 5, 5}, 16},
        {"directional without shadows", kObjectLightDirectional, kObjectLightRenderAuto, false, 2, 0, 0, {5, 5, 5}, 2},
        {"point at the light", kObjectLightPoint, kObjectLightRenderAuto, false, 3, 10, 0, {0, 0, 0}, 3},
        // s = 100, q = 100: 1 / 26.
        {"point at its range", kObjectLightPoint, kObjectLightRenderAuto, false, 1, 10, 0, {0, 10, 0}, 1.0f / 26},
        {"shadows do not scale point lights",
         kObjectLightPoint,
         kObjectLightRenderAuto,
         true,
         1,
         10,
         0,
         {0, 10, 0},
         1.0f / 26},
        // s = 25, q = 100: 2 / 7.25.
        {"spot half way", kObjectLightSpot, kObjectLightRenderAuto, false, 2, 10, 0, {3, 4, 0}, 2.0f / 7.25f},
        {"area light uses its area range",
         kObjectLightArea,
         kObjectLightRenderAuto,
         false,
         1,
         1,
         10,
         {0, 0, 10},
         1.0f / 26},
        {"important at the light", kObjectLightPoint, kObjectLightRenderImportant, false, 1, 10, 0, {0, 0, 0}, 1001},
        {"not important at the light",
         kObjectLightPoint,
         kObjectLightRenderNotImportant,
         false,
         1,
         10,
         0,
         {0, 0, 0},
         -999},
        {"important directional", kObjectLightDirectional, kObjectLightRenderImportant, true, 1, 0, 0, {}, 1016},
    };
    for (const Case& c : cases)
    {
        ObjectLightRecord light;
        light.m_Type = c.type;
        light.m_RenderMode = c.renderMode;
        light.m_CastsShadows = c.shadows;
        light.m_Importance = c.importance;
        light.m_Range = c.range;
        light.m_AreaRange = c.areaRange;
        light.m_Position = Vector3f(0, 0, 0);
        EXPECT_FLOAT_EQ(c.expected, CalculateLightScore(light, c.rendererCenter)) << c.name;
    }
}

TEST(ObjectLightTestsTests, RenderModesRankAboveAndBelowAutomaticLights)
{
    ObjectLightRecord lights[3];
    // 999 is close to the most an automatic light can score and still rank below an important one,
    // whose bias alone is 1000.
    lights[0].m_Importance = 999; // automatic, at the renderer: 999
    lights[0].m_Range = 10;
    lights[1].m_Importance = 1; // important, far away
    lights[1].m_Range = 10;
    lights[1].m_RenderMode = kObjectLightRenderImportant;
    lights[1].m_Position = Vector3f(0, 0, 1e4f);
    lights[2].m_Importance = 1e-3f; // automatic but weak
    lights[2].m_Range = 10;
    lights[2].m_Position = Vector3f(0, 0, 5);
    ObjectLightRecord notImportant;
    notImportant.m_Importance = 1;
    notImportant.m_Range = 10;
    notImportant.m_RenderMode = kObjectLightRenderNotImportant;

    for (float distance : {0.0f, 1.0f, 10.0f, 100.0f})
    {
        // A copy is moved, because lights[1] has to keep its distance of 10000 for the list below.
        ObjectLightRecord important = lights[1];
        important.m_Position = Vector3f(0, distance, 0);
        notImportant.m_Position = Vector3f(0, distance, 0);
        // At distance 100 the distance term is 1 / 2501, about 0.0004, still several float steps
        // at 1000, so the strict comparison holds. At 10000 it would be about 0.00000004 and
        // vanish.
        EXPECT_GT(CalculateLightScore(important, Vector3f(0, 0, 0)), 1000.0f) << "distance " << distance;
        EXPECT_LT(CalculateLightScore(notImportant, Vector3f(0, 0, 0)), 0.0f) << "distance " << distance;
    }
    // Far enough away the distance term is lost to rounding next to the bias: the score is then exactly
    // 1000, which still sorts before every automatic light whose importance is below 1000.
    const ObjectLightListContext context{lights};
    LightScoreList list(kMemTempAlloc);
    // Added from weakest to strongest, so a sort that did nothing would fail. The important light
    // is the last one added, which is why its score is read from list[2] before sorting.
    for (int32_t i : {2, 0, 1})
        AddLightScore(context, Vector3f(0, 0, 0), i, list);
    EXPECT_GE(list[2].m_Score, 1000.0f);
    SortLightScores(list.begin(), list.end());
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(1, list[0].m_LightIndex);
    EXPECT_EQ(0, list[1].m_LightIndex);
    EXPECT_EQ(2, list[2].m_LightIndex);
}

// Capacity goes 1, 2, 4, 8, 16, growing only when an add finds the list full: the fifth add moves
// it from 4 to 8 and the ninth from 8 to 16. The same light is added every time, as duplicates are
// not merged.
TEST(ObjectLightTestsTests, ListGrowsByDoubling)
{
    ObjectLightRecord light;
    light.m_Importance = 1;
    light.m_Range = 1;
    const ObjectLightListContext context{&light};
    LightScoreList list(kMemTempAlloc);
    const size_t expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (size_t added = 0; added < sizeof(expectedCapacity) / sizeof(expectedCapacity[0]); ++added)
    {
        AddLightScore(context, Vector3f(0, 0, 0), 0, list);
        EXPECT_EQ(added + 1, list.size());
        EXPECT_EQ(expectedCapacity[added], list.capacity()) << "after " << added + 1;
    }
}

// A NaN compares false with everything, so a plain greater-than would treat it as equal to every
// number and break the ordering a sort relies on. It needs a place of its own, below even negative
// infinity.
TEST(ObjectLightTestsTests, SortPutsHighestFirstAndNaNLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::vector<float> scores;
        std::vector<float> sorted; // NaN where a NaN belongs
    };
    const Case cases[] = {
        {{}, {}},
        {{1}, {1}},
        {{1, 3, 2}, {3, 2, 1}},
        {{nan, 5, -1}, {5, -1, nan}},
        {{-inf, nan, inf, 0, nan}, {inf, 0, -inf, nan, nan}},
        {{-1000, 1000.5f, 16, 0.25f}, {1000.5f, 16, 0.25f, -1000}},
    };
    for (const Case& c : cases)
    {
        std::vector<LightScoreEntry> entries;
        for (size_t i = 0; i < c.scores.size(); ++i)
            entries.push_back({static_cast<int32_t>(i), c.scores[i]});
        // The end is one past the last entry. For the empty row both pointers are equal, and
        // nothing may be read.
        SortLightScores(entries.data(), entries.data() + entries.size());
        ASSERT_EQ(c.sorted.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            // A NaN is unequal to itself, so it needs isnan; the other scores are only moved,
            // never recomputed, and can be compared exactly.
            if (std::isnan(c.sorted[i]))
            {
                EXPECT_TRUE(std::isnan(entries[i].m_Score)) << "position " << i;
            }
            else
            {
                EXPECT_EQ(c.sorted[i], entries[i].m_Score) << "position " << i;
            }
            // Each entry keeps its own light's score.
            const float original = c.scores[static_cast<size_t>(entries[i].m_LightIndex)];
            EXPECT_TRUE(original == entries[i].m_Score || (std::isnan(original) && std::isnan(entries[i].m_Score)));
        }
    }
}

TEST(ObjectLightTestsTests, SortStaysOrderedWithManyNaNs)
{
    // Short runs and long ones, which std::sort partitions and where an inconsistent comparison walks
    // off the array; every index must come out exactly once.
    uint32_t seed = 99;
    for (int32_t runLength : {3, 8, 16, 17, 40, 200, 200, 200})
    {
        std::vector<LightScoreEntry> entries;
        for (int32_t i = 0; i < runLength; ++i)
        {
            // The unsigned product wraps modulo 2^32, which is well defined, so the fixed seed
            // gives the same scores on every run. It carries over between runs, so the three runs
            // of 200 differ.
            seed = seed * 1664525u + 1013904223u;
            // Five of the sixteen values of the top four bits give a NaN, a little under a third.
            // The others leave whole numbers from -768 to 2047, where repeats can occur, hence
            // greater-or-equal in the order check.
            const float score =
                (seed >> 28) < 5 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(seed >> 20) - 2048.0f;
            entries.push_back({i, score});
        }
        SortLightScores(entries.data(), entries.data() + entries.size());
        std::vector<int32_t> indices;
        bool seenNaN = false;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            indices.push_back(entries[i].m_LightIndex);
            if (std::isnan(entries[i].m_Score))
            {
                seenNaN = true;
                continue;
            }
            EXPECT_FALSE(seenNaN) << "a number after a NaN at " << i;
            if (i > 0)
            {
                EXPECT_GE(entries[i - 1].m_Score, entries[i].m_Score) << "at " << i << " of " << runLength;
            }
        }
        // The sorted indices must read 0, 1, 2 and so on. A lost entry or one copied over another
        // would leave a gap or a repeat, which the order check alone would not notice.
        std::sort(indices.begin(), indices.end());
        for (int32_t i = 0; i < runLength; ++i)
            ASSERT_EQ(i, indices[i]) << "run of " << runLength;
    }
}
