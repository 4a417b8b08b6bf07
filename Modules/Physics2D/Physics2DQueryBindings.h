#pragma once
// The managed 2D query and contact calls, registered under their managed names when the engine
// registers its internal calls. Vectors, filters, rays and hits come by pointer in their managed layouts.
#include <cstdint>

#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingTypes.h"

bool Physics2D_CUSTOM_get_queriesHitTriggers();
// With no hit the output is left as the caller passed it.
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                                     const ContactFilter2D* filter, RaycastHit2D* hit);
ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastAll(const Vector2f* origin, const Vector2f* direction,
                                                                     float distance, const ContactFilter2D* filter);
// Writes at most the array's length of hits (none for a null array) and returns how many.
int32_t Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction,
                                                                float distance, const ContactFilter2D* filter,
                                                                ScriptingArrayPtr results);
ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(const Ray* ray, float distance,
                                                                       int32_t layerMask);
// The first hits of GetRayIntersectionAll, at most the array's length (none for a null array),
// written into the caller's array; returns how many.
int32_t Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, ScriptingArrayPtr results,
                                                                  float distance, int32_t layerMask);
ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_Internal_OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB,
                                                                         const ContactFilter2D* filter);
bool Collider2D_CUSTOM_IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr collider);
ScriptingArrayPtr Collision2D_CUSTOM_CreateCollisionContacts(ScriptingObjectPtr collider,
                                                             ScriptingObjectPtr otherCollider,
                                                             ScriptingObjectPtr rigidbody,
                                                             ScriptingObjectPtr otherRigidbody, bool enabled);

void RegisterPhysics2DQueryInternalCalls();
// Adds RegisterPhysics2DQueryInternalCalls to the engine's internal-call registrations (once).
void RegisterPhysics2DQueryBindings();
