// OrvixEngine.Quaternion's internal calls: angle-axis rotations, inverses and the Euler conversions,
// over the engine's own quaternion maths (rotation order z, x, y).
#include <cmath>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

namespace
{
// Half the angle in radians from degrees, in this order of float operations.
void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, Vector3f* axis, Quaternionf* result)
{
    const float length = std::sqrt(axis->x * axis->x + axis->y * axis->y + axis->z * axis->z);
    if (length <= 1e-06f)
    {
        *result = Quaternionf::identity;
        return;
    }
    const float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
    const float s = std::sin(half) / length;
    *result = Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
}

// The conjugate: a unit rotation's inverse, not divided by the squared length.
void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(Quaternionf* rotation, Quaternionf* result)
{
    *result = Quaternionf(-rotation->x, -rotation->y, -rotation->z, rotation->w);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(Quaternionf* rotation, Vector3f* result)
{
    *result = QuaternionToEuler(NormalizeSafe(*rotation), kOrderZXY);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(Vector3f* euler, Quaternionf* result)
{
    *result = EulerToQuaternion(*euler, kOrderZXY);
}
} // namespace

CoreInternalCallTable GetQuaternionInternalCalls()
{
    return {"OrvixEngine.Quaternion",
            {
                CoreCall("INTERNAL_CALL_AngleAxis", &Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis),
                CoreCall("INTERNAL_CALL_Inverse", &Quaternion_CUSTOM_INTERNAL_CALL_Inverse),
                CoreCall("INTERNAL_CALL_Internal_ToEulerRad", &Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad),
                CoreCall("INTERNAL_CALL_Internal_FromEulerRad", &Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad),
            }};
}
