// Displacement boxes of the per-axis module curves.
#include "Modules/ParticleSystem/Modules/ParticleAxisCurves.h"

#include <algorithm>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"

void AxisCurvesDisplacementBox(const MinMaxCurve* const curves[3], bool twice, bool inWorldSpace,
                               const Matrix4x4f& matrix, float lifetime, Vector3f& lo, Vector3f& hi)
{
    const float scale = twice ? lifetime * lifetime : lifetime;
    for (int axis = 0; axis < 3; ++axis)
    {
        const PolynomialRange range = twice ? GetDoubleIntegralRange(*curves[axis]) : GetIntegralRange(*curves[axis]);
        // The integral starts at 0 at birth: two constants of one sign would otherwise leave the
        // newborn particles (displaced by nothing yet) outside the box.
        lo[axis] = scale * std::min(range.min, 0.0f);
        hi[axis] = scale * std::max(range.max, 0.0f);
    }
    if (!inWorldSpace)
        return;
    Matrix4x4f rotation = matrix;
    rotation.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    AABB box((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    AABB carried;
    TransformAABBByCorners(box, rotation, carried);
    lo = carried.GetMin();
    hi = carried.GetMax();
}
