// Rotation part of a scaled or sheared matrix through a branch-free 3x3 SVD
// (Jacobi eigen-analysis with quaternion Givens rotations, column sorting, Givens QR).
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <xmmintrin.h>

// Hardware estimate refined by two Newton-Raphson steps; a zero input keeps the raw estimate.
static inline float ReciprocalSqrt(float x)
{
    const float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    float y = estimate;
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return x == 0.0f ? estimate : y;
}

struct GivensPair
{
    float ch, sh;
};

// Rotation by the angle whose half has cosine ch and sine sh, acting in the (p, q) plane:
// Q(p,p) = Q(q,q) = c, Q(p,q) = -s, Q(q,p) = s.
static Matrix3x3f GivensMatrix(int p, int q, GivensPair g)
{
    const float c = g.ch * g.ch - g.sh * g.sh;
    const float s = 2.0f * g.sh * g.ch;
    Matrix3x3f m = Matrix3x3f::identity;
    m.Get(p, p) = c;
    m.Get(q, q) = c;
    m.Get(p, q) = -s;
    m.Get(q, p) = s;
    return m;
}

// The same rotation as a quaternion: about z for (0, 1), x for (1, 2), and y (negated angle) for (0, 2).
static Quaternionf GivensQuaternion(int p, int q, GivensPair g)
{
    if (p == 0 && q == 1)
        return Quaternionf(0.0f, 0.0f, g.sh, g.ch);
    if (p == 1 && q == 2)
        return Quaternionf(g.sh, 0.0f, 0.0f, g.ch);
    return Quaternionf(0.0f, -g.sh, 0.0f, g.ch);
}

static Matrix3x3f TransposedCopy(const Matrix3x3f& m)
{
    Matrix3x3f t = m;
    t.Transpose();
    return t;
}

static GivensPair ApproximateGivens(float app, float apq, float aqq)
{
    const float kGamma = 5.828427124f; // 3 + 2 sqrt(2)
    const float kCosPiOver8 = 0.9238795325f;
    const float kSinPiOver8 = 0.3826834324f;
    const float ch = 2.0f * (app - aqq);
    const float sh = apq;
    const bool useApproximation = kGamma * sh * sh < ch * ch;
    const float w = ReciprocalSqrt(ch * ch + sh * sh);
    return useApproximation ? GivensPair{w * ch, w * sh} : GivensPair{kCosPiOver8, kSinPiOver8};
}

static GivensPair QRGivens(float a1, float a2)
{
    const float kEpsilon = 1.0e-15f;
    const float rho = std::sqrt(a1 * a1 + a2 * a2);
    float sh = rho > kEpsilon ? a2 : 0.0f;
    float ch = std::fabs(a1) + std::max(rho, kEpsilon);
    const bool swap = a1 < 0.0f;
    const float swappedCh = swap ? sh : ch;
    const float swappedSh = swap ? ch : sh;
    const float w = ReciprocalSqrt(swappedCh * swappedCh + swappedSh * swappedSh);
    return GivensPair{swappedCh * w, swappedSh * w};
}

static Quaternionf NormalizeWithEstimate(const Quaternionf& q)
{
    return q * ReciprocalSqrt(SqrMagnitude(q));
}

// Both outcomes are formed and one is selected, so the sort has no data-dependent branch.
static void ConditionalSwapColumns(Matrix3x3f& b, float lengths[3], Quaternionf& v, int i, int j,
                                   const Quaternionf& quarterTurn)
{
    const bool swap = lengths[j] > lengths[i];
    const Vector3f columnI = b.GetColumn(i);
    const Vector3f columnJ = b.GetColumn(j);
    b.SetColumn(i, swap ? columnJ : columnI);
    b.SetColumn(j, swap ? -columnI : columnJ);
    const float lengthI = lengths[i];
    lengths[i] = swap ? lengths[j] : lengthI;
    lengths[j] = swap ? lengthI : lengths[j];
    const Quaternionf turned = v * quarterTurn;
    v = swap ? turned : v;
}

Quaternionf RotationFromMatrixSVD(const Matrix4x4f& m)
{
    const Matrix3x3f a(m);
    Matrix3x3f s = TransposedCopy(a) * a;
    Quaternionf v = Quaternionf::identity;

    static const int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int sweep = 0; sweep < 5; ++sweep)
    {
        for (const auto& pair : kPairs)
        {
            const int p = pair[0], q = pair[1];
            const GivensPair g = ApproximateGivens(s.Get(p, p), s.Get(p, q), s.Get(q, q));
            const Matrix3x3f rotation = GivensMatrix(p, q, g);
            s = TransposedCopy(rotation) * s * rotation;
            v = v * GivensQuaternion(p, q, g);
        }
    }
    v = NormalizeWithEstimate(v);

    Matrix3x3f b = a * QuaternionToMatrix3x3(v);
    float lengths[3] = {SqrMagnitude(b.GetColumn(0)), SqrMagnitude(b.GetColumn(1)), SqrMagnitude(b.GetColumn(2))};
    const float kHalfSqrt2 = 0.70710678f;
    ConditionalSwapColumns(b, lengths, v, 0, 1, Quaternionf(0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2));
    ConditionalSwapColumns(b, lengths, v, 0, 2, Quaternionf(0.0f, -kHalfSqrt2, 0.0f, kHalfSqrt2));
    ConditionalSwapColumns(b, lengths, v, 1, 2, Quaternionf(kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2));
    v = NormalizeWithEstimate(v);

    Matrix3x3f u = Matrix3x3f::identity;
    for (const auto& pair : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
    {
        const int p = pair.first, q = pair.second;
        const Matrix3x3f rotation = GivensMatrix(p, q, QRGivens(b.Get(p, p), b.Get(q, p)));
        b = TransposedCopy(rotation) * b;
        u = u * rotation;
    }

    const Matrix3x3f r = u * TransposedCopy(QuaternionToMatrix3x3(v));
    return MatrixToQuaternion(r);
}
