// The light-volume meshes: closed (every edge shared by two triangles running it in opposite
// directions), every face a front face seen from outside, and big enough: the spheres hold the
// unit sphere, the pyramid the unit-cotangent cone up to z = 1, the cube reaches +-0.5.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "Runtime/Graphics/Camera/RenderLoops/LightVolumeGeometry.h"

TEST(LightVolumeGeometry, ClosedOutwardAndLargeEnough)
{
    struct Case
    {
        LightVolumeShape shape;
        const char* name;
        size_t triangles;
        Vector3f inside; // a point every face plane has in front of its back side
        // Points that must lie inside (or on) the volume.
        std::vector<Vector3f> contained;
    } cases[] = {
        {kLightVolumeShapeIcosahedron,
         "icosahedron.fbx",
         20,
         Vector3f::zero,
         {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0.577f, 0.577f, 0.577f)}},
        {kLightVolumeShapeIcosphere,
         "icosphere.fbx",
         320,
         Vector3f::zero,
         {Vector3f(0, 0, 1), Vector3f(-0.707f, 0.707f, 0), Vector3f(0.577f, -0.577f, 0.577f)}},
        {kLightVolumeShapePyramid,
         "pyramid.fbx",
         6,
         Vector3f(0, 0, 0.75f),
         {Vector3f(0, 0, 0.001f), Vector3f(0.99f, 0, 1), Vector3f(0, -0.7f, 0.7f)}},
        {kLightVolumeShapeCube, "Cube.fbx", 12, Vector3f::zero, {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-0.5f, 0, 0)}},
    };
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(GetLightVolumeShapeName(c.shape), c.name);
        BuildLightVolumeGeometry(c.shape, positions, triangles);
        ASSERT_EQ(triangles.size(), c.triangles * 3);
        std::map<std::pair<int32_t, int32_t>, int> edges;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f& a = positions[size_t(triangles[t])];
            const Vector3f& b = positions[size_t(triangles[t + 1])];
            const Vector3f& c2 = positions[size_t(triangles[t + 2])];
            const Vector3f normal = Cross(b - a, c2 - a);
            // Outward: the inside point lies behind every face.
            EXPECT_LT(Dot(normal, c.inside - a), 0.0f) << "triangle " << t / 3;
            for (const Vector3f& p : c.contained)
                EXPECT_LE(Dot(normal, p - a), 1e-4f * std::sqrt(Dot(normal, normal))) << "triangle " << t / 3;
            for (int e = 0; e < 3; ++e)
                ++edges[{triangles[t + size_t(e)], triangles[t + size_t((e + 1) % 3)]}];
        }
        for (const auto& edge : edges)
        {
            EXPECT_EQ(edge.second, 1);
            EXPECT_EQ(edges.count({edge.first.second, edge.first.first}), 1u);
        }
    }
}
