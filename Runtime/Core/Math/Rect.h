// Axis-aligned float rectangle given by its corner (x, y) and its size.
#pragma once

#include "Runtime/Core/Math/Vector2.h"

// Stores one corner and a size; the maximum edges and the centre are computed from them on each
// call. Setters write the values as given, so a negative width or height can be stored and puts
// the maximum edge below the minimum. SetXMin and SetYMin move one edge and adjust the size, while
// SetPosition moves the whole rectangle.
struct Rectf
{
    float x, y, width, height;

    constexpr Rectf() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    float GetXMin() const { return x; }
    float GetYMin() const { return y; }
    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    Vector2f GetPosition() const { return Vector2f(x, y); }
    Vector2f GetSize() const { return Vector2f(width, height); }
    Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }
    Vector2f GetMin() const { return Vector2f(x, y); }
    Vector2f GetMax() const { return Vector2f(GetXMax(), GetYMax()); }

    void Set(float inX, float inY, float inWidth, float inHeight)
    {
        x = inX;
        y = inY;
        width = inWidth;
        height = inHeight;
    }
    void SetPosition(const Vector2f& p)
    {
        x = p.x;
        y = p.y;
    }
    void SetSize(const Vector2f& s)
    {
        width = s.x;
        height = s.y;
    }
    // Uses the current size, so set the size first: a later SetSize keeps the corner and shifts
    // the centre.
    void SetCenterPos(float cx, float cy)
    {
        x = cx - width * 0.5f;
        y = cy - height * 0.5f;
    }
    // Keeps the far corner where it is.
    void SetXMin(float v)
    {
        width = GetXMax() - v;
        x = v;
    }
    void SetYMin(float v)
    {
        // Must run before y changes, because GetYMax reads y. With y = 2, height = 3 and v = 4,
        // height becomes 5 - 4 = 1.
        height = GetYMax() - v;
        y = v;
    }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }

    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }
    // Half-open: the minimum edges are inside, the maximum edges outside.
    bool Contains(float px, float py) const { return px >= x && px < GetXMax() && py >= y && py < GetYMax(); }
    bool Contains(const Vector2f& p) const { return Contains(p.x, p.y); }
    // Strict comparisons: rectangles that only share an edge do not overlap. A zero-width one
    // strictly inside another still does, though IsEmpty is true for it.
    bool Overlaps(const Rectf& r) const
    {
        return r.GetXMax() > x && r.x < GetXMax() && r.GetYMax() > y && r.y < GetYMax();
    }

    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }
};

static_assert(sizeof(Rectf) == 16);

// Does not sort its arguments: xMin = 5 with xMax = 3 gives width -2.
inline Rectf MinMaxRect(float xMin, float yMin, float xMax, float yMax)
{
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

// Compares sizes, not maximum edges, so the far edges may differ by more than epsilon.
inline bool CompareApproximately(const Rectf& a, const Rectf& b, float epsilon = 0.00001f)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.width, b.width, epsilon) && CompareApproximately(a.height, b.height, epsilon);
}
