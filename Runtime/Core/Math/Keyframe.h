#pragma once
// One key of an animation curve: a time, a value and the slopes arriving at and
// leaving the key. A slope component of +infinity makes the segment a step.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

template <typename T> struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    // Left uninitialised, like the other maths value types' storage.
    KeyframeTpl() = default;
    // Slopes 0.
    KeyframeTpl(float inTime, const T& inValue);

    // Serialized as "Keyframe" (version 2): "time", "value", "inSlope", "outSlope".
};

typedef KeyframeTpl<float> Keyframe;

extern template struct KeyframeTpl<float>;
extern template struct KeyframeTpl<Vector3f>;
extern template struct KeyframeTpl<Quaternionf>;

static_assert(sizeof(Keyframe) == 16, "float keys are four floats in the serialized stream");
