// Axis-aligned box by its two corners; the form boxes are grown in.
#pragma once

#include "Runtime/Core/Math/AABB.h"

// Keeps a box as its lowest and highest corner and grows it by componentwise minimum and maximum.
// A default or Init box has inverted infinite corners, which any finite point replaces. Until then
// the centre is NaN and the size is negative infinity, so IsValid should be asked before those are
// used.
class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    // Starts empty (inverted infinities) so the first Encapsulate sets both corners.
    constexpr MinMaxAABB() : m_Min(kInfinity, kInfinity, kInfinity), m_Max(-kInfinity, -kInfinity, -kInfinity) {}
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    void Init()
    {
        m_Min = Vector3f(kInfinity, kInfinity, kInfinity);
        // Negating gives the same inverted corners as the default constructor.
        m_Max = -m_Min;
    }
    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
    Vector3f GetSize() const { return m_Max - m_Min; }

    void Encapsulate(const Vector3f& p)
    {
        m_Min = ::Min(m_Min, p);
        m_Max = ::Max(m_Max, p);
    }
    void Encapsulate(const MinMaxAABB& other)
    {
        // An empty other changes nothing, since its infinities lose both comparisons.
        m_Min = ::Min(m_Min, other.m_Min);
        m_Max = ::Max(m_Max, other.m_Max);
    }
    // Grows each side by amount, so the size rises by twice that; a negative amount shrinks the
    // box and can invert it.
    void Expand(float amount)
    {
        const Vector3f v(amount, amount, amount);
        m_Min -= v;
        m_Max += v;
    }
    // A box that has not encapsulated anything yet.
    bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
    bool IsInside(const Vector3f& p) const
    {
        // Points on the faces count as inside; an empty box contains none.
        return p.x >= m_Min.x && p.x <= m_Max.x && p.y >= m_Min.y && p.y <= m_Max.y && p.z >= m_Min.z && p.z <= m_Max.z;
    }
};

// Six floats without padding.
static_assert(sizeof(MinMaxAABB) == 24);

inline AABB::AABB(const MinMaxAABB& box)
{
    SetMinMax(box.m_Min, box.m_Max);
}
