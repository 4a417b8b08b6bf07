#pragma once
// The 3D results handed to scripts: RaycastHit arrays with managed colliders, the managed Collision
// with its ContactPoint array, and the five 3D physics internal calls.
#include <cstdint>

#include "Modules/Physics/PhysicsReports.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "StandIns/Kestrom/KestromLayout.h"

// The managed ContactPoint.
struct ManagedContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisColliderInstanceID;
    int32_t otherColliderInstanceID;
    float separation;
};
static_assert(sizeof(ManagedContactPoint) == 36, "ContactPoint has the managed struct's layout");

// The managed Collision's fields after the object header.
struct ManagedCollision
{
    KestromObject header;
    Vector3f impulse;
    Vector3f relativeVelocity;
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
};
static_assert(offsetof(ManagedCollision, impulse) == kKestromObjectHeaderSize, "fields follow the header");
static_assert(offsetof(ManagedCollision, rigidbody) == 40 && offsetof(ManagedCollision, contacts) == 56,
              "Collision has the managed class's layout");

// The event seen from the side it is delivered to (its flipped flag); null without the managed class.
ScriptingObjectPtr CreateManagedCollision(const CollisionEvent& event);
// The collider of a hit becomes its managed wrapper.
void ConvertHitColliderToManaged(RaycastHit& hit);
// A new managed RaycastHit array of the records, colliders replaced by their wrappers.
ScriptingArrayPtr MakeRaycastHitArray(const dynamic_array<RaycastHit>& hits);

ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float maxDistance, int32_t layerMask, int32_t queryTriggers);
// Fills the caller's array with up to its length of the hits (the buffered form); the count written.
int32_t Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector3f& origin, const Vector3f& direction,
                                                     ScriptingArrayPtr results, float maxDistance, int32_t layerMask,
                                                     int32_t queryTriggers);
bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit,
                                                   float maxDistance, int32_t layerMask, int32_t queryTriggers);
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f& origin, const Vector3f& direction,
                                                       float maxDistance, int32_t layerMask, int32_t queryTriggers);
void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, const Vector3f& position);
void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternionf& rotation);

// Registers the six calls under their managed names.
void RegisterPhysicsInternalCalls();
