#pragma once
// The attenuation curve of point and spot lights, its cheap approximation that ranks lights, and the
// bias a light's render mode adds to its rank.

// x: squared distance over squared range. 1 / (1 + 25x), faded to 0 over the last 36% of the range.
float LightAttenuation(float x);
// 1 / (25 d² / r² + 1) for four lights at once.
void LightAttenuationApprox(const float sqrDistances[4], const float sqrRanges[4], float out[4]);
inline float LightAttenuationApprox(float sqrDistance, float sqrRange)
{
    return 1.0f / (25.0f * sqrDistance / sqrRange + 1.0f);
}
// 0 auto, +1000 important, -1000 not important; other modes rank as auto.
float GetRenderModeImportanceBias(int renderMode);
