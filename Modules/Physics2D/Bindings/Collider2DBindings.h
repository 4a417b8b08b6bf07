#pragma once
// The managed 2D collider API's internal calls that are not queries (OrvixEngine.Collider2D,
// OrvixEngine.PolygonCollider2D), and OrvixEngine.Physics2D's collider lookup by instance ID.
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Mono/ScriptingTypes.h"

ScriptingObjectPtr Physics2D_CUSTOM_GetColliderFromInstanceID(int32_t instanceID);

ScriptingObjectPtr Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self);
// Centre then extents, as the managed Bounds lays them out.
void Collider2D_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value);

// A copy of path 0 as a Vector2 array (length 0 without paths).
ScriptingArrayPtr PolygonCollider2D_Get_Custom_PropPoints(ScriptingObjectPtr self);
// A negative index raises the managed argument exception before anything else.
void PolygonCollider2D_CUSTOM_SetPath(ScriptingObjectPtr self, int32_t index, ScriptingArrayPtr points);
// A negative count raises the managed argument exception and keeps the paths.
void PolygonCollider2D_Set_Custom_PropPathCount(ScriptingObjectPtr self, int32_t count);

void RegisterCollider2DInternalCalls();
