#pragma once
// The device abilities the texture code decides on (non-power-of-two support,
// mirror-once wrapping, float filtering). The device record does not carry them
// yet, so they live here with full-support defaults until the backends fill them.
#include <cstdint>

struct TextureDeviceCaps
{
    int32_t npotSupport = 2; // 0 none, 1 restricted (no mips, clamp only), 2 full
    bool hasMirrorOnceWrap = true;
    bool canFilterHalfFloat = true;
    bool canFilterFloat = true;
    bool canFilterRenderTextureFormat1 = true;
    bool requiresPowerOfTwoCompressed = false;
    int32_t maxTextureSize = 16384;
    int32_t maxTextureArraySlices = 2048;
    int32_t maxCubemapSize = 16384;
    bool hasAlpha16 = true; // format 9 can be sampled
    bool has3DTextures = true;
    bool has2DArrayTextures = true;
    bool hasCubeArrayTextures = true;
    // RGBAHalf images can be uploaded (decoded BC6H goes to them instead of RGBA32).
    bool hasHalfTextures = true;
    // Dynamic font glyphs are written into the texture's CPU image and applied, not
    // uploaded as sub-images. No device asks for it; both ways give the same texels.
    bool fontGlyphsInCpuImage = false;
    // Per-format support of the half, float and two-channel formats 15-22.
    bool formatSupported[8] = {true, true, true, true, true, true, true, true};

    // Render textures. Sample masks hold bit n when n samples can be rendered; one per colour format
    // (linear and sRGB use) and per depth-buffer format (none, 16-bit, 24-bit).
    bool hasNativeDepthTexture = true;
    bool hasNativeShadowMap = true;
    bool hasRenderToCubemap = true;
    bool hasRenderTo3D = true;
    // The further 3D ability volume render textures need unless written by random access.
    bool hasRenderTo3DSlices = true;
    bool hasMipMappedRenderTextures = true;
    bool forbidsMipMapped3DRenderTextures = false;
    bool hasMultisampledRenderTextures = true;
    bool hasMultisampled2DArrayRenderTextures = true;
    bool canSampleMultisampled2D = false;
    bool canSampleMultisampled2DArray = false;
    bool hasMemorylessMultisampling = false;
    // Whether a render texture's depth buffer can be sampled as a texture of its own.
    bool canSampleDepthBuffer = false;
    // Textures are stored with the same origin as the back buffer, so render textures need no
    // projection flip.
    bool hasTextureOrigin = true;
    static constexpr int kRenderTextureFormats = 28;
    static constexpr int kDepthBufferFormats = 3;
    static constexpr uint64_t kDefaultSampleMask = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8);
    bool randomWriteFormat[kRenderTextureFormats];
    uint64_t colorSampleMaskLinear[kRenderTextureFormats];
    uint64_t colorSampleMaskSRGB[kRenderTextureFormats];
    uint64_t depthSampleMask[kDepthBufferFormats] = {kDefaultSampleMask, kDefaultSampleMask, kDefaultSampleMask};

    TextureDeviceCaps()
    {
        for (int i = 0; i < kRenderTextureFormats; ++i)
        {
            randomWriteFormat[i] = true;
            colorSampleMaskLinear[i] = colorSampleMaskSRGB[i] = kDefaultSampleMask;
        }
    }

    bool IsTextureFormatSupported(int format) const
    {
        return format < 15 || format > 22 || formatSupported[format - 15];
    }
};

TextureDeviceCaps& GetTextureDeviceCaps();
// Tests and device start-up: back to full support.
void ResetTextureDeviceCaps();
