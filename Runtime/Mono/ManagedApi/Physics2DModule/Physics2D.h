#pragma once
// OrvixEngine.Physics2D, the scene queries of the 2D world, with their records: the contact filter
// every query is built from (layers, depths, normal angles) and the hit a ray cast reports.
// Overloads are the shorter forms of their family's fullest one, passing its defaults.
#include <cstdint>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"

namespace OrvixEngine
{
struct ContactFilter2D
{
    bool includeTriggers;
    bool filterByLayerMask;
    bool filterByDepth;
    bool invertDepthRange;
    bool filterByNormalAngle;
    bool invertNormalAngleRange;
    int32_t layerMask;
    float minDepth;
    float maxDepth;
    float minNormalAngle;
    float maxNormalAngle;

    static KestromClass* ManagedClass();

    // Infinite or NaN depths become the extreme finite floats before the pair is ordered; angles are
    // held to [0, 359.9999] (NaN: 0 as minimum, 359.9999 as maximum) and ordered.
    void NormaliseRanges();
    void SetLayerMaskFilter(int32_t mask);
    void SetDepthRange(float minimum, float maximum);
    static ContactFilter2D FromLayerAndDepth(int32_t mask, float minimum, float maximum);
};
static_assert(sizeof(ContactFilter2D) == 28 && offsetof(ContactFilter2D, layerMask) == 8 &&
                  offsetof(ContactFilter2D, maxNormalAngle) == 24,
              "laid out as the filter the 2D queries take");

struct RaycastHit2D
{
    Vector2 m_CastPosition;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Collider2D* m_Collider;

    static KestromClass* ManagedClass();

    Vector2 get_point() { return m_Point; }
    Vector2 get_normal() { return m_Normal; }
    float get_distance() { return m_Distance; }
    Collider2D* get_collider() { return m_Collider; }
    // The collider's body while the collider lives, else null.
    Rigidbody2D* get_rigidbody();
    // The body's transform, else the collider's, else null.
    Transform* get_transform();
};
static_assert(sizeof(RaycastHit2D) == 40 && offsetof(RaycastHit2D, m_Distance) == 24 &&
                  offsetof(RaycastHit2D, m_Collider) == 32,
              "laid out as the hit the 2D queries write");

struct Physics2D
{
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static KestromClass* ManagedClass();
    // Whether the build holds the module's ray queries (callers that may run without 2D physics).
    static bool RayQueriesAvailable();
    // Whether the build holds the ray intersection into a caller's array.
    static bool BufferedRayQueriesAvailable();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int32_t layerMask = DefaultRaycastLayers, float minDepth = -kInfinity,
                                float maxDepth = kInfinity);
    // The caller's filter goes as it is; the count of hits written into results comes back.
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D filter,
                           ManagedArray<RaycastHit2D>* results, float distance = kInfinity);
    static ManagedArray<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                  int32_t layerMask = DefaultRaycastLayers, float minDepth = -kInfinity,
                                                  float maxDepth = kInfinity);
    static ManagedArray<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance = kInfinity,
                                                             int32_t layerMask = DefaultRaycastLayers);
    // The nearest hits of GetRayIntersectionAll, as many as results holds, written into it from
    // index 0; the count written comes back. The caller's array is reused from cast to cast.
    static int32_t GetRayIntersectionNonAlloc(Ray ray, ManagedArray<RaycastHit2D>* results, float distance = kInfinity,
                                              int32_t layerMask = DefaultRaycastLayers);
    static ManagedArray<Collider2D*>* OverlapAreaAll(Vector2 pointA, Vector2 pointB,
                                                     int32_t layerMask = DefaultRaycastLayers,
                                                     float minDepth = -kInfinity, float maxDepth = kInfinity);
    static bool get_queriesHitTriggers();
    static Rigidbody2D* GetRigidbodyFromInstanceID(int32_t instanceID);
    static Collider2D* GetColliderFromInstanceID(int32_t instanceID);
};
} // namespace OrvixEngine
