// Muscle-space conversions. Kinds 0 to 2 go through half-angle tangents and are inverse to each other
// within ±pi; kind 3 reads Euler angles, scaled by the limits one way and taken as radians the other.
#include "Modules/Animation/Motivra/Skeleton/Muscles.h"

#include "Modules/Animation/Motivra/Math/Polynomials.h"

#include <cassert>
#include <cmath>

namespace motivra
{

using namespace math;

namespace
{

// Converts a joint's local rotation to three limit-scaled muscle values and back.
// RotationToMuscles moves the quaternion into the node's frame, splits it into three angles by
// m_Kind and divides them by the limits; for kinds other than 3, MusclesToRotation takes the same
// steps backwards. The two must change together, since the sign flip, the roll and swing coupling
// and the choice of limit each undo their counterpart. Nodes without a frame skip all this and use
// x/w, y/w and z/w.
constexpr float kSmallW = 1e-6f;
// Just under pi/2, so that the cosine dividing the sine in MusclesToRotation stays above zero.
constexpr float kMaxHalfAngle = 1.5707954f;
// Compared with the squared sine of the pitch, so the gimbal branch starts about 0.002 radians
// (0.12 degrees) short of ±90 degrees.
constexpr float kGimbalLimit = 0.99999595f;
const float4 kEulerSignsFirst(1.0f, 1.0f, 1.0f, 1.0f);
const float4 kEulerSignsSecond(-1.0f, 1.0f, -1.0f, 1.0f);

const Axes* AxesOf(const Skeleton& skeleton, int32_t node)
{
    assert(node >= 0 && uint32_t(node) < skeleton.m_NodeCount);
    const int32_t index = skeleton.m_Nodes[node].m_AxesIndex;
    if (index < 0)
        return nullptr;
    assert(uint32_t(index) < skeleton.m_AxesCount);
    return &skeleton.m_AxesArray[index];
}

// A w nearer to zero than 1e-6 becomes +1e-6 whatever its sign, so a half turn gives large finite
// tangents instead of a division by zero.
float SafeDivisor(float w)
{
    return std::fabs(w) < kSmallW ? kSmallW : w;
}

// Builds Qz ⊗ Qy ⊗ Qx from half-angle sines and cosines, so the turn about X applies first. The
// masks lay out four products at once; lane x, for example, becomes sx·cy·cz - cx·sy·sz.
float4 EulerToMuscleFrame(float4 angles)
{
    const float4 h = angles * float4(0.5f);
    const float4 s = Sin(h);
    const float4 c = Cos(h);
    const float4 sx = Shuffle<0, 0, 0, 0>(s), sy = Shuffle<1, 1, 1, 1>(s), sz = Shuffle<2, 2, 2, 2>(s);
    const float4 cx = Shuffle<0, 0, 0, 0>(c), cy = Shuffle<1, 1, 1, 1>(c), cz = Shuffle<2, 2, 2, 2>(c);
    const float4 first =
        Select(float4::FromBits(~0u, ~0u, 0u, 0u), sx, cx) * cy * Select(float4::FromBits(~0u, 0u, 0u, ~0u), cz, sz);
    const float4 second =
        sy * (Select(float4::FromBits(~0u, ~0u, 0u, 0u), cx, sx) * Select(float4::FromBits(~0u, 0u, 0u, ~0u), sz, cz));
    return kEulerSignsFirst * first + kEulerSignsSecond * second;
}

float4 MuscleFrameToEuler(float4 u)
{
    const float x = u.x(), y = u.y(), z = u.z(), w = u.w();
    const float s = 2.0f * (x * z - y * w);
    if (s * s < kGimbalLimit)
    {
        const float4 n(2.0f * (y * z + x * w), 0.0f, 2.0f * (x * y + z * w), 0.0f);
        const float4 d(w * w + z * z - x * x - y * y, 1.0f, x * x + w * w - y * y - z * z, 1.0f);
        const float4 a = Atan2(n, d);
        const float pitch = -Asin(float4(s)).x();
        return float4(a.x(), pitch, a.z(), 0.0f);
    }
    // Gimbal lock: the whole remaining turn goes into X.
    const float k = 4.0f * (y * y + z * z);
    const float roll = Atan2(float4(2.0f * x * w * k), float4((w * w - x * x) * k)).x();
    // Rounding can carry s slightly past ±1, where the arcsine has no value; the branch above
    // cannot meet this, as its s² is below 1.
    const float clamped = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
    const float pitch = -Asin(float4(clamped)).x();
    return float4(roll, pitch, 0.0f, 0.0f);
}

} // namespace

float4 RotationToMuscleFrame(const Axes& axes, float4 q)
{
    return Normalize4(QuatMul(QuatConj(axes.m_PreRotation), QuatMul(q, axes.m_PostRotation)));
}

float4 MuscleFrameToRotation(const Axes& axes, float4 u)
{
    return Normalize4(QuatMul(axes.m_PreRotation, QuatMul(u, QuatConj(axes.m_PostRotation))));
}

// Works per component with the limit on the angle's own side: for limits -0.5 and 1, an angle of
// -0.25 becomes -0.5 and 0.25 stays 0.25. A zero limit turns that side into 0.
float4 ScaleByLimits(float4 angle, const Axes& axes)
{
    const float4 zero(0.0f);
    const float4 negative = CmpLt(angle, zero);
    const float4 limit = Select(negative, axes.m_LimitMin, axes.m_LimitMax);
    // The limit on the side of the angle: divided by when it lies on that side, else left alone.
    const float4 onSide = Select(negative, CmpLt(limit, zero), CmpGt(limit, zero));
    const float4 scaled = Select(onSide, angle / Abs(limit), angle);
    return AndNot(CmpEq(limit, zero), scaled);
}

// Scaling keeps the sign, so the same limit is picked as on the way out; a side with a zero limit
// comes back as 0, whatever the angle was.
float4 UnscaleByLimits(float4 value, const Axes& axes)
{
    const float4 zero(0.0f);
    const float4 negative = CmpLt(value, zero);
    const float4 limit = Select(negative, axes.m_LimitMin, axes.m_LimitMax);
    const float4 onSide = Select(negative, CmpLt(limit, zero), CmpGt(limit, zero));
    const float4 angle = Select(onSide, value * Abs(limit), value);
    return AndNot(CmpEq(limit, zero), angle);
}

float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const float4 q = local.m_Transforms[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return q / float4(SafeDivisor(q.w()));

    const float4 u = RotationToMuscleFrame(*axes, q);
    float4 angles;
    if (axes->m_Kind == 3)
    {
        angles = MuscleFrameToEuler(u);
    }
    else
    {
        const float4 t = u / float4(SafeDivisor(u.w()));
        const float tx = t.x(), ty = t.y(), tz = t.z();
        float4 v = t;
        if (axes->m_Kind == 1)
        {
            // Inverts the coupling MusclesToRotation applies for this kind. Tangents (1, 0.5, 0)
            // became (1, 0.5, -0.5) there; here d is 2, y is (0.5 + 0.5) / 2 = 0.5 and z is (-0.5
            // + 0.5) / 2 = 0.
            const float d = 1.0f + tx * tx;
            v = float4(tx, (ty - tx * tz) / d, (tz + tx * ty) / d, 0.0f);
        }
        else if (axes->m_Kind == 2)
        {
            const float d = 1.0f + tx * tx;
            v = float4(tx, (ty + tx * tz) / d, (tz - tx * ty) / d, 0.0f);
        }
        v = MulSign(v, axes->m_Sign);
        angles = float4(2.0f * std::atan(v.x()), 2.0f * std::atan(v.y()), 2.0f * std::atan(v.z()), 0.0f);
    }
    return KeepXYZ(ScaleByLimits(angles, *axes));
}

void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4* muscles, int32_t node)
{
    const float4 m = *muscles;
    xform& x = local.m_Transforms[node];
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        x.q = Normalize4(Select(float4::FromBits(~0u, ~0u, ~0u, 0u), m, float4(1.0f)));
        return;
    }

    float4 u;
    if (axes->m_Kind == 3)
    {
        u = EulerToMuscleFrame(m);
    }
    else
    {
        const float4 a = UnscaleByLimits(m, *axes);
        // Into one turn, keeping the sign: +pi wraps to -pi (the same half turn).
        float4 wrapped = Abs(a) + float4(kPi);
        // For a = 4.712 (270 degrees) the sum 7.854 drops to 1.571 here, and taking pi off below
        // gives -1.571, the same turn as -90 degrees.
        wrapped = wrapped - float4(kTwoPi) * Trunc(wrapped / float4(kTwoPi));
        wrapped = MulSign(wrapped - float4(kPi), a);
        const float4 h = Clamp(wrapped * float4(0.5f), float4(-kMaxHalfAngle), float4(kMaxHalfAngle));
        const float4 t = MulSign(Sin(h) / Cos(h), axes->m_Sign);
        const float tx = t.x(), ty = t.y(), tz = t.z();
        // The coupled forms are quaternion products of a roll (tx, 0, 0, 1) and a swing (0, ty,
        // tz, 1): kind 1 is swing ⊗ roll, kind 2 is roll ⊗ swing.
        float4 v(tx, ty, tz, 1.0f);
        if (axes->m_Kind == 1)
            v = float4(tx, ty + tx * tz, tz - tx * ty, 1.0f);
        else if (axes->m_Kind == 2)
            v = float4(tx, ty - tx * tz, tz + tx * ty, 1.0f);
        u = Normalize4(v);
    }
    x.q = MuscleFrameToRotation(*axes, u);
}

} // namespace motivra
