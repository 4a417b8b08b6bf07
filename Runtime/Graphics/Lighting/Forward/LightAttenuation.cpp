// The light attenuation curve and its approximation.
#include "Runtime/Graphics/Lighting/Forward/LightAttenuation.h"

#include "Runtime/Graphics/Lighting/Culling/ObjectLightTests.h"

// Computes the falloff curve, which reaches exactly 0 at the range, beside an approximation
// without that fade.
float LightAttenuation(float x)
{
    const float kFadeStart = 0.64000005f;
    const float kFadeLength = 0.35999995f;
    // Written as a negation so that NaN also returns 0.
    if (!(x <= 1.0f))
        return 0.0f;
    const float value = 1.0f / (1.0f + 25.0f * x);
    if (x < kFadeStart)
        return value;
    // At x = 0.82 the fade is 0.5, halving 1 / 21.5 to about 0.023.
    return value * (1.0f - (x - kFadeStart) / kFadeLength);
}

void LightAttenuationApprox(const float sqrDistances[4], const float sqrRanges[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = LightAttenuationApprox(sqrDistances[i], sqrRanges[i]);
}

float GetRenderModeImportanceBias(int renderMode)
{
    return GetLightRenderModeBias(renderMode);
}
