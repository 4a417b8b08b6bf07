#pragma once
// Interpolation by easing mode: 0 linear, 1 smooth step, 2 there and back (smooth step out and home
// again); t is clamped to [0, 1]. Any other mode raises GameException.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct Easing
{
    static float Evaluate(int32_t mode, float a, float b, float t);
    static float ThereAndBack(float a, float b, float t);
    static OrvixEngine::Vector3 EvaluateVector3(int32_t mode, OrvixEngine::Vector3 a, OrvixEngine::Vector3 b, float t);
    static OrvixEngine::Vector2 EvaluateVector2(int32_t mode, OrvixEngine::Vector2 a, OrvixEngine::Vector2 b, float t);

private:
    // The eased parameter of the vector forms.
    static float Eased(int32_t mode, float t);
};
