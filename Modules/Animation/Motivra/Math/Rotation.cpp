// Matrix to quaternion.
#include "Modules/Animation/Motivra/Math/Rotation.h"

#include "Modules/Animation/Motivra/Math/Float4Math.h"

namespace motivra::math
{

// Each branch takes a square root to find the largest component and gets the other three by
// dividing by s, which is four times that component. For a true rotation s is therefore at least
// 2, and no division comes near zero. A quarter turn about z has trace 1, so s is about 2.83 and
// both z and w come out as 0.707.
float4 QuatFromColumns(float4 x, float4 y, float4 z)
{
    const float m00 = x.x(), m10 = x.y(), m20 = x.z();
    const float m01 = y.x(), m11 = y.y(), m21 = y.z();
    const float m02 = z.x(), m12 = z.y(), m22 = z.z();
    auto root2 = [](float v) { return 2.0f * Sqrt(float4(v)).x(); };
    float4 q;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f)
    {
        const float s = root2(trace + 1.0f);
        q = float4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        // A half turn about x has diagonal 1, -1, -1, so s is 4 and q is (1, 0, 0, 0).
        const float s = root2(1.0f + m00 - m11 - m22);
        q = float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = root2(1.0f + m11 - m00 - m22);
        q = float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = root2(1.0f + m22 - m00 - m11);
        q = float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return Normalize4(q);
}

} // namespace motivra::math
