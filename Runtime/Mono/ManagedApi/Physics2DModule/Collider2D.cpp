// The 2D colliders' members, each one internal call.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"

#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

namespace OrvixEngine
{
namespace
{
// Forwards the members of two 2D collider classes to the engine and describes both classes to the
// managed runtime. The constants bind an engine function name to a C++ signature, and the members
// pass their own object as the first argument. Class descriptions are built on first request and
// kept, with the polygon collider naming the general collider as its parent.
const InstanceInternalCall<Rigidbody2D*(Collider2D*)>
    s_GetAttachedRigidbody("OrvixEngine.Collider2D::get_attachedRigidbody");
// The bounds come back through the second parameter instead of as a return value, so the signature
// here is void.
const InstanceInternalCall<void(Collider2D*, Bounds*)>
    s_ColliderGetBounds("OrvixEngine.Collider2D::INTERNAL_get_bounds");
const InstanceInternalCall<bool(Collider2D*, Collider2D*)> s_IsTouching("OrvixEngine.Collider2D::IsTouching");
const InstanceInternalCall<ManagedArray<Vector2>*(PolygonCollider2D*)>
    s_GetPoints("OrvixEngine.PolygonCollider2D::get_points");
const InstanceInternalCall<void(PolygonCollider2D*, int32_t, ManagedArray<Vector2>*)>
    s_SetPath("OrvixEngine.PolygonCollider2D::SetPath");
const InstanceInternalCall<void(PolygonCollider2D*, int32_t)>
    s_SetPathCount("OrvixEngine.PolygonCollider2D::set_pathCount");
} // namespace

Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    return s_GetAttachedRigidbody(this);
}

Bounds Collider2D::get_bounds()
{
    // The engine writes into this local, which starts zeroed and is then returned by value.
    Bounds bounds{};
    s_ColliderGetBounds(this, &bounds);
    return bounds;
}

bool Collider2D::IsTouching(Collider2D* collider)
{
    return s_IsTouching(this, collider);
}

ManagedArray<Vector2>* PolygonCollider2D::get_points()
{
    return s_GetPoints(this);
}

// The index and the array are handed over as given, with no range or null test on this side.
void PolygonCollider2D::SetPath(int32_t index, ManagedArray<Vector2>* points)
{
    s_SetPath(this, index, points);
}

void PolygonCollider2D::set_pathCount(int32_t value)
{
    s_SetPathCount(this, value);
}

KestromClass* Collider2D::ManagedClass()
{
    // The static's initialiser runs on the first call only; later calls return the same pointer.
    // The image and the Behaviour class are obtained as arguments, before any method is added.
    static KestromClass* s_Class = ManagedClassDefinition<Collider2D>(Physics2DModuleImage(), "OrvixEngine",
                                                                      "Collider2D", ManagedClassOf<Behaviour>())
                                       .Method<&Collider2D::get_attachedRigidbody>("get_attachedRigidbody")
                                       .Method<&Collider2D::get_bounds>("get_bounds")
                                       .Method<&Collider2D::IsTouching>("IsTouching")
                                       .Done();
    return s_Class;
}

KestromClass* PolygonCollider2D::ManagedClass()
{
    // Only the polygon's own methods are listed; the touching test, bounds and attached body
    // belong to the parent class passed here.
    static KestromClass* s_Class =
        ManagedClassDefinition<PolygonCollider2D>(Physics2DModuleImage(), "OrvixEngine", "PolygonCollider2D",
                                                  ManagedClassOf<Collider2D>())
            .Method<&PolygonCollider2D::get_points>("get_points")
            .Method<&PolygonCollider2D::SetPath>("SetPath")
            .Method<&PolygonCollider2D::set_pathCount>("set_pathCount")
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
