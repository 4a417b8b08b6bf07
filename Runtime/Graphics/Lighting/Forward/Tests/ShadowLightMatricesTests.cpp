// Point-light cube faces and the spot light's shadow matrices: each face sees the point along its
// direction in the middle of its view, the spot's axis lands in the middle of its shadow texture.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Lighting/Forward/ShadowLightMatrices.h"

namespace
{
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(p, out);
    return out;
}

TEST(ShadowLightMatrices, CubeFacesLookAlongTheirDirections)
{
    const Vector3f expected[kShadowCubeFaceCount] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                                     Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    const Vector3f light(1.0f, 2.0f, 3.0f);
    for (int face = 0; face < kShadowCubeFaceCount; ++face)
    {
        Matrix4x4f view, projection;
        Vector3f direction;
        ComputePointShadowFace(light, 10.0f, 0.2f, face, view, projection, direction);
        EXPECT_EQ(direction, expected[face]) << face;
        const Vector3f clip = Project(projection * view, light + expected[face] * 5.0f);
        EXPECT_NEAR(clip.x, 0.0f, 1e-5f) << face;
        EXPECT_NEAR(clip.y, 0.0f, 1e-5f) << face;
        EXPECT_GT(clip.z, -1.0f) << face;
        EXPECT_LT(clip.z, 1.0f) << face;
    }
}

TEST(ShadowLightMatrices, NearPlane)
{
    EXPECT_FLOAT_EQ(GetShadowNearPlane(0.0f, 5.0f), 0.05f);
    EXPECT_FLOAT_EQ(GetShadowNearPlane(0.0f, 100.0f), 0.1f);
    EXPECT_FLOAT_EQ(GetShadowNearPlane(0.5f, 100.0f), 0.5f);
}

TEST(ShadowLightMatrices, SpotAxisInTheMiddleOfItsMap)
{
    Matrix4x4f worldToLight;
    worldToLight.SetTranslate(Vector3f(0.0f, 0.0f, -2.0f)); // the light at (0, 0, 2) shining along +z
    Matrix4x4f view, projection, shadow;
    ComputeSpotShadowMatrices(worldToLight, 60.0f, 10.0f, 0.2f, false, view, projection, shadow);
    const Vector3f onAxis = Project(shadow, Vector3f(0.0f, 0.0f, 7.0f));
    EXPECT_NEAR(onAxis.x, 0.5f, 1e-5f);
    EXPECT_NEAR(onAxis.y, 0.5f, 1e-5f);
    EXPECT_GT(onAxis.z, 0.0f);
    EXPECT_LT(onAxis.z, 1.0f);
    // At the cone's edge (30 degrees off the axis) the point reaches the border of the map.
    const float t = std::tan(30.0f * 0.017453292f);
    const Vector3f edge = Project(shadow, Vector3f(5.0f * t, 0.0f, 7.0f));
    EXPECT_NEAR(edge.x, 1.0f, 1e-4f);

    Matrix4x4f reversed;
    ComputeSpotShadowMatrices(worldToLight, 60.0f, 10.0f, 0.2f, true, view, projection, reversed);
    const Vector3f flipped = Project(reversed, Vector3f(0.0f, 0.0f, 7.0f));
    EXPECT_NEAR(flipped.z, 1.0f - onAxis.z, 1e-5f);
}
} // namespace
