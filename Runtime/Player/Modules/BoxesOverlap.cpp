// Separating-axis test on axis-aligned boxes, four at a time.
#include "Runtime/Player/Modules/BoxesOverlap.h"

#include <cmath>

// Compares each listed box with the four lanes in turn and stops at the first overlap; an empty
// list gives false.
bool BoxesOverlapAny(const FourBoxes& four, const float* boxes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const float* box = boxes + 6 * i;
        for (int lane = 0; lane < 4; ++lane)
        {
            // On one axis, centres 0 and 3 with half-extents 1 and 2 pass, as 3 <= 3.
            if (std::fabs(box[0] - four.centerX[lane]) <= box[3] + four.extentX[lane] &&
                std::fabs(box[1] - four.centerY[lane]) <= box[4] + four.extentY[lane] &&
                std::fabs(box[2] - four.centerZ[lane]) <= box[5] + four.extentZ[lane])
                return true;
        }
    }
    return false;
}
