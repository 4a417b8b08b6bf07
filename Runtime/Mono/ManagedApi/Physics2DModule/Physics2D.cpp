// The 2D queries: each builds its filter from layers and depths, then makes one internal call.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"

#include <cmath>

#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
// Runs ray and area queries against the 2D world and gives access to the results. Queries that
// take layers and depths first build a ContactFilter2D, whose ranges are made finite and ordered,
// and then pass its address to an engine call. Ray intersections skip the filter and send a bare
// layer mask. A hit record leads from its collider to a body and a transform, and the ID lookups
// serve collision records too. Class descriptions are made on first request, and the one for
// Physics2D also fills a static field.
const InternalCall<void(Vector2*, Vector2*, float, ContactFilter2D*, RaycastHit2D*)>
    s_Raycast("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_Raycast");
const InternalCall<ManagedArray<RaycastHit2D>*(Vector2*, Vector2*, float, ContactFilter2D*)>
    s_RaycastAll("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastAll");
// Returns the number of hits, unlike the call above, which returns a new array; the caller's array
// comes last.
const InternalCall<int32_t(Vector2*, Vector2*, float, ContactFilter2D*, ManagedArray<RaycastHit2D>*)>
    s_RaycastNonAlloc("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc");
const InternalCall<ManagedArray<RaycastHit2D>*(Ray*, float, int32_t)>
    s_GetRayIntersectionAll("OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll");
// The array is the second argument here, not the last as in s_RaycastNonAlloc.
const InternalCall<int32_t(Ray*, ManagedArray<RaycastHit2D>*, float, int32_t)>
    s_GetRayIntersectionNonAlloc("OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc");
const InternalCall<ManagedArray<Collider2D*>*(Vector2*, Vector2*, ContactFilter2D*)>
    s_OverlapAreaAll("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_OverlapAreaAll");
const InternalCall<bool()> s_GetQueriesHitTriggers("OrvixEngine.Physics2D::get_queriesHitTriggers");
const InternalCall<Rigidbody2D*(int32_t)>
    s_GetRigidbodyFromInstanceID("OrvixEngine.Physics2D::GetRigidbodyFromInstanceID");
const InternalCall<Collider2D*(int32_t)>
    s_GetColliderFromInstanceID("OrvixEngine.Physics2D::GetColliderFromInstanceID");

// The two ends of the finite float range, standing in for depths that are infinite or NaN.
const float kLowestFloat = -3.4028235e38f;
const float kHighestFloat = 3.4028235e38f;
// Just below a full turn, so an angle of 360 is held to this value.
const float kLargestAngle = 359.9999f;

// The sign of an infinity plays no part: positive infinity given as a minimum becomes the lowest
// float, not the highest.
float FiniteOr(float value, float replacement)
{
    return std::isfinite(value) ? value : replacement;
}

// Infinities need no case of their own: negative infinity ends at 0 and positive infinity at
// 359.9999, as -10 and 400 do.
float ClampedAngle(float value, float whenNaN)
{
    // Must come first, because every comparison with NaN is false and the line below would return
    // it unchanged.
    if (std::isnan(value))
        return whenNaN;
    return value < 0.0f ? 0.0f : (value > kLargestAngle ? kLargestAngle : value);
}

// Swaps in place when the pair is reversed; equal values stay put. A NaN would compare false and
// be left where it is, so callers replace it beforehand.
template <class T> void Order(T& low, T& high)
{
    if (high < low)
    {
        const T swapped = low;
        low = high;
        high = swapped;
    }
}

// The bodies list the class initialiser makes; nothing in this API reads it.
KestromField* s_BodiesField = nullptr;
} // namespace

// Both calls have to resolve: one stands for the plain ray cast, the other for the ray
// intersection. The buffered form has its own test below.
bool Physics2D::RayQueriesAvailable()
{
    return s_Raycast.Resolves() && s_GetRayIntersectionAll.Resolves();
}

bool Physics2D::BufferedRayQueriesAvailable()
{
    return s_GetRayIntersectionNonAlloc.Resolves();
}

// Changes only the four range values, never the flags that switch the filters on, so it can run on
// a filter that uses neither range.
void ContactFilter2D::NormaliseRanges()
{
    // Replacing comes before ordering, and the result depends on it. A minimum of 5 with a maximum
    // of negative infinity becomes 5 to the highest float; ordered first, the pair would end as
    // the lowest float to 5.
    minDepth = FiniteOr(minDepth, kLowestFloat);
    maxDepth = FiniteOr(maxDepth, kHighestFloat);
    Order(minDepth, maxDepth);
    minNormalAngle = ClampedAngle(minNormalAngle, 0.0f);
    maxNormalAngle = ClampedAngle(maxNormalAngle, kLargestAngle);
    // Clamped values may still be reversed: 90 and 45 leave here as 45 and 90.
    Order(minNormalAngle, maxNormalAngle);
}

// Sets the mask together with its flag and leaves depths, angles and triggers as they were.
void ContactFilter2D::SetLayerMaskFilter(int32_t mask)
{
    layerMask = mask;
    filterByLayerMask = true;
}

// The arguments may come in either order: 3 and -2 are stored as -2 and 3. Normalising treats the
// angle pair as well, even though only depths were given.
void ContactFilter2D::SetDepthRange(float minimum, float maximum)
{
    minDepth = minimum;
    maxDepth = maximum;
    filterByDepth = true;
    NormaliseRanges();
}

// The common start of the ray cast and area queries that take layers and depths. With the default
// infinite depths the depth filter is still on, but spans the whole finite range.
ContactFilter2D ContactFilter2D::FromLayerAndDepth(int32_t mask, float minimum, float maximum)
{
    // Zeroing leaves both invert flags and the normal angle filter off; the angles stay 0 and 0
    // through normalising.
    ContactFilter2D filter{};
    // Asked of the engine for each new filter, so a change of the setting takes effect from the
    // next query.
    filter.includeTriggers = Physics2D::get_queriesHitTriggers();
    filter.filterByLayerMask = true;
    filter.filterByDepth = true;
    filter.layerMask = mask;
    filter.minDepth = minimum;
    filter.maxDepth = maximum;
    filter.NormaliseRanges();
    return filter;
}

// The test keeps the member call off a missing collider, which is the state of a zeroed hit.
Rigidbody2D* RaycastHit2D::get_rigidbody()
{
    return Object::op_Inequality(m_Collider, nullptr) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::get_transform()
{
    // The body is looked up once and kept for the test and the call. It wins over the collider, so
    // a hit on a child's collider gives the transform of the object that carries the body.
    if (Rigidbody2D* body = get_rigidbody(); Object::op_Inequality(body, nullptr))
        return body->get_transform();
    if (Object::op_Inequality(m_Collider, nullptr))
        return m_Collider->get_transform();
    return nullptr;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::FromLayerAndDepth(layerMask, minDepth, maxDepth);
    // Starts zeroed, with a null collider, so the record is well defined even where the engine
    // writes no hit into it.
    RaycastHit2D hit{};
    s_Raycast(&origin, &direction, distance, &filter, &hit);
    return hit;
}

int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D filter,
                           ManagedArray<RaycastHit2D>* results, float distance)
{
    // The distance moves ahead of the filter and the results, against the order of this function's
    // own parameters. The filter's address is that of the by-value copy.
    return s_RaycastNonAlloc(&origin, &direction, distance, &filter, results);
}

ManagedArray<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                                  float minDepth, float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::FromLayerAndDepth(layerMask, minDepth, maxDepth);
    return s_RaycastAll(&origin, &direction, distance, &filter);
}

// No filter is built, so neither depths nor the trigger setting are sent from here, and an
// infinite distance goes through unchanged.
ManagedArray<RaycastHit2D>* Physics2D::GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask)
{
    return s_GetRayIntersectionAll(&ray, distance, layerMask);
}

int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, ManagedArray<RaycastHit2D>* results, float distance,
                                              int32_t layerMask)
{
    return s_GetRayIntersectionNonAlloc(&ray, results, distance, layerMask);
}

// The two points are passed in the order given; unlike the depths, they are not sorted here.
ManagedArray<Collider2D*>* Physics2D::OverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth,
                                                     float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::FromLayerAndDepth(layerMask, minDepth, maxDepth);
    return s_OverlapAreaAll(&pointA, &pointB, &filter);
}

bool Physics2D::get_queriesHitTriggers()
{
    return s_GetQueriesHitTriggers();
}

Rigidbody2D* Physics2D::GetRigidbodyFromInstanceID(int32_t instanceID)
{
    return s_GetRigidbodyFromInstanceID(instanceID);
}

// Collision2D's collider getters come through here on each read, as its body getters do through
// the function above.
Collider2D* Physics2D::GetColliderFromInstanceID(int32_t instanceID)
{
    return s_GetColliderFromInstanceID(instanceID);
}

KestromClass* ContactFilter2D::ManagedClass()
{
    // The struct's layout is fixed by its assertion: six bools at 0 to 5, two bytes of padding,
    // the mask at 8 and four floats from 12 to 27, 28 bytes in all. Another bool would fit in the
    // padding, but a seventh and eighth are the limit before the mask moves.
    static KestromClass* s_Class =
        ManagedClassDefinition<ContactFilter2D>(Physics2DModuleImage(), "OrvixEngine", "ContactFilter2D", nullptr,
                                                kKestromClassValueType, 0x102109)
            .Field<&ContactFilter2D::includeTriggers>("includeTriggers")
            .Field<&ContactFilter2D::filterByLayerMask>("filterByLayerMask")
            .Field<&ContactFilter2D::filterByDepth>("filterByDepth")
            .Field<&ContactFilter2D::invertDepthRange>("invertDepthRange")
            .Field<&ContactFilter2D::filterByNormalAngle>("filterByNormalAngle")
            .Field<&ContactFilter2D::invertNormalAngleRange>("invertNormalAngleRange")
            .Field<&ContactFilter2D::layerMask>("layerMask")
            .Field<&ContactFilter2D::minDepth>("minDepth")
            .Field<&ContactFilter2D::maxDepth>("maxDepth")
            .Field<&ContactFilter2D::minNormalAngle>("minNormalAngle")
            .Field<&ContactFilter2D::maxNormalAngle>("maxNormalAngle")
            .Method<&ContactFilter2D::NormaliseRanges>("NormaliseRanges")
            .Method<&ContactFilter2D::SetLayerMaskFilter>("SetLayerMaskFilter")
            .Method<&ContactFilter2D::SetDepthRange>("SetDepthRange")
            .Method<&ContactFilter2D::FromLayerAndDepth>("FromLayerAndDepth")
            .Done();
    return s_Class;
}

KestromClass* RaycastHit2D::ManagedClass()
{
    // Three vectors fill bytes 0 to 23, distance and fraction 24 to 31, and the collider pointer
    // 32 to 39, matching the 40 bytes asserted for the engine's hit.
    static KestromClass* s_Class =
        ManagedClassDefinition<RaycastHit2D>(Physics2DModuleImage(), "OrvixEngine", "RaycastHit2D", nullptr,
                                             kKestromClassValueType, 0x102109)
            .Field<&RaycastHit2D::m_CastPosition>("m_CastPosition")
            .Field<&RaycastHit2D::m_Point>("m_Point")
            .Field<&RaycastHit2D::m_Normal>("m_Normal")
            .Field<&RaycastHit2D::m_Distance>("m_Distance")
            .Field<&RaycastHit2D::m_Fraction>("m_Fraction")
            .Field<&RaycastHit2D::m_Collider>("m_Collider")
            .Method<&RaycastHit2D::get_point>("get_point")
            .Method<&RaycastHit2D::get_normal>("get_normal")
            .Method<&RaycastHit2D::get_distance>("get_distance")
            .Method<&RaycastHit2D::get_collider>("get_collider")
            .Method<&RaycastHit2D::get_rigidbody>("get_rigidbody")
            .Method<&RaycastHit2D::get_transform>("get_transform")
            .Done();
    return s_Class;
}

KestromClass* Physics2D::ManagedClass()
{
    // A lambda, because work remains after the class is built. It runs once inside the static's
    // initialiser, so callers get the class only with its static field already filled.
    static KestromClass* s_Class = []
    {
        // Raycast is overloaded, and these pointer types select which overload each cast means.
        // Both are registered under the same name and differ by signature; a changed parameter
        // list must be changed here too.
        typedef RaycastHit2D (*FullRaycast)(Vector2, Vector2, float, int32_t, float, float);
        typedef int32_t (*FilteredRaycast)(Vector2, Vector2, ContactFilter2D, ManagedArray<RaycastHit2D>*, float);
        KestromClass* klass =
            ManagedClassDefinition<Physics2D>(Physics2DModuleImage(), "OrvixEngine", "Physics2D", nullptr, 0, 0x100181)
                .Method<static_cast<FullRaycast>(&Physics2D::Raycast)>("Raycast")
                .Method<static_cast<FilteredRaycast>(&Physics2D::Raycast)>("Raycast")
                .Method<&Physics2D::RaycastAll>("RaycastAll")
                .Method<&Physics2D::GetRayIntersectionAll>("GetRayIntersectionAll")
                .Method<&Physics2D::GetRayIntersectionNonAlloc>("GetRayIntersectionNonAlloc")
                .Method<&Physics2D::OverlapAreaAll>("OverlapAreaAll")
                .Method<&Physics2D::get_queriesHitTriggers>("get_queriesHitTriggers")
                .Method<&Physics2D::GetRigidbodyFromInstanceID>("GetRigidbodyFromInstanceID")
                .Method<&Physics2D::GetColliderFromInstanceID>("GetColliderFromInstanceID")
                .Done();
        // The field has to exist before the next statement, which reaches its storage through this
        // handle.
        s_BodiesField = AddManagedStaticField<KestromObject*>(klass, "m_Bodies");
        // The list class is made by inflating the generic list with Rigidbody2D as its element, so
        // that class is obtained first.
        ManagedStatic<KestromObject*>(s_BodiesField) =
            KestromAllocateObject(KestromInflateClass(KestromCorlib().genericList, {ManagedClassOf<Rigidbody2D>()}));
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
