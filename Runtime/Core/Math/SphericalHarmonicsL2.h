#pragma once
// Second-order spherical harmonics in which ambient and probe lighting are
// accumulated, and their packing into the seven shader constant vectors.
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

struct SphericalHarmonicsL2
{
    enum
    {
        kCoeffCount = 9,
        kChannelCount = 3,
        kFloatCount = kCoeffCount * kChannelCount,
        kShaderConstantCount = 7,
    };

    // Channel-major: coefficients 0..8 of red, then of green, then of blue. Within a
    // channel (l, m) = (0, 0), (1, -1), (1, 0), (1, 1), (2, -2), (2, -1), (2, 0), (2, 1), (2, 2).
    float sh[kFloatCount];

    float& GetCoefficient(int channel, int index) { return sh[channel * kCoeffCount + index]; }
    float GetCoefficient(int channel, int index) const { return sh[channel * kCoeffCount + index]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Constant term only: the colour goes in without a basis factor.
    void AddAmbientLight(const ColorRGBA& color);
    // Light from a unit direction, convolved with the cosine lobe.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color);
    // SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC in that order.
    void GetShaderConstants(Vector4f out[kShaderConstantCount]) const;

    bool operator==(const SphericalHarmonicsL2& other) const;
    bool operator!=(const SphericalHarmonicsL2& other) const { return !(*this == other); }
};

static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float), "27 floats, no padding");
