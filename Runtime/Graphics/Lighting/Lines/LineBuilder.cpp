// Ribbon geometry for lines and trails. One algorithm, instantiated over two arithmetic kernels: SSE2
// with estimate-and-refine roots and a polynomial sine for the renderers, plain scalar as the reference.
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"

#include "Runtime/Core/Memory/TempAllocation.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265358979f;
// This is compared with squared lengths, so it marks segments shorter than 0.001 units, the square
// root of 0.000001, as having no usable direction.
constexpr float kDegenerateSqrLength = 0.000001f;
// Floor for the total length, which later divides the running length. When all points coincide,
// the fractions become 0 / 0.000001 = 0 instead of 0 / 0.
constexpr float kMinTotalLength = 0.000001f;
constexpr float kMinReferenceComponent = 0.01f;
constexpr float kMaxMiterSlope = 100000.0f;
constexpr float kParallelSlopeDifference = 0.00001f;

// Rounds up to a multiple of 16, so 20 becomes 35 & ~15 = 32, while 0 and exact multiples stay as
// they are.
size_t AlignUp16(size_t bytes)
{
    return (bytes + 15) & ~size_t(15);
}

// NaN fails the first comparison and comes out as 0, so the result is a number in 0..1 for any
// input.
float ClampUnit(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

Vector3f XYZ(const Vector4f& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Turns counterclockwise for a positive angle: (1, 0) with sine 1 and cosine 0 gives (0, 1).
Vector2f Rotate(const Vector2f& v, float sine, float cosine)
{
    return Vector2f(v.x * cosine - v.y * sine, v.x * sine + v.y * cosine);
}

// Widening happens in the x/y plane alone; z is kept, so the vertices of a point stay at the
// point's own depth.
Vector3f Offset(const Vector3f& p, const Vector2f& d, float scale)
{
    return Vector3f(p.x + d.x * scale, p.y + d.y * scale, p.z);
}

// The standard library throughout; the reference the vector kernel is measured against.
struct ScalarKernel
{
    // The matrix is stored by columns with the translation in elements 12 to 14. The bottom row is
    // ignored, so there is no perspective divide.
    static Vector3f Transform(const Matrix4x4f& m, const Vector3f& p)
    {
        const float* d = m.m_Data;
        return Vector3f(d[0] * p.x + d[4] * p.y + d[8] * p.z + d[12], d[1] * p.x + d[5] * p.y + d[9] * p.z + d[13],
                        d[2] * p.x + d[6] * p.y + d[10] * p.z + d[14]);
    }
    // Writes the transformed point's three floats at `destination`.
    static void StorePoint(uint8_t* destination, const Matrix4x4f& m, const Vector3f& p)
    {
        const Vector3f t = Transform(m, p);
        std::memcpy(destination, &t.x, 3 * sizeof(float));
    }
    static float Sqrt(float v) { return std::sqrt(v); }
    // The signed angle from `from` to `to`, wrapped into -pi..pi.
    static float Turn(const Vector2f& from, const Vector2f& to)
    {
        // Two arc tangents can differ by almost a full turn, so one correction by 2 pi is enough.
        // From 170 to -170 degrees the raw difference is -340, which wraps to 20.
        float turn = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
        if (turn > kPi)
            turn -= 2.0f * kPi;
        else if (turn < -kPi)
            turn += 2.0f * kPi;
        return turn;
    }
    static Vector2f Normalize(const Vector2f& v)
    {
        const float sqr = v.x * v.x + v.y * v.y;
        // A zero vector stays zero instead of becoming 0 / 0. Sides built from it then have no
        // extent, but they do not spread NaN through the vertices.
        if (sqr == 0.0f)
            return Vector2f(0.0f, 0.0f);
        const float length = std::sqrt(sqr);
        return Vector2f(v.x / length, v.y / length);
    }
    static void SinCos(float angle, float& sine, float& cosine)
    {
        sine = std::sin(angle);
        cosine = std::cos(angle);
    }
    // One point at a time: the reference evaluates no more than it emits.
    static void Colors(const Gradient& gradient, const float* times, PackedColorRGBA* out, int count)
    {
        for (int i = 0; i < count; ++i)
            out[i] = LineBuilder::EvaluateColor32(gradient, times[i]);
    }
};

// Four floats at a time where the data allows it.
struct VectorKernel
{
    // Scales the matrix columns by x, y and z and adds the translation column. The loads are
    // unaligned, so the matrix needs no 16-byte alignment, and the fourth lane is dropped on
    // return.
    static Vector3f Transform(const Matrix4x4f& m, const Vector3f& p)
    {
        const float* d = m.m_Data;
        __m128 r = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(d), _mm_set1_ps(p.x)),
                              _mm_mul_ps(_mm_loadu_ps(d + 4), _mm_set1_ps(p.y)));
        r = _mm_add_ps(_mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(d + 8), _mm_set1_ps(p.z))), _mm_loadu_ps(d + 12));
        alignas(16) float out[4];
        _mm_store_ps(out, r);
        return Vector3f(out[0], out[1], out[2]);
    }
    // Writes four floats; the fourth lands on the next field of the vertex, which the caller writes after.
    static void StorePoint(uint8_t* destination, const Matrix4x4f& m, const Vector3f& p)
    {
        const float* d = m.m_Data;
        __m128 r = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(d), _mm_set1_ps(p.x)),
                              _mm_mul_ps(_mm_loadu_ps(d + 4), _mm_set1_ps(p.y)));
        r = _mm_add_ps(_mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(d + 8), _mm_set1_ps(p.z))), _mm_loadu_ps(d + 12));
        _mm_storeu_ps(reinterpret_cast<float*>(destination), r);
    }
    // The same angle as the scalar difference of two arc tangents, as one arc tangent of the cross and
    // dot products (already inside -pi..pi), by a polynomial good to about 1e-7 on [0, 1].
    static float Turn(const Vector2f& from, const Vector2f& to)
    {
        // Cross and dot product are the sine and cosine of the turn, both scaled by the two
        // lengths. The scale cancels in the ratio below, so the inputs need not be unit vectors.
        const float y = from.x * to.y - from.y * to.x;
        const float x = from.x * to.x + from.y * to.y;
        const float ax = std::fabs(x);
        const float ay = std::fabs(y);
        const float largest = std::max(ax, ay);
        if (largest == 0.0f)
            return 0.0f;
        // An exact reversal (a loop of two positions doubles back) is +pi or -pi by the sign of the
        // arriving angle in the difference of arc tangents; keep to that so both paths bend the same way.
        if (y == 0.0f && x < 0.0f)
            return (from.y > 0.0f || (from.y == 0.0f && from.x < 0.0f)) ? -kPi : kPi;
        // The smaller over the larger magnitude keeps the argument in 0..1, where the polynomial
        // holds; the branches after it unfold the result. From (1, 0) to (-1, 1), cross is 1 and
        // dot is -1, so the ratio is 1, r is pi/4, and the negative dot turns it into 3 pi/4.
        const float a = std::min(ax, ay) / largest;
        const float s = a * a;
        float r =
            a * (0.99997726f +
                 s * (-0.33262347f + s * (0.19354346f + s * (-0.11643287f + s * (0.05265332f + s * -0.01172120f)))));
        if (ay > ax)
            r = 0.5f * kPi - r;
        if (x < 0.0f)
            r = kPi - r;
        return y < 0.0f ? -r : r;
    }
    // Reciprocal square root estimate plus one Newton step: about 23 bits.
    static float ReciprocalSqrt(float v)
    {
        const __m128 x = _mm_set_ss(v);
        const __m128 e = _mm_rsqrt_ss(x);
        // The Newton step is 0.5 * e * (3 - v * e * e). It needs v above zero, since the estimate
        // for 0 is infinite; both callers test for zero first.
        const __m128 refined =
            _mm_mul_ss(_mm_mul_ss(_mm_set_ss(0.5f), e), _mm_sub_ss(_mm_set_ss(3.0f), _mm_mul_ss(_mm_mul_ss(x, e), e)));
        return _mm_cvtss_f32(refined);
    }
    // The root is taken as v times 1 / sqrt(v). Without the test, zero would give 0 * infinity,
    // which is NaN; negative and NaN inputs also return 0.
    static float Sqrt(float v) { return v > 0.0f ? v * ReciprocalSqrt(v) : 0.0f; }
    static Vector2f Normalize(const Vector2f& v)
    {
        const float sqr = v.x * v.x + v.y * v.y;
        if (sqr == 0.0f)
            return Vector2f(0.0f, 0.0f);
        const float inverse = ReciprocalSqrt(sqr);
        return Vector2f(v.x * inverse, v.y * inverse);
    }
    // Octant reduction in three parts and the usual single-precision polynomials; good to about 1e-7 on
    // the few turns the fans need.
    static void SinCos(float angle, float& sine, float& cosine)
    {
        const float magnitude = std::fabs(angle);
        // A turn from points that are not finite (stored or set by a script) is no turn; the octant
        // below would convert NaN or a huge value to an integer.
        if (!(magnitude < 1.0e6f))
        {
            sine = 0.0f;
            cosine = 1.0f;
            return;
        }
        int octant = int(magnitude * 1.27323954473516f);
        // Rounds odd octants up to the next even one, which leaves a remainder of at most about
        // pi/4 either way. For an angle of 2.0, the octant is 2 and the remainder is 2.0 - pi/2 =
        // 0.429; case 2 then gives sine = cos(0.429) = 0.909 and cosine = -sin(0.429) = -0.416.
        octant = (octant + 1) & ~1;
        const float y = float(octant);
        // The three constants add up to pi/4. Subtracting them from largest to smallest keeps low
        // bits that a single rounded constant would lose, so the order and the parentheses matter.
        const float r = ((magnitude - y * 0.78515625f) - y * 2.4187564849853515625e-4f) - y * 3.77489497744594108e-8f;
        const float z = r * r;
        const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
        const float c =
            ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
        float outSine, outCosine;
        // The octant is even by now, so the masked value is 0, 2, 4 or 6, and the default branch
        // is the case of 6.
        switch (octant & 7)
        {
        case 0:
            outSine = s;
            outCosine = c;
            break;
        case 2:
            outSine = c;
            outCosine = -s;
            break;
        case 4:
            outSine = -s;
            outCosine = -c;
            break;
        default:
            outSine = -c;
            outCosine = s;
            break;
        }
        // The work above used the magnitude. Sine is odd and takes the sign back, while cosine is
        // even and does not.
        sine = angle < 0.0f ? -outSine : outSine;
        cosine = outCosine;
    }
    // Takes 1 to 4 times. Unused lanes repeat the first time so that the four-wide evaluation
    // never reads unset values, and their colors are discarded. Nothing is clamped here, so the
    // times must already lie in 0..1.
    static void Colors(const Gradient& gradient, const float* times, PackedColorRGBA* out, int count)
    {
        float padded[4] = {times[0], times[0], times[0], times[0]};
        for (int i = 1; i < count; ++i)
            padded[i] = times[i];
        PackedColorRGBA colors[4];
        gradient.EvaluateColor32x4(padded, colors);
        for (int i = 0; i < count; ++i)
            out[i] = colors[i];
    }
};

// Writes one vertex into raw bytes and moves the cursor past it, with no bounds check. The caller
// must have reserved the room, which CountVertices works out.
template <typename Kernel>
void EmitPlain(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const Vector3f& position, PackedColorRGBA color,
               float u, float v)
{
    // Keep this store ahead of the others. The vector kernel writes 16 bytes here, and run later
    // it would overwrite a field that is already filled in.
    Kernel::StorePoint(cursor + offsetof(LineVertex, position), outputMatrix, position);
    std::memcpy(cursor + offsetof(LineVertex, color), &color, sizeof(color));
    std::memcpy(cursor + offsetof(LineVertex, u), &u, sizeof(u));
    std::memcpy(cursor + offsetof(LineVertex, v), &v, sizeof(v));
    cursor += sizeof(LineVertex);
}

template <typename Kernel>
void EmitLit(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const Vector3f& position, PackedColorRGBA color, float u,
             const Vector2f& side, float v)
{
    const Vector3f normal = outputMatrix.GetAxisZ();
    // The side's components are swapped between the axes so that the tangent runs along the ribbon
    // rather than across it: a side of (0, 1), as on a line along x, gives the matrix's X axis.
    const Vector3f axisTangent = outputMatrix.GetAxisX() * side.y + outputMatrix.GetAxisY() * side.x;
    const float tangent[4] = {axisTangent.x, axisTangent.y, axisTangent.z, 1.0f};
    // As in the plain layout, the position goes first because its fourth float may spill into the
    // field that follows.
    Kernel::StorePoint(cursor + offsetof(LineLitVertex, position), outputMatrix, position);
    std::memcpy(cursor + offsetof(LineLitVertex, normal), &normal.x, 3 * sizeof(float));
    std::memcpy(cursor + offsetof(LineLitVertex, color), &color, sizeof(color));
    std::memcpy(cursor + offsetof(LineLitVertex, u), &u, sizeof(u));
    std::memcpy(cursor + offsetof(LineLitVertex, v), &v, sizeof(v));
    std::memcpy(cursor + offsetof(LineLitVertex, tangent), tangent, sizeof(tangent));
    cursor += sizeof(LineLitVertex);
}

// The per-point values every vertex of a point shares.
struct PointStyle
{
    PackedColorRGBA color;
    float u;
    float width;
    bool lit;
};

// Chooses the vertex layout. The side matters for lit vertices alone, where it sets the tangent.
// The flag is the same for a whole line, so the two strides never mix within one build.
template <typename Kernel>
void Emit(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const PointStyle& style, const Vector3f& position,
          const Vector2f& side, float v)
{
    if (style.lit)
        EmitLit<Kernel>(cursor, outputMatrix, position, style.color, style.u, side, v);
    else
        EmitPlain<Kernel>(cursor, outputMatrix, position, style.color, style.u, v);
}

// Gives the vector that a segment is crossed with to find its side: the point's own position,
// meaning the ray from the origin, with z replaced by -1 for local alignment.
Vector3f ReferenceVector(const Vector4f& point, int alignment)
{
    Vector3f reference(point.x, point.y, alignment == kLineAlignLocal ? -1.0f : point.z);
    for (int axis = 0; axis < 3; ++axis)
    {
        // Lifts tiny components to 0.01 and keeps their sign, so (0, 0.004, -5) becomes (0.01,
        // 0.01, -5). Otherwise a segment running along z through a point on the z axis would give
        // a zero cross product and no side.
        if (std::fabs(reference[axis]) < kMinReferenceComponent)
            reference[axis] = std::copysign(kMinReferenceComponent, reference[axis]);
    }
    return reference;
}

// Slope of the line perpendicular to v, so (1, 1) gives -1. A horizontal v would need an infinite
// slope and gets the limit instead, which keeps the arithmetic in Miter finite. A zero vector
// counts as slope 0.
float MiterSlope(const Vector2f& v)
{
    if (v.y == 0.0f)
        return v.x == 0.0f ? 0.0f : (v.x > 0.0f ? -kMaxMiterSlope : kMaxMiterSlope);
    return std::clamp(-v.x / v.y, -kMaxMiterSlope, kMaxMiterSlope);
}

// Finds where the ribbon edges of two neighboring segments meet, as an offset from the point in
// half widths. For sides (0, 1) and (1, 0) the slopes are 0 and -100000, and the edges cross at
// about (-1, -1).
template <typename Kernel> Vector2f Miter(const Vector2f& a, const Vector2f& b, float widthRatio)
{
    const float slopeA = MiterSlope(a);
    const float slopeB = MiterSlope(b);
    // Nearly equal slopes would divide by almost zero below, so parallel sides keep the plain
    // perpendicular offset.
    Vector2f miter = -a;
    if (std::fabs(slopeA - slopeB) >= kParallelSlopeDifference)
    {
        // Lines y = slope (x + v.x) - v.y through -a and -b, perpendicular to each side.
        const float x = (slopeB * b.x - b.y - slopeA * a.x + a.y) / (slopeA - slopeB);
        const Vector2f intersection(x, slopeA * (x + a.x) - a.y);
        const Vector2f difference = b - a;
        const Vector2f sum = b + a;
        // Fades from -a (k = 0) to the intersection (k = 1). k drops below 1 once the sides are
        // nearly equal or nearly opposite, with a squared difference or sum under 0.02, so the
        // offset does not jump as a joint straightens or folds back.
        const float k = std::min(ClampUnit(50.0f * (difference.x * difference.x + difference.y * difference.y)),
                                 ClampUnit(50.0f * (sum.x * sum.x + sum.y * sum.y)));
        miter = (a + intersection) * k - a;
    }
    // Caps the miter at 1 to 3 half widths by how long the segment is for its width. A ratio of
    // 0.4 allows 1.2, so the 1.414 long miter of a right angle is shortened to 1.2. As the limit
    // is at least 1, the division below never meets a zero length.
    const float limit = std::max(3.0f * ClampUnit(widthRatio), 1.0f);
    const float sqr = miter.x * miter.x + miter.y * miter.y;
    if (sqr > limit * limit)
        miter *= limit / Kernel::Sqrt(sqr);
    return miter;
}

// Fills the arrays of a workspace that is already attached, with count, loop and alignment set.
// Entry i of lengths, ratios and sides describes the segment arriving at point i. Widths here come
// from the multiplier alone, not from the width curve.
template <typename Kernel>
void PrepareWorkspaceWith(LineWorkspace& workspace, float& totalLength, const Matrix4x4f& inputMatrix,
                          const Vector3f* points, float widthMultiplier)
{
    const int n = workspace.count;
    const bool loop = workspace.loop;
    Vector4f* p = workspace.points;
    totalLength = 0.0f;

    if (!loop)
    {
        for (int i = 0; i < n; ++i)
        {
            const Vector3f t = Kernel::Transform(inputMatrix, points[i]);
            p[i] = Vector4f(t.x, t.y, t.z, 1.0f);
        }
    }
    else if (n >= 4)
    {
        for (int i = 0; i < n - 3; ++i)
        {
            const Vector3f t = Kernel::Transform(inputMatrix, points[i]);
            p[i + 1] = Vector4f(t.x, t.y, t.z, 1.0f);
        }
        // Wraps the loop so that the joints at the seam have neighbors on both sides. With a count
        // of 6 and input points A, B, C the array becomes C A B C A B. These copies must follow
        // the transforms they read from.
        p[0] = p[n - 3];
        p[n - 2] = p[1];
        p[n - 1] = p[2];
    }

    const float twiceWidth = 2.0f * widthMultiplier;
    // Direction used when a line opens with coincident points and no solid segment has been met
    // yet.
    Vector3f lastSolid(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        // Point 0 has no arriving segment and borrows the first one. With a single point there is
        // none to borrow, and the loop ends.
        const int j = std::max(i, 1);
        if (j >= n)
            break;
        const Vector3f segment = XYZ(p[j]) - XYZ(p[j - 1]);
        const float sqrLength = Dot(segment, segment);
        const float length = Kernel::Sqrt(sqrLength);
        const float flatLength = Kernel::Sqrt(segment.x * segment.x + segment.y * segment.y);
        // Counts each real segment once. In C A B C A B, entries 1 and 5 belong to the wrapped
        // copies, so entries 2 to 4 add up to the perimeter A-B, B-C, C-A.
        const bool counted = !(i == 0 || (loop && (i == 1 || i == n - 1)));
        workspace.segmentLengths[i] = counted ? length : 0.0f;
        totalLength += workspace.segmentLengths[i];
        // A zero width leaves nothing to narrow: the ratio is then as wide as it gets, never 0 / 0.
        workspace.widthRatios[i] = twiceWidth != 0.0f ? flatLength / twiceWidth : FLT_MAX;

        Vector3f direction = segment;
        // A segment too short to have a direction takes that of the following segment if it is
        // long enough, otherwise that of the last solid one, so repeated points do not make the
        // ribbon collapse.
        if (sqrLength < kDegenerateSqrLength)
        {
            direction = lastSolid;
            if (j + 1 < n)
            {
                const Vector3f next = XYZ(p[j + 1]) - XYZ(p[j]);
                if (Dot(next, next) >= kDegenerateSqrLength)
                    direction = next;
            }
        }
        else
            lastSolid = segment;

        // The side is the flattened perpendicular of segment and reference. For a segment along +x
        // at (0, 0, -5) the reference is (0.01, 0.01, -5) and the side is (0, -1); at z = +5 it is
        // (0, 1). The cap and corner code test the sign of z for this reason.
        const Vector3f crossed = Cross(-direction, ReferenceVector(p[i], workspace.alignment));
        workspace.sides[i] = Kernel::Normalize(Vector2f(crossed.x, crossed.y));

        // Segments shorter than the ribbon is wide turn their two sides toward each other, so the short
        // piece does not fold over.
        if (i >= 1 && (!loop || i < n - 2) && length < twiceWidth)
        {
            Vector2f& before = workspace.sides[i - 1];
            Vector2f& here = workspace.sides[i];
            const Vector2f average = (before + here) * 0.5f;
            // The share of the difference between the two sides that survives: a ratio of 0.75
            // keeps half, and 0.5 or less keeps none, leaving both equal to their average.
            const float keep = 2.0f * std::max(workspace.widthRatios[i] - 0.5f, 0.0f);
            before = Kernel::Normalize(average + (before - average) * keep);
            here = Kernel::Normalize(average + (here - average) * keep);
        }
    }

    // This needs a pass of its own because the loop above can still change a side while handling
    // the next point. Entry i belongs to point i + 1, as the two end points have no miter, so
    // readers use index i - 1.
    for (int i = 0; i + 2 < n; ++i)
        workspace.miters[i] = Miter<Kernel>(workspace.sides[i + 1], workspace.sides[i + 2], workspace.widthRatios[i]);

    totalLength = std::max(totalLength, kMinTotalLength);
}

// Emits capVertices + 2 pairs of rim and center along a half circle that starts at the side and
// ends opposite it. With 2 cap vertices the step is 60 degrees and the rim points lie at 0, 60,
// 120 and 180. CountVertices relies on this number.
template <typename Kernel>
void EmitCap(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const PointStyle& style, const Vector3f& end,
             const Vector2f& side, int capVertices, bool endCap)
{
    const float step = kPi / float(capVertices + 1);
    // The order within a pair and the direction of the sweep switch together, both between the two
    // ends and with the sign of z. A z of exactly 0 counts as negative.
    const bool rimFirst = endCap ? end.z > 0.0f : !(end.z > 0.0f);
    const float delta = rimFirst ? step : -step;
    const float half = style.width * 0.5f;
    for (int j = 0; j <= capVertices + 1; ++j)
    {
        float sine, cosine;
        Kernel::SinCos(float(j) * delta, sine, cosine);
        const Vector2f direction = Rotate(side, sine, cosine);
        const Vector3f rim = Offset(end, direction, half);
        const float rimV = float(j) / float(capVertices + 1);
        if (rimFirst)
        {
            Emit<Kernel>(cursor, outputMatrix, style, rim, direction, rimV);
            Emit<Kernel>(cursor, outputMatrix, style, end, side, 0.5f);
        }
        else
        {
            Emit<Kernel>(cursor, outputMatrix, style, end, side, 0.5f);
            Emit<Kernel>(cursor, outputMatrix, style, rim, direction, rimV);
        }
    }
}

// Replaces the single pair of a joint by cornerVertices + 1 pairs. One edge stays at the miter
// point while the other swings from the arriving side to the leaving one. cornerVertices must be
// at least 1, as the angle is divided by it; EmitPoint checks that.
template <typename Kernel>
void EmitCorner(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const PointStyle& style, const Vector3f& point,
                const Vector2f& arriving, const Vector2f& leaving, const Vector2f& miter, int cornerVertices)
{
    const float turn = Kernel::Turn(arriving, leaving);
    float sign = turn > 0.0f ? -1.0f : 1.0f;
    if (point.z > 0.0f)
        sign = -sign;
    const float half = style.width * 0.5f;
    const Vector3f inner = Offset(point, miter, sign * half);
    const float reach = sign * style.width;
    for (int j = 0; j <= cornerVertices; ++j)
    {
        float sine, cosine;
        // Both ends are included: for a quarter turn and 3 corner vertices the angles are 0, 30,
        // 60 and 90 degrees.
        Kernel::SinCos(float(j) * turn / float(cornerVertices), sine, cosine);
        const Vector2f direction = Rotate(arriving, sine, cosine);
        const Vector3f outer = Offset(inner, direction, reach);
        // The vertex lying against the side direction comes first with v = 1, as in the straight
        // pairs, so the texture does not flip across the ribbon where a fan begins or ends.
        if (reach < 0.0f)
        {
            Emit<Kernel>(cursor, outputMatrix, style, outer, direction, 1.0f);
            Emit<Kernel>(cursor, outputMatrix, style, inner, direction, 0.0f);
        }
        else
        {
            Emit<Kernel>(cursor, outputMatrix, style, inner, direction, 1.0f);
            Emit<Kernel>(cursor, outputMatrix, style, outer, direction, 0.0f);
        }
    }
}

template <typename Kernel>
void EmitPoint(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const LineWorkspace& workspace,
               const PointStyle& style, int i)
{
    const int n = workspace.count;
    const Vector3f point = XYZ(workspace.points[i]);
    const float half = style.width * 0.5f;
    const bool inner = i >= 1 && i <= n - 2;
    // A loop's closing point repeats its opening one: a fan there would add vertices the renderer's
    // count does not expect and overlap the opening pair, so it gets the plain mitered pair.
    const bool closing = workspace.loop && i == n - 2;
    if (inner && workspace.cornerVertices > 0 && !closing)
    {
        EmitCorner<Kernel>(cursor, outputMatrix, style, point, workspace.sides[i], workspace.sides[i + 1],
                           workspace.miters[i - 1], workspace.cornerVertices);
    }
    else if (inner)
    {
        // A miter points roughly opposite the side, so adding it here yields the same edge, with v
        // = 1, that the end points reach by subtracting the side.
        const Vector2f& miter = workspace.miters[i - 1];
        Emit<Kernel>(cursor, outputMatrix, style, Offset(point, miter, half), workspace.sides[i], 1.0f);
        Emit<Kernel>(cursor, outputMatrix, style, Offset(point, miter, -half), workspace.sides[i], 0.0f);
    }
    else
    {
        // Sides are stored under the point where their segment ends, so the first segment's side
        // is entry 1.
        const Vector2f& side = i == 0 ? workspace.sides[1] : workspace.sides[i];
        const bool start = i == 0;
        // The opening cap comes before the end pair and the closing cap after the other one, so
        // vertices follow the ribbon from start to finish. The opening cap finishes opposite the
        // side, just where the pair continues.
        if (start && workspace.capVertices > 0)
            EmitCap<Kernel>(cursor, outputMatrix, style, point, side, workspace.capVertices, false);
        Emit<Kernel>(cursor, outputMatrix, style, Offset(point, side, -half), side, 1.0f);
        Emit<Kernel>(cursor, outputMatrix, style, Offset(point, side, half), side, 0.0f);
        if (!start && workspace.capVertices > 0)
            EmitCap<Kernel>(cursor, outputMatrix, style, point, side, workspace.capVertices, true);
    }
}

// Whole path of one line: take scratch memory, transform the points and derive sides and miters,
// then walk the points in order, sampling color and width and appending vertices at the cursor. On
// the early returns the cursor does not move, so the caller can tell from it that nothing was
// written.
template <typename Kernel>
void BuildLineWith(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix,
                   const Matrix4x4f& outputMatrix, const Vector3f* points, int pointCount, bool loop)
{
    if (pointCount < 2 || points == nullptr)
        return;
    const int n = LineBuilder::WorkspacePointCount(pointCount, loop);
    const size_t bytes = LineBuilder::WorkspaceBytes(n);
    // The size is a multiple of 16, so counting it in four-float vectors leaves no remainder.
    ENGINE_ALLOC_TEMP(block, Vector4f, bytes / sizeof(Vector4f));
    if (block == nullptr)
        return;
    LineWorkspace workspace;
    LineBuilder::AttachWorkspace(workspace, block, n);
    workspace.loop = loop;
    workspace.alignment = parameters.alignment;
    workspace.cornerVertices = std::max(parameters.numCornerVertices, 0);
    // Loops close on themselves: no ends to cap.
    workspace.capVertices = loop ? 0 : std::max(parameters.numCapVertices, 0);

    float totalLength = 0.0f;
    PrepareWorkspaceWith<Kernel>(workspace, totalLength, inputMatrix, points, parameters.widthMultiplier);

    // For an open line this is the number of segments: 5 points give 4, and the index fractions
    // run 0, 0.25, 0.5, 0.75, 1.
    const int divisor = (loop ? pointCount : pointCount - 2) + 1;
    const int first = loop ? 1 : 0;
    const int last = loop ? pointCount : pointCount - 1;
    float accumulated = 0.0f;
    for (int i = 0; i < first; ++i)
        accumulated += workspace.segmentLengths[i];

    // Works in fours because the gradient evaluates four times per call. An open line of 6 points
    // takes a group of 4 and one of 2.
    for (int chunk = first; chunk <= last; chunk += 4)
    {
        const int count = std::min(4, last - chunk + 1);
        float fractions[4];
        float uValues[4];
        for (int c = 0; c < count; ++c)
        {
            const int i = chunk + c;
            // The running length carries over from one group to the next, so points must be
            // visited in ascending order.
            accumulated += workspace.segmentLengths[i];
            const float byLength = accumulated / totalLength;
            const float byIndex = float(i - first) / float(divisor);
            // For an open line with segments of length 1 and 3, u runs 0, 0.25, 1 when stretched,
            // 0, 1, 4 when tiled, 0, 0.5, 1 when distributed and 0, 1, 2 when repeated. The
            // fraction, which drives color and width, follows length or index to match.
            switch (parameters.textureMode)
            {
            case kLineTextureStretch:
                fractions[c] = byLength;
                uValues[c] = byLength;
                break;
            case kLineTextureTile:
                fractions[c] = byLength;
                uValues[c] = byLength * totalLength;
                break;
            case kLineTextureDistributePerSegment:
                fractions[c] = byIndex;
                uValues[c] = byIndex;
                break;
            case kLineTextureRepeatPerSegment:
                fractions[c] = byIndex;
                uValues[c] = byIndex * float(divisor);
                break;
            default:
                fractions[c] = byLength;
                uValues[c] = 0.0f;
                break;
            }
            // Rounding in the running sum can carry the last fraction past 1. The u value is left
            // alone, since tiled and repeated textures need it to exceed 1.
            fractions[c] = ClampUnit(fractions[c]);
        }
        PackedColorRGBA colors[4];
        Kernel::Colors(parameters.colorGradient, fractions, colors, count);
        for (int c = 0; c < count; ++c)
        {
            PointStyle style;
            style.color = colors[c];
            style.u = uValues[c];
            style.width = parameters.widthCurve.Evaluate(fractions[c]) * parameters.widthMultiplier;
            style.lit = parameters.generateLightingData;
            EmitPoint<Kernel>(cursor, outputMatrix, workspace, style, chunk + c);
        }
    }
}
} // namespace

namespace LineBuilder
{
// Must add up the same blocks that AttachWorkspace lays out. For 5 points that is 80 + 32 + 32 +
// 48 + 32 = 224 bytes. One miter is reserved even when there are none, so the size is never zero.
size_t WorkspaceBytes(int count)
{
    const size_t n = size_t(std::max(count, 0));
    const size_t inner = count > 2 ? size_t(count - 2) : 0;
    return AlignUp16(n * sizeof(Vector4f)) + AlignUp16(n * sizeof(float)) * 2 + AlignUp16(n * sizeof(Vector2f)) +
           AlignUp16(std::max<size_t>(inner, 1) * sizeof(Vector2f));
}

// Splits caller-owned memory into the arrays without clearing them. The block must hold
// WorkspaceBytes(count) and outlive the workspace. Loop, alignment, corner and cap settings are
// not touched and have to be set separately.
void AttachWorkspace(LineWorkspace& workspace, void* memory, int count)
{
    const size_t n = size_t(std::max(count, 0));
    uint8_t* cursor = static_cast<uint8_t*>(memory);
    workspace.count = int(n);
    workspace.points = reinterpret_cast<Vector4f*>(cursor);
    cursor += AlignUp16(n * sizeof(Vector4f));
    workspace.segmentLengths = reinterpret_cast<float*>(cursor);
    cursor += AlignUp16(n * sizeof(float));
    workspace.widthRatios = reinterpret_cast<float*>(cursor);
    cursor += AlignUp16(n * sizeof(float));
    workspace.sides = reinterpret_cast<Vector2f*>(cursor);
    cursor += AlignUp16(n * sizeof(Vector2f));
    workspace.miters = reinterpret_cast<Vector2f*>(cursor);
}

// Must match what BuildLine emits, as the emitters do not check for space. An open line of 4
// points with 2 corner and 3 cap vertices has 4 + 2 * 2 = 8 pairs, so 16 vertices plus 4 * 5 for
// the caps, 36 in all.
int CountVertices(const LineParameters& parameters, int pointCount, bool loop)
{
    if (pointCount < 2)
        return 0;
    const int64_t corners = std::max(parameters.numCornerVertices, 0);
    // One point fewer gets a corner fan, because the closing point is emitted as a plain pair;
    // there are no caps.
    if (loop)
        return int(2 * (pointCount + int64_t(pointCount - 1) * corners));
    const int64_t caps = std::max(parameters.numCapVertices, 0);
    const int64_t pairs = pointCount + int64_t(pointCount - 2) * corners;
    return int(2 * pairs + (caps > 0 ? 4 * (caps + 2) : 0));
}

// Attach the workspace and set its loop and alignment before calling. The total length returned is
// never below the small floor, so it can be divided by.
void PrepareWorkspace(LineWorkspace& workspace, float& totalLength, const Matrix4x4f& inputMatrix,
                      const Vector3f* points, float widthMultiplier)
{
    PrepareWorkspaceWith<VectorKernel>(workspace, totalLength, inputMatrix, points, widthMultiplier);
}

void PrepareWorkspaceScalar(LineWorkspace& workspace, float& totalLength, const Matrix4x4f& inputMatrix,
                            const Vector3f* points, float widthMultiplier)
{
    PrepareWorkspaceWith<ScalarKernel>(workspace, totalLength, inputMatrix, points, widthMultiplier);
}

void BuildLine(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix,
               const Matrix4x4f& outputMatrix, const Vector3f* points, int pointCount, bool loop)
{
    BuildLineWith<VectorKernel>(cursor, parameters, inputMatrix, outputMatrix, points, pointCount, loop);
}

void BuildLineScalar(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& inputMatrix,
                     const Matrix4x4f& outputMatrix, const Vector3f* points, int pointCount, bool loop)
{
    BuildLineWith<ScalarKernel>(cursor, parameters, inputMatrix, outputMatrix, points, pointCount, loop);
}

void EmitVertex(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const Vector3f& position, PackedColorRGBA color,
                float u, float v)
{
    EmitPlain<VectorKernel>(cursor, outputMatrix, position, color, u, v);
}

void EmitLitVertex(uint8_t*& cursor, const Matrix4x4f& outputMatrix, const Vector3f& position, PackedColorRGBA color,
                   float u, const Vector2f& side, float v)
{
    EmitLit<VectorKernel>(cursor, outputMatrix, position, color, u, side, v);
}

// Evaluates one time by filling all four lanes with it, so a single sample goes through the same
// gradient code as the groups of four. Times outside 0..1 are clamped, and NaN becomes 0.
PackedColorRGBA EvaluateColor32(const Gradient& gradient, float t)
{
    const float clamped = ClampUnit(t);
    const float times[4] = {clamped, clamped, clamped, clamped};
    PackedColorRGBA colors[4];
    gradient.EvaluateColor32x4(times, colors);
    return colors[0];
}
} // namespace LineBuilder
