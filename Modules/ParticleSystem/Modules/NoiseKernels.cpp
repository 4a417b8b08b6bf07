// The noise kernels: gradient noise with derivatives in one, two and three dimensions, octave sums,
// curl, and the jobs that run the noise module's per-particle steps. One template serves the SSE2
// path and its scalar twin; the twin's truncation behaves as SSE2's does out of range.
#include "Modules/ParticleSystem/Modules/NoiseKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>

#include "Modules/ParticleSystem/Modules/NoiseModule.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Ken Perlin's permutation of improved noise (2002), stored twice.
#define NOISE_PERMUTATION_256                                                                                          \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240,  \
        21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33,   \
        88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158,  \
        231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63,   \
        161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,     \
        109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, \
        59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,   \
        101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218,     \
        246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107,   \
        49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205,    \
        93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180,

// The second copy removes the need to wrap a sum: a table value of up to 255 plus a lattice
// coordinate of up to 255 plus 1 for the far corner is at most 511.
const uint32_t NoisePermutation[512] = {NOISE_PERMUTATION_256 NOISE_PERMUTATION_256};
#undef NOISE_PERMUTATION_256

namespace
{
// One over the square root of 2, which gives the diagonal gradients the same unit length as the
// axis ones.
const float kS = 0.70710677f;
const float kGradient2X[8] = {1.0f, -1.0f, 0.0f, 0.0f, kS, -kS, kS, -kS};
const float kGradient2Y[8] = {0.0f, 0.0f, 1.0f, -1.0f, kS, kS, -kS, -kS};
// The twelve edge directions, then the four repeats.
const float kGradient3X[16] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 1, -1, 0, 0};
// Read the three tables by column: entry 12 is (1, 1, 0), the same as entry 0. Filling up to
// sixteen lets Noise3D pick a gradient with the mask 15 in place of a remainder by twelve.
const float kGradient3Y[16] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, 1, -1, -1};
const float kGradient3Z[16] = {0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1, 0, 0, 1, -1};

// Three salts give the strength, position and rotation curves separate random values from the same
// particle seed.
const uint32_t kStrengthSalt = 0x3EDCBA94u;
const uint32_t kPositionSalt = 0xB77CE39Au;
const uint32_t kRotationSalt = 0xA92BEDCBu;
// Half a degree in radians, pi / 360.
const float kHalfDegree = 0.008726646f;

// Four-lane arithmetic for the templates below. ScalarMath offers the same set of operations under
// the same names, so an operation added to one and used by a kernel is needed in the other as
// well.
struct SseMath
{
    typedef __m128 F;
    typedef __m128i I;
    static F Splat(float v) { return _mm_set1_ps(v); }
    static F Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, F v) { _mm_storeu_ps(p, v); }
    static F Add(F a, F b) { return _mm_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm_div_ps(a, b); }
    static F Floor(F v)
    {
        // Truncation rounds towards zero, so a negative fraction lands one too high: -1.25 becomes
        // -1, which is greater than the input, and 1 is taken off to give -2. This holds for
        // values that fit a 32-bit integer.
        const F t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
        return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, v), _mm_set1_ps(1.0f)));
    }
    // The mask wraps negative cells too: -1 becomes 255. The noise therefore repeats every 256
    // cells on each axis.
    static I Lattice(F floored) { return _mm_and_si128(_mm_cvttps_epi32(floored), _mm_set1_epi32(255)); }
    static I AddI(I a, I b) { return _mm_add_epi32(a, b); }
    static I AddI(I a, int32_t b) { return _mm_add_epi32(a, _mm_set1_epi32(b)); }
    static I AndI(I a, int32_t b) { return _mm_and_si128(a, _mm_set1_epi32(b)); }
    // SSE2 has no table lookup by lane, so the indices go through memory. They must lie in 0 to
    // 511. The set intrinsic takes the highest lane first, hence the order 3 to 0.
    static I Permute(I index)
    {
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        return _mm_set_epi32(int32_t(NoisePermutation[i[3]]), int32_t(NoisePermutation[i[2]]),
                             int32_t(NoisePermutation[i[1]]), int32_t(NoisePermutation[i[0]]));
    }
    // There is no bounds check: the caller masks the index to the table's size first, with 7 for
    // the 2D tables and 15 for the 3D ones.
    static F Table(const float* table, I index)
    {
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        return _mm_set_ps(table[i[3]], table[i[2]], table[i[1]], table[i[0]]);
    }
    // +1 for an even entry, -1 for an odd one.
    static F Gradient1(I entry)
    {
        const F odd = _mm_cvtepi32_ps(_mm_and_si128(entry, _mm_set1_epi32(1)));
        return _mm_sub_ps(_mm_set1_ps(1.0f), _mm_add_ps(odd, odd));
    }
};

// The same operations on plain arrays, lane by lane. The order of operations comes from the shared
// templates, so the two paths round at the same steps.
struct ScalarMath
{
    struct F
    {
        float v[4];
    };
    struct I
    {
        int32_t v[4];
    };
    // Builds a result by calling `op` with the lane numbers 0 to 3.
    template <class Op> static F Map(Op op)
    {
        F r;
        for (int k = 0; k < 4; ++k)
            r.v[k] = op(k);
        return r;
    }
    template <class Op> static I MapI(Op op)
    {
        I r;
        for (int k = 0; k < 4; ++k)
            r.v[k] = op(k);
        return r;
    }
    // SSE2's truncation: out of range (and not-a-number) gives INT_MIN.
    static int32_t Truncate(float v) { return v > -2147483648.0f && v < 2147483648.0f ? int32_t(v) : INT32_MIN; }
    static F Splat(float v)
    {
        return Map([&](int) { return v; });
    }
    static F Load(const float* p)
    {
        return Map([&](int k) { return p[k]; });
    }
    static void Store(float* p, F v)
    {
        for (int k = 0; k < 4; ++k)
            p[k] = v.v[k];
    }
    static F Add(F a, F b)
    {
        return Map([&](int k) { return a.v[k] + b.v[k]; });
    }
    static F Sub(F a, F b)
    {
        return Map([&](int k) { return a.v[k] - b.v[k]; });
    }
    static F Mul(F a, F b)
    {
        return Map([&](int k) { return a.v[k] * b.v[k]; });
    }
    static F Div(F a, F b)
    {
        return Map([&](int k) { return a.v[k] / b.v[k]; });
    }
    static F Floor(F v)
    {
        return Map(
            [&](int k)
            {
                // This follows the SSE2 version step by step, including its odd cases: for a NaN
                // the truncation gives INT_MIN, the comparison is false, and -2147483648 comes
                // out.
                const float t = float(Truncate(v.v[k]));
                return t > v.v[k] ? t - 1.0f : t;
            });
    }
    static I Lattice(F floored)
    {
        return MapI([&](int k) { return Truncate(floored.v[k]) & 255; });
    }
    static I AddI(I a, I b)
    {
        // The sum is done unsigned because signed overflow is undefined in C++, while the SSE2
        // addition simply wraps.
        return MapI([&](int k) { return int32_t(uint32_t(a.v[k]) + uint32_t(b.v[k])); });
    }
    static I AddI(I a, int32_t b)
    {
        return MapI([&](int k) { return int32_t(uint32_t(a.v[k]) + uint32_t(b)); });
    }
    static I AndI(I a, int32_t b)
    {
        return MapI([&](int k) { return a.v[k] & b; });
    }
    static I Permute(I index)
    {
        return MapI([&](int k) { return int32_t(NoisePermutation[index.v[k]]); });
    }
    static F Table(const float* table, I index)
    {
        return Map([&](int k) { return table[index.v[k]]; });
    }
    static F Gradient1(I entry)
    {
        return Map(
            [&](int k)
            {
                const float odd = float(entry.v[k] & 1);
                return 1.0f - (odd + odd);
            });
    }
};

// The derivatives of the noise by its first and second coordinate. The noise value itself isn't
// returned, and neither is a third derivative, because Curl needs just these two.
template <class M> struct NoisePair
{
    typename M::F d1;
    typename M::F d2;
};

// Eases the blend weight from 0 at one lattice point to 1 at the next: at t = 0.5 it gives 0.125 *
// (0.5 * (3 - 15) + 10) = 0.5. Its first and second derivatives are 0 at both ends, so the noise
// derivatives join without a jump between cells.
template <class M> typename M::F Fade(typename M::F t)
{
    // t^3 (t (6 t - 15) + 10)
    const typename M::F inner = M::Add(M::Mul(t, M::Sub(M::Mul(t, M::Splat(6.0f)), M::Splat(15.0f))), M::Splat(10.0f));
    return M::Mul(M::Mul(M::Mul(t, t), t), inner);
}

template <class M> typename M::F FadeDerivative(typename M::F t)
{
    // t (30 t) (t (t - 2) + 1)
    const typename M::F inner = M::Add(M::Mul(t, M::Sub(t, M::Splat(2.0f))), M::Splat(1.0f));
    return M::Mul(M::Mul(t, M::Mul(t, M::Splat(30.0f))), inner);
}

template <class M> struct NoisePoint
{
    typename M::F c[3];
};

// The lattice cell of one coordinate: fractional part and masked integer.
template <class M> void Cell(typename M::F v, float f, typename M::F& fraction, typename M::I& lattice)
{
    const typename M::F scaled = M::Mul(v, M::Splat(f));
    const typename M::F floored = M::Floor(scaled);
    // The fraction is the distance from the cell's lower corner and stays in step with the integer
    // because both come from the same floor. For v = -0.3 and f = 2 the scaled value is -0.6, the
    // floor -1, the fraction 0.4 and the masked cell 255.
    fraction = M::Sub(scaled, floored);
    lattice = M::Lattice(floored);
}

template <class M> NoisePair<M> Noise1D(const NoisePoint<M>& p, float f)
{
    typedef typename M::F F;
    F fx;
    typename M::I i;
    Cell<M>(p.c[0], f, fx, i);
    const F g0 = M::Gradient1(M::Permute(i));
    // The neighbour of cell 255 is read at index 256, in the second copy of the permutation, which
    // holds the same entry as index 0. That makes the wrap seamless.
    const F g1 = M::Gradient1(M::Permute(M::AddI(i, 1)));
    const F q0 = M::Mul(g0, fx);
    const F q1 = M::Mul(g1, M::Sub(fx, M::Splat(1.0f)));
    // The product rule on q0 + fade * (q1 - q0): the blended slopes, plus the change of the blend
    // weight times the difference of the two corner values.
    const F d = M::Add(M::Add(g0, M::Mul(Fade<M>(fx), M::Sub(g1, g0))), M::Mul(FadeDerivative<M>(fx), M::Sub(q1, q0)));
    // One factor f comes from the chain rule, since the noise was evaluated at f times the
    // coordinate. The other factor, 2, raises the amplitude. There is no second coordinate, so its
    // derivative is 0.
    return {M::Mul(M::Splat(f + f), d), M::Splat(0.0f)};
}

template <class M> NoisePair<M> Noise2D(const NoisePoint<M>& p, float f)
{
    typedef typename M::F F;
    typedef typename M::I I;
    F fx, fy;
    I i, j;
    Cell<M>(p.c[0], f, fx, i);
    Cell<M>(p.c[1], f, fy, j);
    // The corner hash is nested: the permuted x cell is added to the y cell and permuted again. A
    // corner shared by neighbouring cells gets the same hash from both sides, which keeps the
    // noise continuous.
    const I a0 = M::Permute(i);
    const I a1 = M::Permute(M::AddI(i, 1));
    const I h00 = M::AndI(M::Permute(M::AddI(a0, j)), 7);
    const I h10 = M::AndI(M::Permute(M::AddI(a1, j)), 7);
    const I h01 = M::AndI(M::Permute(M::AddI(M::AddI(a0, j), 1)), 7);
    const I h11 = M::AndI(M::Permute(M::AddI(M::AddI(a1, j), 1)), 7);
    const F one = M::Splat(1.0f);
    const F fx1 = M::Sub(fx, one);
    const F fy1 = M::Sub(fy, one);
    const F g00x = M::Table(kGradient2X, h00), g00y = M::Table(kGradient2Y, h00);
    const F g10x = M::Table(kGradient2X, h10), g10y = M::Table(kGradient2Y, h10);
    const F g01x = M::Table(kGradient2X, h01), g01y = M::Table(kGradient2Y, h01);
    const F g11x = M::Table(kGradient2X, h11), g11y = M::Table(kGradient2Y, h11);
    // Each corner's value is the dot product of its gradient with the offset from that corner to
    // the point, hence the fractions less 1 on the far sides.
    const F q00 = M::Add(M::Mul(g00x, fx), M::Mul(g00y, fy));
    const F q10 = M::Add(M::Mul(g10x, fx1), M::Mul(g10y, fy));
    const F q01 = M::Add(M::Mul(g01x, fx), M::Mul(g01y, fy1));
    const F q11 = M::Add(M::Mul(g11x, fx1), M::Mul(g11y, fy1));
    const F u = Fade<M>(fx);
    const F v = Fade<M>(fy);
    // The bilinear blend written as q00 + u k1 + v k2 + u v k4, a form that makes the derivatives
    // by u and v easy to read off.
    const F k1 = M::Sub(q10, q00);
    const F k2 = M::Sub(q01, q00);
    const F k4 = M::Add(M::Sub(M::Sub(q00, q10), q01), q11);
    // Applies the same bilinear blend to one gradient component of the four corners.
    auto blend = [&](F g00, F g10, F g01, F g11)
    {
        const F cross = M::Add(M::Sub(M::Sub(g00, g10), g01), g11);
        return M::Add(M::Add(g00, M::Mul(u, M::Sub(g10, g00))), M::Mul(v, M::Add(M::Sub(g01, g00), M::Mul(u, cross))));
    };
    const F gx = blend(g00x, g10x, g01x, g11x);
    const F gy = blend(g00y, g10y, g01y, g11y);
    // Two parts make up the derivative: the blended gradients with the weights held fixed, and the
    // change of the weight u times the blend's derivative by u, which is k1 + v k4.
    const F dx = M::Add(gx, M::Mul(FadeDerivative<M>(fx), M::Add(k1, M::Mul(v, k4))));
    const F dy = M::Add(gy, M::Mul(FadeDerivative<M>(fy), M::Add(k2, M::Mul(u, k4))));
    // f is the chain rule again, and the square root of 2 is this dimension's amplitude factor,
    // where Noise1D uses 2.
    const F scale = M::Splat(f * 1.4142135f);
    return {M::Mul(dx, scale), M::Mul(dy, scale)};
}

template <class M> NoisePair<M> Noise3D(const NoisePoint<M>& p, float f)
{
    typedef typename M::F F;
    typedef typename M::I I;
    F fr[3];
    I lattice[3];
    for (int axis = 0; axis < 3; ++axis)
        Cell<M>(p.c[axis], f, fr[axis], lattice[axis]);
    // The hashes are built axis by axis and shared: two for x, four for x and y, then one per
    // corner in the loop, so 14 permutations serve the eight corners.
    const I a[2] = {M::Permute(lattice[0]), M::Permute(M::AddI(lattice[0], 1))};
    I b[2][2];
    for (int ia = 0; ia < 2; ++ia)
        for (int ib = 0; ib < 2; ++ib)
            b[ia][ib] = M::Permute(M::AddI(M::AddI(a[ia], lattice[1]), ib));
    const F one = M::Splat(1.0f);
    const F shifted[3] = {M::Sub(fr[0], one), M::Sub(fr[1], one), M::Sub(fr[2], one)};
    // Corner (a, b, c) at index a + 2 b + 4 c.
    F q[8], gx[8], gy[8];
    for (int corner = 0; corner < 8; ++corner)
    {
        const int ca = corner & 1, cb = (corner >> 1) & 1, cc = (corner >> 2) & 1;
        // Corner 5 is binary 101, so it takes the far side in x and z and the near side in y. The
        // mask 15 matches the sixteen gradient entries.
        const I h = M::AndI(M::Permute(M::AddI(M::AddI(b[ca][cb], lattice[2]), cc)), 15);
        gx[corner] = M::Table(kGradient3X, h);
        gy[corner] = M::Table(kGradient3Y, h);
        // The z component goes into the corner value but isn't stored, because no derivative by
        // the third coordinate is returned.
        const F gz = M::Table(kGradient3Z, h);
        q[corner] =
            M::Add(M::Add(M::Mul(gx[corner], ca ? shifted[0] : fr[0]), M::Mul(gy[corner], cb ? shifted[1] : fr[1])),
                   M::Mul(gz, cc ? shifted[2] : fr[2]));
    }
    const F u = Fade<M>(fr[0]), v = Fade<M>(fr[1]), w = Fade<M>(fr[2]);
    // The blend's coefficients of a set of corner values: n = c0 + u c1 + v c2 + w c3 + uv c4 + uw c5
    // + vw c6 + uvw c7.
    struct Terms
    {
        F c[8];
    };
    // The eight corner values use the index a + 2 b + 4 c, so s[1], s[2] and s[4] are the
    // neighbours along x, y and z. Changing the corner order in the loop above would break these
    // formulas.
    auto terms = [&](const F* s)
    {
        Terms t;
        t.c[0] = s[0];
        t.c[1] = M::Sub(s[1], s[0]);
        t.c[2] = M::Sub(s[2], s[0]);
        t.c[3] = M::Sub(s[4], s[0]);
        t.c[4] = M::Add(M::Sub(M::Sub(s[0], s[1]), s[2]), s[3]);
        t.c[5] = M::Add(M::Sub(M::Sub(s[0], s[1]), s[4]), s[5]);
        t.c[6] = M::Add(M::Sub(M::Sub(s[0], s[2]), s[4]), s[6]);
        t.c[7] = M::Sub(M::Sub(M::Sub(M::Sub(M::Add(M::Add(M::Add(s[1], s[2]), s[4]), s[7]), s[0]), s[3]), s[5]), s[6]);
        return t;
    };
    // Evaluates the trilinear blend at the faded weights. It serves the gradient components; the
    // corner values need just the derivatives by u and v below.
    auto blend = [&](const Terms& t)
    {
        const F uv = M::Mul(u, v), uw = M::Mul(u, w), vw = M::Mul(v, w);
        F n = M::Add(t.c[0], M::Mul(u, t.c[1]));
        n = M::Add(n, M::Mul(v, t.c[2]));
        n = M::Add(n, M::Mul(w, t.c[3]));
        n = M::Add(n, M::Mul(uv, t.c[4]));
        n = M::Add(n, M::Mul(uw, t.c[5]));
        n = M::Add(n, M::Mul(vw, t.c[6]));
        return M::Add(n, M::Mul(M::Mul(uv, w), t.c[7]));
    };
    const Terms k = terms(q);
    const F vw = M::Mul(v, w), uw = M::Mul(u, w);
    // d n / d u with the corner values fixed: c1 + v c4 + w c5 + vw c7; likewise for v.
    const F byU = M::Add(M::Add(M::Add(k.c[1], M::Mul(v, k.c[4])), M::Mul(w, k.c[5])), M::Mul(vw, k.c[7]));
    const F byV = M::Add(M::Add(M::Add(k.c[2], M::Mul(u, k.c[4])), M::Mul(w, k.c[6])), M::Mul(uw, k.c[7]));
    // As in two dimensions, the blended gradient component plus the weight's own change times the
    // blend's derivative by that weight.
    const F dx = M::Add(blend(terms(gx)), M::Mul(FadeDerivative<M>(fr[0]), byU));
    const F dy = M::Add(blend(terms(gy)), M::Mul(FadeDerivative<M>(fr[1]), byV));
    // Just the chain rule's factor here; three dimensions get no extra amplitude factor.
    const F scale = M::Splat(f);
    return {M::Mul(dx, scale), M::Mul(dy, scale)};
}

// The dimension is a template argument, so the choice is made at compile time and costs nothing
// per block.
template <int D, class M> NoisePair<M> Noise(const NoisePoint<M>& p, float f)
{
    if constexpr (D == 1)
        return Noise1D<M>(p, f);
    else if constexpr (D == 2)
        return Noise2D<M>(p, f);
    else
        return Noise3D<M>(p, f);
}

template <int D, class M>
NoisePair<M> FractalNoise(const NoisePoint<M>& p, float f, int octaves, float scale, float multiplier)
{
    // The first layer has weight 1 and is sampled before the loop, so an octave count of 1 or less
    // still gives one full layer.
    NoisePair<M> r = Noise<D, M>(p, f);
    float total = 1.0f;
    float weight = 1.0f;
    float q = f;
    for (int o = 1; o < octaves; ++o)
    {
        // With a scale of 2 and a multiplier of 0.5, three octaves sample f, 2f and 4f with
        // weights 1, 0.5 and 0.25. A layer's derivatives already contain its own frequency, so
        // with these numbers the finer layers contribute slopes as steep as the first.
        q *= scale;
        weight *= multiplier;
        total += weight;
        const NoisePair<M> layer = Noise<D, M>(p, q);
        r.d1 = M::Add(r.d1, M::Mul(M::Splat(weight), layer.d1));
        r.d2 = M::Add(r.d2, M::Mul(M::Splat(weight), layer.d2));
    }
    // Dividing by the sum of the weights, 1.75 in that example, turns the sum into a weighted
    // mean, so more octaves don't in themselves make the result stronger.
    return {M::Div(r.d1, M::Splat(total)), M::Div(r.d2, M::Splat(total))};
}

// The module's curl inputs in the form the kernels use, worked out once per job and then read for
// every block.
struct CurlSettings
{
    float frequency;
    int octaves;
    float octaveScale;
    float octaveMultiplier;
    float scroll;
    float offsets[3];
};

CurlSettings MakeCurlSettings(const NoiseModule& module, const float offsets[3])
{
    CurlSettings s;
    // The floor keeps the frequency above 0, because the job divides by it for damping and for the
    // remap.
    s.frequency = std::max(module.frequency, 0.000001f);
    s.octaves = module.octaves;
    s.octaveScale = module.octaveScale;
    s.octaveMultiplier = module.octaveMultiplier;
    s.scroll = module.scrollOffset;
    // The offsets are widened so that different seeds look at distant parts of the field: 0.25
    // becomes 25 units.
    for (int axis = 0; axis < 3; ++axis)
        s.offsets[axis] = offsets[axis] * 100.0f;
    return s;
}

// The curl of three decorrelated samples; the scroll joins coordinate D of every sample point.
template <int D, bool Fractal, class M>
void Curl(const CurlSettings& s, typename M::F x, typename M::F y, typename M::F z, typename M::F out[3])
{
    typedef typename M::F F;
    const F xs = M::Add(x, M::Splat(s.offsets[0]));
    const F ys = M::Add(y, M::Splat(s.offsets[1]));
    const F zs = M::Add(z, M::Splat(s.offsets[2]));
    // The shift keeps the samples that use x away from the one that uses it unshifted, so the
    // three read different parts of the field.
    const F xShift = M::Add(xs, M::Splat(100.0f));
    // The coordinate order decides what the derivatives mean. For the first sample d1 is by z and
    // d2 by y; for the second, by x and z; for the third, by y and x. The subtractions below
    // depend on this order.
    NoisePoint<M> points[3] = {{{zs, ys, xs}}, {{xShift, zs, ys}}, {{ys, xShift, zs}}};
    NoisePair<M> r[3];
    for (int n = 0; n < 3; ++n)
    {
        // Adding the scroll moves the sample point and leaves the meaning of the derivatives
        // alone. In 1D and 2D it shares a coordinate with a position; in 3D it moves along the
        // third one, whose derivative isn't used.
        points[n].c[D - 1] = M::Add(points[n].c[D - 1], M::Splat(s.scroll));
        if constexpr (Fractal)
            r[n] = FractalNoise<D, M>(points[n], s.frequency, s.octaves, s.octaveScale, s.octaveMultiplier);
        else
            r[n] = Noise<D, M>(points[n], s.frequency);
    }
    // With the samples named A, B and C, these are dC/dy - dB/dz, dA/dz - dC/dx and dB/dx - dA/dy.
    // In one dimension each d2 is 0, so a single derivative is left per axis.
    out[0] = M::Sub(r[2].d1, r[1].d2);
    out[1] = M::Sub(r[0].d1, r[2].d2);
    out[2] = M::Sub(r[1].d1, r[0].d2);
}

template <class M>
void CurlByDimension(int dimension, bool fractal, const CurlSettings& s, const float x[4], const float y[4],
                     const float z[4], float out[3][4])
{
    typename M::F v[3];
    const typename M::F px = M::Load(x), py = M::Load(y), pz = M::Load(z);
    // Dimension and octave choice are packed into one number: two dimensions with octaves give 2 *
    // 2 + 1 = 5. The dimension must be 1 to 3; other results would land in the default, the 3D
    // octave version.
    switch (dimension * 2 + (fractal ? 1 : 0))
    {
    case 2:
        Curl<1, false, M>(s, px, py, pz, v);
        break;
    case 3:
        Curl<1, true, M>(s, px, py, pz, v);
        break;
    case 4:
        Curl<2, false, M>(s, px, py, pz, v);
        break;
    case 5:
        Curl<2, true, M>(s, px, py, pz, v);
        break;
    case 6:
        Curl<3, false, M>(s, px, py, pz, v);
        break;
    default:
        Curl<3, true, M>(s, px, py, pz, v);
        break;
    }
    for (int axis = 0; axis < 3; ++axis)
        M::Store(out[axis], v[axis]);
}

// What one job reads. The module and buffer pointers are shared by the jobs, while the range
// [first, end) is the job's own. A record has to stay alive until its job has finished.
struct NoiseJobData
{
    const NoiseModule* module;
    ParticleBuffer* buffer;
    uint64_t first;
    uint64_t end;
    float offsets[3];
    float step[4];
};

// The x axis uses the first curve whether or not the axes are separate, so that curve is both the
// shared one and the x one.
const MinMaxCurve& AxisCurve(const MinMaxCurve& all, const MinMaxCurve& y, const MinMaxCurve& z, bool separate,
                             int axis)
{
    if (!separate || axis == 0)
        return all;
    return axis == 1 ? y : z;
}

// The per-particle steps of the module over the job's range.
template <int D, bool Fractal, bool Separate> void NoiseModuleJob(void* userData)
{
    // The jobs run on the SSE2 path throughout; the scalar twin is reached through the functions
    // that take a NoiseMathPath.
    typedef SseMath M;
    const NoiseJobData& job = *static_cast<const NoiseJobData*>(userData);
    const NoiseModule& module = *job.module;
    ParticleBuffer& buffer = *job.buffer;
    const CurlSettings curl = MakeCurlSettings(module, job.offsets);
    const float f = curl.frequency;
    // The derivatives grow in proportion to the frequency, so dividing by it keeps the speed about
    // the same when the frequency changes. At f = 0.5 the factor is 2.
    const float damping = module.damping ? 1.0f / f : 1.0f;
    // A rotation scalar of 0 skips the random draw, the curve and the writes for the whole job.
    const bool rotate = module.rotationAmount.scalar != 0.0f;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ForEachParticleBlock(
        size_t(job.first), size_t(job.end),
        [&](size_t block)
        {
            float t[4], s[3][4], r[3][4];
            ParticleAgeTimes(buffer, block, t);
            if constexpr (Separate)
            {
                // Separate axes get three random values per particle, so the strengths can vary
                // independently. The shared case below draws one value and uses it for all three
                // axes.
                ParticleSeedRandoms3(buffer, block, kStrengthSalt, r);
                EvaluateMinMaxCurve4(module.strength, t, r[0], s[0]);
                EvaluateMinMaxCurve4(module.strengthY, t, r[1], s[1]);
                EvaluateMinMaxCurve4(module.strengthZ, t, r[2], s[2]);
            }
            else
            {
                ParticleSeedRandoms(buffer, block, kStrengthSalt, r[0]);
                EvaluateMinMaxCurve4(module.strength, t, r[0], s[0]);
                for (int k = 0; k < 4; ++k)
                    s[1][k] = s[2][k] = s[0][k];
            }
            M::F n[3];
            Curl<D, Fractal, M>(curl, M::Load(&buffer.position.x[block]), M::Load(&buffer.position.y[block]),
                                M::Load(&buffer.position.z[block]), n);
            float v[3][4];
            for (int axis = 0; axis < 3; ++axis)
            {
                if (module.remapEnabled)
                {
                    float u[4];
                    // Undoes the frequency and moves the noise to the curve's input range: n = f
                    // gives f * 0.5 / f = 0.5 and then 0.5 * 0.5 + 0.5 = 0.75. Values outside 0 to
                    // 1 are clamped afterwards.
                    M::Store(u, M::Add(M::Mul(M::Mul(n[axis], M::Splat(0.5f / f)), M::Splat(0.5f)), M::Splat(0.5f)));
                    for (int k = 0; k < 4; ++k)
                        u[k] = std::min(std::max(u[k], 0.0f), 1.0f);
                    float mapped[4];
                    // The random input is fixed at 1, so the remap doesn't vary from particle to
                    // particle.
                    EvaluateMinMaxCurve4(AxisCurve(module.remap, module.remapY, module.remapZ, Separate, axis), u, ones,
                                         mapped);
                    // The inverse of the scaling above. A curve running straight from -1 at 0 to 1
                    // at 1 gives 0.5 at 0.75, and 0.5 * 2 * f = f is the original noise again.
                    n[axis] = M::Mul(M::Mul(M::Load(mapped), M::Splat(2.0f)), M::Splat(f));
                }
                // This is the noise velocity that the position, the rotation and the recorded sums
                // below are made from. Strength and damping are applied after the remap, so the
                // curve sees the plain noise.
                M::Store(v[axis], M::Mul(M::Mul(M::Load(s[axis]), M::Splat(damping)), n[axis]));
            }
            float a[4];
            ParticleSeedRandoms(buffer, block, kPositionSalt, r[0]);
            EvaluateMinMaxCurve4(module.positionAmount, t, r[0], a);
            float* animated[3] = {&buffer.animatedVelocity.x[block], &buffer.animatedVelocity.y[block],
                                  &buffer.animatedVelocity.z[block]};
            // Added and not assigned, so what is already in the animated velocity stays. No time
            // step is applied, because the value is a velocity.
            for (int axis = 0; axis < 3; ++axis)
                for (int k = 0; k < 4; ++k)
                    animated[axis][k] += a[k] * v[axis][k];
            if (rotate)
            {
                float amount[4];
                ParticleSeedRandoms(buffer, block, kRotationSalt, r[0]);
                EvaluateMinMaxCurve4(module.rotationAmount, t, r[0], amount);
                for (int k = 0; k < 4; ++k)
                {
                    // Rotation is integrated right here, so the step comes in at this point. An
                    // amount of 1, a noise velocity of 2 and a step of 0.5 turn the particle by
                    // 0.5 * 2 half degrees, which is half a degree.
                    const float turn = job.step[k] * kHalfDegree * amount[k];
                    buffer.rotation.z[block + k] += turn * v[2][k];
                    if (buffer.hasRotation3D)
                    {
                        buffer.rotation.x[block + k] += turn * v[0][k];
                        buffer.rotation.y[block + k] += turn * v[1][k];
                    }
                }
            }
            // Both records are optional, and the pointers stay null when the buffer doesn't carry
            // them. They take the noise before positionAmount is applied.
            ParticleTriple* sum = buffer.hasNoiseSum ? &buffer.noiseSum : nullptr;
            ParticleTriple* latest = buffer.hasNoiseImpulse ? &buffer.noiseImpulse : nullptr;
            ParticleFloatArray* sums[3] = {sum ? &sum->x : nullptr, sum ? &sum->y : nullptr, sum ? &sum->z : nullptr};
            ParticleFloatArray* latests[3] = {latest ? &latest->x : nullptr, latest ? &latest->y : nullptr,
                                              latest ? &latest->z : nullptr};
            for (int axis = 0; axis < 3; ++axis)
                for (int k = 0; k < 4; ++k)
                {
                    // The sum builds up displacement and so includes the step; the latest impulse
                    // is overwritten with the plain velocity.
                    if (sum != nullptr)
                        (*sums[axis])[block + k] += v[axis][k] * job.step[k];
                    if (latest != nullptr)
                        (*latests[axis])[block + k] = v[axis][k];
                }
        });
}

typedef void NoiseKernel(void*);

// [quality][octaves above 1][separate axes].
NoiseKernel* const kNoiseKernels[3][2][2] = {
    {{&NoiseModuleJob<1, false, false>, &NoiseModuleJob<1, false, true>},
     {&NoiseModuleJob<1, true, false>, &NoiseModuleJob<1, true, true>}},
    {{&NoiseModuleJob<2, false, false>, &NoiseModuleJob<2, false, true>},
     {&NoiseModuleJob<2, true, false>, &NoiseModuleJob<2, true, true>}},
    {{&NoiseModuleJob<3, false, false>, &NoiseModuleJob<3, false, true>},
     {&NoiseModuleJob<3, true, false>, &NoiseModuleJob<3, true, true>}},
};

// At up to 500 particles per job, 31 records cover 15,500 particles and 124 entries cover 62,000.
// Larger runs take their arrays from the temporary allocator.
const int32_t kStackJobRecords = 31;
const int32_t kStackJobEntries = 124;
} // namespace

void NoiseDerivatives4(NoiseMathPath path, int dimension, const float x[4], const float y[4], const float z[4],
                       float frequency, float d1[4], float d2[4])
{
    // With one octave the layer loop doesn't run and the total weight is 1, so the scale and
    // multiplier passed here have no effect.
    FractalNoiseDerivatives4(path, dimension, x, y, z, frequency, 1, 1.0f, 0.0f, d1, d2);
}

template <class M>
void FractalNoiseDerivativesOn(int dimension, const float x[4], const float y[4], const float z[4], float frequency,
                               int octaves, float scale, float multiplier, float d1[4], float d2[4])
{
    const NoisePoint<M> p = {{M::Load(x), M::Load(y), M::Load(z)}};
    NoisePair<M> r;
    // Dimensions other than 1 and 2 are treated as 3. Coordinates beyond the chosen dimension are
    // loaded but not read by the noise.
    if (dimension == 1)
        r = FractalNoise<1, M>(p, frequency, octaves, scale, multiplier);
    else if (dimension == 2)
        r = FractalNoise<2, M>(p, frequency, octaves, scale, multiplier);
    else
        r = FractalNoise<3, M>(p, frequency, octaves, scale, multiplier);
    M::Store(d1, r.d1);
    M::Store(d2, r.d2);
}

void FractalNoiseDerivatives4(NoiseMathPath path, int dimension, const float x[4], const float y[4], const float z[4],
                              float frequency, int octaves, float scale, float multiplier, float d1[4], float d2[4])
{
    // The path is chosen once per call; within it the whole calculation stays on one kind of
    // arithmetic.
    if (path == kNoiseMathSse2)
        FractalNoiseDerivativesOn<SseMath>(dimension, x, y, z, frequency, octaves, scale, multiplier, d1, d2);
    else
        FractalNoiseDerivativesOn<ScalarMath>(dimension, x, y, z, frequency, octaves, scale, multiplier, d1, d2);
}

// The offsets depend on the seed alone, so the same seed gives the same field on every call. The
// draws go to x, y and z in that order.
void NoiseFieldOffsets(uint32_t randomSeed, float offsets[3])
{
    ParticleRandom random;
    random.Seed(randomSeed);
    for (int axis = 0; axis < 3; ++axis)
        offsets[axis] = random.NextFloat();
}

void CurlNoise4(NoiseMathPath path, const NoiseModule& module, const float offsets[3], const float x[4],
                const float y[4], const float z[4], float out[3][4])
{
    const CurlSettings s = MakeCurlSettings(module, offsets);
    // Quality 0, 1 and 2 stand for one, two and three dimensions. Values outside are clamped here,
    // whereas RunNoiseJobs refuses them.
    const int dimension = std::min(std::max(module.quality, 0), 2) + 1;
    if (path == kNoiseMathSse2)
        CurlByDimension<SseMath>(dimension, module.octaves > 1, s, x, y, z, out);
    else
        CurlByDimension<ScalarMath>(dimension, module.octaves > 1, s, x, y, z, out);
}

NoiseJobSplit SplitNoiseJobs(size_t first, size_t end)
{
    // The difference is made signed so that an end before the start comes out negative and gives
    // no jobs: first 8 and end 4 give -4.
    const int32_t n = int32_t(end - first);
    NoiseJobSplit split = {0, 0};
    if (n <= 0)
        return split;
    // For 1001 particles this gives 1500 / 500 = 3 jobs. The even share rounds up to 334 and then
    // to the next multiple of four, 336, so the ranges hold 336, 336 and 329.
    split.jobs = (n + 499) / 500;
    // The multiple of four matters: particles are processed in blocks of four, and if `first`
    // starts a block, no two jobs write to the same one.
    split.perJob = ((n + split.jobs - 1) / split.jobs + 3) & ~3;
    return split;
}

bool RunNoiseJobs(const NoiseModule& module, ParticleBuffer& buffer, const ParticleSystemSettings& settings,
                  size_t first, size_t end, const float step[4])
{
    // False means that nothing was run or changed. An empty range, tested next, counts as success.
    if (module.quality < 0 || module.quality > 2)
        return false;
    const NoiseJobSplit split = SplitNoiseJobs(first, end);
    if (split.jobs == 0)
        return true;
    NoiseKernel* kernel = kNoiseKernels[module.quality][module.octaves > 1 ? 1 : 0][module.separateAxes ? 1 : 0];
    NoiseJobData stackRecords[kStackJobRecords];
    JobListEntry stackEntries[kStackJobEntries];
    // The records and the job list have separate limits, so between 32 and 124 jobs the records
    // come from the allocator while the list still fits on the stack.
    NoiseJobData* records = split.jobs <= kStackJobRecords
                                ? stackRecords
                                : static_cast<NoiseJobData*>(AllocateMemory(sizeof(NoiseJobData) * size_t(split.jobs),
                                                                            16, kMemTempAlloc, 0, __FILE__, __LINE__));
    float offsets[3];
    // Drawn once and copied into each record, so the jobs sample one continuous field and the
    // split leaves no seams.
    NoiseFieldOffsets(settings.randomSeed, offsets);
    for (int32_t m = 0; m < split.jobs; ++m)
    {
        NoiseJobData& job = records[m];
        job.module = &module;
        job.buffer = &buffer;
        job.first = uint64_t(first) + uint64_t(m) * uint64_t(split.perJob);
        // The share was rounded up, so the last range is cut off at the true end.
        job.end = std::min<uint64_t>(job.first + uint64_t(split.perJob), uint64_t(end));
        for (int axis = 0; axis < 3; ++axis)
            job.offsets[axis] = offsets[axis];
        for (int k = 0; k < 4; ++k)
            job.step[k] = step[k];
    }
    // A single job runs directly on the calling thread, without a job list or a fence.
    if (split.jobs == 1)
        kernel(&records[0]);
    else
    {
        JobListEntry* entries =
            split.jobs <= kStackJobEntries
                ? stackEntries
                : static_cast<JobListEntry*>(AllocateMemory(sizeof(JobListEntry) * size_t(split.jobs), 16,
                                                            kMemTempAlloc, 0, __FILE__, __LINE__));
        for (int32_t m = 0; m < split.jobs; ++m)
            entries[m] = {kernel, &records[m]};
        JobFence fence;
        ScheduleJobList(fence, entries, split.jobs, kJobScheduleNoDefaultDependency);
        // The wait has to come before the frees and the return, because the jobs read records and
        // entries that live in this call's stack frame or in the temporary blocks.
        fence.Complete();
        if (entries != stackEntries)
            FreeMemory(entries, kMemTempAlloc);
    }
    // Comparing with the stack array tells whether the records were allocated, so the free matches
    // the choice made above.
    if (records != stackRecords)
        FreeMemory(records, kMemTempAlloc);
    return true;
}
