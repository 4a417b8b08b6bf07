// Deterministic inputs for the maths tests.
#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cstdint>

// Small linear congruential generator: the same values on every run and platform.
class TestRandom
{
public:
    explicit TestRandom(uint32_t seed) : m_State(seed) {}
    float Range(float lo, float hi)
    {
        m_State = m_State * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(m_State >> 8) / 16777216.0f;
    }
    Vector3f Vector(float lo, float hi) { return Vector3f(Range(lo, hi), Range(lo, hi), Range(lo, hi)); }
    Quaternionf Rotation()
    {
        return NormalizeSafe(Quaternionf(Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1)));
    }
    Matrix4x4f Matrix(float lo, float hi)
    {
        Matrix4x4f m;
        for (float& v : m.m_Data)
            v = Range(lo, hi);
        return m;
    }

private:
    uint32_t m_State;
};
