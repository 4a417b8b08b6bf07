// The shadow culling set-up: the cull sphere, the fade vector, the caster planes of a light and the
// cascade masks of directional casters.
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Graphics/Lighting/Culling/CascadeAssignment.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterPlanes.h"
#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"
#include "Runtime/Graphics/Lighting/Culling/Tests/CullingTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
ShadowCullData MakeShadowCullData(float shadowDistance)
{
    ShadowCullData data;
    ShadowCullCamera camera;
    camera.m_FieldOfView = 60.0f;
    CameraCullingParameters parameters = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
    // Cameras cull at the shadow distance when it is nearer than their far plane.
    parameters.cullingPlanes[kFrustumPlaneFar].m_Distance = shadowDistance;
    PrepareShadowCullData(parameters, camera, kShadowProjectionStableFit, shadowDistance, data);
    return data;
}

bool InsideFrustum(const Plane* planes, const Vector3f& point)
{
    for (int i = 0; i < 6; ++i)
        if (planes[i].GetDistanceToPoint(point) < 0.0f)
            return false;
    return true;
}

// Points spread through the part of the frustum nearer than the distance.
std::vector<Vector3f> SampleFrustum(const Plane* planes, float distance, int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> side(-distance, distance), depth(0.3f, distance);
    std::vector<Vector3f> points;
    while (static_cast<int>(points.size()) < count)
    {
        const Vector3f p(side(random), side(random), depth(random));
        if (InsideFrustum(planes, p))
            points.push_back(p);
    }
    return points;
}
} // namespace

TEST(ShadowCullDataTests, CullSphereAndShadowDistance)
{
    struct Case
    {
        const char* name;
        int projection;
        bool orthographic;
        float fieldOfView, farClip, qualityDistance;
        float expectedDistance, expectedAhead, expectedRadius;
        bool expectedSphere;
    };
    // Stable fit leans the sphere forward by 0.4 (1 - fov / 180) of the shadow distance.
    const Case cases[] = {
        {"stable fit, fov 60", kShadowProjectionStableFit, false, 60, 1000, 100, 100, 26.666668f, 73.333336f, true},
        {"stable fit, orthographic", kShadowProjectionStableFit, true, 60, 1000, 100, 100, 40, 60, true},
        {"stable fit, fov beyond 180", kShadowProjectionStableFit, false, 200, 1000, 100, 100, 0, 100, true},
        {"far clip limits the distance", kShadowProjectionStableFit, false, 90, 50, 100, 50, 10, 40, true},
        {"close fit", kShadowProjectionCloseFit, false, 60, 1000, 100, 100, 0, 1e15f, false},
    };
    for (const Case& c : cases)
    {
        CameraCullingParameters parameters = MakeCullingTestCamera(60.0f, 0.3f, c.farClip);
        parameters.base.position = Vector3f(1, 2, 3);
        ShadowCullCamera camera;
        camera.m_FieldOfView = c.fieldOfView;
        camera.m_Orthographic = c.orthographic;
        ShadowCullData data;
        PrepareShadowCullData(parameters, camera, c.projection, c.qualityDistance, data);
        EXPECT_FLOAT_EQ(c.expectedDistance, data.m_ShadowDistance) << c.name;
        EXPECT_FLOAT_EQ(c.expectedDistance / c.farClip, data.m_ShadowDistanceRatio) << c.name;
        EXPECT_EQ(c.expectedSphere, data.m_UseShadowCullSphere) << c.name;
        EXPECT_FLOAT_EQ(c.expectedRadius, data.m_ShadowCullRadius) << c.name;
        EXPECT_FLOAT_EQ(c.expectedRadius * c.expectedRadius, data.m_ShadowCullSquareRadius) << c.name;
        if (c.expectedSphere)
        {
            EXPECT_FLOAT_EQ(3 + c.expectedAhead, data.m_ShadowCullCenter.z) << c.name;
            EXPECT_FLOAT_EQ(1, data.m_ShadowCullCenter.x) << c.name;
        }

        Vector4f centerAndType;
        float distance, radius;
        GetShadowFadeCenterAndType(data, centerAndType, distance, radius);
        EXPECT_EQ(c.expectedSphere ? 1.0f : 0.0f, centerAndType.w) << c.name;
        EXPECT_FLOAT_EQ(c.expectedDistance, distance) << c.name;
        EXPECT_FLOAT_EQ(c.expectedSphere ? c.expectedRadius : c.expectedDistance, radius) << c.name;
    }
}

TEST(ShadowCullDataTests, LayerLimitIsMeasuredFromTheCamera)
{
    CameraCullingParameters parameters = MakeCullingTestCamera(60.0f, 0.3f, 1000.0f);
    parameters.base.position = Vector3f(0, 0, 100);
    LayerCullingCamera layers;
    PrepareLayerCullingCamera(parameters, layers);
    const Plane limit(layers.m_CullPlaneNormal, 10.0f + layers.m_CullPlaneOffset);
    EXPECT_FLOAT_EQ(1.0f, limit.GetDistanceToPoint(Vector3f(0, 0, 109)));
    EXPECT_FLOAT_EQ(-1.0f, limit.GetDistanceToPoint(Vector3f(0, 0, 111)));
}

TEST(ShadowCullDataTests, FadeParameters)
{
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float strength, distance, fadeEnd, cameraFar;
        Vector4f expected;
    };
    const Case cases[] = {
        {"fade over the last fifth", 0.8f, 50, 50, 1000, Vector4f(0.2f, 20, 0.1f, -4)},
        {"no fade end", 0.8f, 50, 0, 1000, Vector4f(0.2f, infinity, 0, 1)},
        {"negative fade end", 1.0f, 50, -1, 1000, Vector4f(0, infinity, 0, 1)},
    };
    for (const Case& c : cases)
    {
        const Vector4f fade = ComputeShadowFadeParams(c.cameraFar, c.strength, c.distance, c.fadeEnd);
        EXPECT_FLOAT_EQ(c.expected.x, fade.x) << c.name;
        EXPECT_EQ(c.expected.y, fade.y) << c.name;
        EXPECT_FLOAT_EQ(c.expected.z, fade.z) << c.name;
        EXPECT_FLOAT_EQ(c.expected.w, fade.w) << c.name;
    }
}

TEST(ShadowCullDataTests, ShadowSupport)
{
    ShadowSupport full;
    full.m_BuildHasShadows = full.m_DeviceHasDepthTextures = full.m_DeviceHasNativeShadowMaps =
        full.m_DeviceHasShadowSampling = true;
    full.m_QualityShadows = 2;
    full.m_QualityShadowDistance = 40;
    EXPECT_TRUE(AreShadowsPossible(full, true));
    ShadowSupport noDistance = full;
    noDistance.m_QualityShadowDistance = 0;
    EXPECT_FALSE(AreShadowsPossible(noDistance, true));
    EXPECT_TRUE(AreShadowsPossible(noDistance, false));
    for (bool ShadowSupport::*flag :
         {&ShadowSupport::m_BuildHasShadows, &ShadowSupport::m_DeviceHasDepthTextures,
          &ShadowSupport::m_DeviceHasNativeShadowMaps, &ShadowSupport::m_DeviceHasShadowSampling})
    {
        ShadowSupport missing = full;
        missing.*flag = false;
        EXPECT_FALSE(AreShadowsPossible(missing, false));
    }
    ShadowSupport off = full;
    off.m_QualityShadows = 0;
    EXPECT_FALSE(AreShadowsPossible(off, false));

    EXPECT_TRUE(UseScreenSpaceShadows(full, true, true, 2, 40));
    EXPECT_FALSE(UseScreenSpaceShadows(full, true, true, 1, 40));
    EXPECT_FALSE(UseScreenSpaceShadows(full, false, true, 4, 40));
    EXPECT_FALSE(UseScreenSpaceShadows(full, true, false, 4, 40));
    EXPECT_FALSE(UseScreenSpaceShadows(full, true, true, 4, 0));
    ShadowSupport excluded = full;
    excluded.m_DeviceExcludesScreenSpaceShadows = true;
    EXPECT_FALSE(UseScreenSpaceShadows(excluded, true, true, 4, 40));
}

namespace
{
struct CasterPlanesResult
{
    Plane planes[kMaxShadowCasterPlanes + 2];
    int count = 0;
};

CasterPlanesResult CasterPlanesFor(const ShadowCullData& data, const ShadowCasterLight& light,
                                   const uint8_t* skip = nullptr)
{
    static const uint8_t kNoSkip[6] = {};
    CasterPlanesResult result;
    result.count =
        CalculateShadowCasterPlanes(false, data.m_FrustumPlanes, data.m_ClipToWorld, data.m_EyePosition, light,
                                    result.planes, skip ? skip : kNoSkip, 1.0f, data.m_ShadowDistanceRatio);
    return result;
}
} // namespace

// Every point that can throw a shadow into the view must stay inside the caster planes, for lights all
// around the frustum; and the planes do cut something away.
TEST(ShadowCasterPlanesTests, KeepEveryCasterThatShadowsTheView)
{
    const ShadowCullData data = MakeShadowCullData(60.0f);
    const std::vector<Vector3f> receivers = SampleFrustum(data.m_FrustumPlanes, 60.0f, 200);
    const Vector3f directions[] = {Vector3f(0, 0, 1),  Vector3f(0, 0, -1),     Vector3f(0, -1, 0),
                                   Vector3f(1, -1, 1), Vector3f(-1, 0.2f, -1), Vector3f(0.3f, -1, -0.2f)};
    for (const Vector3f& raw : directions)
    {
        ShadowCasterLight light;
        light.m_Directional = true;
        light.m_DirectionOrPosition = Normalize(raw);
        const CasterPlanesResult planes = CasterPlanesFor(data, light);
        ASSERT_LE(planes.count, kMaxShadowCasterPlanes);
        for (const Vector3f& receiver : receivers)
            for (float back : {0.0f, 5.0f, 50.0f, 500.0f})
            {
                const Vector3f caster = receiver - light.m_DirectionOrPosition * back;
                EXPECT_TRUE(
                    IntersectAABBPlanes(AABB(caster, Vector3f(0.01f, 0.01f, 0.01f)), planes.planes, planes.count))
                    << raw.x << " " << raw.y << " " << raw.z << " back " << back;
            }
        // Beside the view and downstream of the light: nothing there shades what the camera sees.
        const Vector3f side = Normalize(Cross(light.m_DirectionOrPosition, Vector3f(0.1f, 1, 0.2f)));
        const Vector3f away = Vector3f(0, 0, 30) + side * 500.0f + light.m_DirectionOrPosition * 500.0f;
        EXPECT_FALSE(IntersectAABBPlanes(AABB(away, Vector3f(1, 1, 1)), planes.planes, planes.count))
            << raw.x << " " << raw.y << " " << raw.z;
    }

    const Vector3f positions[] = {Vector3f(0, 0, 30), Vector3f(0, 40, 30), Vector3f(-80, 5, -10), Vector3f(0, 0, -20),
                                  Vector3f(3, 200, 90)};
    for (const Vector3f& position : positions)
    {
        ShadowCasterLight light;
        light.m_DirectionOrPosition = position;
        const CasterPlanesResult planes = CasterPlanesFor(data, light);
        ASSERT_LE(planes.count, kMaxShadowCasterPlanes);
        for (const Vector3f& receiver : receivers)
            for (float along : {0.0f, 0.25f, 0.5f, 0.99f})
            {
                const Vector3f caster = receiver + (position - receiver) * along;
                EXPECT_TRUE(
                    IntersectAABBPlanes(AABB(caster, Vector3f(0.01f, 0.01f, 0.01f)), planes.planes, planes.count))
                    << position.x << " " << position.y << " " << position.z << " at " << along;
            }
    }
}

TEST(ShadowCasterPlanesTests, LightsNearAndBehindPlanes)
{
    const ShadowCullData data = MakeShadowCullData(60.0f);
    const Plane& left = data.m_FrustumPlanes[kFrustumPlaneLeft];
    // A point on the left plane half way out, then moved off it along the plane's normal.
    const Vector3f onLeft = Vector3f(0, 0, 30) - left.m_Normal * left.GetDistanceToPoint(Vector3f(0, 0, 30));
    auto hasPlane = [](const CasterPlanesResult& r, const Plane& plane)
    {
        for (int i = 0; i < r.count; ++i)
            if (Dot(r.planes[i].m_Normal, plane.m_Normal) > 0.9999f &&
                std::fabs(r.planes[i].m_Distance - plane.m_Distance) < 0.02f)
                return true;
        return false;
    };

    // Behind by more than 0.01: the plane goes; its four edges with the neighbours come in.
    ShadowCasterLight behind;
    behind.m_DirectionOrPosition = onLeft - left.m_Normal * 0.02f;
    EXPECT_EQ(5 + 4, CasterPlanesFor(data, behind).count);

    // Within 0.01: the plane stays (moved to pass through the light) but makes no silhouette edges.
    ShadowCasterLight onPlane;
    onPlane.m_DirectionOrPosition = onLeft - left.m_Normal * 0.005f;
    const CasterPlanesResult near = CasterPlanesFor(data, onPlane);
    EXPECT_TRUE(hasPlane(near, left));
    // The six frustum planes and no edge: every plane the light is in front of is kept as it is.
    EXPECT_EQ(6, near.count);

    ShadowCasterLight inside;
    inside.m_DirectionOrPosition = Vector3f(0, 0, 30);
    EXPECT_EQ(6, CasterPlanesFor(data, inside).count);

    // Outside on the left: the left plane goes and the edges where it meets its neighbours come in.
    ShadowCasterLight outside;
    outside.m_DirectionOrPosition = onLeft - left.m_Normal * 5.0f;
    const CasterPlanesResult edges = CasterPlanesFor(data, outside);
    EXPECT_FALSE(hasPlane(edges, left));
    EXPECT_EQ(5 + 4, edges.count);

    // Skipped planes are left out along with their edges.
    const uint8_t skipSides[6] = {1, 1, 1, 1, 0, 0};
    EXPECT_EQ(2, CasterPlanesFor(data, inside, skipSides).count);
}

TEST(ShadowCasterPlanesTests, DirectionalLightAlongAnEdgeMakesNoPlaneForIt)
{
    const ShadowCullData data = MakeShadowCullData(60.0f);
    Vector3f corner;
    data.m_ClipToWorld.PerspectiveMultiplyPoint3(Vector3f(-1, -1, 1), corner);
    ShadowCasterLight light;
    light.m_Directional = true;
    light.m_DirectionOrPosition = Normalize(corner);
    Plane plane;
    EXPECT_FALSE(MakeEdgePlane(data.m_FrustumPlanes, kFrustumPlaneLeft, kFrustumPlaneBottom, kFrustumPlaneFar,
                               data.m_ClipToWorld, data.m_EyePosition, false, 1.0f, data.m_ShadowDistanceRatio, light,
                               plane));
    light.m_DirectionOrPosition = Normalize(Normalize(corner) + Vector3f(0, 0.2f, 0));
    EXPECT_TRUE(MakeEdgePlane(data.m_FrustumPlanes, kFrustumPlaneLeft, kFrustumPlaneBottom, kFrustumPlaneFar,
                              data.m_ClipToWorld, data.m_EyePosition, false, 1.0f, data.m_ShadowDistanceRatio, light,
                              plane));
    // The edge runs from the camera, so the plane through it passes through the camera.
    EXPECT_NEAR(0.0f, plane.GetDistanceToPoint(Vector3f(0, 0, 0)), 1e-4f);
}

TEST(ShadowCasterPlanesTests, TheMostPlanesFitTheTen)
{
    const ShadowCullData data = MakeShadowCullData(60.0f);
    // Shining back past the camera's side: facing planes and silhouette edges make ten together, the most
    // any light made in a scan of 200,000 lights (no published figure); nothing is written past the ten.
    const Vector3f directions[] = {Vector3f(0.782466f, -0.117017f, -0.611599f),
                                   Vector3f(-0.540616f, -0.371606f, -0.754747f)};
    for (const Vector3f& direction : directions)
    {
        ShadowCasterLight light;
        light.m_Directional = true;
        light.m_DirectionOrPosition = Normalize(direction);
        Plane planes[kMaxShadowCasterPlanes + 2];
        const Plane guard(Vector3f(7, 7, 7), 7);
        planes[kMaxShadowCasterPlanes] = planes[kMaxShadowCasterPlanes + 1] = guard;
        const uint8_t skipNone[6] = {};
        EXPECT_EQ(kMaxShadowCasterPlanes,
                  CalculateShadowCasterPlanes(false, data.m_FrustumPlanes, data.m_ClipToWorld, data.m_EyePosition,
                                              light, planes, skipNone, 1.0f, data.m_ShadowDistanceRatio));
        EXPECT_EQ(guard.m_Distance, planes[kMaxShadowCasterPlanes].m_Distance);
        EXPECT_EQ(guard.m_Normal, planes[kMaxShadowCasterPlanes + 1].m_Normal);
    }
}

TEST(CascadeAssignmentTests, SweepLengthStaysFiniteWhereTheCosineRoundsToOne)
{
    const Vector3f directions[] = {Vector3f(1, 1, 1),
                                   Vector3f(0.3f, 0.7f, 0.1f),
                                   Vector3f(-0.2f, 0.9f, 0.4f),
                                   Vector3f(0.577f, 0.577f, 0.577f),
                                   Vector3f(0.01f, 0.37f, 0.203f),
                                   Vector3f(0.03f, 0.37f, 0.209f)};
    for (const Vector3f& raw : directions)
    {
        const Vector3f direction = Normalize(raw);
        // The plane faces the ray head on, so the ray meets it square and the cosine is 1 up to rounding;
        // with the last two directions it rounds above 1.
        for (float distance : {1e2f, 1e3f, 3e4f, 1e5f, 7e6f})
        {
            const Plane plane(-direction, distance);
            const float sweep = ComputeCasterSweepLength(Vector3f(0, 0, 0), 2.0f, direction, &plane, 1);
            EXPECT_TRUE(std::isfinite(sweep)) << distance;
            EXPECT_GE(sweep, distance * 0.999f) << distance;
        }
    }
    const Plane away(Vector3f(0, 0, 1), 10);
    EXPECT_EQ(0.0f, ComputeCasterSweepLength(Vector3f(0, 0, 0), 2.0f, Vector3f(0, 0, 1), &away, 1));
    // Oblique: at 45 degrees a sphere of radius r reaches the plane r further along the ray.
    const Plane oblique(Normalize(Vector3f(0, -1, -1)), 10);
    const float length = ComputeCasterSweepLength(Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 1), &oblique, 1);
    EXPECT_NEAR(10.0f * std::sqrt(2.0f) + 1.0f, length, 1e-3f);
}

TEST(CascadeAssignmentTests, CastersGetTheCascadesTheirShadowsReach)
{
    const ShadowCullData data = MakeShadowCullData(100.0f);
    // Light shining straight down; light space x = world x, y = world z, z = -world y (down is +z).
    const Vector3f lightDirection(0, -1, 0);
    Matrix4x4f lightMatrix(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    ShadowCascadeRecord cascades[4];
    const float splits[5] = {0.3f, 10, 25, 50, 100};
    for (int j = 0; j < 4; ++j)
    {
        cascades[j].m_Near = splits[j];
        cascades[j].m_Far = splits[j + 1];
        cascades[j].m_SphereCenter = Vector3f(0, 0, (splits[j] + splits[j + 1]) * 0.5f);
        cascades[j].m_SphereRadius = (splits[j + 1] - splits[j]) * 0.5f + 6.0f;
    }
    struct Case
    {
        const char* name;
        AABB box;
        int cascadeCount;
        bool testSpheres;
        uint8_t expected;
    };
    const Case cases[] = {
        // Resting on the ground deep inside the first sphere: the first cascade only.
        {"inside the first sphere", AABB(Vector3f(0, 0.5f, 5), Vector3f(0.5f, 0.5f, 0.5f)), 4, true, 0x1},
        {"inside the third sphere", AABB(Vector3f(0, 0.5f, 37), Vector3f(0.5f, 0.5f, 0.5f)), 4, true, 0x4},
        // Across the first split: both maps must draw it.
        {"straddling a split", AABB(Vector3f(0, 0, 11), Vector3f(2, 2, 2)), 4, true, 0x3},
        // Near the bottom of the view, its swept capsule within 9.4 of the first sphere's centre and its
        // radius 3: r^2 + d^2 is below R^2 (10.85^2), yet it pokes out of the sphere past the split.
        {"poking out of the first sphere", AABB(Vector3f(5, -4, 9), Vector3f(1.732f, 1.732f, 1.732f)), 4, true, 0x3},
        {"beyond the last sphere", AABB(Vector3f(0, 0.5f, 400), Vector3f(0.5f, 0.5f, 0.5f)), 4, true, 0x0},
        {"no sphere test, one cascade", AABB(Vector3f(0, 0, 400), Vector3f(1, 1, 1)), 1, false, 0x1},
        // Without the sphere test a caster starts in all cascades and each cascade's planes keep it or not.
        {"no sphere test, planes", AABB(Vector3f(0, 0.5f, 5), Vector3f(0.5f, 0.5f, 0.5f)), 4, false, 0x1},
    };
    for (const Case& c : cases)
    {
        const int32_t index = 0;
        uint8_t mask = 0xFF;
        AssignCastersToCascades(&c.box, &index, 1, cascades, c.cascadeCount, lightMatrix, lightDirection, data,
                                c.testSpheres, &mask);
        EXPECT_EQ(c.expected, mask) << c.name;
    }
}
