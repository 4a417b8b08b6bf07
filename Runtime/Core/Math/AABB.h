// Axis-aligned box by centre and half extent (24 bytes); the form bounds are stored in.
#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Stores a box as centre and half extent and derives the minimum, maximum and size from them on
// request. Encapsulate goes through the min/max form and back with SetMinMax, while Expand and
// IsInside work on the stored form directly. Nothing checks that extents are non-negative.
class MinMaxAABB;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxAABB& box);

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    Vector3f GetSize() const { return m_Extent * 2.0f; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }
    void SetMinMax(const Vector3f& min, const Vector3f& max)
    {
        // The extent comes first because the centre is built from it: min 2 and max 6 give extent
        // 2, then centre 4.
        m_Extent = (max - min) * 0.5f;
        m_Center = min + m_Extent;
    }

    // Grows the box to contain the point.
    void Encapsulate(const Vector3f& p) { SetMinMax(::Min(GetMin(), p), ::Max(GetMax(), p)); }
    // The amount is added on both sides, so the size grows by twice as much: extent 1 expanded by
    // 0.5 takes the size from 2 to 3.
    void Expand(float amount) { m_Extent += Vector3f(amount, amount, amount); }
    bool IsInside(const Vector3f& p) const
    {
        const Vector3f d = Abs(p - m_Center);
        return d.x <= m_Extent.x && d.y <= m_Extent.y && d.z <= m_Extent.z;
    }
    bool IsFinite() const { return ::IsFinite(m_Center) && ::IsFinite(m_Extent); }

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }
    bool operator!=(const AABB& o) const { return !(*this == o); }

    static const AABB zero;
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

static_assert(sizeof(AABB) == 24);
