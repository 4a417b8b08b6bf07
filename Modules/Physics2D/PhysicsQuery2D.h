#pragma once
// Questions asked of the 2D world without stepping it: which colliders a segment meets, which hold a
// point or overlap a rotated box, and which a 3D ray meets when the colliders stand at depths. Every
// query pushes pending transform changes first and answers nothing for an empty world.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector2.h"

class Collider2D;

// OrvixEngine.ContactFilter2D, passed by reference from scripts.
struct ContactFilter2D
{
    bool useTriggers;
    bool useLayerMask;
    bool useDepth;
    bool useOutsideDepth;
    bool useNormalAngle;
    bool useOutsideNormalAngle;
    uint8_t padding[2];
    int32_t layerMask;
    float minDepth;
    float maxDepth;
    float minNormalAngle;
    float maxNormalAngle;

    // Infinite depths become the largest floats, angles are held to [0, 359.9999], and each range
    // is put in order.
    void Normalise();
};
static_assert(sizeof(ContactFilter2D) == 28, "OrvixEngine.ContactFilter2D is 28 bytes");
static_assert(offsetof(ContactFilter2D, layerMask) == 8 && offsetof(ContactFilter2D, maxNormalAngle) == 24,
              "OrvixEngine.ContactFilter2D field order");

// OrvixEngine.RaycastHit2D; native code keeps the collider's pointer where managed code has its wrapper.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    Collider2D* m_Collider;
};
static_assert(sizeof(RaycastHit2D) == 40, "OrvixEngine.RaycastHit2D is 40 bytes");
static_assert(offsetof(RaycastHit2D, distance) == 24 && offsetof(RaycastHit2D, m_Collider) == 32,
              "OrvixEngine.RaycastHit2D field order");

namespace PhysicsQuery2D
{
// A ray without an end reaches this far; fractions of such rays are distances.
constexpr float kInfiniteRayDistance = 100000.0f;

// Appends the hits of the segment, one per collider (the nearest), sorted by fraction; colliders
// holding the start come first (fraction 0) when startOverlap or the settings ask for them.
int32_t RaycastToList(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter,
                      const Collider2D* ignored, bool startOverlap, dynamic_array<RaycastHit2D>& results);
// The segment from origin along direction for distance (infinite: kInfiniteRayDistance).
int32_t RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                   const Collider2D* ignored, bool startOverlap, dynamic_array<RaycastHit2D>& results);
// The first hits of RaycastAll, at most capacity of them.
int32_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                const Collider2D* ignored, bool startOverlap, RaycastHit2D* hits, int32_t capacity);
// A 3D ray against colliders at the depths of their transforms, in the order the ray meets those
// depths; results is emptied first.
int32_t GetRayIntersectionAll(const Ray& ray, float distance, int32_t layerMask, const Collider2D* ignored,
                              dynamic_array<RaycastHit2D>& results);
int32_t GetRayIntersection(const Ray& ray, float distance, int32_t layerMask, const Collider2D* ignored,
                           RaycastHit2D* hits, int32_t capacity);
// Appends the colliders holding the point, ordered by the depth of their transforms.
int32_t OverlapPointAll(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* ignored,
                        dynamic_array<Collider2D*>& results);
// Appends the colliders overlapping the box (angle in degrees), ordered by depth.
int32_t OverlapBoxAll(const Vector2f& centre, const Vector2f& size, float angle, const ContactFilter2D& filter,
                      const Collider2D* ignored, dynamic_array<Collider2D*>& results);
} // namespace PhysicsQuery2D
