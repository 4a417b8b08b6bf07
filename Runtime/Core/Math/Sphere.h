// Bounding sphere: centre then radius (16 bytes).
#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Keeps a centre and a radius without checking either, so a negative radius is stored as given.
class Sphere
{
public:
    Vector3f m_Center;
    float m_Radius;

    constexpr Sphere() : m_Center(), m_Radius(0.0f) {}
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    void Set(const Vector3f& center, float radius)
    {
        m_Center = center;
        m_Radius = radius;
    }
};

// Fails the build if a new member or a virtual method changes the size.
static_assert(sizeof(Sphere) == 16);
