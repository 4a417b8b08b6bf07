#pragma once
// The 3D physics module's image "OrvixEngine.PhysicsModule.dll" as this system uses it: ray casts
// (OrvixEngine.Physics) with their hit record, kinematic moves of a Rigidbody, the collider classes
// and the records the engine hands to the collision and controller messages. Every query is one of
// four internal calls; the shorter forms pass the defaults (mask -5, infinite distance, the
// settings' trigger choice).
#include <cstdint>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

static const char* const kPhysicsModuleImage = "OrvixEngine.PhysicsModule.dll";

KestromImage* PhysicsModuleImage();

namespace OrvixEngine
{
// 0 follows the physics settings, 1 never hits triggers, 2 always does.
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
KestromClass* QueryTriggerInteractionClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::QueryTriggerInteraction>
{
    static KestromClass* Class() { return OrvixEngine::QueryTriggerInteractionClass(); }
    static std::string Name() { return "OrvixEngine.QueryTriggerInteraction"; }
};

namespace OrvixEngine
{
struct Collider : Component
{
    static KestromClass* ManagedClass();
};
struct BoxCollider : Collider
{
    static KestromClass* ManagedClass();
};
struct SphereCollider : Collider
{
    static KestromClass* ManagedClass();
};
struct CapsuleCollider : Collider
{
    static KestromClass* ManagedClass();
};
struct MeshCollider : Collider
{
    static KestromClass* ManagedClass();
};

struct Rigidbody : Component
{
    static KestromClass* ManagedClass();

    // The body reaches the pose at the next simulation step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
};

struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider* m_Collider;

    static KestromClass* ManagedClass();

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    float get_distance() { return m_Distance; }
    Collider* get_collider() { return m_Collider; }
};
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, m_Collider) == 40,
              "laid out as the hit the 3D queries write");

// Filled by the engine for the collision messages; nothing here reads them.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
    float m_Separation;

    static KestromClass* ManagedClass();
};
static_assert(sizeof(ContactPoint) == 36, "laid out as the contacts the engine writes");

struct Collision : KestromObject
{
    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Rigidbody* m_Rigidbody;
    Collider* m_Collider;
    ManagedArray<ContactPoint>* m_Contacts;

    static KestromClass* ManagedClass();
};
static_assert(sizeof(Collision) == 64, "laid out as the record the engine fills");

struct ControllerColliderHit : KestromObject
{
    Component* m_Controller;

    static KestromClass* ManagedClass();
};

struct Physics
{
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static KestromClass* ManagedClass();
    // Whether the build holds the module's ray queries (callers that may run without 3D physics).
    static bool RayQueriesAvailable();
    // Whether the build holds the ray cast into a caller's array (a module may answer the others only).
    static bool BufferedRayQueriesAvailable();

    // A direction of length 1e-5 or less hits nothing.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Ray ray, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Ray ray, RaycastHit* hitInfo, float maxDistance = kInfinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // Every hit, in the order the physics kit reports them (not by distance); empty, never null.
    static ManagedArray<RaycastHit>*
    RaycastAll(Ray ray, float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static ManagedArray<RaycastHit>*
    RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
               int32_t layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // At most results' length of hits written into it from index 0, in the kit's order as RaycastAll;
    // the count written comes back. The caller's array is reused from cast to cast.
    static int32_t
    RaycastNonAlloc(Ray ray, ManagedArray<RaycastHit>* results, float maxDistance = kInfinity,
                    int32_t layerMask = DefaultRaycastLayers,
                    QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance,
                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                     QueryTriggerInteraction queryTriggerInteraction);
};
} // namespace OrvixEngine
