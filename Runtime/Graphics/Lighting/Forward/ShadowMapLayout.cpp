// Shadow map sizes, cascade splits and layout, cascade shader values.
#include "Runtime/Graphics/Lighting/Forward/ShadowMapLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"

namespace
{
// The highest power of two an int32_t can hold. Both helpers below stop here, so doubling never
// reaches the sign bit.
constexpr int32_t kLargestPowerOfTwo = 1 << 30;
constexpr int32_t kSizeCap = 8192;
constexpr int kSingleCascadeKeyword = 10; // "SHADOWS_SINGLE_CASCADE"

// int(value) for a value that may lie past int's range: clamped instead of undefined.
int32_t ToIntClamped(double value)
{
    // Written as a negated test so that NaN, which fails every comparison, gives 0 along with zero
    // and negative values.
    if (!(value > 0.0))
        return 0;
    if (value >= double(kLargestPowerOfTwo))
        return kLargestPowerOfTwo;
    return int32_t(value);
}
} // namespace

int32_t NextShadowPowerOfTwo(int32_t n)
{
    if (n <= 0)
        return 0;
    if (n > kLargestPowerOfTwo)
        return kLargestPowerOfTwo;
    // Copies the highest set bit into every lower bit, then adds one. Subtracting one first keeps
    // exact powers unchanged: 1024 becomes 1023 and returns to 1024, while 1025 becomes 1024,
    // fills to 2047 and ends at 2048.
    uint32_t v = uint32_t(n) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int32_t(v + 1u);
}

// A custom resolution lifts the limits based on video memory, but the device limit and kSizeCap
// still hold.
int32_t GetMaxShadowMapSize(int32_t lightType, int32_t customResolution, int32_t resolutionShift,
                            const ShadowMapSizeLimits& limits)
{
    const int32_t textures = std::min(limits.maxRenderTextureSize, kSizeCap);
    const int32_t cubes = std::min(limits.maxCubeMapSize, kSizeCap);
    const bool plenty = limits.videoMemoryMB >= 480.0f;
    switch (lightType)
    {
    case kLightSpot:
        return customResolution > 0 ? textures : std::min(plenty ? 2048 : 1024, textures);
    case kLightDirectional:
        if (customResolution > 0)
            return textures;
        // Only shift 0 gets the larger directional limit. Any other shift lowers the ceiling here,
        // in addition to halving the size in CalculateShadowMapSize.
        if (resolutionShift == 0)
            return std::min(plenty ? 4096 : 2048, textures);
        return std::min(plenty ? 2048 : 1024, textures);
    case kLightPoint:
        return customResolution > 0 ? cubes : std::min(plenty ? 1024 : 512, cubes);
    default:
        return kSizeCap;
    }
}

int32_t CalculateShadowMapSize(int32_t viewportWidth, int32_t viewportHeight, int32_t lightType, float screenRectWidth,
                               float screenRectHeight, int32_t resolutionShift, int32_t customResolution,
                               const ShadowMapSizeLimits& limits)
{
    if (lightType != kLightSpot && lightType != kLightDirectional && lightType != kLightPoint)
        return 128;
    const int32_t maximum = GetMaxShadowMapSize(lightType, customResolution, resolutionShift, limits);
    // A shift outside 0..3 would shift by a negative or oversized count.
    const int32_t shift = std::clamp(resolutionShift, 0, 30);
    int32_t size = 0;
    // A custom resolution ignores the viewport, the light's screen size and the shift. With a
    // maximum of 8192, a request for 3000 becomes 4096.
    if (customResolution > 0)
        // Clamped before rounding up: a resolution above 2^30 would overflow the power of two.
        size = NextShadowPowerOfTwo(std::min(customResolution, std::max(maximum, 1)));
    else
    {
        const float vw = float(viewportWidth);
        const float vh = float(viewportHeight);
        double pixels = 0.0;
        if (lightType == kLightDirectional)
            pixels = double(int32_t(std::max(vw, vh))) * 3.8;
        else if (lightType == kLightSpot)
            pixels = 2.0 * double(std::max(screenRectWidth * vw, screenRectHeight * vh));
        else
            pixels = double(std::max(screenRectWidth * vw, screenRectHeight * vh));
        // Rounding comes before the shift, so the result stays a power of two. A directional light
        // at 1920 x 1080 gives 7296 pixels, rounded to 8192; shift 2 makes it 2048.
        size = NextShadowPowerOfTwo(ToIntClamped(pixels)) >> shift;
        // Applied after the shift, so a tiny light or a large shift can't bring the size down to
        // zero. The maximum is applied last and wins over this floor.
        size = std::max(size, lightType == kLightDirectional ? 32 : 16);
    }
    return std::min(size, maximum);
}

ShadowSplits ComputeShadowSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float cascadeSplit2,
                                 const float cascadeSplit4[3])
{
    ShadowSplits splits;
    // Keeps every index below within the kMaxCascades + 1 entries.
    const int32_t count = std::clamp(cascadeCount, 1, int32_t(kMaxCascades));
    splits.cascadeCount = count;
    splits.distances[0] = nearClip;
    splits.ratios[0] = 0.0f;
    splits.distances[count] = shadowDistance;
    splits.ratios[count] = 1.0f;
    if (count == 4)
        for (int i = 0; i < 3; ++i)
            splits.ratios[i + 1] = cascadeSplit4[i];
    else if (count == 2)
        splits.ratios[1] = cascadeSplit2;
    // Ratios are measured from the near plane, not from the camera: near 1, shadow distance 101
    // and ratio 0.2 give 21.
    for (int i = 1; i < count; ++i)
        splits.distances[i] = nearClip + (shadowDistance - nearClip) * splits.ratios[i];
    // Entries past the count continue one percent further each time, because
    // SetCascadedShadowShaderParams reads all five distances whatever the count. One cascade
    // ending at 100 is followed by 101, 102.01 and about 103.03.
    for (int i = count + 1; i <= kMaxCascades; ++i)
    {
        splits.distances[i] = splits.distances[i - 1] * 1.01f;
        splits.ratios[i] = splits.ratios[i - 1] * 1.01f;
    }
    return splits;
}

CascadeLayout GetCascadeLayout(int32_t cascadeCount)
{
    switch (cascadeCount)
    {
    case 2:
        return {2, 1};
    case 4:
        return {2, 2};
    default:
        return {1, 1};
    }
}

// Whatever cascadeCount is, matrices and splitSpheres must hold four elements and splitDistances
// five; the count only decides the keyword.
void SetCascadedShadowShaderParams(GfxDevice& device, const Matrix4x4f* matrices, int32_t cascadeCount,
                                   const float* splitDistances, const Vector4f* splitSpheres, PassContext& context)
{
    char name[64];
    // Starts at 1: matrix 0 is not written here and serves only as the reference for the cascade
    // scales.
    for (int i = 1; i < 4; ++i)
    {
        std::snprintf(name, sizeof(name), "orvix_WorldToShadow%d", i);
        WriteBuiltinMatrix(device, name, matrices[i]);
    }
    WriteBuiltinVector(device, "_LightSplitsNear",
                       Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    // The same distances moved by one, so each cascade's far value equals the next one's near
    // value.
    WriteBuiltinVector(device, "_LightSplitsFar",
                       Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(name, sizeof(name), "orvix_ShadowSplitSpheres%d", i);
        WriteBuiltinVector(device, name, splitSpheres[i]);
    }
    // Each w is passed on as it is; no squaring happens here.
    WriteBuiltinVector(device, "orvix_ShadowSplitSqRadii",
                       Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    // Measures how far a step along world x moves in a cascade's shadow space. The small addend
    // keeps the divisions below finite when a matrix is all zeros.
    auto columnLength = [&](int n)
    {
        const Matrix4x4f& m = matrices[n];
        return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)) +
               0.000001f;
    };
    const float first = columnLength(0);
    // Scales are relative to the first cascade: lengths of 0.1 and 0.05 give about 2 for the
    // second, which covers twice the world width.
    WriteBuiltinVector(device, "orvix_ShadowCascadeScales",
                       Vector4f(1.0f, first / columnLength(1), first / columnLength(2), first / columnLength(3)));
    context.keywords.Set(kSingleCascadeKeyword, cascadeCount < 2);
    device.GetBuiltinState().builtinsDirty = 1;
}
