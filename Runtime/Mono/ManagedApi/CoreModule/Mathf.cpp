// The managed maths: Mathf's float functions, the 4x4 matrix and the quaternion's arithmetic.
// Angle-axis, inverse and Euler conversions go to the engine through internal calls.
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"

#include <cmath>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Scalar functions, a 4x4 matrix and quaternion arithmetic are computed here, and four quaternion
// conversions are left to the engine. Trigonometry, powers and logarithms widen to double and
// narrow once at the end; conversions to integer share one rounding helper and one saturating
// helper. Damping works on plain floats and keeps its state in a velocity the caller owns, with
// the angle form reduced to the scalar form. Matrix code relies on the sixteen floats lying column
// by column. Euler angles are radians at the engine boundary and degrees in the methods built on
// top.
const InternalCall<void(float, Vector3*, Quaternion*)> s_AngleAxis("OrvixEngine.Quaternion::INTERNAL_CALL_AngleAxis");
const InternalCall<void(Quaternion*, Quaternion*)> s_Inverse("OrvixEngine.Quaternion::INTERNAL_CALL_Inverse");
const InternalCall<void(Quaternion*, Vector3*)>
    s_ToEulerRad("OrvixEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad");
const InternalCall<void(Vector3*, Quaternion*)>
    s_FromEulerRad("OrvixEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad");

// Used as the speed limit when the caller gives none: the largest allowed change is then infinite
// too, and the clamp in DampTowards never bites.
const float kInfinity = std::numeric_limits<float>::infinity();

// A double already rounded toward an integer, as a 32-bit integer: saturated, NaN gives 0.
int32_t SaturatedInteger(double value)
{
    // NaN has to be caught first. It fails both range tests below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to int32_t
    // is undefined. Both limits are exact in double; 3e9, for example, gives 2147483647.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Halves to even, on the exact fraction of f widened to double.
double RoundHalfToEven(float f)
{
    const double d = f;
    double integral = 0.0;
    // The fraction carries the sign of d, so -2.5 splits into -2 and -0.5. That is why the
    // negative half below tests for -0.5.
    const double fraction = std::modf(d, &integral);
    const bool even = std::fmod(integral, 2.0) == 0.0;
    // NaN fails this test, takes the negative branch and comes out of std::ceil still NaN;
    // SaturatedInteger then turns it into 0.
    if (f >= 0.0f)
    {
        // The sum is done in double on purpose. For 0.49999997f it stays below 1 and floors to 0,
        // whereas a float sum would round up to 1.
        if (fraction != 0.5)
            return std::floor(d + 0.5);
        // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        return even ? integral : integral + 1.0;
    }
    if (fraction != -0.5)
        return std::ceil(d - 0.5);
    // The mirror image of the positive case: -2.5 gives -2 and -1.5 gives -2.
    return even ? integral : integral - 1.0;
}

float WrapDegrees(float angle)
{
    // Shifts by at most one turn, so -90 becomes 270 but 800 becomes only 440. The small margin,
    // about 0.0001 radians in degrees, leaves angles just below 0 or just above 360's lower edge
    // from jumping: -0.001 stays as it is instead of turning into 359.999.
    if (angle < -0.005729578f)
        return angle + 360.0f;
    if (angle > 359.99426f)
        return angle - 360.0f;
    return angle;
}
} // namespace

// Mathf

float Mathf::SinRadians(float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

float Mathf::CosRadians(float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

float Mathf::TanRadians(float f)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}

float Mathf::ArcSin(float f)
{
    // An argument outside -1..1 gives NaN; it is not clamped, so rounding slightly past 1 matters
    // to callers.
    return static_cast<float>(std::asin(static_cast<double>(f)));
}

float Mathf::ArcCos(float f)
{
    return static_cast<float>(std::acos(static_cast<double>(f)));
}

float Mathf::ArcTan(float f)
{
    return static_cast<float>(std::atan(static_cast<double>(f)));
}

float Mathf::ArcTan2(float y, float x)
{
    // y comes first, and the signs of both pick the quadrant: (1, -1) gives about 2.356, three
    // quarters of pi, where ArcTan of the quotient would give -0.785.
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf::Power(float f, float p)
{
    // A negative base with a fractional exponent gives NaN.
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf::LogBase(float f, float p)
{
    // Change of base by dividing natural logarithms: f = 8 and p = 2 give 2.0794 / 0.6931, about
    // 3.
    const double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    // Turns a negative zero into plain zero. With f = 1 and p = 0.5 the quotient is 0 / -0.693,
    // which is -0.0.
    return quotient == 0.0 ? 0.0f : static_cast<float>(quotient);
}

float Mathf::SquareRoot(float f)
{
    return std::sqrt(f);
}

float Mathf::AbsFloat(float f)
{
    return std::fabs(f);
}

float Mathf::MinFloat(float a, float b)
{
    // A comparison with NaN is false, so b is returned whenever either argument is NaN: (NaN, 1)
    // gives 1 but (1, NaN) gives NaN. MaxFloat behaves the same way.
    return a < b ? a : b;
}

float Mathf::MaxFloat(float a, float b)
{
    return a > b ? a : b;
}

int32_t Mathf::MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t Mathf::MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

float Mathf::FloorFloat(float f)
{
    return std::floor(f);
}

float Mathf::RoundFloat(float f)
{
    return static_cast<float>(RoundHalfToEven(f));
}

int32_t Mathf::RoundToInteger(float f)
{
    // Rounding comes first, then the range check, so a half is resolved before saturation and NaN
    // ends as 0.
    return SaturatedInteger(RoundHalfToEven(f));
}

int32_t Mathf::CeilToInteger(float f)
{
    return SaturatedInteger(std::ceil(static_cast<double>(f)));
}

int32_t Mathf::FloorToInteger(float f)
{
    return SaturatedInteger(std::floor(static_cast<double>(f)));
}

float Mathf::SignOf(float f)
{
    // Zero counts as positive and gives 1; NaN fails the test and gives -1.
    return f >= 0.0f ? 1.0f : -1.0f;
}

float Mathf::ClampFloat(float v, float min, float max)
{
    // The lower bound is tested first, which decides the result when min is greater than max. NaN
    // fails both tests and is returned as it came.
    return v < min ? min : (v > max ? max : v);
}

int32_t Mathf::ClampInt(int32_t v, int32_t min, int32_t max)
{
    return v < min ? min : (v > max ? max : v);
}

float Mathf::ClampToUnit(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float Mathf::LerpClamped(float a, float b, float t)
{
    // t is limited to 0..1, so the result does not run past either end: 10 to 20 at t = 0.25 gives
    // 12.5, and at t = 3 gives 20.
    return (b - a) * ClampToUnit(t) + a;
}

float Mathf::InverseLerpClamped(float a, float b, float v)
{
    // Equal ends would make the division below divide by zero. Descending ranges need no special
    // case: from 10 to 0, v = 7.5 gives -2.5 / -10 = 0.25.
    if (a == b)
        return 0.0f;
    const float t = (v - a) / (b - a);
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

float Mathf::SmoothStepClamped(float from, float to, float t)
{
    const float s = ClampToUnit(t);
    // This is 3s² - 2s³, which has zero slope at both ends. For s = 0.25 it is 0.1875 - 0.03125 =
    // 0.15625, so going from 0 to 10 yields 1.5625.
    const float u = s * (s * 3.0f) + s * (s * (s * -2.0f));
    return to * u + from * (1.0f - u);
}

bool Mathf::RoughlyEqual(float a, float b)
{
    // The tolerance grows with the larger magnitude: near 1000000 a gap of 0.5 passes, while 1 and
    // 1.00001 differ by too much. The second term is a floor for values near zero, where the
    // relative part shrinks to nothing and the strict comparison would reject even 0 against 0.
    return std::fabs(b - a) < MaxFloat(0.000001f * MaxFloat(std::fabs(a), std::fabs(b)), SmallestFloat * 8.0f);
}

float Mathf::RepeatInRange(float t, float length)
{
    // Using floor, not truncation, brings negative values into range: -30 with length 360 gives
    // -30 + 360 = 330, and 370 gives 10. The two tests below catch rounding that lands outside.
    // The upper end can be returned, since a tiny negative t rounds to exactly length. A length of
    // 0 gives NaN.
    const float x = t - FloorFloat(t / length) * length;
    if (x > length)
        return length;
    if (x < 0.0f)
        return 0.0f;
    return x;
}

float Mathf::SignedAngleDelta(float current, float target)
{
    // The difference is first brought into 0..360, then its upper half is moved down a turn,
    // giving the shorter way round. From 350 to 10 is 20, from 10 to 350 is -20, and an exact half
    // turn stays +180.
    const float r = RepeatInRange(target - current, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

float Mathf::DampTowards(float current, float target, float* velocity, float smoothTime)
{
    // Uses the engine's current frame time, so this form is meant to be called once per frame for
    // a given velocity.
    return DampTowards(current, target, velocity, smoothTime, kInfinity, Time::get_deltaTime());
}

float Mathf::DampTowards(float current, float target, float* velocity, float smoothTime, float maxSpeed,
                         float deltaTime)
{
    // A paused frame moves nothing; the overshoot test below would otherwise divide 0 by 0 and
    // leave a NaN velocity behind.
    if (deltaTime == 0.0f)
        return current;
    // Keeps the division below finite: a smoothing time of 0 is treated as 0.0001, which gives
    // omega = 20000.
    smoothTime = MaxFloat(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (x + 1.0f + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    float change = current - target;
    // Kept because target is overwritten below with a nearer, speed-limited one, while the
    // overshoot test needs the place the caller asked for.
    const float requestedTarget = target;
    const float maxChange = smoothTime * maxSpeed;
    // Limits the distance still to be covered, and with it the speed. With smoothTime 0.5 and
    // maxSpeed 10 the limit is 5, so going from 0 to 100 changes -100 to -5 and aims this step at
    // 5.
    change = change < -maxChange ? -maxChange : (change > maxChange ? maxChange : change);
    target = current - change;
    const float temp = (*velocity + omega * change) * deltaTime;
    float output = target + (change + temp) * e;
    // True when the step has passed the requested target, in either direction: rising from 0 to 10
    // with output 10.2 gives true == true, falling from 10 to 0 with output -0.1 gives false ==
    // false. It also holds at rest on the target.
    if ((requestedTarget - current > 0.0f) == (output > requestedTarget))
    {
        // The output is set before the velocity is worked out, so the difference in the next
        // statement is zero and the motion stops without springing back.
        output = requestedTarget;
        *velocity = (output - requestedTarget) / deltaTime;
    }
    else
        *velocity = (*velocity - omega * temp) * e;
    return output;
}

float Mathf::DampTowardsAngle(float current, float target, float* velocity, float smoothTime)
{
    return DampTowardsAngle(current, target, velocity, smoothTime, kInfinity, Time::get_deltaTime());
}

float Mathf::DampTowardsAngle(float current, float target, float* velocity, float smoothTime, float maxSpeed,
                              float deltaTime)
{
    // The target is restated as the nearest equivalent angle to current: from 350 towards 10 it
    // becomes 370, so the motion goes up by 20 and not down by 340. The result is not wrapped and
    // may leave 0..360, which is harmless when it is fed back in as current.
    return DampTowards(current, current + SignedAngleDelta(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

// Matrix4x4

Matrix4x4 Matrix4x4::FromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
{
    // The list fills the members in storage order, column after column, so swapping entries here
    // would transpose the matrix.
    return {c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w};
}

Vector4 Matrix4x4::GetColumn(int32_t index) const
{
    if (index < 0 || index > 3)
        KestromThrowCorlib("IndexOutOfRangeException", "Invalid column index!");
    // Steps four floats per column: index 2 starts at the ninth float, which is m02.
    const float* column = &m00 + index * 4;
    return {column[0], column[1], column[2], column[3]};
}

Vector3 Matrix4x4::TransformPointAffine(Vector3 p) const
{
    // Treats p as having a fourth component of 1, so the last column is added as the translation.
    // The bottom row is ignored and there is no perspective divide, so a projection matrix gives
    // wrong points here.
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Matrix4x4 Matrix4x4::GetIdentity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4x4 Matrix4x4::GetZero()
{
    return {};
}

int32_t Matrix4x4::GetHashCode() const
{
    // The left shift is done on an unsigned value so that bits may fall off the top without signed
    // overflow. The different shifts make the hash depend on which column holds which values.
    const uint32_t h1 = static_cast<uint32_t>(GetColumn(1).GetHashCode()) << 2;
    return GetColumn(0).GetHashCode() ^ static_cast<int32_t>(h1) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

bool Matrix4x4::Equals(KestromObject* other) const
{
    // Null stands for an object this matrix cannot equal, so the comparison ends before any float
    // is read.
    const auto* o = static_cast<const Matrix4x4*>(UnboxedIfExactly(other, ManagedClass()));
    if (o == nullptr)
        return false;
    const float* mine = &m00;
    const float* theirs = &o->m00;
    for (int32_t i = 0; i < 16; ++i)
        if (!FloatEquals(mine[i], theirs[i]))
            return false;
    return true;
}

KestromString* Matrix4x4::ToString() const
{
    // The values are copied row by row because storage runs down the columns; passing &m00
    // directly would print the transpose.
    const float rows[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
    return FormatBoxedFloats("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                             "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                             rows, 16);
}

// Quaternion

Quaternion Quaternion::GetIdentity()
{
    return Identity();
}

Quaternion Quaternion::FromAngleAxis(float angleDegrees, Vector3 axis)
{
    Quaternion result;
    // The axis is passed by the address of the local copy, and the engine writes the quaternion
    // through the last pointer.
    s_AngleAxis(angleDegrees, &axis, &result);
    return result;
}

Quaternion Quaternion::InverseOf(Quaternion q)
{
    Quaternion result;
    s_Inverse(&q, &result);
    return result;
}

Vector3 Quaternion::EulerRadiansOf(Quaternion q)
{
    Vector3 result;
    s_ToEulerRad(&q, &result);
    return result;
}

Quaternion Quaternion::FromEulerRadians(Vector3 euler)
{
    Quaternion result;
    s_FromEulerRad(&euler, &result);
    return result;
}

Vector3 Quaternion::GetEulerDegrees() const
{
    // The factor is 180 / pi. An engine answer of -pi / 2 becomes -90 degrees and is then wrapped
    // to 270.
    return WrapEulerDegrees(Vector3::OperatorMultiply(EulerRadiansOf(*this), 57.29578f));
}

Vector3 Quaternion::WrapEulerDegrees(Vector3 v)
{
    return {WrapDegrees(v.x), WrapDegrees(v.y), WrapDegrees(v.z)};
}

Quaternion Quaternion::FromEulerDegrees(Vector3 v)
{
    // The factor is pi / 180, so 90 degrees goes to the engine as about 1.5708.
    return FromEulerRadians(Vector3::OperatorMultiply(v, 0.0174532924f));
}

Quaternion Quaternion::FromEulerDegreesComponents(float x, float y, float z)
{
    return FromEulerDegrees({x, y, z});
}

Quaternion Quaternion::OperatorMultiply(Quaternion l, Quaternion r)
{
    // The Hamilton product. Order matters: rotating by the result applies r first and l second.
    return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}

Vector3 Quaternion::OperatorMultiplyVector(Quaternion q, Vector3 p)
{
    // The doubled products build the rotation matrix's entries without forming the matrix. This
    // assumes q has unit length, as nothing is normalised here. A quarter turn about z has z = w =
    // 0.7071, so zz and wz are 1 and (1, 0, 0) becomes (0, 1, 0).
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

float Quaternion::DotProduct(Quaternion a, Quaternion b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

bool Quaternion::OperatorEqual(Quaternion a, Quaternion b)
{
    // For unit quaternions the dot product nears 1 as the rotations agree. A quaternion and its
    // negation give -1 and so compare unequal, although they rotate alike; an all-zero quaternion
    // does not even equal itself.
    return DotProduct(a, b) > 0.999999f;
}

bool Quaternion::OperatorNotEqual(Quaternion a, Quaternion b)
{
    return !OperatorEqual(a, b);
}

int32_t Quaternion::GetHashCode() const
{
    return HashOfComponents(x, y, z, w);
}

bool Quaternion::Equals(KestromObject* other) const
{
    const auto* o = static_cast<const Quaternion*>(UnboxedIfExactly(other, ManagedClass()));
    // Compares component by component, not with the threshold of OperatorEqual, so the two can
    // disagree on nearly equal rotations.
    return o != nullptr && FloatEquals(x, o->x) && FloatEquals(y, o->y) && FloatEquals(z, o->z) && FloatEquals(w, o->w);
}

KestromString* Quaternion::ToString() const
{
    // Reads four floats starting at x, so y, z and w must follow it in memory in that order.
    return FormatBoxedFloats("({0:F1}, {1:F1}, {2:F1}, {3:F1})", &x, 4);
}

// Records

KestromClass* Mathf::ManagedClass()
{
    typedef float (*Damp4)(float, float, float*, float);
    typedef float (*Damp6)(float, float, float*, float, float, float);
    // The casts choose between the short damping forms and those with a speed limit and time step,
    // which are recorded under the same names.
    static KestromClass* s_Class =
        ManagedClassDefinition<Mathf>(CoreModuleImage(), "OrvixEngine", "Mathf", nullptr, 0, 0x100181)
            .Method<&Mathf::SinRadians>("SinRadians")
            .Method<&Mathf::CosRadians>("CosRadians")
            .Method<&Mathf::TanRadians>("TanRadians")
            .Method<&Mathf::ArcSin>("ArcSin")
            .Method<&Mathf::ArcCos>("ArcCos")
            .Method<&Mathf::ArcTan>("ArcTan")
            .Method<&Mathf::ArcTan2>("ArcTan2")
            .Method<&Mathf::Power>("Power")
            .Method<&Mathf::LogBase>("LogBase")
            .Method<&Mathf::SquareRoot>("SquareRoot")
            .Method<&Mathf::AbsFloat>("AbsFloat")
            .Method<&Mathf::MinFloat>("MinFloat")
            .Method<&Mathf::MaxFloat>("MaxFloat")
            .Method<&Mathf::MinInt>("MinInt")
            .Method<&Mathf::MaxInt>("MaxInt")
            .Method<&Mathf::FloorFloat>("FloorFloat")
            .Method<&Mathf::RoundFloat>("RoundFloat")
            .Method<&Mathf::RoundToInteger>("RoundToInteger")
            .Method<&Mathf::CeilToInteger>("CeilToInteger")
            .Method<&Mathf::FloorToInteger>("FloorToInteger")
            .Method<&Mathf::SignOf>("SignOf")
            .Method<&Mathf::ClampFloat>("ClampFloat")
            .Method<&Mathf::ClampInt>("ClampInt")
            .Method<&Mathf::ClampToUnit>("ClampToUnit")
            .Method<&Mathf::LerpClamped>("LerpClamped")
            .Method<&Mathf::InverseLerpClamped>("InverseLerpClamped")
            .Method<&Mathf::SmoothStepClamped>("SmoothStepClamped")
            .Method<&Mathf::RoughlyEqual>("RoughlyEqual")
            .Method<&Mathf::RepeatInRange>("RepeatInRange")
            .Method<&Mathf::SignedAngleDelta>("SignedAngleDelta")
            .Method<static_cast<Damp4>(&Mathf::DampTowards)>("DampTowards")
            .Method<static_cast<Damp6>(&Mathf::DampTowards)>("DampTowards")
            .Method<static_cast<Damp4>(&Mathf::DampTowardsAngle)>("DampTowardsAngle")
            .Method<static_cast<Damp6>(&Mathf::DampTowardsAngle)>("DampTowardsAngle")
            .Done();
    return s_Class;
}

KestromClass* Matrix4x4::ManagedClass()
{
    // The fields are listed column by column, the same order that GetColumn and Equals rely on
    // when they step through memory from m00.
    static KestromClass* s_Class = ManagedClassDefinition<Matrix4x4>(CoreModuleImage(), "OrvixEngine", "Matrix4x4",
                                                                     nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&Matrix4x4::m00>("m00")
                                       .Field<&Matrix4x4::m10>("m10")
                                       .Field<&Matrix4x4::m20>("m20")
                                       .Field<&Matrix4x4::m30>("m30")
                                       .Field<&Matrix4x4::m01>("m01")
                                       .Field<&Matrix4x4::m11>("m11")
                                       .Field<&Matrix4x4::m21>("m21")
                                       .Field<&Matrix4x4::m31>("m31")
                                       .Field<&Matrix4x4::m02>("m02")
                                       .Field<&Matrix4x4::m12>("m12")
                                       .Field<&Matrix4x4::m22>("m22")
                                       .Field<&Matrix4x4::m32>("m32")
                                       .Field<&Matrix4x4::m03>("m03")
                                       .Field<&Matrix4x4::m13>("m13")
                                       .Field<&Matrix4x4::m23>("m23")
                                       .Field<&Matrix4x4::m33>("m33")
                                       .Method<&Matrix4x4::FromColumns>("FromColumns")
                                       .Method<&Matrix4x4::GetColumn>("GetColumn")
                                       .Method<&Matrix4x4::TransformPointAffine>("TransformPointAffine")
                                       .Method<&Matrix4x4::GetIdentity>("GetIdentity")
                                       .Method<&Matrix4x4::GetHashCode>("GetHashCode")
                                       .Method<&Matrix4x4::Equals>("Equals")
                                       .Method<&Matrix4x4::ToString>("ToString")
                                       .Done();
    return s_Class;
}

KestromClass* Quaternion::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Quaternion>(CoreModuleImage(), "OrvixEngine", "Quaternion",
                                                                      nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&Quaternion::x>("x")
                                       .Field<&Quaternion::y>("y")
                                       .Field<&Quaternion::z>("z")
                                       .Field<&Quaternion::w>("w")
                                       .Method<&Quaternion::GetIdentity>("GetIdentity")
                                       .Method<&Quaternion::FromAngleAxis>("FromAngleAxis")
                                       .Method<&Quaternion::InverseOf>("InverseOf")
                                       .Method<&Quaternion::EulerRadiansOf>("EulerRadiansOf")
                                       .Method<&Quaternion::FromEulerRadians>("FromEulerRadians")
                                       .Method<&Quaternion::GetEulerDegrees>("GetEulerDegrees")
                                       .Method<&Quaternion::WrapEulerDegrees>("WrapEulerDegrees")
                                       .Method<&Quaternion::FromEulerDegrees>("FromEulerDegrees")
                                       .Method<&Quaternion::FromEulerDegreesComponents>("FromEulerDegreesComponents")
                                       .Method<&Quaternion::OperatorMultiply>("OperatorMultiply")
                                       .Method<&Quaternion::OperatorMultiplyVector>("OperatorMultiplyVector")
                                       .Method<&Quaternion::DotProduct>("DotProduct")
                                       .Method<&Quaternion::OperatorEqual>("OperatorEqual")
                                       .Method<&Quaternion::OperatorNotEqual>("OperatorNotEqual")
                                       .Method<&Quaternion::GetHashCode>("GetHashCode")
                                       .Method<&Quaternion::Equals>("Equals")
                                       .Method<&Quaternion::ToString>("ToString")
                                       .Done();
    return s_Class;
}

namespace
{
// Runs the three definitions; the statics inside them make a repeated call return the existing
// class.
const KestromImageRegistrar s_MathfRegistrar(
    []
    {
        Mathf::ManagedClass();
        Matrix4x4::ManagedClass();
        Quaternion::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
