#pragma once
// The small value types scripts and the UI package describe colours, boxes, rectangles, planes,
// rays and masks with: OrvixEngine.Color, Color32, Bounds, Rect, Plane, Ray, LayerMask and
// IntRange. Laid out as the engine's ColorRGBAf, AABB and Rectf. Tolerant `OperatorEqual`s go
// through the vectors' (Rect's is exact); `Equals` is exact with NaN equal to NaN.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Color32;

struct Color
{
    float r, g, b, a;

    static KestromClass* ManagedClass();

    static Color Make(float red, float green, float blue) { return {red, green, blue, 1.0f}; }
    static Color GetWhite();
    static Color GetBlack();
    static Color GetCyan();
    static Color GetClear();
    static Color OperatorMultiply(Color c, float f);
    static Color LerpClamped(Color from, Color to, float t);
    static Vector4 OperatorToVector4(Color c);
    static bool OperatorEqual(Color lhs, Color rhs);
    // Per component: below 0 (and NaN) gives 0, otherwise min(value, 1) x 255 truncated.
    static Color32 OperatorToColor32(Color c);

    int32_t GetHashCode() const;
    bool Equals(KestromObject* other) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Color) == 16, "four floats");

struct Color32
{
    uint8_t r, g, b, a;

    static KestromClass* ManagedClass();

    // Each byte over 255 (128 reads 0.501960814); converting back gives the same bytes.
    static Color OperatorToColor(Color32 c);
    KestromString* ToString() const;
};
static_assert(sizeof(Color32) == 4, "four bytes");

struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    static KestromClass* ManagedClass();

    // From the centre and the full size.
    static Bounds Make(Vector3 center, Vector3 size);
    Vector3 GetCenter() const { return m_Center; }
    void SetCenter(Vector3 value) { m_Center = value; }
    Vector3 GetExtents() const { return m_Extents; }
    void SetExtents(Vector3 value) { m_Extents = value; }
    Vector3 GetSize() const;
    void SetSize(Vector3 value);
    Vector3 GetMin() const;
    Vector3 GetMax() const;
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    static bool OperatorEqual(Bounds lhs, Bounds rhs);
    static bool OperatorNotEqual(Bounds lhs, Bounds rhs);

    int32_t GetHashCode() const;
    bool Equals(KestromObject* other) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Bounds) == 24, "two vectors");

struct Rect
{
    // (m_XMin, m_YMin) is the minimum corner; width and height may be negative.
    float m_XMin, m_YMin, m_Width, m_Height;

    static KestromClass* ManagedClass();

    float GetX() const { return m_XMin; }
    void SetX(float value) { m_XMin = value; }
    float GetY() const { return m_YMin; }
    void SetY(float value) { m_YMin = value; }
    float GetWidth() const { return m_Width; }
    void SetWidth(float value) { m_Width = value; }
    float GetHeight() const { return m_Height; }
    void SetHeight(float value) { m_Height = value; }
    Vector2 GetPosition() const { return {m_XMin, m_YMin}; }
    Vector2 GetMin() const { return {m_XMin, m_YMin}; }
    Vector2 GetSize() const { return {m_Width, m_Height}; }
    Vector2 GetCenter() const;
    Vector2 GetMax() const;
    float GetXMin() const { return m_XMin; }
    float GetYMin() const { return m_YMin; }
    float GetXMax() const { return m_Width + m_XMin; }
    float GetYMax() const { return m_Height + m_YMin; }
    // Keep the far edge.
    void SetXMin(float value);
    void SetYMin(float value);
    void SetXMax(float value) { m_Width = value - m_XMin; }
    void SetYMax(float value) { m_Height = value - m_YMin; }
    // Minimum edges included, maximum edges excluded; a negative size holds nothing.
    bool ContainsPoint(Vector2 point) const;
    bool ContainsPoint(Vector3 point) const;
    static Rect OrderMinMax(Rect rect);
    // Touching edges do not overlap.
    bool OverlapsRect(Rect other) const;
    bool OverlapsRect(Rect other, bool allowInverse) const;
    // Exact: a rectangle holding NaN never equals anything.
    static bool OperatorEqual(Rect lhs, Rect rhs);
    static bool OperatorNotEqual(Rect lhs, Rect rhs);

    int32_t GetHashCode() const;
    bool Equals(KestromObject* other) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Rect) == 16, "four floats");

struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    static KestromClass* ManagedClass();

    // The direction is stored normalised (a zero or tiny one stays zero).
    static Ray Make(Vector3 origin, Vector3 direction);
    Vector3 GetOrigin() const { return m_Origin; }
    Vector3 GetDirection() const { return m_Direction; }
    Vector3 PointAtDistance(float distance) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Ray) == 24, "two vectors");

struct Plane
{
    // Points p on the plane satisfy dot(m_Normal, p) + m_Distance = 0.
    Vector3 m_Normal;
    float m_Distance;

    static KestromClass* ManagedClass();

    static Plane Make(Vector3 inNormal, Vector3 inPoint);
    // False for a parallel ray (enter 0) and a plane behind the origin (enter negative).
    bool IntersectRay(Ray ray, float* enter) const;
    KestromString* ToString() const;
};
static_assert(sizeof(Plane) == 16, "a vector and a float");

struct LayerMask
{
    int32_t m_Mask;

    static KestromClass* ManagedClass();

    static LayerMask OperatorFromInt(int32_t mask) { return {mask}; }
    static int32_t OperatorToInt(LayerMask mask) { return mask.m_Mask; }
};

struct IntRange
{
    int32_t start;
    int32_t length;

    static KestromClass* ManagedClass();

    // With 32-bit wrap-around.
    int32_t GetEnd() const;
};
} // namespace OrvixEngine
