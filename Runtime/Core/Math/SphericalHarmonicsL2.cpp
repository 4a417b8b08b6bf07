// Spherical harmonics accumulation. Constants are the single-precision values the
// shaders were tuned against; keep the evaluation order so results stay bit-exact.
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

#include <xmmintrin.h>

void SphericalHarmonicsL2::SetZero()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBA& color)
{
    GetCoefficient(0, 0) += color.r;
    GetCoefficient(1, 0) += color.g;
    GetCoefficient(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color)
{
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;
    const float basis[kCoeffCount] = {
        0.28209481f,
        -0.48860252f * y,
        0.48860252f * z,
        -0.48860252f * x,
        1.0925485f * x * y,
        -1.0925485f * y * z,
        0.9461747f * (z * z - 0.33333334f),
        -1.0925485f * x * z,
        0.54627424f * (x * x - y * y),
    };
    // Cosine-lobe convolution per band, folded with the basis normalisation.
    static const float kConvolution[kCoeffCount] = {
        0.28209478f,  -0.32573497f, 0.32573497f,  -0.32573497f, 0.27313709f,
        -0.27313709f, 0.078847893f, -0.27313709f, 0.13656855f,
    };
    // 16 pi / 17: keeps the ringing-free window's total energy equal to the light's.
    const float kNormalization = 2.956793f;
    const float channels[kChannelCount] = {color.r * kNormalization, color.g * kNormalization,
                                           color.b * kNormalization};
    for (int ch = 0; ch < kChannelCount; ++ch)
        for (int i = 0; i < kCoeffCount; ++i)
            GetCoefficient(ch, i) += basis[i] * kConvolution[i] * channels[ch];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kShaderConstantCount]) const
{
    // The constant band absorbs the -1/3 part of the (3z^2 - 1) term so the shader
    // can evaluate the quadratic band from z^2 directly.
    for (int ch = 0; ch < kChannelCount; ++ch)
        out[ch].Set(GetCoefficient(ch, 3), GetCoefficient(ch, 1), GetCoefficient(ch, 2),
                    GetCoefficient(ch, 0) - GetCoefficient(ch, 6));
    for (int ch = 0; ch < kChannelCount; ++ch)
        out[3 + ch].Set(GetCoefficient(ch, 4), GetCoefficient(ch, 5), 3.0f * GetCoefficient(ch, 6),
                        GetCoefficient(ch, 7));
    out[6].Set(GetCoefficient(0, 8), GetCoefficient(1, 8), GetCoefficient(2, 8), 1.0f);
}

bool SphericalHarmonicsL2::operator==(const SphericalHarmonicsL2& other) const
{
    // Four floats at a time with the same float comparison (NaN unequal to itself, -0 equal to 0),
    // then the last three one by one. Render loops compare a set per drawn object.
    int equal = 0xF;
    int i = 0;
    for (; i + 4 <= kFloatCount; i += 4)
        equal &= _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(sh + i), _mm_loadu_ps(other.sh + i)));
    if (equal != 0xF)
        return false;
    for (; i < kFloatCount; ++i)
        if (sh[i] != other.sh[i])
            return false;
    return true;
}
