#pragma once
// The vector value types (OrvixEngine.Vector2, Vector3, Vector4) and OrvixEngine.Quaternion's
// record: plain floats laid out as the engine's own vector and quaternion, so they cross into
// internal calls by address unchanged. Every operation is single-precision arithmetic in the order
// written in Vector.cpp (sums grouped from the first component on), so results are bit-exact.
// `OperatorEqual` is tolerant (squared difference below 1e-10), `Equals` exact (NaN equals NaN);
// hashes mix the raw bits, so -0 and 0 hash apart.
#include <cstdint>

#include "StandIns/Kestrom/KestromMetadata.h"

struct KestromObject;
struct KestromString;

namespace OrvixEngine
{
struct Vector3;

struct Vector2
{
    float x, y;

    static KestromClass* ManagedClass();

    // Index 0 is x, 1 is y; any other raises IndexOutOfRangeException and a set changes nothing.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void SetComponents(float newX, float newY);

    static Vector2 GetZero();
    static Vector2 GetOne();
    static Vector2 GetUp();
    static Vector2 GetRight();

    static Vector2 OperatorAdd(Vector2 a, Vector2 b);
    static Vector2 OperatorSubtract(Vector2 a, Vector2 b);
    static Vector2 OperatorNegate(Vector2 a);
    static Vector2 OperatorMultiply(Vector2 a, float f);
    static Vector2 OperatorMultiplyScalarFirst(float f, Vector2 a);
    static Vector2 OperatorDivide(Vector2 a, float f);
    static bool OperatorEqual(Vector2 a, Vector2 b);
    static bool OperatorNotEqual(Vector2 a, Vector2 b);
    static Vector2 OperatorFromVector3(Vector3 v);
    static Vector3 OperatorToVector3(Vector2 v);

    bool Equals(KestromObject* other) const;
    int32_t GetHashCode() const;
    KestromString* ToString() const;

    static float DotProduct(Vector2 a, Vector2 b);
    float GetMagnitude() const;
    float GetSqrMagnitude() const;
    float ComputeSqrMagnitude() const;
    void NormalizeInPlace();
    Vector2 GetNormalized() const;
    static float Distance(Vector2 a, Vector2 b);
    static float AngleDegrees(Vector2 from, Vector2 to);
    static Vector2 LerpClamped(Vector2 a, Vector2 b, float t);
    static Vector2 ScaleComponents(Vector2 a, Vector2 b);
    void ScaleBy(Vector2 scale);
};
static_assert(sizeof(Vector2) == 8, "two floats");

struct Vector3
{
    float x, y, z;

    static KestromClass* ManagedClass();

    static Vector3 Make(float x, float y) { return {x, y, 0.0f}; }

    // Index 0..2 (x, y, z); any other raises IndexOutOfRangeException and a set changes nothing.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector3 GetZero();
    static Vector3 GetOne();
    static Vector3 GetUp();
    static Vector3 GetDown();
    static Vector3 GetLeft();
    static Vector3 GetRight();
    static Vector3 GetForward();
    static Vector3 GetBack();

    static Vector3 OperatorAdd(Vector3 a, Vector3 b);
    static Vector3 OperatorSubtract(Vector3 a, Vector3 b);
    static Vector3 OperatorNegate(Vector3 a);
    static Vector3 OperatorMultiply(Vector3 a, float f);
    static Vector3 OperatorMultiplyScalarFirst(float f, Vector3 a);
    static Vector3 OperatorDivide(Vector3 a, float f);
    static bool OperatorEqual(Vector3 a, Vector3 b);
    static bool OperatorNotEqual(Vector3 a, Vector3 b);

    bool Equals(KestromObject* other) const;
    int32_t GetHashCode() const;
    KestromString* ToString() const;

    static float DotProduct(Vector3 a, Vector3 b);
    float GetMagnitude() const;
    float GetSqrMagnitude() const;
    static float MagnitudeOf(Vector3 v);
    static float SqrMagnitudeOf(Vector3 v);
    void NormalizeInPlace();
    Vector3 GetNormalized() const;
    // Divided by its length when that exceeds 1e-5, otherwise the zero vector.
    static Vector3 NormalizeVector(Vector3 v);
    static float Distance(Vector3 a, Vector3 b);
    // Two zero vectors make 90 degrees (their normalised forms are zero).
    static float AngleDegrees(Vector3 from, Vector3 to);
    static Vector3 LerpClamped(Vector3 a, Vector3 b, float t);
    static Vector3 ScaleComponents(Vector3 a, Vector3 b);
    static Vector3 CrossProduct(Vector3 a, Vector3 b);
    static Vector3 ComponentMin(Vector3 a, Vector3 b);
    static Vector3 ComponentMax(Vector3 a, Vector3 b);
    // Moves at most maxDistanceDelta towards target; arrives exactly, and NaN steps arrive too.
    static Vector3 StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
};
static_assert(sizeof(Vector3) == 12, "three floats");

struct Vector4
{
    float x, y, z, w;

    static KestromClass* ManagedClass();

    // Index 0..3 (x, y, z, w); any other raises IndexOutOfRangeException and a set changes nothing.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector4 GetZero();
    static Vector4 OperatorSubtract(Vector4 a, Vector4 b);
    static Vector4 OperatorDivide(Vector4 a, float f);
    static bool OperatorEqual(Vector4 a, Vector4 b);

    bool Equals(KestromObject* other) const;
    int32_t GetHashCode() const;
    KestromString* ToString() const;

    static float DotProduct(Vector4 a, Vector4 b);
    float GetSqrMagnitude() const;
    static float SqrMagnitudeOf(Vector4 v);
};
static_assert(sizeof(Vector4) == 16, "four floats");

struct Quaternion
{
    float x, y, z, w;
    static KestromClass* ManagedClass();
    static Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Defined in Mathf.cpp. The angle-axis, inverse and Euler conversions are internal calls.
    static Quaternion GetIdentity();
    // An axis of length 1e-6 or less gives the identity.
    static Quaternion FromAngleAxis(float angleDegrees, Vector3 axis);
    // (-x, -y, -z, w), not divided by the squared length.
    static Quaternion InverseOf(Quaternion q);
    static Vector3 EulerRadiansOf(Quaternion q);
    static Quaternion FromEulerRadians(Vector3 euler);
    // Each angle in [0, 360) give or take a hundredth of a degree: -0.001 stays, -0.01 reads 359.99.
    Vector3 GetEulerDegrees() const;
    static Vector3 WrapEulerDegrees(Vector3 v);
    static Quaternion FromEulerDegrees(Vector3 v);
    static Quaternion FromEulerDegreesComponents(float x, float y, float z);
    static Quaternion OperatorMultiply(Quaternion l, Quaternion r);
    // Not normalised first: a non-unit quaternion scales as well as rotates.
    static Vector3 OperatorMultiplyVector(Quaternion q, Vector3 p);
    static float DotProduct(Quaternion a, Quaternion b);
    // Dot product above 0.999999: q and -q are unequal.
    static bool OperatorEqual(Quaternion a, Quaternion b);
    static bool OperatorNotEqual(Quaternion a, Quaternion b);
    int32_t GetHashCode() const;
    bool Equals(KestromObject* other) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Quaternion) == 16, "four floats");

// The shared rules of the value types' object protocol.
// A float's raw 32 bits as a signed integer.
int32_t FloatHash(float value);
// The class library's float equality: exact, except that NaN equals NaN.
bool FloatEquals(float a, float b);
// h(x) ^ (h(y) << 2) ^ (h(z) >> 2) [^ (h(w) >> 1)], arithmetic right shifts.
int32_t HashOfComponents(float x, float y, float z);
int32_t HashOfComponents(float x, float y, float z, float w);
// The fixed composite format of a type over its components boxed as floats, in order.
KestromString* FormatBoxedFloats(const char* format, const float* values, int32_t count);
// The contents of a boxed value of exactly `klass`, or null.
const void* UnboxedIfExactly(KestromObject* object, KestromClass* klass);
} // namespace OrvixEngine
