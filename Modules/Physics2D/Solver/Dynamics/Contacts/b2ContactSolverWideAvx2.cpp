// The wide passes eight lanes at a time with AVX2. This file alone is built for AVX2 (see
// the module's build file) and is called only where the processor has it; it uses no
// inline function of the engine's headers, whose copies the linker might otherwise take
// from here for every caller. The lanes do the scalar pass's operations (AVX2 has no
// fused multiply-add of its own, and none is enabled), so the result is the four-wide one.
#include <cmath>
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2WideContactGroup.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace b2WideAvx2
{
typedef __m256 f4;
constexpr int32_t kLanes = 8;

inline f4 Add(f4 a, f4 b)
{
    return _mm256_add_ps(a, b);
}
inline f4 Sub(f4 a, f4 b)
{
    return _mm256_sub_ps(a, b);
}
inline f4 Mul(f4 a, f4 b)
{
    return _mm256_mul_ps(a, b);
}
inline f4 Div(f4 a, f4 b)
{
    return _mm256_div_ps(a, b);
}
inline f4 Neg(f4 a)
{
    return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f));
}
inline f4 Sqrt(f4 a)
{
    return _mm256_sqrt_ps(a);
}
// mask ? a : b
inline f4 Select(f4 mask, f4 a, f4 b)
{
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}
// b2Max and b2Min: a > b ? a : b and a < b ? a : b, which is what vmaxps and vminps do.
inline f4 Max(f4 a, f4 b)
{
    return _mm256_max_ps(a, b);
}
inline f4 Min(f4 a, f4 b)
{
    return _mm256_min_ps(a, b);
}
inline f4 And(f4 a, f4 b)
{
    return _mm256_and_ps(a, b);
}
inline f4 Or(f4 a, f4 b)
{
    return _mm256_or_ps(a, b);
}
// The ordered comparisons the SSE2 forms make (false for NaN), for >=, > and <.
inline f4 CmpGe(f4 a, f4 b)
{
    return _mm256_cmp_ps(a, b, _CMP_GE_OS);
}
inline f4 CmpGt(f4 a, f4 b)
{
    return _mm256_cmp_ps(a, b, _CMP_GT_OS);
}
inline f4 CmpLt(f4 a, f4 b)
{
    return _mm256_cmp_ps(a, b, _CMP_LT_OS);
}
inline f4 Zero()
{
    return _mm256_setzero_ps();
}
inline f4 Set1(float value)
{
    return _mm256_set1_ps(value);
}
inline f4 Load(const float* lanes)
{
    return _mm256_load_ps(lanes);
}
inline f4 LoadMask(const int32_t* lanes)
{
    return _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)));
}
inline void Store(float* lanes, f4 value)
{
    _mm256_store_ps(lanes, value);
}
// Lanes from separate floats (built in registers, not read back from memory as one).
inline f4 FromScalars(const float* values)
{
    return _mm256_set_ps(values[7], values[6], values[5], values[4], values[3], values[2], values[1], values[0]);
}

#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolverWideLanes.inc"
} // namespace b2WideAvx2

void b2SolveVelocityGroupsAvx2(b2WideContactGroup* groups, int32_t beginGroup, int32_t endGroup,
                               b2Velocity* velocities)
{
    for (int32_t g = beginGroup; g < endGroup; ++g)
        b2WideAvx2::SolveVelocityLanes(groups[g], 0, velocities);
}

float b2SolvePositionGroupsAvx2(const b2WideContactGroup* groups, int32_t beginGroup, int32_t endGroup,
                                b2Position* positions, const b2WidePositionTuning& tuning)
{
    float minSeparation = 0.0f;
    for (int32_t g = beginGroup; g < endGroup; ++g)
        b2WideAvx2::SolvePositionLanes(groups[g], 0, positions, tuning, minSeparation);
    return minSeparation;
}

#else

// Built without AVX2: never called (the caller checks the processor), present for the link.
void b2SolveVelocityGroupsAvx2(b2WideContactGroup*, int32_t, int32_t, b2Velocity*)
{
}

float b2SolvePositionGroupsAvx2(const b2WideContactGroup*, int32_t, int32_t, b2Position*, const b2WidePositionTuning&)
{
    return 0.0f;
}

#endif
