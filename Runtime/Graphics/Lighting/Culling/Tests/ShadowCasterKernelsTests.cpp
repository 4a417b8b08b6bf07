// Caster kernels: cascade counting, the plane test, how the culling types combine them, refused items,
// and the four-wide kernels against the scalar references. Expected bytes are worked out by hand from
// s = |c - p|^2 - r^2 and dot(n, c) + d >= -r.
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterKernels.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
struct CasterSphere
{
    float x, y, z, r;
};

struct SplitTable
{
    std::vector<float> values;
    std::vector<float> vectors; // four copies of each value

    SplitTable() = default;
    explicit SplitTable(const std::vector<float>& squaredSplits) : values(squaredSplits)
    {
        for (float v : values)
            vectors.insert(vectors.end(), {v, v, v, v});
    }
    const float (*Data() const)[4] { return reinterpret_cast<const float(*)[4]>(vectors.data()); }
    int Count() const { return static_cast<int>(values.size()); }
};

std::vector<float> Flatten(const std::vector<CasterSphere>& casters)
{
    std::vector<float> out;
    for (const CasterSphere& c : casters)
        out.insert(out.end(), {c.x, c.y, c.z, c.r});
    return out;
}

CasterCullingItem MakeItem(const std::vector<float>& spheres, const SplitTable& splits, std::vector<uint8_t>& output,
                           int type, Vector3f reference = Vector3f(0, 0, 0))
{
    CasterCullingItem item;
    item.m_Spheres = spheres.data();
    item.m_ReferencePoint = reference;
    item.m_SplitSqrDistances = splits.Data();
    item.m_SplitCount = splits.Count();
    item.m_CascadeCount = splits.Count();
    item.m_Output = output.data();
    item.m_CullingType = type;
    return item;
}

typedef bool (*CascadeFunc)(const CasterCullingItem&, int, int);
typedef void (*PlaneFunc)(const CasterCullingItem&, int, int, const CasterCullingPlanes&);
typedef bool (*CullFunc)(const CasterCullingItem&, int, int, const CasterCullingPlanes&);

struct KernelSet
{
    const char* name;
    CascadeFunc cascade;
    PlaneFunc planes;
    CullFunc cull;
};

const KernelSet kKernelSets[] = {
    {"four-wide", &CascadeKernel, &CasterPlaneKernel, &CullShadowCasters},
    {"scalar", &CascadeKernelScalar, &CasterPlaneKernelScalar, &CullShadowCastersScalar},
};
} // namespace

TEST(ShadowCasterKernelsTests, CascadeIsTheNumberOfSplitsTheSphereReachesBeyond)
{
    const SplitTable splits({4, 16, 64, 256});
    struct Case
    {
        CasterSphere caster;
        Vector3f reference;
        uint8_t cascade;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0}, 0},     // at the reference point
        {{1, 0, 0, 2}, {0, 0, 0}, 0},     // sphere reaches over the point: s < 0
        {{2, 0, 0, 0}, {0, 0, 0}, 0},     // s equals the first split: not beyond it
        {{3, 0, 0, 0}, {0, 0, 0}, 1},     // s = 9
        {{4, 0, 0, 0}, {0, 0, 0}, 1},     // s = 16, on the second split
        {{5, 0, 0, 0}, {0, 0, 0}, 2},     // s = 25
        {{20, 0, 0, 0}, {0, 0, 0}, 4},    // beyond every split: the cascade count
        {{20, 0, 0, 15}, {0, 0, 0}, 3},   // s = 400 - 225
        {{10, 3, 4, 0}, {10, 0, 0}, 2},   // measured from the reference point: s = 25
        {{0, -12, 0, 0.5f}, {0, 0, 0}, 3} // s = 143.75
    };
    for (const KernelSet& kernels : kKernelSets)
    {
        for (const Case& c : cases)
        {
            const std::vector<float> spheres = Flatten({c.caster});
            std::vector<uint8_t> output(1, 0xEE);
            const CasterCullingItem item = MakeItem(spheres, splits, output, kCasterCullingCascades, c.reference);
            EXPECT_TRUE(kernels.cascade(item, 0, 1));
            EXPECT_EQ(c.cascade, output[0]) << kernels.name << " caster at (" << c.caster.x << ", " << c.caster.y
                                            << ", " << c.caster.z << ") r " << c.caster.r;
        }
    }
}

TEST(ShadowCasterKernelsTests, ShortLastGroupWritesOnlyItsOwnBytes)
{
    // Seven casters, range [1, 7): one group of four and one padded group of two. The sphere array ends
    // at the last caster, so a kernel that read a whole group there would read past it.
    const std::vector<CasterSphere> casters = {{0, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}, {5, 0, 0, 0},
                                               {9, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 5, 1}};
    const uint8_t expected[] = {0xAB, 0, 1, 2, 3, 1, 2, 0xAB};
    const SplitTable splits({4, 16, 64});
    for (const KernelSet& kernels : kKernelSets)
    {
        const std::vector<float> spheres = Flatten(casters);
        std::vector<uint8_t> output(8, 0xAB);
        const CasterCullingItem item = MakeItem(spheres, splits, output, kCasterCullingCascades);
        EXPECT_TRUE(kernels.cascade(item, 1, 6));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(expected[i], output[i]) << kernels.name << " byte " << i;

        std::fill(output.begin(), output.end(), 0x05);
        const Plane plane(-1, 0, 0, 4); // x <= 4 + r
        kernels.planes(item, 1, 6, {&plane, 1, nullptr});
        const uint8_t expectedPlanes[] = {0x05, 0x85, 0x85, 0x05, 0x05, 0x85, 0x85, 0x05};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(expectedPlanes[i], output[i]) << kernels.name << " byte " << i;
    }
}

TEST(ShadowCasterKernelsTests, PlaneKernelSetsTheInsideBitAndKeepsTheCascade)
{
    // A box x, y, z in [-10, 10] as six planes.
    const Plane box[6] = {{1, 0, 0, 10}, {-1, 0, 0, 10}, {0, 1, 0, 10}, {0, -1, 0, 10}, {0, 0, 1, 10}, {0, 0, -1, 10}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        CasterSphere caster;
        int planeCount;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, 6, true},
        {{11, 0, 0, 1}, 6, true},     // centre outside, sphere touches the plane: distance == -r
        {{11.5f, 0, 0, 1}, 6, false}, // sphere fully outside the first plane
        {{0, 0, 12, 1}, 6, false},    // only the sixth plane, in the padded second group, rejects it
        {{0, 0, 12, 1}, 5, true},     // without the sixth plane nothing rejects it
        {{0, 0, 12, 1}, 0, true},     // no planes: inside
        {{nan, 0, 0, 1}, 6, false},   // a NaN centre is never inside
        {{0, 0, 0, nan}, 6, false},   // nor a NaN radius
        {{0, 50, 0, -1}, 6, false},   // a negative radius shrinks nothing into view
        {{0, 0, 0, -1}, 6, true},
    };
    for (const KernelSet& kernels : kKernelSets)
    {
        for (const Case& c : cases)
        {
            const std::vector<float> spheres = Flatten({c.caster});
            std::vector<uint8_t> output(1, 0x03);
            const SplitTable splits;
            const CasterCullingItem item = MakeItem(spheres, splits, output, kCasterCullingPlanes);
            kernels.planes(item, 0, 1, {box, c.planeCount, nullptr});
            EXPECT_EQ(c.inside ? 0x83 : 0x03, output[0])
                << kernels.name << " caster (" << c.caster.x << ", " << c.caster.y << ", " << c.caster.z << ") r "
                << c.caster.r << " against " << c.planeCount << " planes";
        }
    }
}

TEST(ShadowCasterKernelsTests, CullingTypesAndDroppingBeyondTheLastCascade)
{
    // Splits 4 and 16 (two cascades); the plane keeps x <= 10 + r.
    // a: s = 1, cascade 0, inside; b: s = 9, cascade 1, inside; c: s = 25, cascade 2 (beyond the last),
    // inside; d: s = 899, cascade 2, outside.
    const std::vector<CasterSphere> casters = {{1, 0, 0, 0}, {3, 0, 0, 0}, {5, 0, 0, 0}, {30, 0, 0, 1}};
    const SplitTable splits({4, 16});
    const Plane plane(-1, 0, 0, 10);
    const uint8_t kBefore = 0x83; // cascade 3 with the inside bit, left by an earlier frame
    struct Case
    {
        int type;
        bool drop;
        uint8_t expected[4];
    };
    const Case cases[] = {
        {kCasterCullingNone, false, {0x03, 0x03, 0x03, 0x03}},
        {kCasterCullingNone, true, {0x03, 0x03, 0x03, 0x03}},
        {kCasterCullingPlanes, false, {0x83, 0x83, 0x83, 0x03}},
        {kCasterCullingPlanes, true, {0x03, 0x03, 0x03, 0x03}}, // the stale cascade 3 is beyond the last
        {kCasterCullingCascades, false, {0x00, 0x01, 0x02, 0x02}},
        {kCasterCullingCascades, true, {0x00, 0x01, 0x02, 0x02}},
        {kCasterCullingCascadesAndPlanes, false, {0x80, 0x81, 0x82, 0x02}},
        {kCasterCullingCascadesAndPlanes, true, {0x80, 0x81, 0x02, 0x02}},
    };
    for (const KernelSet& kernels : kKernelSets)
    {
        for (const Case& c : cases)
        {
            const std::vector<float> spheres = Flatten(casters);
            std::vector<uint8_t> output(4, kBefore);
            CasterCullingItem item = MakeItem(spheres, splits, output, c.type);
            item.m_DropBeyondLastCascade = c.drop;
            EXPECT_TRUE(kernels.cull(item, 0, 4, {&plane, 1, nullptr}));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.expected[i], output[i])
                    << kernels.name << " type " << c.type << " drop " << c.drop << " caster " << i;
        }
    }
}

// The item keeps its split distances' count and its cascade count apart: the cascade index counts
// every split the sphere reaches beyond, and dropping beyond the last cascade compares that index
// with the cascade count.
TEST(ShadowCasterKernelsTests, CascadeIndexCountsEverySplitAndTheDropUsesTheCascadeCount)
{
    // Splits 4, 16 and 36: s = 1, 9, 25 and 49 give cascades 0, 1, 2 and 3.
    const std::vector<CasterSphere> casters = {{1, 0, 0, 0}, {3, 0, 0, 0}, {5, 0, 0, 0}, {7, 0, 0, 0}};
    const SplitTable splits({4, 16, 36});
    const Plane plane(1, 0, 0, 1000);
    struct Case
    {
        int splitCount;
        int cascadeCount;
        uint8_t expected[4];
    };
    const Case cases[] = {
        {3, 3, {0x80, 0x81, 0x82, 0x03}}, {3, 2, {0x80, 0x81, 0x02, 0x03}}, {3, 1, {0x80, 0x01, 0x02, 0x03}},
        {2, 3, {0x80, 0x81, 0x82, 0x82}}, {2, 2, {0x80, 0x81, 0x02, 0x02}}, {0, 1, {0x80, 0x80, 0x80, 0x80}},
    };
    for (const KernelSet& kernels : kKernelSets)
    {
        for (const Case& c : cases)
        {
            const std::vector<float> spheres = Flatten(casters);
            std::vector<uint8_t> output(4, 0);
            CasterCullingItem item = MakeItem(spheres, splits, output, kCasterCullingCascadesAndPlanes);
            item.m_SplitCount = c.splitCount;
            item.m_CascadeCount = c.cascadeCount;
            item.m_DropBeyondLastCascade = true;
            EXPECT_TRUE(kernels.cull(item, 0, 4, {&plane, 1, nullptr}));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c.expected[i], output[i])
                    << kernels.name << " splits " << c.splitCount << " cascades " << c.cascadeCount << " caster " << i;
        }
    }
}

TEST(ShadowCasterKernelsTests, RefusedItemsCullTheirRangeAndSayWhy)
{
    // 128 cascades would put cascade 128 into the inside bit; 127 is the most a byte can index.
    const std::vector<CasterSphere> casters = {{0, 0, 0, 0}, {100, 0, 0, 0}, {100, 0, 0, 0}};
    std::vector<float> manySplits(128);
    for (int i = 0; i < 128; ++i)
        manySplits[i] = static_cast<float>(i);
    const Plane plane(1, 0, 0, 1000);
    struct Case
    {
        int type;
        int cascadeCount;
        bool accepted;
        uint8_t farCaster;
    };
    const Case cases[] = {
        {kCasterCullingCascades, 127, true, 127},
        {kCasterCullingCascadesAndPlanes, 127, true, 0xFF},
        {kCasterCullingCascades, 128, false, 0},
        {kCasterCullingCascadesAndPlanes, 128, false, 0},
        {kCasterCullingCascadesAndPlanes, -1, false, 0},
        {4, 2, false, 0x11},  // unknown type: every caster culled, cascades kept
        {-1, 2, false, 0x11}, // likewise
    };
    for (const KernelSet& kernels : kKernelSets)
    {
        for (const Case& c : cases)
        {
            const SplitTable splits(manySplits);
            const std::vector<float> spheres = Flatten(casters);
            std::vector<uint8_t> output(3, 0x91);
            CasterCullingItem item = MakeItem(spheres, splits, output, c.type);
            item.m_SplitCount = c.cascadeCount;
            LightingLogCapture log;
            EXPECT_EQ(c.accepted, kernels.cull(item, 1, 2, {&plane, 1, nullptr}))
                << kernels.name << " type " << c.type << " cascades " << c.cascadeCount;
            EXPECT_EQ(c.accepted ? 0u : 1u, log.errors.size()) << kernels.name;
            EXPECT_EQ(0x91, output[0]) << kernels.name << ": outside the range";
            EXPECT_EQ(c.farCaster, output[1]) << kernels.name << " type " << c.type << " cascades " << c.cascadeCount;
            EXPECT_EQ(output[1], output[2]) << kernels.name;
        }
    }
}

TEST(ShadowCasterKernelsTests, OcclusionCullerReplacesThePlanes)
{
    struct Call
    {
        int calls = 0;
        const float* spheres = nullptr;
        int first = -1, count = -1;
        uint8_t bit = 0;
        bool clearOutside = false;
    };
    CasterOcclusionCuller culler;
    culler.m_CullSpheres =
        [](void* userData, const float* spheres, int first, int count, uint8_t* output, uint8_t bit, bool clearOutside)
    {
        Call& call = *static_cast<Call*>(userData);
        ++call.calls;
        call.spheres = spheres;
        call.first = first;
        call.count = count;
        call.bit = bit;
        call.clearOutside = clearOutside;
        output[first] |= bit; // the first caster of the range is visible, the rest are not
        for (int i = first + 1; i < first + count; ++i)
            output[i] &= static_cast<uint8_t>(~bit);
    };
    const std::vector<float> spheres = Flatten({{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}});
    const Plane rejectAll(0, 0, 0, -1);
    for (const KernelSet& kernels : kKernelSets)
    {
        Call call;
        culler.m_UserData = &call;
        std::vector<uint8_t> output(3, 0x82);
        const SplitTable splits;
        const CasterCullingItem item = MakeItem(spheres, splits, output, kCasterCullingPlanes);
        kernels.planes(item, 1, 2, {&rejectAll, 1, &culler});
        EXPECT_EQ(1, call.calls) << kernels.name;
        EXPECT_EQ(spheres.data(), call.spheres);
        EXPECT_EQ(1, call.first);
        EXPECT_EQ(2, call.count);
        EXPECT_EQ(kCasterInsidePlanesBit, call.bit);
        EXPECT_TRUE(call.clearOutside);
        EXPECT_EQ((std::vector<uint8_t>{0x82, 0x82, 0x02}), output) << kernels.name;
    }
}

TEST(ShadowCasterKernelsTests, FourWideAndScalarWriteTheSameBytes)
{
    // Random casters with the awkward values mixed in: both paths must agree on every byte, for every
    // type, range start and length (the reference has no published values for such input).
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto randomFloat = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next()) / 16777216.0f; };
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              -0.0f,
                              0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(),
                              4.0f,
                              2.0f};
    const int kCasters = 203;
    std::vector<float> spheres(kCasters * 4);
    for (float& v : spheres)
        v = next() % 16 == 0 ? specials[next() % (sizeof(specials) / sizeof(specials[0]))] : randomFloat(-60, 60);
    // Casters exactly on a split (from the origin) or touching the last plane, where > and >= differ.
    const CasterSphere ties[] = {{2, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 30, 0}, {-3, 0, 0, 1}, {-2, 0, 0, 0}};
    for (int i = 0; i < 40; ++i)
    {
        const CasterSphere& tie = ties[i % (sizeof(ties) / sizeof(ties[0]))];
        const size_t at = (next() % kCasters) * 4;
        spheres[at] = tie.x;
        spheres[at + 1] = tie.y;
        spheres[at + 2] = tie.z;
        spheres[at + 3] = tie.r;
    }
    const SplitTable splits({4, 100, 900, 3600});
    // First, so that every plane count has it: ties with the casters at x = -3 (r 1) and x = -2.
    std::vector<Plane> planes = {Plane(1, 0, 0, 2)};
    for (int i = 0; i < 8; ++i)
    {
        Plane p(randomFloat(-1, 1), randomFloat(-1, 1), randomFloat(-1, 1), randomFloat(-20, 40));
        p.NormalizeRobust();
        planes.push_back(p);
    }
    for (int type = 0; type <= 3; ++type)
    {
        for (int planeCount : {0, 1, 4, 6, 9})
        {
            for (int trial = 0; trial < 20; ++trial)
            {
                const int first = static_cast<int>(next() % kCasters);
                const int count = static_cast<int>(next() % (kCasters - first + 1));
                std::vector<uint8_t> simd(kCasters), scalar(kCasters);
                for (int i = 0; i < kCasters; ++i)
                    simd[i] = scalar[i] = static_cast<uint8_t>(next());
                const Vector3f reference = trial % 4 < 2 ? Vector3f(0, 0, 0) : Vector3f(randomFloat(-5, 5), 0, 3);
                CasterCullingItem item = MakeItem(spheres, splits, simd, type, reference);
                item.m_DropBeyondLastCascade = (trial & 1) != 0;
                CasterCullingItem itemScalar = item;
                itemScalar.m_Output = scalar.data();
                const CasterCullingPlanes culling = {planes.data(), planeCount, nullptr};
                EXPECT_TRUE(CullShadowCasters(item, first, count, culling));
                EXPECT_TRUE(CullShadowCastersScalar(itemScalar, first, count, culling));
                ASSERT_EQ(scalar, simd) << "type " << type << " planes " << planeCount << " range [" << first << ", "
                                        << first + count << ")";
            }
        }
    }
}
