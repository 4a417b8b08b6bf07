// Managed forms of ray-cast hits and collisions, and the internal calls that return them.
#include "Modules/Physics/PhysicsScriptingResults.h"

#include <algorithm>
#include <cstring>

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsQueries.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Below this length a direction names no ray.
const float kMinimumDirectionLength = 1e-5f;

// The wrapper belongs to the component, so the collider is first cast across to it; a collider
// that is not a component is passed on as null.
ScriptingObjectPtr WrapperOf(PhysicsCollider* collider)
{
    return GetOrCreateScriptingWrapper(dynamic_cast<Orvix::Component*>(collider));
}

// 0 means no component, and contact points carry it to scripts in that case.
int32_t InstanceIDOf(PhysicsCollider* collider)
{
    Orvix::Component* component = dynamic_cast<Orvix::Component*>(collider);
    return component != nullptr ? component->GetInstanceID() : 0;
}

// Lets a call with an unusable direction return a zero-length array where one can be made, just
// like a ray that hits nothing.
ScriptingArrayPtr EmptyHitArray()
{
    return MakeRaycastHitArray(dynamic_array<RaycastHit>(kMemTempAlloc));
}

// Turns a script's rigidbody reference into the native body. The code depends on the raise not
// returning, as the object is dereferenced right after it. The type check has to precede the
// static cast.
Rigidbody& NativeRigidbody(ScriptingObjectPtr self)
{
    Object* object = self != nullptr ? GetCachedPtrFromScriptingObject(self) : nullptr;
    if (object == nullptr || !object->Is<Rigidbody>())
        RaiseNullReferenceExceptionForObject(self);
    return *static_cast<Rigidbody*>(object);
}
} // namespace

ScriptingObjectPtr CreateManagedCollision(const CollisionEvent& event)
{
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr)
        return nullptr;
    ScriptingObjectPtr object = CreateScriptingObject(classes.collision);
    if (object == nullptr)
        return nullptr;
    // The managed object's memory is written directly through this struct, so its fields must
    // match the managed class; the header's static_asserts pin the offsets.
    ManagedCollision& collision = *reinterpret_cast<ManagedCollision*>(object);
    const bool flipped = event.flipped != 0;
    // Seen from the side it is delivered to: the other side's body and collider.
    const int other = flipped ? 0 : 1;
    collision.impulse = event.impulse;
    // The record holds first minus second, and each side is given the other's velocity minus its
    // own. With the first at (3, 0, 0) and the second at rest, the first side gets (-3, 0, 0) and
    // the second side (3, 0, 0).
    collision.relativeVelocity = flipped ? event.relativeVelocity : -event.relativeVelocity;
    collision.rigidbody = GetOrCreateScriptingWrapper(event.bodies[other]);
    collision.collider = WrapperOf(event.colliders[other]);
    ScriptingClassPtr pointClass = classes.contactPoint;
    // No contacts gives a zero-length array. If the class is missing or the array cannot be made,
    // the collision is still returned, with null contacts.
    collision.contacts = pointClass != nullptr ? CreateScriptingArray(pointClass, sizeof(ManagedContactPoint),
                                                                      static_cast<int64_t>(event.contacts.size()))
                                               : nullptr;
    if (collision.contacts == nullptr)
        return object;
    for (size_t i = 0; i < event.contacts.size(); ++i)
    {
        const CollisionContact& contact = event.contacts[i];
        ManagedContactPoint point;
        point.point = contact.point;
        // For the second side the normal is reversed and the two collider IDs trade places, so
        // "this" is the receiver's collider on both sides.
        point.normal = flipped ? -contact.normal : contact.normal;
        point.thisColliderInstanceID = InstanceIDOf(flipped ? contact.otherCollider : contact.thisCollider);
        point.otherColliderInstanceID = InstanceIDOf(flipped ? contact.thisCollider : contact.otherCollider);
        point.separation = contact.separation;
        // The element size must equal the one the array was created with, or the elements would
        // land at wrong offsets. The struct holds only plain values and no managed references.
        std::memcpy(GetScriptingArrayElementPtr(collision.contacts, static_cast<uint32_t>(i), sizeof(point)), &point,
                    sizeof(point));
    }
    return object;
}

// Changes in place what m_Collider points to, from a native component to its managed wrapper. It
// must run once per record: a second run would treat the wrapper as a component.
void ConvertHitColliderToManaged(RaycastHit& hit)
{
    if (hit.m_Collider != nullptr)
        hit.m_Collider = GetOrCreateScriptingWrapper(static_cast<Orvix::Component*>(hit.m_Collider));
}

namespace
{
// The first `count` records into a managed RaycastHit array, colliders as their wrappers.
void CopyHitsInto(ScriptingArrayPtr array, const dynamic_array<RaycastHit>& hits, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Converts a copy, so the query's own list keeps its native colliders. The count must not
        // exceed the size of either the list or the array.
        RaycastHit hit = hits[i];
        ConvertHitColliderToManaged(hit);
        std::memcpy(GetScriptingArrayElementPtr(array, i, sizeof(hit)), &hit, sizeof(hit));
    }
}
} // namespace

// Returns null when the managed class is missing or the array cannot be created. Records are
// copied byte for byte, so the managed struct must have the layout of RaycastHit.
ScriptingArrayPtr MakeRaycastHitArray(const dynamic_array<RaycastHit>& hits)
{
    ScriptingClassPtr hitClass = GetPhysicsScriptingClasses().raycastHit;
    if (hitClass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = CreateScriptingArray(hitClass, sizeof(RaycastHit), static_cast<int64_t>(hits.size()));
    if (array == nullptr)
        return nullptr;
    CopyHitsInto(array, hits, static_cast<uint32_t>(hits.size()));
    return array;
}

ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float maxDistance, int32_t layerMask, int32_t queryTriggers)
{
    const float length = Magnitude(direction);
    // Written as a negated "greater than" so that a NaN length is refused too, since each
    // comparison with NaN is false.
    if (!(length > kMinimumDirectionLength))
        return EmptyHitArray();
    // The direction is scaled to length 1: (0, 0, 2) becomes (0, 0, 1). The distance limit then
    // does not depend on how long a vector the script passed.
    const Ray3f ray{origin, direction / length};
    return MakeRaycastHitArray(RaycastAll(ray, maxDistance, layerMask, queryTriggers));
}

int32_t Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(const Vector3f& origin, const Vector3f& direction,
                                                     ScriptingArrayPtr results, float maxDistance, int32_t layerMask,
                                                     int32_t queryTriggers)
{
    // With no room for results the call returns 0 without casting the ray.
    const uint32_t capacity = GetScriptingArraySizeOrZero(results);
    const float length = Magnitude(direction);
    if (capacity == 0 || !(length > kMinimumDirectionLength))
        return 0;
    const Ray3f ray{origin, direction / length};
    const dynamic_array<RaycastHit>& hits = RaycastAll(ray, maxDistance, layerMask, queryTriggers);
    // With room for 4 and 7 hits, 4 are written and 4 is returned. With 2 hits, 2 is returned and
    // the last two elements keep their old contents, so scripts must go by the count.
    const uint32_t count = std::min(capacity, static_cast<uint32_t>(hits.size()));
    CopyHitsInto(results, hits, count);
    return static_cast<int32_t>(count);
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit,
                                                   float maxDistance, int32_t layerMask, int32_t queryTriggers)
{
    // Cleared first, so a refused direction leaves no stale collider in the caller's record; its
    // other fields are not touched.
    hit.m_Collider = nullptr;
    const float length = Magnitude(direction);
    if (!(length > kMinimumDirectionLength))
        return false;
    if (!Raycast(origin, direction / length, hit, maxDistance, layerMask, queryTriggers))
        return false;
    // Done only on a hit and as the last step, because the record goes straight back to the
    // script, which needs the wrapper.
    ConvertHitColliderToManaged(hit);
    return true;
}

// Answers only whether something is hit, so there is no record to fill or convert.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f& origin, const Vector3f& direction,
                                                       float maxDistance, int32_t layerMask, int32_t queryTriggers)
{
    const float length = Magnitude(direction);
    if (!(length > kMinimumDirectionLength))
        return false;
    return RaycastTest(origin, direction / length, maxDistance, layerMask, queryTriggers);
}

// A reference without a living native rigidbody raises the exception before anything is moved;
// MoveRotation does the same.
void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, const Vector3f& position)
{
    NativeRigidbody(self).MovePosition(position);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternionf& rotation)
{
    NativeRigidbody(self).MoveRotation(rotation);
}

// The functions are handed over as untyped pointers, so the compiler cannot check them against the
// managed declarations. A change to a name or parameter list here needs the same change on the
// managed side.
void RegisterPhysicsInternalCalls()
{
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_RaycastAll",
                         reinterpret_cast<const void*>(&Physics_CUSTOM_INTERNAL_CALL_RaycastAll));
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_RaycastNonAlloc",
                         reinterpret_cast<const void*>(&Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc));
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                         reinterpret_cast<const void*>(&Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast));
    RegisterInternalCall("OrvixEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                         reinterpret_cast<const void*>(&Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest));
    RegisterInternalCall("OrvixEngine.Rigidbody::INTERNAL_CALL_MovePosition",
                         reinterpret_cast<const void*>(&Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition));
    RegisterInternalCall("OrvixEngine.Rigidbody::INTERNAL_CALL_MoveRotation",
                         reinterpret_cast<const void*>(&Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation));
}
