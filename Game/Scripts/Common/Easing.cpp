// The smooth step is 3c^2 - 2c^3 of the clamped parameter.
#include "Game/Scripts/Common/Easing.h"

#include <string>

#include "Game/Scripts/Common/GameException.h"

namespace
{
// Values outside the range stick to the nearer end: -0.5 gives 0 and 1.7 gives 1.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Leaves 0, 0.5 and 1 where they are and flattens both ends: 0.25 gives 0.1875 - 0.03125 =
// 0.15625.
float SmoothStep(float t)
{
    const float c = Clamp01(t);
    return 3.0f * c * c - 2.0f * c * c * c;
}

[[noreturn]] void UnknownMode(int32_t mode)
{
    GameException::Throw(("Unknown easing mode " + std::to_string(mode)).c_str());
}
} // namespace

float Easing::Evaluate(int32_t mode, float a, float b, float t)
{
    switch (mode)
    {
    case 0:
        return a + (b - a) * Clamp01(t);
    case 1:
        return a + (b - a) * SmoothStep(t);
    case 2:
        return ThereAndBack(a, b, t);
    default:
        UnknownMode(mode);
    }
}

// With a = 0 and b = 10, t = 0.25 and t = 0.75 both give 5. The first half ends on b, where the
// second begins, so there is no jump at 0.5.
float Easing::ThereAndBack(float a, float b, float t)
{
    if (t <= 0.5f)
        return a + (b - a) * SmoothStep(2.0f * t);
    return b + (a - b) * SmoothStep((t - 0.5f) * 2.0f);
}

// Mode 0 hands t back unclamped, so the vector forms clamp the result themselves before they use
// it.
float Easing::Eased(int32_t mode, float t)
{
    switch (mode)
    {
    case 0:
        return t;
    case 1:
        return SmoothStep(t);
    case 2:
        return ThereAndBack(0.0f, 1.0f, t);
    default:
        UnknownMode(mode);
    }
}

OrvixEngine::Vector3 Easing::EvaluateVector3(int32_t mode, OrvixEngine::Vector3 a, OrvixEngine::Vector3 b, float t)
{
    const float s = Clamp01(Eased(mode, t));
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
}

OrvixEngine::Vector2 Easing::EvaluateVector2(int32_t mode, OrvixEngine::Vector2 a, OrvixEngine::Vector2 b, float t)
{
    const float s = Clamp01(Eased(mode, t));
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
}
