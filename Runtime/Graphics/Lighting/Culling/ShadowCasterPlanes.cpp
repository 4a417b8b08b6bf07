// Caster planes of a light: facing frustum planes first, then silhouette edge planes around the sides,
// then at the near and far planes, until ten planes are found.
#include "Runtime/Graphics/Lighting/Culling/ShadowCasterPlanes.h"

#include "Runtime/Graphics/Lighting/Culling/ShadowCullData.h"

#include <cmath>

namespace
{
// The side planes in cyclic order around the frustum, so that neighbours share an edge.
constexpr int kSideCycle[4] = {kFrustumPlaneLeft, kFrustumPlaneBottom, kFrustumPlaneRight, kFrustumPlaneTop};

// Indexed by frustum plane, so adding the entries of three planes on different axes gives their
// common clip-space corner: left, bottom and far add up to (-1, -1, 1). The order has to match
// FrustumPlaneIndex.
const Vector3f kClipAxes[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                               Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};

int NextSide(int plane)
{
    for (int i = 0; i < 4; ++i)
        if (kSideCycle[i] == plane)
            return kSideCycle[(i + 1) % 4];
    return kSideCycle[0];
}

Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& clipPoint, const Vector3f& cameraPosition,
                          bool orthographic, float nearScale, float farScale)
{
    Vector3f world;
    clipToWorld.PerspectiveMultiplyPoint3(clipPoint, world);
    // The point slides along its ray from the camera, so a far corner 1000 away with a farScale of
    // 0.1 lands 100 away. The sign of clip z tells near corners (-1) from far ones (1).
    if (!orthographic)
        world = cameraPosition + (world - cameraPosition) * (clipPoint.z < 0.0f ? nearScale : farScale);
    return world;
}
} // namespace

bool MakeEdgePlane(const Plane* frustumPlanes, int a, int b, int c, const Matrix4x4f& clipToWorld,
                   const Vector3f& cameraPosition, bool orthographic, float nearScale, float farScale,
                   const ShadowCasterLight& light, Plane& out)
{
    // a, b and c must lie on three different axes. Left, bottom and far give (-1, -1, 0) here, and
    // c then yields the two ends (-1, -1, -1) and (-1, -1, 1).
    const Vector3f edgeCorner = kClipAxes[a] + kClipAxes[b];
    const Vector3f first =
        ClipToWorldPoint(clipToWorld, edgeCorner - kClipAxes[c], cameraPosition, orthographic, nearScale, farScale);
    const Vector3f second =
        ClipToWorldPoint(clipToWorld, edgeCorner + kClipAxes[c], cameraPosition, orthographic, nearScale, farScale);
    const Vector3f edge = second - first;
    // The plane must face into the frustum, the way the two planes' normals point together.
    const Vector3f inward = frustumPlanes[a].m_Normal + frustumPlanes[b].m_Normal;
    if (light.m_Directional)
    {
        // At unit length the edge no longer scales the cross product, so the 0.001 limit judges
        // long and short edges alike. An edge without length becomes zero and ends in the same
        // false return.
        const float length = Magnitude(edge);
        const Vector3f direction = length > 0.00001f ? edge / length : Vector3f::zero;
        Vector3f normal = Cross(direction, light.m_DirectionOrPosition);
        const float normalLength = Magnitude(normal);
        if (normalLength < 0.001f)
            return false;
        normal /= normalLength;
        if (Dot(normal, inward) < 0.0f)
            normal = -normal;
        out = Plane(normal, -Dot(normal, first));
        return true;
    }
    // The plane holds both the edge and the light position. The normal's length is the edge length
    // times the light's distance from the edge's line, so a light on that line gives no plane.
    Vector3f normal = Cross(edge, light.m_DirectionOrPosition - first);
    const float normalLength = Magnitude(normal);
    if (normalLength < 0.00001f)
        return false;
    normal /= normalLength;
    out = Plane(normal, -Dot(normal, first));
    // Negating the normal and the distance together keeps the same plane and only swaps its front
    // side.
    if (Dot(normal, inward) < 0.0f)
        out = Plane(-out.m_Normal, -out.m_Distance);
    return true;
}

int CalculateShadowCasterPlanes(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, const ShadowCasterLight& light, Plane* outPlanes,
                                const uint8_t* skipPlanes, float nearScale, float farScale)
{
    bool facing[6];
    bool valid[6];
    int count = 0;
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustumPlanes[i];
        if (light.m_Directional)
        {
            // A plane is kept when a point in front of it, moved against the light direction,
            // stays in front. No caster for such a point can then lie behind the plane.
            facing[i] = Dot(plane.m_Normal, light.m_DirectionOrPosition) < 0.0f;
            valid[i] = true;
            if (!facing[i])
                continue;
        }
        else
        {
            const float side = plane.GetDistanceToPoint(light.m_DirectionOrPosition);
            if (side <= -0.01f)
            {
                // Clearly behind: the light shines out through it, and its edges outline what casts in.
                facing[i] = false;
                valid[i] = true;
                continue;
            }
            facing[i] = true;
            // Too close to the plane to tell which way its edges turn.
            valid[i] = side >= 0.01f;
            // A light less than 0.01 behind still counts as in front, so the copied plane moves
            // back until it passes through the light: a side of -0.004 adds 0.004 to the distance.
            if (side < 0.0f)
                plane.m_Distance -= side;
        }
        if (skipPlanes[i] == 0)
        {
            outPlanes[count++] = plane;
            if (count == kMaxShadowCasterPlanes)
                return count;
        }
    }

    // Returns true when the output is full, not when a plane was added. A degenerate edge leaves
    // the count as it was.
    auto addEdge = [&](int a, int b, int c)
    {
        Plane plane;
        if (MakeEdgePlane(frustumPlanes, a, b, c, clipToWorld, cameraPosition, orthographic, nearScale, farScale, light,
                          plane))
            outPlanes[count++] = plane;
        return count == kMaxShadowCasterPlanes;
    };
    for (int i = 0; i < 4; ++i)
    {
        const int a = kSideCycle[i];
        const int b = kSideCycle[(i + 1) % 4];
        if (skipPlanes[a] == 0 && facing[a] != facing[b] && valid[a] && valid[b] && addEdge(a, b, kFrustumPlaneFar))
            return count;
    }
    for (int a = kFrustumPlaneNear; a <= kFrustumPlaneFar; ++a)
    {
        if (skipPlanes[a] != 0)
            continue;
        // The side after b lies on the remaining axis, so the three planes meet in one corner, as
        // near, left and bottom do.
        for (int b : kSideCycle)
            if (facing[a] != facing[b] && valid[a] && valid[b] && addEdge(a, b, NextSide(b)))
                return count;
    }
    return count;
}
