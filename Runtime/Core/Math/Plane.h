// Plane by normal and distance: the signed distance of p is dot(normal, p) + distance.
#pragma once

#include "Runtime/Core/Math/Vector3.h"

class Plane
{
public:
    Vector3f m_Normal;
    float m_Distance;

    constexpr Plane() : m_Normal(), m_Distance(0.0f) {}
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance) {}
    constexpr Plane(float nx, float ny, float nz, float distance) : m_Normal(nx, ny, nz), m_Distance(distance) {}

    const Vector3f& GetNormal() const { return m_Normal; }
    float GetDistance() const { return m_Distance; }
    void SetABCD(float a, float b, float c, float d)
    {
        m_Normal.Set(a, b, c);
        m_Distance = d;
    }
    // Plane through the point with the given unit normal.
    void SetNormalAndPosition(const Vector3f& normal, const Vector3f& point)
    {
        m_Normal = normal;
        m_Distance = -Dot(normal, point);
    }
    // Plane through three points, front side counter-clockwise; degenerate triangles give a zero normal.
    void Set3Points(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        m_Normal = NormalizeSafe(Cross(b - a, c - a));
        m_Distance = -Dot(m_Normal, a);
    }
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
    bool GetSide(const Vector3f& p) const { return GetDistanceToPoint(p) >= 0.0f; }
    // Rescales a plane whose normal is not unit length so distances become true lengths; a zero normal stays.
    void NormalizeRobust()
    {
        const float length = Magnitude(m_Normal);
        if (length > 0.0f)
        {
            const float inv = 1.0f / length;
            m_Normal *= inv;
            m_Distance *= inv;
        }
    }
};

static_assert(sizeof(Plane) == 16);
