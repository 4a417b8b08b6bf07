#pragma once
// OrvixEngine.Collider2D and OrvixEngine.PolygonCollider2D: the attached body, bounds, the
// touching test and polygon paths. No managed state: every member is an internal call.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"

namespace OrvixEngine
{
struct Collider2D : Behaviour
{
    static KestromClass* ManagedClass();

    // The body up the hierarchy, null without one.
    Rigidbody2D* get_attachedRigidbody();
    Bounds get_bounds();
    bool IsTouching(Collider2D* collider);
};

struct PolygonCollider2D : Collider2D
{
    static KestromClass* ManagedClass();

    ManagedArray<Vector2>* get_points();
    void SetPath(int32_t index, ManagedArray<Vector2>* points);
    void set_pathCount(int32_t value);
};
} // namespace OrvixEngine
