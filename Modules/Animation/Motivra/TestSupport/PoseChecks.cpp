// Test helpers over float4.
#include "Modules/Animation/Motivra/TestSupport/PoseChecks.h"

#include <cmath>

namespace motivra::testing
{

float MaxDifference(float4 a, float4 b, int lanes)
{
    float worst = 0.0f;
    for (int i = 0; i < lanes; ++i)
    {
        const float d = std::fabs(a[i] - b[i]);
        worst = d > worst ? d : worst;
    }
    return worst;
}

bool SameRotation(float4 a, float4 b, float tolerance)
{
    // The absolute value makes q and -q match. Both inputs must have unit length for 1 to mean
    // equality.
    const double dot = double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z() + double(a.w()) * b.w();
    return 1.0 - std::fabs(dot) < tolerance;
}

float4 AxisAngle(float x, float y, float z, float angle)
{
    // The axis must not be zero, as its length is a divisor.
    const float length = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(angle * 0.5f) / length;
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

float RandomUnit(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly: a state of 0x80000000 gives 2^23 / 2^23 - 1 = 0.
    return float(state >> 8) / float(1u << 23) - 1.0f;
}

float4 RandomRotation(uint32_t& state, float maxAngle)
{
    const float x = RandomUnit(state), y = RandomUnit(state), z = RandomUnit(state);
    // The offset on z keeps the axis from being zero when all three draws are 0.
    return AxisAngle(x, y, z + 1e-3f, maxAngle * RandomUnit(state));
}

} // namespace motivra::testing
