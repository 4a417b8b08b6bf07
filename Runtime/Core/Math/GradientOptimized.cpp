// Baking a gradient into colours at its key times.
#include "Runtime/Core/Math/GradientOptimized.h"

#include <cstring>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/GradientSort.h"

// The single-precision value nearest 1/65535. Colour times are scaled by it while
// alpha times are divided by 65535, so the two conversions may round apart and a
// colour and an alpha key at one 16-bit time are not always merged.
static float InverseTimeScale()
{
    const uint32_t bits = 0x37800080u;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void OptimizedGradient::Build(const Gradient& gradient, OptimizedGradient& out)
{
    const float inverseScale = InverseTimeScale();
    const int colorCount = gradient.m_NumColorKeys < Gradient::kMaxKeyCount ? gradient.m_NumColorKeys : 8;
    const int alphaCount = gradient.m_NumAlphaKeys < Gradient::kMaxKeyCount ? gradient.m_NumAlphaKeys : 8;

    float* times = out.times;
    int n = 0;
    for (int i = 0; i < colorCount; ++i)
        times[n++] = float(gradient.m_ColorTimes[i]) * inverseScale;
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = float(gradient.m_AlphaTimes[i]) / 65535.0f;

    for (int i = 0; i < n; ++i)
    {
        for (int k = i + 1; k < n;)
        {
            if (times[i] == times[k])
                times[k] = times[--n];
            else
                ++k;
        }
    }

    // Fixed mode steps to the right key's colour, so sample just before each key.
    if (gradient.m_Mode == Gradient::kModeFixed)
        for (int i = 0; i < n; ++i)
            times[i] -= inverseScale;

    GradientExchangeSort(
        n, [times](int j) { return times[j] > times[j + 1]; },
        [times](int j)
        {
            const float t = times[j];
            times[j] = times[j + 1];
            times[j + 1] = t;
        });

    if (n < kMaxSampleCount)
        times[n++] = 1.0f;
    else
        times[kMaxSampleCount - 1] = 1.0f;
    for (int i = n; i % 4 != 0; ++i)
        times[i] = 1.0f;

    for (int k = 0; 4 * k < n; ++k)
        gradient.EvaluateColor32x4(times + 4 * k, out.colors + 4 * k);

    out.count = n;
    for (int i = 1; i < n; ++i)
        out.invDelta[i] = 1.0f / (times[i] - times[i - 1]);
}
