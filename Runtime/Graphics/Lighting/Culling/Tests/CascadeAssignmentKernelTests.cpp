// The four-wide cascade mask kernel against the one-caster-at-a-time form it replaces. There is no
// published table of masks for these scenes: the reference is the scalar kernel, whose own expected
// values are the hand-derived cases in ShadowCullSetupTests.cpp.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace
{
// Cascade j spans kSplits[j] to kSplits[j + 1]. The first value equals the test camera's near clip
// distance and the last serves as the shadow distance.
constexpr float kSplits[5] = {0.3f, 7.0f, 20.0f, 45.0f, 100.0f};

ShadowCullData MakeCascadeCullData(bool orthographic)
{
    ShadowCullData data;
    ShadowCullCamera camera;
    camera.m_FieldOfView = 60.0f;
    CameraCullingParameters parameters = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
    // The test camera sits at the origin looking along +z, so this distance puts the far plane at
    // z = 100 instead of 1000, where the last cascade ends. It has to change before the record is
    // prepared, because the planes are copied there.
    parameters.cullingPlanes[kFrustumPlaneFar].m_Distance = kSplits[4];
    PrepareShadowCullData(parameters, camera, kShadowProjectionStableFit, kSplits[4], data);
    // Only the flag changes. The record was prepared as perspective, so an orthographic case keeps
    // the same planes and cull sphere and exercises just the kernels' handling of the flag.
    data.m_Orthographic = orthographic;
    return data;
}

// World to light space for a light shining along `direction`: the rows are the light's axes.
Matrix4x4f MakeLightMatrix(const Vector3f& direction)
{
    // A light that is nearly vertical is almost parallel to the y axis, and their cross product
    // would be too short to normalise well. The x axis takes over for it, so straight down still
    // gets a full set of axes.
    const Vector3f helper = std::fabs(direction.y) > 0.99f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    const Vector3f right = Normalize(Cross(helper, direction));
    // The direction must have unit length: the cross product of two perpendicular unit vectors
    // then needs no normalising of its own.
    const Vector3f up = Cross(direction, right);
    Matrix4x4f m = Matrix4x4f::identity;
    for (int c = 0; c < 3; ++c)
    {
        m.Get(0, c) = right[c];
        m.Get(1, c) = up[c];
        m.Get(2, c) = direction[c];
    }
    return m;
}

// Cascade spheres along the view axis; an invalid cascade (as the shadow set-up passes it) has radius 0.
void MakeCascades(float radiusScale, float radiusPad, int invalidCascade, ShadowCascadeRecord* out)
{
    for (int j = 0; j < 4; ++j)
    {
        out[j].m_Near = kSplits[j];
        out[j].m_Far = kSplits[j + 1];
        out[j].m_SphereCenter = Vector3f(0.0f, 0.0f, 0.5f * (kSplits[j] + kSplits[j + 1]));
        // With a scale of 0.75 and a pad of 2, cascade 1 runs from 7 to 20, has its centre at 13.5
        // and a radius of 13 * 0.75 + 2 = 11.75. A scale of 0.5 without pad makes neighbouring
        // spheres just touch at the split. An invalidCascade of -1 matches no index, so no radius
        // is zeroed.
        out[j].m_SphereRadius = j == invalidCascade ? 0.0f : (kSplits[j + 1] - kSplits[j]) * radiusScale + radiusPad;
    }
}

// Random casters through and around the shadowed part of the view, then the cases a four-wide
// kernel gets wrong first: boxes whose faces or centres sit exactly on the split distances, boxes
// centred on the cascade spheres' surfaces and centres, empty and huge boxes, and non-finite bounds.
std::vector<AABB> MakeCasters(uint32_t seed, const ShadowCascadeRecord* cascades)
{
    // The seed makes the boxes repeatable within one build. Compilers may evaluate the constructor
    // arguments in different orders, so the boxes can differ between them, which is harmless
    // because both kernels get the same list.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-90.0f, 90.0f), y(-10.0f, 30.0f), z(-10.0f, 130.0f), e(0.0f, 4.0f);
    std::vector<AABB> boxes;
    for (int i = 0; i < 3000; ++i)
        boxes.push_back(AABB(Vector3f(x(random), y(random), z(random)), Vector3f(e(random), e(random), e(random))));
    for (float split : kSplits)
        for (float extent : {0.0f, 0.5f, 2.0f})
        {
            boxes.push_back(AABB(Vector3f(0.0f, 0.0f, split), Vector3f(extent, extent, extent)));
            // The far face lies on the split here and the near face in the next line: for split 7
            // and extent 2 the boxes span z from 3 to 7 and from 7 to 11. An extent of 0 makes
            // them points on the split itself. Such ties reveal a strict comparison in one kernel
            // against a non-strict one in the other.
            boxes.push_back(AABB(Vector3f(3.0f, -1.0f, split - extent), Vector3f(extent, extent, extent)));
            boxes.push_back(AABB(Vector3f(-3.0f, 2.0f, split + extent), Vector3f(extent, extent, extent)));
        }
    for (int j = 0; j < 4; ++j)
    {
        const Vector3f& c = cascades[j].m_SphereCenter;
        const float r = cascades[j].m_SphereRadius;
        // In order: a point at the centre, a box around the whole sphere, a point on the surface,
        // and two small boxes centred on the surface. With a radius of 0 they all collapse onto
        // the cascade's centre.
        boxes.push_back(AABB(c, Vector3f::zero));
        boxes.push_back(AABB(c, Vector3f(r, r, r)));
        boxes.push_back(AABB(c + Vector3f(r, 0, 0), Vector3f::zero));
        boxes.push_back(AABB(c + Vector3f(0, r, 0), Vector3f(1, 1, 1)));
        boxes.push_back(AABB(c - Vector3f(0, 0, r), Vector3f(0.25f, 0.25f, 0.25f)));
    }
    // Comparisons with NaN are false, and a vector min or max may pick another operand than the
    // scalar form does, so these boxes show whether both kernels order their operands alike.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    boxes.push_back(AABB(Vector3f(nan, 0, 10), Vector3f(1, 1, 1)));
    boxes.push_back(AABB(Vector3f(0, 0, nan), Vector3f(1, 1, 1)));
    boxes.push_back(AABB(Vector3f(0, 0, 10), Vector3f(nan, 1, 1)));
    boxes.push_back(AABB(Vector3f(0, 0, 10), Vector3f(inf, 1, 1)));
    boxes.push_back(AABB(Vector3f(inf, 0, 10), Vector3f(1, 1, 1)));
    boxes.push_back(AABB(Vector3f(0, 0, -inf), Vector3f(1, 1, 1)));
    // Squaring 1e30 overflows a float to infinity, while squaring the 1e-30 extents of the next
    // box underflows to zero.
    boxes.push_back(AABB(Vector3f(1e30f, -1e30f, 1e30f), Vector3f(1e30f, 1e30f, 1e30f)));
    boxes.push_back(AABB(Vector3f(0, 0, 10), Vector3f(1e-30f, 1e-30f, 1e-30f)));
    return boxes;
}

TEST(CascadeAssignmentKernelTests, FourWideKernelWritesTheScalarMasks)
{
    struct Case
    {
        const char* name;
        Vector3f lightDirection;
        int cascadeCount;
        bool testSpheres;
        bool orthographic;
        float radiusScale, radiusPad;
        int invalidCascade;
    };
    const Case cases[] = {
        {"sun down and forward, four cascades", Vector3f(0.0f, -1.0f, 0.5f), 4, true, false, 0.75f, 2.0f, -1},
        {"sun straight down", Vector3f(0.0f, -1.0f, 0.0f), 4, true, false, 0.5f, 6.0f, -1},
        {"sun from behind the camera", Vector3f(0.2f, -0.3f, 1.0f), 4, true, false, 0.75f, 2.0f, -1},
        {"sun towards the camera", Vector3f(-0.1f, -0.4f, -1.0f), 4, true, false, 0.75f, 2.0f, -1},
        {"grazing sun along a frustum side", Vector3f(1.0f, -0.02f, 0.0f), 4, true, false, 0.6f, 1.0f, -1},
        {"tight spheres", Vector3f(0.3f, -1.0f, 0.2f), 4, true, false, 0.5f, 0.0f, -1},
        {"an invalid cascade of radius 0", Vector3f(0.0f, -1.0f, 0.5f), 4, true, false, 0.75f, 2.0f, 1},
        {"three cascades", Vector3f(0.0f, -1.0f, 0.5f), 3, true, false, 0.75f, 2.0f, -1},
        {"two cascades", Vector3f(0.5f, -1.0f, 0.5f), 2, true, false, 0.75f, 2.0f, -1},
        {"one cascade", Vector3f(0.0f, -1.0f, 0.5f), 1, true, false, 0.75f, 2.0f, -1},
        {"no sphere test, four cascades", Vector3f(0.0f, -1.0f, 0.5f), 4, false, false, 0.75f, 2.0f, -1},
        {"no sphere test, one cascade", Vector3f(0.0f, -1.0f, 0.5f), 1, false, false, 0.75f, 2.0f, -1},
        {"orthographic camera", Vector3f(0.0f, -1.0f, 0.5f), 4, true, true, 0.75f, 2.0f, -1},
    };
    uint32_t seed = 1;
    for (const Case& c : cases)
    {
        const ShadowCullData data = MakeCascadeCullData(c.orthographic);
        const Vector3f direction = Normalize(c.lightDirection);
        const Matrix4x4f lightMatrix = MakeLightMatrix(direction);
        ShadowCascadeRecord cascades[4];
        MakeCascades(c.radiusScale, c.radiusPad, c.invalidCascade, cascades);
        const std::vector<AABB> boxes = MakeCasters(seed++, cascades);
        // Every caster once in shuffled order, then a few again, so the kernel reads through the indices
        // and the count is not a multiple of four.
        std::vector<int32_t> indices;
        for (size_t i = 0; i < boxes.size(); ++i)
            indices.push_back(int32_t(i));
        std::shuffle(indices.begin(), indices.end(), std::mt19937(seed));
        // MakeCasters returns 3073 boxes, so these three make 3076 indices, a multiple of four,
        // and the check below adds one more to leave a tail of one. The repeated 7 puts the same
        // caster in neighbouring places.
        indices.insert(indices.end(), {0, 7, 7});
        if (indices.size() % 4 == 0)
            indices.push_back(3);

        // Both outputs start from the same filler byte, so an entry that just one kernel leaves
        // unwritten shows up as a difference unless the other writes that very value.
        std::vector<uint8_t> fourWide(indices.size(), 0xEE), scalar(indices.size(), 0xEE);
        AssignCastersToCascades(boxes.data(), indices.data(), int(indices.size()), cascades, c.cascadeCount,
                                lightMatrix, direction, data, c.testSpheres, fourWide.data());
        AssignCastersToCascadesScalar(boxes.data(), indices.data(), int(indices.size()), cascades, c.cascadeCount,
                                      lightMatrix, direction, data, c.testSpheres, scalar.data());
        int differing = 0;
        for (size_t i = 0; i < indices.size(); ++i)
        {
            // The counter moves only on a mismatch, so it counts them all while just the first
            // five are printed.
            if (fourWide[i] != scalar[i] && differing++ < 5)
                ADD_FAILURE() << c.name << ": caster " << indices[i] << " gets " << int(fourWide[i]) << ", not "
                              << int(scalar[i]);
        }
        EXPECT_EQ(0, differing) << c.name;

        // The scenes must exercise the kernel: several different masks where there are cascades to pick.
        const std::set<uint8_t> distinct(scalar.begin(), scalar.end());
        if (c.cascadeCount >= 3)
        {
            EXPECT_GE(distinct.size(), 4u) << c.name;
        }
    }
}

TEST(CascadeAssignmentKernelTests, ShortRunsWriteOnlyTheirOwnMasks)
{
    const ShadowCullData data = MakeCascadeCullData(false);
    const Vector3f direction = Normalize(Vector3f(0.0f, -1.0f, 0.5f));
    ShadowCascadeRecord cascades[4];
    MakeCascades(0.75f, 2.0f, -1, cascades);
    const std::vector<AABB> boxes = MakeCasters(99, cascades);
    std::vector<int32_t> indices;
    // The indices go from 0 to 296 in steps of 37, so they stay among the 3000 random boxes and
    // never reach the special ones.
    for (int i = 0; i < 9; ++i)
        indices.push_back(i * 37);
    // Runs of 1 to 3 are nothing but tail, while 5 and 9 leave one caster after full groups of
    // four. A run of 0 must write nothing.
    for (int count : {0, 1, 2, 3, 5, 9})
    {
        // Twelve bytes hold three full groups, so a kernel that stored four masks for the last
        // caster of nine would hit filler bytes 9 to 11 and be caught below, not run off the
        // buffer.
        std::vector<uint8_t> fourWide(12, 0xEE), scalar(12, 0xEE);
        AssignCastersToCascades(boxes.data(), indices.data(), count, cascades, 4, MakeLightMatrix(direction), direction,
                                data, true, fourWide.data());
        AssignCastersToCascadesScalar(boxes.data(), indices.data(), count, cascades, 4, MakeLightMatrix(direction),
                                      direction, data, true, scalar.data());
        EXPECT_EQ(scalar, fourWide) << count;
        // Comparing the two outputs would miss an overrun that both kernels share, so the filler
        // is checked on its own.
        for (size_t i = size_t(count); i < fourWide.size(); ++i)
            EXPECT_EQ(0xEE, fourWide[i]) << count << " wrote past its run at " << i;
    }
}

// A light without cascades (or a count that went negative upstream) draws its casters into none.
TEST(CascadeAssignmentKernelTests, NoCascadesGiveEmptyMasks)
{
    const ShadowCullData data = MakeCascadeCullData(false);
    const Vector3f direction = Normalize(Vector3f(0.0f, -1.0f, 0.5f));
    ShadowCascadeRecord cascades[4];
    MakeCascades(0.75f, 2.0f, -1, cascades);
    // The boxes lie at depths 5 and 50, inside the ranges of cascades 0 and 3, so an empty mask
    // comes from the cascade count and not from casters out of reach.
    const AABB boxes[2] = {AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 50), Vector3f(1, 1, 1))};
    const int32_t indices[2] = {0, 1};
    for (int cascadeCount : {0, -1, -4})
        for (bool testSpheres : {true, false})
        {
            // The filler is not zero, so the expected 0 proves that the kernels wrote the masks
            // and did not simply return early.
            uint8_t fourWide[2] = {0xEE, 0xEE}, scalar[2] = {0xEE, 0xEE};
            AssignCastersToCascades(boxes, indices, 2, cascades, cascadeCount, MakeLightMatrix(direction), direction,
                                    data, testSpheres, fourWide);
            AssignCastersToCascadesScalar(boxes, indices, 2, cascades, cascadeCount, MakeLightMatrix(direction),
                                          direction, data, testSpheres, scalar);
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_EQ(0, fourWide[i]) << cascadeCount << " cascades, caster " << i;
                EXPECT_EQ(0, scalar[i]) << cascadeCount << " cascades, caster " << i;
            }
        }
}
} // namespace
