// The shadow casters' draw order: ascending keys, and items with equal keys in the order they were
// built. The reference is std::stable_sort on the key.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Taking the vector by value leaves the caller's items unsorted, so the same input can then go
// through the sort under test. The comparison looks at the key alone, so the order of ties comes
// purely from the algorithm's stability.
std::vector<ShadowDrawItem> StableReference(std::vector<ShadowDrawItem> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const ShadowDrawItem& a, const ShadowDrawItem& b) { return a.key < b.key; });
    return items;
}

// ASSERT_EQ returns from the function it stands in, so a mismatch ends this helper at the first
// differing item while the calling test goes on to its next count or distribution.
void ExpectSameOrder(const std::vector<ShadowDrawItem>& expected, const std::vector<ShadowDrawItem>& actual,
                     const char* name, size_t count)
{
    // The loop indexes both vectors by the expected size, so unequal lengths have to stop here.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(expected[i].key, actual[i].key) << name << ", " << count << " items, at " << i;
        // Keys match even when tied items have changed places; the two indices tell such items
        // apart.
        ASSERT_EQ(expected[i].partIndex, actual[i].partIndex) << name << ", " << count << " items, at " << i;
        ASSERT_EQ(expected[i].entryIndex, actual[i].entryIndex) << name << ", " << count << " items, at " << i;
    }
}

TEST(ShadowCasterSortTests, AscendingKeysWithEqualKeysInBuildOrder)
{
    // Clip z / w = (z + 1) / 2 over z in [-1, 1): the depth part of the key covers its whole range.
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    worldToClip.Get(2, 2) = 0.5f;
    worldToClip.Get(2, 3) = 0.5f;

    // The makers are plain function pointers, which only lambdas without captures convert to. The
    // generator and the matrix are therefore passed in as parameters.
    struct Distribution
    {
        const char* name;
        uint64_t (*make)(std::mt19937& random, const Matrix4x4f& worldToClip, uint32_t index);
    };
    // The index-based keys contain ties too. "Descending" gives four items the keys ~0, ~0, ~1,
    // ~1, so the expected build positions are 2, 3, 0, 1; simply reversing the array would give 3,
    // 2, 1, 0 and fail.
    const Distribution distributions[] = {
        // The engine's keys: a few materials and sorting values, sub-meshes, a depth.
        {"material, sorting value, sub-mesh and depth",
         [](std::mt19937& random, const Matrix4x4f& clip, uint32_t)
         {
             ShadowSortKeyInput input;
             input.mirrored = random() % 5 == 0;
             input.materialSortValue = random() % 6;
             // The cast comes before the subtraction so that it is done in signed arithmetic and
             // yields -1, 0 or 1.
             input.sortingValue = int32_t(random() % 3) - 1;
             input.subMeshIndex = int32_t(random() % 3);
             input.boundsCenter = Vector3f(0.0f, 0.0f, float(random() % 2001) / 1000.0f - 1.0f);
             return MakeShadowCasterSortKey(input, clip);
         }},
        // Few distinct depths: long runs of equal keys.
        {"few depths",
         [](std::mt19937& random, const Matrix4x4f& clip, uint32_t)
         {
             ShadowSortKeyInput input;
             input.materialSortValue = random() % 2;
             // z is 0, 0.25, 0.5 or 0.75, which the matrix turns into depths 0.5 to 0.875. With
             // two materials there are at most eight different keys, so among 1000 items some key
             // occurs at least 125 times.
             input.boundsCenter = Vector3f(0.0f, 0.0f, float(random() % 4) * 0.25f);
             return MakeShadowCasterSortKey(input, clip);
         }},
        // A w of 0 gives z / w no value: those depths count as 0 and tie with one another.
        {"depths without a value",
         [](std::mt19937& random, const Matrix4x4f&, uint32_t)
         {
             // The shared matrix keeps w at 1, so this case ignores it and builds its own.
             Matrix4x4f flat = Matrix4x4f::identity;
             flat.Get(3, 3) = 0.0f;
             ShadowSortKeyInput input;
             input.materialSortValue = random() % 3;
             input.boundsCenter = Vector3f(0.0f, 0.0f, float(random() % 5));
             return MakeShadowCasterSortKey(input, flat);
         }},
        {"custom sort values",
         [](std::mt19937& random, const Matrix4x4f& clip, uint32_t)
         {
             ShadowSortKeyInput input;
             input.customSortFlag = 1;
             // Forty values over 1000 items force at least 25 items onto one key.
             input.customSortValue = uint16_t(random() % 40);
             return MakeShadowCasterSortKey(input, clip);
         }},
        {"only the mirrored bit differs",
         [](std::mt19937& random, const Matrix4x4f&, uint32_t) { return uint64_t(random() % 2) << 63; }},
        {"all 64 bits random",
         [](std::mt19937& random, const Matrix4x4f&, uint32_t) { return uint64_t(random()) << 32 | random(); }},
        {"all equal", [](std::mt19937&, const Matrix4x4f&, uint32_t) { return uint64_t(0x0000123400560007); }},
        {"already ascending", [](std::mt19937&, const Matrix4x4f&, uint32_t i) { return uint64_t(i / 3) << 20; }},
        {"descending", [](std::mt19937&, const Matrix4x4f&, uint32_t i) { return ~uint64_t(i / 2); }},
    };
    // The fixed seed makes failures repeatable. One generator runs through all the cases, so
    // adding or reordering a distribution or count that draws from it changes the random items of
    // those after it.
    std::mt19937 random(2024);
    for (const Distribution& d : distributions)
        for (size_t count : {0, 1, 2, 31, 32, 33, 124, 125, 1000, 10000})
        {
            std::vector<ShadowDrawItem> items(count);
            // One index counts up and the other down: four items get (0, 4), (1, 3), (2, 2), (3,
            // 1). Ties ordered by the falling index would thus come out reversed and be caught.
            for (size_t i = 0; i < count; ++i)
                items[i] = {d.make(random, worldToClip, uint32_t(i)), uint32_t(i), uint32_t(count - i)};
            // The reference must be made first, because the next call sorts the items in place.
            const std::vector<ShadowDrawItem> expected = StableReference(items);
            SortShadowDrawItems(items.data(), items.data() + items.size());
            ExpectSameOrder(expected, items, d.name, count);
        }
}

// No published table: the reference is ShadowCasterDepthKey, one centre at a time, whose own values
// are pinned in ShadowMapLayoutTests.cpp.
TEST(ShadowCasterSortTests, FourWideDepthKeysMatchOneAtATime)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    Matrix4x4f flat = Matrix4x4f::identity; // w = 0 everywhere: z / w has no value
    flat.Get(3, 3) = 0.0f;
    Matrix4x4f tilted = Matrix4x4f::identity; // w = 1 - x crosses 0 and goes negative
    tilted.Get(3, 0) = -1.0f;
    // Together with the w above, the centre (1, 0, 0) gives z = 0.2 over w = 0, a division by
    // exactly zero.
    tilted.Get(2, 2) = 0.7f;
    tilted.Get(2, 3) = 0.2f;
    const struct
    {
        const char* name;
        Matrix4x4f worldToClip;
    } matrices[] = {{"perspective", perspective}, {"w of 0", flat}, {"tilted", tilted}};

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-120.0f, 120.0f);
    // Order matters here: the smaller counts take only a prefix of this list. A count of 7 ends on
    // the NaN centre, and the infinities are reached only by the full count.
    std::vector<Vector3f> centers = {Vector3f(0, 0, 0),    Vector3f(1, 0, 0),      Vector3f(0, 0, -0.3f),
                                     Vector3f(0, 0, 0.3f), Vector3f(0, 0, 100),    Vector3f(0, 0, -100),
                                     Vector3f(nan, 0, 1),  Vector3f(0, 0, inf),    Vector3f(0, 0, -inf),
                                     Vector3f(inf, 0, 0),  Vector3f(0, 0, 1e-30f), Vector3f(0, 0, -0.0f)};
    // Coordinates up to 120 either way put centres behind the camera and beyond the far plane of
    // 100 as well as inside the view.
    for (int i = 0; i < 2000; ++i)
        centers.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
    // In groups of four, 3 stays below one group, 4 fills it and 7 leaves three over. The full
    // list of 12 + 2000 centres divides evenly, so the leftovers are tested by the small counts
    // alone.
    for (const auto& m : matrices)
        for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(7), centers.size()})
        {
            // The extra slot keeps its marker value unless the call writes beyond count; with a
            // count of 0 it is the only slot.
            std::vector<uint32_t> keys(count + 1, 0xDEADu);
            ShadowCasterDepthKeys(m.worldToClip, centers.data(), count, keys.data());
            // The keys are integers and must agree exactly, with no tolerance, since a difference
            // of one could already change the draw order.
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(ShadowCasterDepthKey(m.worldToClip, centers[i]), keys[i])
                    << m.name << ": centre " << i << " (" << centers[i].x << ", " << centers[i].y << ", "
                    << centers[i].z << ")";
            EXPECT_EQ(0xDEADu, keys[count]) << m.name << " wrote past " << count;
        }
}
} // namespace
