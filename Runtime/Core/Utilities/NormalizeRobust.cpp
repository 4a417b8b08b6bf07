// Dividing by the largest component keeps the squares in range; the square
// root is taken in double precision.
#include "Runtime/Core/Utilities/NormalizeRobust.h"

#include <cmath>

// Scales the vector by its largest component, computes the length of the scaled vector and
// multiplies back. For (3, 0, -4) with a tiny epsilon, m is 2, largest 4 and g = 1 / sqrt(0.5625 +
// 1) = 0.8, which gives (0.6, 0, -0.8) and an inverse length of 0.8 / 4 = 0.2.
Vector3f NormalizeRobust(const Vector3f& v, float& invOriginalLength, float epsilon)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= epsilon ? 0.0f : v[i];

    int m;
    if (std::fabs(c[1]) > std::fabs(c[0]))
        m = std::fabs(c[2]) > std::fabs(c[1]) ? 2 : 1;
    else
        m = std::fabs(c[2]) > std::fabs(c[0]) ? 2 : 0;

    // Index 0 also wins ties, so a zero here means that all three components are zero.
    if (m == 0 && std::fabs(c[0]) <= 0.0f)
    {
        invOriginalLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    double largest = std::fabs(double(c[m]));
    int p = (m + 1) % 3;
    int q = (m + 2) % 3;
    double sp = double(c[p]) / largest;
    double sq = double(c[q]) / largest;
    double g = 1.0 / std::sqrt(sp * sp + sq * sq + 1.0);

    float out[3];
    out[p] = float(sp * g);
    out[q] = float(sq * g);
    out[m] = float(c[m] < 0.0f ? -g : g);
    invOriginalLength = float(g / largest);
    return Vector3f(out[0], out[1], out[2]);
}
