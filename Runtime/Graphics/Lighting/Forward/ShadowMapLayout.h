#pragma once
// A shadow map's size, a directional light's cascade split distances and atlas layout, and the
// cascade values the loops hand to the shaders.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;
class PassContext;

// The device limits a shadow map's size depends on.
struct ShadowMapSizeLimits
{
    float videoMemoryMB = 512.0f;
    int32_t maxRenderTextureSize = 8192;
    int32_t maxCubeMapSize = 8192;
};

// The smallest power of two not below n; 0 for n <= 0, and 2^30 for anything above it.
int32_t NextShadowPowerOfTwo(int32_t n);
int32_t GetMaxShadowMapSize(int32_t lightType, int32_t customResolution, int32_t resolutionShift,
                            const ShadowMapSizeLimits& limits);
// viewport: pixels; screenRect: the light's rectangle relative to the viewport (width, height).
int32_t CalculateShadowMapSize(int32_t viewportWidth, int32_t viewportHeight, int32_t lightType, float screenRectWidth,
                               float screenRectHeight, int32_t resolutionShift, int32_t customResolution,
                               const ShadowMapSizeLimits& limits);

enum
{
    kMaxCascades = 4,
};

struct ShadowSplits
{
    int32_t cascadeCount = 1;
    float distances[kMaxCascades + 1] = {};
    float ratios[kMaxCascades + 1] = {};
};

// cascadeSplit2: the one ratio of two cascades; cascadeSplit4: the three of four. Three cascades
// keep their inner ratios at 0.
ShadowSplits ComputeShadowSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float cascadeSplit2,
                                 const float cascadeSplit4[3]);

struct CascadeLayout
{
    int32_t columns = 1;
    int32_t rows = 1;
};
// 1: 1 x 1; 2: 2 x 1; 4: 2 x 2; any other count (3 included): 1 x 1, so only the first is drawn.
CascadeLayout GetCascadeLayout(int32_t cascadeCount);

// The cascades' shadow matrices, split distances and spheres into the device's built-in values, and
// the single-cascade keyword.
void SetCascadedShadowShaderParams(GfxDevice& device, const Matrix4x4f* matrices, int32_t cascadeCount,
                                   const float* splitDistances, const Vector4f* splitSpheres, PassContext& context);
