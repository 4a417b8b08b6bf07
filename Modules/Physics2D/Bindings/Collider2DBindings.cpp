// Each collider call finds the collider behind its wrapper and forwards to it; paths cross the
// boundary as managed Vector2 arrays of 8-byte elements.
#include "Modules/Physics2D/Bindings/Collider2DBindings.h"

#include "Modules/Physics2D/Bindings/Physics2DBindingSupport.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"

// Lets managed code look up a collider by instance ID, read its body and bounds, and read or
// replace a polygon's paths. Calls on an existing collider start from its wrapper, and the lookup
// starts from the ID and ends in a wrapper. Paths are copied element by element in both
// directions, so a managed array never aliases the polygon's own points. Path edits go through the
// collider, which has to be told when its polygon was changed directly. The registration at the
// end binds each function to its managed name.
ScriptingObjectPtr Physics2D_CUSTOM_GetColliderFromInstanceID(int32_t instanceID)
{
    return GetOrCreateScriptingWrapper(Physics2DBindingResolve<Collider2D>(instanceID));
}

ScriptingObjectPtr Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GetNativeOrRaise<Collider2D>(self).GetAttachedRigidbody(true));
}

void Collider2D_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    Vector3f centre, extents;
    // The bounds come back as centre and extents, that is half sizes: a box from (0, 0) to (4, 2)
    // has centre (2, 1) and extents (2, 1) in x and y.
    GetNativeOrRaise<Collider2D>(self).GetBounds(centre, extents);
    *value = AABB(centre, extents);
}

ScriptingArrayPtr PolygonCollider2D_Get_Custom_PropPoints(ScriptingObjectPtr self)
{
    const Polygon2D& polygon = GetNativeOrRaise<PolygonCollider2D>(self).GetPolygon();
    // The path count is tested first because GetPath(0) has nothing to refer to in a polygon
    // without paths.
    const uint32_t count = polygon.GetPathCount() > 0 ? uint32_t(polygon.GetPath(0).size()) : 0u;
    ScriptingArrayPtr array = CreateScriptingArray(GetCoreScriptingClasses().vector2, sizeof(Vector2f), count);
    // The null test covers an array that could not be created; the loop is then skipped and null
    // is returned.
    for (uint32_t i = 0; i < count && array != nullptr; ++i)
        *static_cast<Vector2f*>(GetScriptingArrayElementPtr(array, i, sizeof(Vector2f))) = polygon.GetPath(0)[i];
    return array;
}

void PolygonCollider2D_CUSTOM_SetPath(ScriptingObjectPtr self, int32_t index, ScriptingArrayPtr points)
{
    // The index is checked before the wrapper is resolved, so a negative index is reported even
    // when the wrapper has no native object.
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    PolygonCollider2D& collider = GetNativeOrRaise<PolygonCollider2D>(self);
    const uint32_t count = GetScriptingArraySizeOrZero(points);
    dynamic_array<Vector2f> path(kMemTempAlloc);
    // The points are gathered in a temporary native array because SetPath takes one contiguous
    // block. A count of 0 passes an empty path.
    path.resize_initialized(count, Vector2f(0.0f, 0.0f));
    for (uint32_t i = 0; i < count; ++i)
        path[i] = *static_cast<const Vector2f*>(GetScriptingArrayElementPtr(points, i, sizeof(Vector2f)));
    // An index past the paths is logged by the polygon; the shapes are made again either way.
    collider.GetPolygonForEditing().SetPath(index, path.data(), int(count));
    // The edit above went straight to the polygon, so this call must come after it; otherwise the
    // shapes would still follow the old points.
    collider.PathsChanged();
}

void PolygonCollider2D_Set_Custom_PropPathCount(ScriptingObjectPtr self, int32_t count)
{
    // Taken as 0, a negative count would silently drop every path.
    if (count < 0)
        RaiseArgumentException("Path count %d is invalid; a polygon cannot have a negative number of paths.", count);
    GetNativeOrRaise<PolygonCollider2D>(self).SetPathCount(count);
}

void RegisterCollider2DInternalCalls()
{
    // The casts to const void* drop the signatures, so the compiler can't catch a function whose
    // parameters differ from the managed declaration. Change both sides together.
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.Collider2D::get_attachedRigidbody",
         reinterpret_cast<const void*>(&Collider2D_Get_Custom_PropAttachedRigidbody)},
        {"OrvixEngine.Collider2D::INTERNAL_get_bounds",
         reinterpret_cast<const void*>(&Collider2D_CUSTOM_INTERNAL_get_bounds)},
        {"OrvixEngine.Physics2D::GetColliderFromInstanceID",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_GetColliderFromInstanceID)},
        {"OrvixEngine.PolygonCollider2D::get_points",
         reinterpret_cast<const void*>(&PolygonCollider2D_Get_Custom_PropPoints)},
        {"OrvixEngine.PolygonCollider2D::SetPath", reinterpret_cast<const void*>(&PolygonCollider2D_CUSTOM_SetPath)},
        {"OrvixEngine.PolygonCollider2D::set_pathCount",
         reinterpret_cast<const void*>(&PolygonCollider2D_Set_Custom_PropPathCount)},
    };
    RegisterInternalCallTable(calls);
}
