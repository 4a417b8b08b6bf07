#pragma once
// The bounds every 2D physics value is kept within. A value that is not finite takes the field's
// default, since NaN slips through ordinary comparisons and would reach the solver.
#include <cmath>

inline float ClampPhysics2DValue(float value, float minimum, float maximum, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}
