#pragma once
// A rigid body's record in the manager's interpolation list: the pose the body had before the last
// step and whether that pose may be blended (a teleport or a transform change invalidates it until
// the next step records a new one).
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/ListNode.h"

class Rigidbody;

struct RigidbodyInterpolationState
{
    explicit RigidbodyInterpolationState(Rigidbody* owner)
        : node(this), body(owner), previousPosition(0.0f, 0.0f, 0.0f), previousRotation(Quaternionf::identity),
          poseInvalid(true)
    {
    }
    RigidbodyInterpolationState(const RigidbodyInterpolationState&) = delete;
    RigidbodyInterpolationState& operator=(const RigidbodyInterpolationState&) = delete;

    ListNode<RigidbodyInterpolationState> node;
    Rigidbody* body;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    bool poseInvalid;
};

typedef ListNode<RigidbodyInterpolationState> RigidbodyInterpolationList;
