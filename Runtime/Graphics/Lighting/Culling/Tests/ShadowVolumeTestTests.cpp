// The shadow-volume test in its plane and sphere forms, including the inner sphere's early accept.
#include "Runtime/Graphics/Lighting/Culling/ShadowVolumeTest.h"

#include <gtest/gtest.h>

TEST(ShadowVolumeTestTests, AcceptsBoxesThatMayReachTheShadowVolume)
{
    struct Case
    {
        const char* name;
        bool useSphere;
        float innerSqrRadius;
        AABB box;
        bool expected;
    };
    // Plane form: keeps z >= -5. Sphere form: radius 10 around (0, 0, 20).
    const Case cases[] = {
        {"in front of the plane", false, 0, AABB(Vector3f(0, 0, 3), Vector3f(1, 1, 1)), true},
        {"straddling the plane", false, 0, AABB(Vector3f(0, 0, -5.5f), Vector3f(1, 1, 1)), true},
        {"behind the plane", false, 0, AABB(Vector3f(0, 0, -7), Vector3f(1, 1, 1)), false},
        {"inside the sphere", true, 0, AABB(Vector3f(0, 0, 25), Vector3f(1, 1, 1)), true},
        {"overlapping the sphere", true, 0, AABB(Vector3f(0, 0, 31), Vector3f(2, 2, 2)), true},
        {"outside the sphere", true, 0, AABB(Vector3f(0, 0, 33), Vector3f(2, 2, 2)), false},
        {"outside the sphere, plane ignored", true, 0, AABB(Vector3f(0, 0, -7), Vector3f(1, 1, 1)), false},
        // The inner sphere is trusted: a centre within it is accepted without the box-sphere test, even
        // when the inner radius the light setup prepared reaches past the outer sphere.
        {"centre inside the inner sphere", true, 16 * 16, AABB(Vector3f(0, 0, 35), Vector3f(1, 1, 1)), true},
        {"centre on the inner sphere", true, 15 * 15, AABB(Vector3f(0, 0, 35), Vector3f(1, 1, 1)), false},
    };
    for (const Case& c : cases)
    {
        ShadowCullingParameters parameters;
        parameters.m_ShadowPlane = Plane(0, 0, 1, 5);
        parameters.m_ShadowSphere = Sphere(Vector3f(0, 0, 20), 10);
        parameters.m_InnerSqrRadius = c.innerSqrRadius;
        parameters.m_UseSphere = c.useSphere;
        parameters.m_ShadowDistance = 30;
        EXPECT_EQ(c.expected, ShadowVolumeTest(parameters, c.box)) << c.name;
    }
}
