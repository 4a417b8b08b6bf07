// The three per-axis curves of the velocity and force modules: evaluated four particles at a time,
// integrated for the closed-form placement, and their displacement box for the bounds estimate.
#pragma once

#include <cstddef>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveIntegrals.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// out[axis][k]: curve `axis` at time t[k] with random factor r[axis][k].
inline void EvaluateAxisCurves4(const MinMaxCurve* const curves[3], const float t[4], const float r[3][4],
                                float out[3][4])
{
    for (int axis = 0; axis < 3; ++axis)
        EvaluateMinMaxCurve4(*curves[axis], t, r[axis], out[axis]);
}

// The once (or twice) integrated forms of the three curves; false when one has none.
inline bool BuildAxisIntegrals(const MinMaxCurve* const curves[3], bool twice, MinMaxCurveIntegrals out[3])
{
    for (int axis = 0; axis < 3; ++axis)
        if (!out[axis].Build(*curves[axis], twice))
            return false;
    return true;
}

// The box the curves displace a particle by over `lifetime` seconds: per axis the lowest and highest
// value of the once (velocity) or twice (force, then times lifetime squared) integrated curve, 0 (birth)
// included; a world-space module's box is carried through `matrix` without its translation.
void AxisCurvesDisplacementBox(const MinMaxCurve* const curves[3], bool twice, bool inWorldSpace,
                               const Matrix4x4f& matrix, float lifetime, Vector3f& lo, Vector3f& hi);
