#pragma once
// OrvixEngine.Mathf (the static float functions scripts move, snap and wrap with) and
// OrvixEngine.Matrix4x4. All single precision unless a function says double; the operation order
// in Mathf.cpp is the behaviour (results are compared bit for bit). OrvixEngine.Quaternion's
// operations are defined in Mathf.cpp too; its record is in Vector.h.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Mathf
{
    static KestromClass* ManagedClass();

    // The smallest normal float: the maths limits flush denormals to zero.
    static constexpr float SmallestFloat = 1.17549435e-38f;

    static float SinRadians(float f);
    static float CosRadians(float f);
    static float TanRadians(float f);
    static float ArcSin(float f);
    static float ArcCos(float f);
    static float ArcTan(float f);
    static float ArcTan2(float y, float x);
    static float Power(float f, float p);
    static float LogBase(float f, float p);
    static float SquareRoot(float f);
    static float AbsFloat(float f);
    // A NaN operand yields b.
    static float MinFloat(float a, float b);
    static float MaxFloat(float a, float b);
    static int32_t MinInt(int32_t a, int32_t b);
    static int32_t MaxInt(int32_t a, int32_t b);
    static float FloorFloat(float f);
    // Halves round to even, decided in double on the exact fraction (0.49999997 gives 0).
    static float RoundFloat(float f);
    static int32_t RoundToInteger(float f);
    // Saturate at the 32-bit limits; NaN gives 0.
    static int32_t CeilToInteger(float f);
    static int32_t FloorToInteger(float f);
    // 1 for zero of either sign, -1 for negatives and NaN.
    static float SignOf(float f);
    // With min above max, a value below min gives min and any other gives max.
    static float ClampFloat(float v, float min, float max);
    static int32_t ClampInt(int32_t v, int32_t min, int32_t max);
    static float ClampToUnit(float v);
    static float LerpClamped(float a, float b, float t);
    static float InverseLerpClamped(float a, float b, float v);
    static float SmoothStepClamped(float from, float to, float t);
    static bool RoughlyEqual(float a, float b);
    static float RepeatInRange(float t, float length);
    // The shortest signed turn from current to target, in (-180, 180].
    static float SignedAngleDelta(float current, float target);
    // Critically damped approach of target. A step of zero delta time (time scale 0) returns current
    // and keeps the velocity.
    static float DampTowards(float current, float target, float* velocity, float smoothTime);
    static float DampTowards(float current, float target, float* velocity, float smoothTime, float maxSpeed,
                             float deltaTime);
    static float DampTowardsAngle(float current, float target, float* velocity, float smoothTime);
    static float DampTowardsAngle(float current, float target, float* velocity, float smoothTime, float maxSpeed,
                                  float deltaTime);
};

struct Matrix4x4
{
    // Column by column: mRC is row R, column C.
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    static KestromClass* ManagedClass();

    static Matrix4x4 FromColumns(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);
    // Columns 0..3; any other index raises IndexOutOfRangeException.
    Vector4 GetColumn(int32_t index) const;
    // The upper three rows applied to (p, 1); no divide.
    Vector3 TransformPointAffine(Vector3 p) const;
    static Matrix4x4 GetIdentity();
    static Matrix4x4 GetZero();

    int32_t GetHashCode() const;
    bool Equals(KestromObject* other) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Matrix4x4) == 64, "sixteen floats");
} // namespace OrvixEngine
