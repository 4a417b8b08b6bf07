#pragma once
// The payload of "OnAnimatorMoveBuiltin": the root motion an animator made this step, which a body
// on the animated game object applies and then marks handled so that nothing applies it twice.
#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    // 1 keeps the body's own vertical motion (gravity); 0 follows the animation fully.
    float gravityWeight = 1.0f;
    uint8_t handled = 0;
};
