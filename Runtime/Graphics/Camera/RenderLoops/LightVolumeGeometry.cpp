// The light-volume meshes' vertices and triangles.
#include "Runtime/Graphics/Camera/RenderLoops/LightVolumeGeometry.h"

#include <cmath>

namespace
{
// Front faces wind so that the cross product of their edges points out of the volume (clockwise
// as a viewer outside sees them): flips the triangles that do not, seen from the volume's centre.
void OrientOutward(const dynamic_array<Vector3f>& positions, dynamic_array<int32_t>& triangles, const Vector3f& center)
{
    // Works on whole triples, so an empty list is left as it is and a trailing partial triple
    // would be ignored.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3f& a = positions[size_t(triangles[t])];
        const Vector3f& b = positions[size_t(triangles[t + 1])];
        const Vector3f& c = positions[size_t(triangles[t + 2])];
        const Vector3f normal = Cross(b - a, c - a);
        // The vector from the centre to the triangle's centroid. The sign test only works when the
        // centre lies strictly inside the volume: a centre on a face's plane gives a dot product
        // of zero, and that face keeps whatever winding it had.
        const Vector3f out = (a + b + c) * (1.0f / 3.0f) - center;
        if (Dot(normal, out) < 0.0f)
            std::swap(triangles[t + 1], triangles[t + 2]);
    }
}

// Grows the mesh until the nearest face plane is 1 from the centre: the unit sphere fits inside.
void EncloseUnitSphere(dynamic_array<Vector3f>& positions, const dynamic_array<int32_t>& triangles)
{
    // Starts at infinity so the first face replaces it. The mesh needs at least one triangle,
    // since with none the scale becomes 0 and collapses the positions.
    float nearest = INFINITY;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3f& a = positions[size_t(triangles[t])];
        const Vector3f& b = positions[size_t(triangles[t + 1])];
        const Vector3f& c = positions[size_t(triangles[t + 2])];
        // With a unit normal, the dot product with a corner is the plane's distance from the
        // origin, and it is the same for all three corners. The absolute value makes the result
        // independent of winding.
        nearest = std::min(nearest, std::fabs(Dot(Normalize(Cross(b - a, c - a)), a)));
    }
    // For the plain icosahedron with corners at radius 1 the nearest plane is about 0.795 away, so
    // the scale is about 1.258 and the corners end up at that radius.
    const float scale = 1.0f / nearest;
    for (Vector3f& p : positions)
        p = p * scale;
}

void Icosahedron(dynamic_array<Vector3f>& positions, dynamic_array<int32_t>& triangles)
{
    // The golden ratio, about 1.618. The twelve corners then share one length, about 1.902, which
    // Normalize brings to 1.
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const Vector3f corners[12] = {Vector3f(-1, g, 0), Vector3f(1, g, 0), Vector3f(-1, -g, 0), Vector3f(1, -g, 0),
                                  Vector3f(0, -1, g), Vector3f(0, 1, g), Vector3f(0, -1, -g), Vector3f(0, 1, -g),
                                  Vector3f(g, 0, -1), Vector3f(g, 0, 1), Vector3f(-g, 0, -1), Vector3f(-g, 0, 1)};
    const int32_t faces[60] = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                               4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                               6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    positions.clear();
    triangles.clear();
    for (const Vector3f& corner : corners)
        positions.push_back(Normalize(corner));
    for (int32_t index : faces)
        triangles.push_back(index);
}

// Each triangle into four, the new corners pushed out to the unit sphere; shared edges share them.
void Subdivide(dynamic_array<Vector3f>& positions, dynamic_array<int32_t>& triangles)
{
    // The new index list is built apart from the old one because the loop is still reading the old
    // triangles.
    dynamic_array<int32_t> finer(kMemTempAlloc);
    dynamic_array<int64_t> edgeKeys(kMemTempAlloc);
    dynamic_array<int32_t> edgeVertices(kMemTempAlloc);
    auto middle = [&](int32_t a, int32_t b)
    {
        // The smaller index goes in the high half, so an edge has one key whichever way a triangle
        // walks it: 5 to 11 and 11 to 5 both give 5 << 32 | 11. Without this, neighbouring
        // triangles would each add their own midpoint.
        const int64_t key = int64_t(std::min(a, b)) << 32 | int64_t(std::max(a, b));
        // A linear search is enough for the sizes used here: 30 edges in the first round and 120
        // in the second.
        for (size_t i = 0; i < edgeKeys.size(); ++i)
            if (edgeKeys[i] == key)
                return edgeVertices[i];
        const int32_t index = int32_t(positions.size());
        positions.push_back(Normalize((positions[size_t(a)] + positions[size_t(b)]) * 0.5f));
        edgeKeys.push_back(key);
        edgeVertices.push_back(index);
        return index;
    };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const int32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and the middle one, each wound like the parent. Twenty faces
        // become 80 and then 320, while the vertices go from 12 to 42 and then 162.
        const int32_t quads[12] = {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca};
        for (int32_t index : quads)
            finer.push_back(index);
    }
    triangles.assign(finer.begin(), finer.end());
}
} // namespace

const char* GetLightVolumeShapeName(LightVolumeShape shape)
{
    switch (shape)
    {
    case kLightVolumeShapeIcosahedron:
        return "icosahedron.fbx";
    case kLightVolumeShapeIcosphere:
        return "icosphere.fbx";
    case kLightVolumeShapePyramid:
        return "pyramid.fbx";
    case kLightVolumeShapeCube:
        return "Cube.fbx";
    default:
        return "";
    }
}

void BuildLightVolumeGeometry(LightVolumeShape shape, dynamic_array<Vector3f>& positions,
                              dynamic_array<int32_t>& triangles)
{
    positions.clear();
    triangles.clear();
    switch (shape)
    {
    case kLightVolumeShapeIcosahedron:
    case kLightVolumeShapeIcosphere:
    {
        Icosahedron(positions, triangles);
        if (shape == kLightVolumeShapeIcosphere)
        {
            Subdivide(positions, triangles);
            Subdivide(positions, triangles);
        }
        // Scaling has to come after subdivision, because Subdivide puts new corners at radius 1
        // and would leave them inside corners that had already been enlarged. The uniform positive
        // scale does not change the winding set here.
        OrientOutward(positions, triangles, Vector3f::zero);
        EncloseUnitSphere(positions, triangles);
        break;
    }
    case kLightVolumeShapePyramid:
    {
        const Vector3f corners[5] = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1),
                                     Vector3f(-1, 1, 1)};
        // Four sides that meet at the apex, corner 0, then two triangles for the base.
        const int32_t faces[18] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3};
        for (const Vector3f& corner : corners)
            positions.push_back(corner);
        for (int32_t index : faces)
            triangles.push_back(index);
        // The centre is a point on the axis inside the pyramid. The origin would not do: it is the
        // apex, all four side planes pass through it, and their test would give zero.
        OrientOutward(positions, triangles, Vector3f(0.0f, 0.0f, 0.75f));
        break;
    }
    case kLightVolumeShapeCube:
    {
        // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so corner 5 is (0.5, -0.5,
        // 0.5).
        for (int i = 0; i < 8; ++i)
            positions.push_back(
                Vector3f((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f));
        // Two triangles per side, in the order -z, +z, -y, +y, -x, +x. The corner numbers depend
        // on the bit layout above.
        const int32_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        for (int32_t index : faces)
            triangles.push_back(index);
        OrientOutward(positions, triangles, Vector3f::zero);
        break;
    }
    // Any other value, kLightVolumeShapeCount included, leaves both arrays empty.
    default:
        break;
    }
}
