#pragma once
// OrvixEngine.Joint2D, AnchoredJoint2D and SpringJoint2D: the connected body, anchors and spring
// settings. No managed state: every member is an internal call.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"

namespace OrvixEngine
{
struct Joint2D : Behaviour
{
    static KestromClass* ManagedClass();

    Rigidbody2D* get_connectedBody();
    void set_connectedBody(Rigidbody2D* value);
};

struct AnchoredJoint2D : Joint2D
{
    static KestromClass* ManagedClass();

    Vector2 get_anchor();
    void set_anchor(Vector2 value);
    Vector2 get_connectedAnchor();
    void set_connectedAnchor(Vector2 value);
};

struct SpringJoint2D : AnchoredJoint2D
{
    static KestromClass* ManagedClass();

    void set_distance(float value);
    void set_dampingRatio(float value);
    void set_frequency(float value);
};
} // namespace OrvixEngine
