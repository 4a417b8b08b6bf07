// Spherical harmonics: accumulation and the shader constant packing.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

namespace
{
// The irradiance the shaders reconstruct from the seven constants for normal n.
float ShaderIrradiance(const Vector4f c[7], int channel, const Vector3f& n)
{
    // Constants 0 to 2 hold the linear and constant terms of red, green and blue, 3 to 5 four of
    // the quadratic terms. The fifth, x*x - y*y, is packed for the three channels into x, y and z
    // of constant 6.
    const Vector4f a = c[channel];
    const Vector4f b = c[3 + channel];
    const float quadraticC = channel == 0 ? c[6].x : (channel == 1 ? c[6].y : c[6].z);
    return a.x * n.x + a.y * n.y + a.z * n.z + a.w + b.x * n.x * n.y + b.y * n.y * n.z + b.z * n.z * n.z +
           b.w * n.x * n.z + quadraticC * (n.x * n.x - n.y * n.y);
}
} // namespace

TEST(SphericalHarmonicsL2, AmbientLightChangesOnlyTheConstantTermOfItsChannel)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    // Index 0 is the constant term of red. The alpha of 1 must not reach any coefficient.
    sh.AddAmbientLight(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(sh.sh[i], i == 0 ? 1.0f : 0.0f) << i;
}

// The 16 pi / 17 normalisation makes a unit directional light reconstruct to 1
// in its own direction, whatever the direction.
TEST(SphericalHarmonicsL2, DirectionalLightReconstructsToItsColourAlongItsDirection)
{
    const Vector3f directions[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0.6f, 0.8f, 0),
                                   Vector3f(0.48f, -0.6f, 0.64f)};
    for (const Vector3f& d : directions)
    {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        sh.AddDirectionalLight(d, ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
        Vector4f constants[7];
        sh.GetShaderConstants(constants);
        EXPECT_NEAR(ShaderIrradiance(constants, 0, d), 1.0f, 2e-5f);
        EXPECT_NEAR(ShaderIrradiance(constants, 1, d), 0.5f, 2e-5f);
        EXPECT_NEAR(ShaderIrradiance(constants, 2, d), 0.25f, 2e-5f);
        // Bands 0 to 2 of a clamped cosine do not reach zero at the back: (1/4 - 1/2 + 5/16) *
        // 16/17 = 1/17, about 0.059, hence a bound of 0.1.
        EXPECT_LT(ShaderIrradiance(constants, 0, -d), 0.1f);
    }
}

TEST(SphericalHarmonicsL2, ShaderConstantsFollowTheShaderLayout)
{
    SphericalHarmonicsL2 sh;
    // Distinct values show which coefficient lands where. For green k[0] is 10 and k[6] is 16, so
    // constant 1 ends in 10 - 16 = -6 and constant 4 has 3 * 16 = 48 in z.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = float(i + 1);
    Vector4f c[7];
    sh.GetShaderConstants(c);
    for (int ch = 0; ch < 3; ++ch)
    {
        const float* k = sh.sh + 9 * ch;
        // k[6] belongs to 3*z*z - 1: the 3 goes to the z*z term and the -1 is folded into the
        // constant.
        EXPECT_EQ(c[ch], Vector4f(k[3], k[1], k[2], k[0] - k[6])) << ch;
        EXPECT_EQ(c[3 + ch], Vector4f(k[4], k[5], 3.0f * k[6], k[7])) << ch;
    }
    EXPECT_EQ(c[6], Vector4f(9.0f, 18.0f, 27.0f, 1.0f));
}

TEST(SphericalHarmonicsL2, AddWeightedScalesEveryCoefficient)
{
    SphericalHarmonicsL2 a, b;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        a.sh[i] = 1.0f;
        b.sh[i] = float(i);
    }
    // Copied before AddWeighted changes a. The values are small multiples of 0.5, so the exact
    // comparisons hold without rounding.
    SphericalHarmonicsL2 sum = a;
    sum.Add(b);
    a.AddWeighted(b, 0.5f);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        EXPECT_EQ(a.sh[i], 1.0f + 0.5f * float(i));
        EXPECT_EQ(sum.sh[i], 1.0f + float(i));
    }
}

// Equality is float equality at every coefficient: a change at any position (in the four-wide
// part and the last three) makes the sets unequal, NaN is unequal to itself, -0 equals 0.
TEST(SphericalHarmonicsL2, EqualityComparesEveryCoefficientAsAFloat)
{
    SphericalHarmonicsL2 base;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        base.sh[i] = float(i) * 0.25f - 3.0f;
    EXPECT_TRUE(base == base);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        struct Case
        {
            float value;
            bool equal;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (const Case& c : {Case{base.sh[i] + 1.0f, false}, Case{nan, false}, Case{base.sh[i], true}})
        {
            // A fresh copy per case keeps the difference at a single position, so a position left
            // out of the comparison would be found.
            SphericalHarmonicsL2 other = base;
            other.sh[i] = c.value;
            EXPECT_EQ(c.equal, base == other) << "position " << i << ", value " << c.value;
            EXPECT_EQ(!c.equal, other != base) << "position " << i << ", value " << c.value;
        }
        SphericalHarmonicsL2 zero = base;
        SphericalHarmonicsL2 negativeZero = base;
        zero.sh[i] = 0.0f;
        // The two sets differ in one sign bit, so a comparison of raw bytes would call them
        // unequal.
        negativeZero.sh[i] = -0.0f;
        EXPECT_TRUE(zero == negativeZero) << "position " << i;
    }
}
