// The managed 2D query and contact calls: Physics2D's ray casts and area overlap, Collider2D's
// touching test, Collision2D's contact points and the Collision2D that collision messages carry.
// Each converts the managed arguments, forwards to the queries or the manager and converts back.
#include "Modules/Physics2D/Physics2DQueryBindings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Managed objects start with the class pointer and the monitor.
const size_t kManagedHeaderSize = 16;
// Room the "all" queries' scratch lists take at once, so a typical answer is gathered without the
// list growing step by step.
const size_t kScratchHits = 32;
// The managed fields end with the enabled flag (the native record's padding is not copied).
const size_t kCollision2DFieldsSize = offsetof(Collision2DData, enabled) + sizeof(int32_t);

template <class T> T* NativeOf(ScriptingObjectPtr object)
{
    return dynamic_cast<T*>(GetCachedPtrFromScriptingObject(object));
}

ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// The hits leave native code with the colliders' managed wrappers in place of their pointers.
void WriteHits(const RaycastHit2D* hits, int32_t count, RaycastHit2D* out)
{
    for (int32_t i = 0; i < count; ++i)
    {
        RaycastHit2D hit = hits[i];
        ScriptingObjectPtr wrapper = WrapperOf(hit.m_Collider);
        std::memcpy(&hit.m_Collider, &wrapper, sizeof(wrapper));
        std::memcpy(&out[i], &hit, sizeof(hit));
    }
}

// A buffered query: the query writes at most the caller's array length of native hits into scratch
// room, and those leave with their wrappers in the array. A null or empty array asks nothing.
template <class Query> int32_t HitsInto(ScriptingArrayPtr results, Query query)
{
    const int32_t capacity = int32_t(GetScriptingArraySizeOrZero(results));
    if (capacity == 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    hits.resize_initialized(size_t(capacity), RaycastHit2D());
    const int32_t count = query(hits.data(), capacity);
    WriteHits(hits.data(), count,
              static_cast<RaycastHit2D*>(GetScriptingArrayElementPtr(results, 0, sizeof(RaycastHit2D))));
    return count;
}

ScriptingArrayPtr HitArray(const dynamic_array<RaycastHit2D>& hits)
{
    ScriptingArrayPtr array =
        CreateScriptingArray(GetPhysics2DScriptingClasses().raycastHit2D, sizeof(RaycastHit2D), int64_t(hits.size()));
    if (array != nullptr && !hits.empty())
        WriteHits(hits.data(), int32_t(hits.size()),
                  static_cast<RaycastHit2D*>(GetScriptingArrayElementPtr(array, 0, sizeof(RaycastHit2D))));
    return array;
}
} // namespace

ScriptingObjectPtr PhysicsManager2D::CreateCollision2D(const void* entry)
{
    ScriptingClassPtr klass = GetPhysics2DScriptingClasses().collision2D;
    if (entry == nullptr || klass == nullptr ||
        GetScriptingClassInstanceSize(klass) < int32_t(kManagedHeaderSize + kCollision2DFieldsSize))
        return nullptr;
    ScriptingObjectPtr collision = CreateScriptingObject(klass);
    if (collision == nullptr)
        return nullptr;
    const Collision2DData data = GetCollision2DData(*static_cast<const ContactPair*>(entry));
    std::memcpy(reinterpret_cast<char*>(collision) + kManagedHeaderSize, &data, kCollision2DFieldsSize);
    return collision;
}

bool Physics2D_CUSTOM_get_queriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->m_QueriesHitTriggers;
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                                     const ContactFilter2D* filter, RaycastHit2D* hit)
{
    RaycastHit2D found;
    if (PhysicsQuery2D::Raycast(*origin, *direction, distance, *filter, nullptr, false, &found, 1) == 1)
        WriteHits(&found, 1, hit);
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastAll(const Vector2f* origin, const Vector2f* direction,
                                                                     float distance, const ContactFilter2D* filter)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    hits.reserve(kScratchHits);
    PhysicsQuery2D::RaycastAll(*origin, *direction, distance, *filter, nullptr, false, hits);
    return HitArray(hits);
}

int32_t Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction,
                                                                float distance, const ContactFilter2D* filter,
                                                                ScriptingArrayPtr results)
{
    return HitsInto(
        results, [&](RaycastHit2D* hits, int32_t capacity)
        { return PhysicsQuery2D::Raycast(*origin, *direction, distance, *filter, nullptr, false, hits, capacity); });
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Ray* ray, float distance,
                                                                       int32_t layerMask)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    hits.reserve(kScratchHits);
    PhysicsQuery2D::GetRayIntersectionAll(*ray, distance, layerMask, nullptr, hits);
    return HitArray(hits);
}

int32_t Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, ScriptingArrayPtr results,
                                                                  float distance, int32_t layerMask)
{
    return HitsInto(results, [&](RaycastHit2D* hits, int32_t capacity)
                    { return PhysicsQuery2D::GetRayIntersection(*ray, distance, layerMask, nullptr, hits, capacity); });
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_Internal_OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB,
                                                                         const ContactFilter2D* filter)
{
    const Vector2f centre((pointA->x + pointB->x) * 0.5f, (pointA->y + pointB->y) * 0.5f);
    const Vector2f size(std::fabs(pointA->x - pointB->x), std::fabs(pointA->y - pointB->y));
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    PhysicsQuery2D::OverlapBoxAll(centre, size, 0.0f, *filter, nullptr, colliders);
    const ScriptingManagerSeam& seam = GetScriptingManagerSeam();
    ScriptingClassPtr klass =
        seam.getClassForNativeType != nullptr ? seam.getClassForNativeType(Collider2D::GetClassTypeRecord()) : nullptr;
    ScriptingArrayPtr array = CreateScriptingArray(klass, sizeof(ScriptingObjectPtr), int64_t(colliders.size()));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < colliders.size(); ++i)
        SetScriptingArrayObjectElement(array, uint32_t(i), WrapperOf(colliders[i]));
    return array;
}

bool Collider2D_CUSTOM_IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr collider)
{
    const Collider2D& own = GetNativeOrRaise<Collider2D>(self);
    return own.IsTouching(NativeOf<Collider2D>(collider));
}

ScriptingArrayPtr Collision2D_CUSTOM_CreateCollisionContacts(ScriptingObjectPtr collider,
                                                             ScriptingObjectPtr otherCollider,
                                                             ScriptingObjectPtr rigidbody,
                                                             ScriptingObjectPtr otherRigidbody, bool enabled)
{
    dynamic_array<ContactPoint2D> points(kMemTempAlloc);
    if (const PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->GetCollisionContacts(NativeOf<Collider2D>(collider), NativeOf<Collider2D>(otherCollider),
                                      NativeOf<Rigidbody2D>(rigidbody), NativeOf<Rigidbody2D>(otherRigidbody), enabled,
                                      points);
    ScriptingArrayPtr array = CreateScriptingArray(GetPhysics2DScriptingClasses().contactPoint2D,
                                                   sizeof(ContactPoint2D), int64_t(points.size()));
    if (array != nullptr && !points.empty())
        std::memcpy(GetScriptingArrayElementPtr(array, 0, sizeof(ContactPoint2D)), points.data(),
                    points.size() * sizeof(ContactPoint2D));
    return array;
}

void RegisterPhysics2DQueryInternalCalls()
{
    const InternalCallEntry calls[] = {
        {"OrvixEngine.Collider2D::IsTouching", reinterpret_cast<const void*>(&Collider2D_CUSTOM_IsTouching)},
        {"OrvixEngine.Collision2D::CreateCollisionContacts",
         reinterpret_cast<const void*>(&Collision2D_CUSTOM_CreateCollisionContacts)},
        {"OrvixEngine.Physics2D::get_queriesHitTriggers",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_get_queriesHitTriggers)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastAll",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastAll)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_OverlapAreaAll",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_OverlapAreaAll)},
    };
    RegisterInternalCallTable(calls);
}

void RegisterPhysics2DQueryBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterPhysics2DQueryInternalCalls))
        registrations.Register(&RegisterPhysics2DQueryInternalCalls);
}
