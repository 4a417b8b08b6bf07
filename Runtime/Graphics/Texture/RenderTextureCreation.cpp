// Making a render texture's device surfaces after checking its description against the device
// (size, format, dimension, memoryless and multisample fall-backs), their release, the memory
// estimate and the contents hints.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTextureRegistry.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
// Turns a render texture's description into device surfaces and takes them down again.
// CreateSurfacesChecked refuses or lowers what the device cannot do, decides which surface carries
// the main texture ID, makes the surfaces, and enters the texture in the registry's memory total
// and surface map once they have succeeded. DestroySurfaces undoes those entries before it
// destroys the handles, so the registry matches the textures that hold surfaces. The resolve, copy
// and discard methods work on the same handles and do nothing when one they need is null.
enum : uint32_t
{
    // The bits go unchanged to the device's surface creation calls: kColorSurface values to colour
    // surfaces, kDepthSurface values to depth surfaces, and plain kSurface values to both.
    kColorSurfaceMips = 0x02,
    kColorSurfaceSRGB = 0x04,
    kDepthSurfaceShadowMap = 0x08,
    kColorSurfaceRandomWrite = 0x10,
    kDepthSurfaceOption = 0x20,
    kSurfaceNotATexture = 0x40,
    kColorSurfaceGenerateMips = 0x80,
    kSurfaceStereo = 0x200,
    kDepthSurfaceNoDepth = 0x1000,
    kSurfaceMemoryless = 0x2000,
};

// Indexed by colour format and used for the memory estimate. A new format needs its entry at the
// same index, since a missing last entry would silently count as 0 bytes.
const int kBytesPerPixel[kRTFormatCount] = {4, 4, 8, 4,  2, 2, 2, 4, 4, 8, 8, 16, 8, 4,
                                            4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2,  8, 4};
// Indexed by depth format: 0 has no depth buffer, 1 takes 2 bytes a pixel and 2 takes 4.
const int kDepthBytes[kRTDepthFormatCount] = {0, 2, 4};

bool RTIsPowerOfTwo(int value)
{
    // A power of two has one bit set, so 64 & 63 is 0 while 96 & 95 leaves 64. The first test
    // keeps out 0, which would pass the second.
    return value > 0 && (value & (value - 1)) == 0;
}

void ReportCreateFailure(const char* message, int instanceID)
{
    ErrorStringObject(message, instanceID);
}

// The format must hold exactly one int conversion; text beyond 159 characters is cut off.
void ReportCreateFailure(const char* format, int value, int instanceID)
{
    char text[160];
    snprintf(text, sizeof(text), format, value);
    ErrorStringObject(text, instanceID);
}

// Lowers n until both masks hold bit n; 1 means no multisampling.
int PickSampleCount(int n, uint64_t colorMask, uint64_t depthMask)
{
    // With n = 8, a colour mask holding bits 2, 4 and 8 and a depth mask holding bits 2 and 4, the
    // loop steps down through 7, 6 and 5 and stops at 4. The caller passes at most 32, which keeps
    // the shift inside 64 bits.
    while (n >= 2 && (((colorMask >> n) & 1u) == 0 || ((depthMask >> n) & 1u) == 0))
        --n;
    return std::max(n, 1);
}

// Stored sizes may be any int32: a negative one counts as nothing, and a product too large for
// the count stays at its largest value instead of wrapping.
int64_t SaturatingProduct(int64_t a, int64_t b)
{
    int64_t product;
    // Overflow goes to the largest positive value whatever the signs, so the callers clamp their
    // factors to 0 or more first.
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<int64_t>::max() : product;
}
int64_t SaturatingSum(int64_t a, int64_t b)
{
    int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<int64_t>::max() : sum;
}
} // namespace

// A 256 x 256 2D texture with 4 bytes of colour and 4 of depth gives 262144 + 262144 = 524288
// bytes. With mips the colour part grows by 87381, giving 611669.
int64_t RenderTexture::EstimateMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                          int dimension, bool mipMaps)
{
    // Guards the two table look-ups below; a format outside them is estimated as 0 bytes.
    if (colorFormat < 0 || colorFormat >= kRTFormatCount || depthFormat < 0 || depthFormat >= kRTDepthFormatCount)
        return 0;
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    int64_t bytesPerPixel = kBytesPerPixel[colorFormat];
    // The depth buffer is itself the texture in these cases, so no separate colour storage is
    // counted.
    if ((colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
        (colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap))
        bytesPerPixel = 0;
    // Widened before multiplying, because two large int32 sides would overflow in 32 bits.
    const int64_t pixels = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    int64_t bytes = SaturatingProduct(pixels, bytesPerPixel);
    if (dimension == kRTDimension3D || dimension == kRTDimension2DArray || dimension == kRTDimensionCubeArray)
        bytes = SaturatingProduct(bytes, std::max(volumeDepth, 0));
    else if (dimension == kRTDimensionCube)
        bytes = SaturatingProduct(bytes, 6);
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (mipMaps && caps.hasMipMappedRenderTextures)
        bytes = SaturatingSum(bytes, bytes / 3);
    // Slices, faces and mips enlarge the colour part alone; depth is counted as one full-size
    // layer.
    return SaturatingSum(bytes, SaturatingProduct(pixels, kDepthBytes[depthFormat]));
}

int64_t RenderTexture::GetExtraMemoryBytes() const
{
    // Scales the one-sample estimate by the described sample count, so 524288 bytes at 4 samples
    // become 2097152. A count below 1 is taken as 1.
    return SaturatingProduct(EstimateMemorySize(m_Desc.width, m_Desc.height, m_Desc.volumeDepth, m_Desc.colorFormat,
                                                m_Desc.depthFormat, m_Desc.dimension, HasMipMaps()),
                             std::max(m_Desc.antiAliasing, 1));
}

int64_t RenderTexture::GetTotalMemory()
{
    return RenderTextureRegistry::GetMemory();
}

bool RenderTexture::CreateSurfaces()
{
    // Existing surfaces are kept, so a repeated call neither makes a second set nor counts the
    // memory twice.
    if (IsCreated())
        return true;
    return CreateSurfacesChecked();
}

// Works in stages: check the description, settle samples and texture IDs, build the flags, create,
// then register. A refusal in the checks returns before any surface exists, but changes already
// made to the description stay.
bool RenderTexture::CreateSurfacesChecked()
{
    const int id = GetInstanceID();
    GfxDevice* device = GetGfxDevicePointer();
    // Having no device is a quiet failure, unlike the refusals below, which log an error.
    if (device == nullptr)
        return false;
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    const GraphicsCaps& gfxCaps = GetGraphicsCaps();
    // A reference, so the fall-backs below, such as a halved size or a dropped memoryless bit, are
    // written into the texture's own description and are seen by the memory estimate and later
    // attempts.
    RenderTextureDesc& d = m_Desc;

    // Stored values out of range would index the per-format tables: refuse them here.
    if (d.colorFormat < 0 || d.colorFormat >= kRTFormatCount)
    {
        ReportCreateFailure("RenderTexture.Create failed: format unsupported - %d.", d.colorFormat, id);
        return false;
    }
    if (d.depthFormat < 0 || d.depthFormat >= kRTDepthFormatCount)
    {
        ReportCreateFailure("RenderTexture.Create failed: depth format unsupported - %d.", d.depthFormat, id);
        return false;
    }
    if (d.dimension < kRTDimension2D || d.dimension > kRTDimensionCubeArray)
    {
        ReportCreateFailure("RenderTexture.Create failed: dimension unsupported - %d.", d.dimension, id);
        return false;
    }
    if (d.width < 1 || d.height < 1)
    {
        ReportCreateFailure("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (d.dimension == kRTDimensionCube && (!RTIsPowerOfTwo(d.width) || d.width != d.height))
    {
        ReportCreateFailure("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                            id);
        return false;
    }
    // Halves both sides until the device accepts them. If it takes at most 4096, 8192 x 2048
    // becomes 4096 x 1024. Each side is held at 4 or more, so 8192 x 4 becomes 4096 x 4. Sizes
    // that are not powers of two are refused instead of shrunk.
    while (!device->IsRenderTargetSizeSupported(d.width, d.height, d.colorFormat, d.depthFormat))
    {
        if (!RTIsPowerOfTwo(d.width) || !RTIsPowerOfTwo(d.height))
        {
            ReportCreateFailure("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        const int maxSize = gfxCaps.GetMaxRenderTextureSize();
        // A device that refuses even 4x4 would otherwise be asked again forever.
        if (maxSize < 4 || (d.width <= 4 && d.height <= 4))
        {
            ReportCreateFailure("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small", maxSize, id);
            return false;
        }
        d.width = std::max(d.width / 2, 4);
        d.height = std::max(d.height / 2, 4);
    }
    // The two default formats stand for whatever the device prefers. Only the creation calls get
    // the resolved format; the capability tables are still indexed by the requested one.
    const int resolvedFormat = d.colorFormat == kRTFormatDefaultHDR ? device->GetDefaultHDRRenderTextureFormat()
                               : d.colorFormat == kRTFormatDefault  ? device->GetDefaultRenderTextureFormat()
                                                                    : d.colorFormat;
    if (gfxCaps.supportsRenderTextureFormat[d.colorFormat] == 0)
    {
        ReportCreateFailure("RenderTexture.Create failed: format unsupported - %d.", d.colorFormat, id);
        return false;
    }
    const bool randomWrite = (d.flags & RenderTextureDesc::kFlagRandomWrite) != 0;
    // The per-format table is consulted only when the device's shader caps report random writes.
    if ((gfxCaps.shaderCaps & kShaderCapsRandomWrite) != 0 && randomWrite && !caps.randomWriteFormat[d.colorFormat])
    {
        ReportCreateFailure("RenderTexture.Create failed: format unsupported for random writes - %d.", d.colorFormat,
                            id);
        return false;
    }
    // Taken after the size loop, which leaves power-of-two sides as powers of two. An npotSupport
    // of 0 refuses other sizes here, and mips on them need the value 2, tested further down.
    const bool npot = !RTIsPowerOfTwo(d.width) || !RTIsPowerOfTwo(d.height);
    if (npot && caps.npotSupport == 0)
    {
        ReportCreateFailure("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    const bool depthColorFormat = d.colorFormat == kRTFormatDepth || d.colorFormat == kRTFormatShadowMap;
    switch (d.dimension)
    {
    case kRTDimensionCube:
        // Depth and shadow map formats are refused for cubes even when the device can render to
        // cubemaps.
        if (!caps.hasRenderToCubemap || depthColorFormat)
        {
            ReportCreateFailure("RenderTexture.Create failed: cubemap not supported.", id);
            return false;
        }
        break;
    case kRTDimensionCubeArray:
        if (!caps.hasCubeArrayTextures)
        {
            ReportCreateFailure("RenderTexture.Create failed: CubeArray textures are not supported.", id);
            return false;
        }
        break;
    case kRTDimension2DArray:
        if (!caps.has2DArrayTextures)
        {
            ReportCreateFailure("RenderTexture.Create failed: 2DArray textures are not supported.", id);
            return false;
        }
        break;
    case kRTDimension3D:
        // A device that cannot render to single slices still accepts a volume meant for random
        // writes.
        if (!caps.hasRenderTo3D || (!caps.hasRenderTo3DSlices && !randomWrite))
        {
            ReportCreateFailure("RenderTexture.Create failed: volume texture not supported.", id);
            return false;
        }
        break;
    default:
        break;
    }
    if (randomWrite && (d.memoryless & RenderTextureDesc::kMemorylessColor) != 0)
    {
        WarningStringObject("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not "
                            "compatible, excluding RenderTextureMemoryles.Color.",
                            id);
        d.memoryless &= ~RenderTextureDesc::kMemorylessColor;
    }
    // The resolve surface is created with colorFlags, so dropping the bit here makes sure the
    // resolved image has backing memory.
    if (d.antiAliasing > 1)
        d.memoryless &= ~RenderTextureDesc::kMemorylessColor;
    // The multisample bit survives only when at least 2 samples are asked for and the device
    // offers memoryless multisampling.
    if ((d.memoryless & RenderTextureDesc::kMemorylessMSAA) != 0 &&
        !(d.antiAliasing >= 2 && caps.hasMemorylessMultisampling))
        d.memoryless &= ~RenderTextureDesc::kMemorylessMSAA;

    // True when the depth surface itself serves as the texture. The colour surface then carries no
    // texture, which changes the ID choice, the flags and the failure test below.
    const bool nativeDepth = (d.colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap) ||
                             (d.colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture);
    // With native depth the depth buffer holds the texture's data, so it cannot be absent.
    if (nativeDepth && d.depthFormat == 0)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                            "Changing to a 16 bit depth buffer.",
                            id);
        d.depthFormat = 1;
    }
    // The mips really made, which can be fewer than the flag asks for; the flag itself is left
    // alone.
    bool mipMaps = (d.flags & RenderTextureDesc::kFlagMipMap) != 0 && caps.hasMipMappedRenderTextures &&
                   !(d.dimension == kRTDimension3D && caps.forbidsMipMapped3DRenderTextures) &&
                   (!npot || caps.npotSupport == 2);
    // Set before the sample count is chosen, because linear and sRGB colour have separate sample
    // masks.
    m_SRGBRead = NeedsSRGBConversion();

    int samples = std::clamp(d.antiAliasing, 1, 32);
    const bool msaaDimension = d.dimension == kRTDimension2D ||
                               (d.dimension == kRTDimension2DArray && caps.hasMultisampled2DArrayRenderTextures);
    // Multisampling is limited to 2D textures and, where the device allows it, 2D arrays; other
    // dimensions drop to one sample without a message.
    if (caps.hasMultisampledRenderTextures && msaaDimension)
    {
        const uint64_t colorMask =
            m_SRGBRead ? caps.colorSampleMaskSRGB[d.colorFormat] : caps.colorSampleMaskLinear[d.colorFormat];
        // Colour and depth surfaces are created with the same sample count, so it must be one that
        // both formats support.
        samples = PickSampleCount(samples, colorMask, caps.depthSampleMask[d.depthFormat]);
    }
    else
        samples = 1;
    const bool multisampled = samples > 1;
    bool sampleMultisampledDirectly = false;
    if (multisampled)
    {
        // Mips and multisampling are not combined: the sample count wins.
        mipMaps = false;
        sampleMultisampledDirectly =
            d.dimension == kRTDimension2D ? caps.canSampleMultisampled2D : caps.canSampleMultisampled2DArray;
    }

    // At most one surface gets the main ID. By default it is the colour surface; with native depth
    // it is the depth surface, and with multisampled colour that cannot be sampled directly it is
    // the resolve surface.
    TextureID colorID = m_TexID;
    TextureID resolveID = 0;
    TextureID depthID = 0;
    bool needResolve = false;
    if (nativeDepth)
    {
        colorID = 0;
        // A multisampled native depth surface gets the ID only on request; otherwise no surface
        // carries it.
        if (!multisampled || (d.flags & RenderTextureDesc::kFlagSampleMultisampledDepth) != 0)
            depthID = m_TexID;
    }
    else if (multisampled && !sampleMultisampledDirectly)
    {
        colorID = 0;
        // With kFlagNoResolve there is no resolve surface, and the main ID stays without a
        // surface.
        if ((d.flags & RenderTextureDesc::kFlagNoResolve) == 0)
        {
            needResolve = true;
            resolveID = m_TexID;
        }
    }
    m_DepthSampleable = false;
    // Decides whether an ordinary depth buffer can be read through the secondary ID. A 2D texture
    // qualifies only at one sample. A multisampled 2D array also qualifies when the device samples
    // it directly and it is a stereo target.
    if (!nativeDepth && d.depthFormat != 0 && caps.canSampleDepthBuffer &&
        ((d.dimension == kRTDimension2D && !multisampled) ||
         (d.dimension == kRTDimension2DArray && (!multisampled || (sampleMultisampledDirectly && d.stereoUsage != 0)))))
    {
        m_DepthSampleable = true;
        depthID = m_SecondaryTexID;
    }

    uint32_t colorFlags = 0;
    if (mipMaps)
        colorFlags |= kColorSurfaceMips;
    if (m_SRGBRead)
        colorFlags |= kColorSurfaceSRGB;
    if (randomWrite)
        colorFlags |= kColorSurfaceRandomWrite;
    if (nativeDepth)
        colorFlags |= kSurfaceNotATexture;
    // Tests the effective mipMaps, so generation is not requested for a chain that was dropped
    // above.
    if (mipMaps && (d.flags & RenderTextureDesc::kFlagGenerateMips) != 0)
        colorFlags |= kColorSurfaceGenerateMips;
    if (d.stereoUsage != 0)
        colorFlags |= kSurfaceStereo;
    // Copied before the memoryless bits are added, because the two may differ: a multisampled
    // colour surface can be memoryless while its resolve surface is not.
    uint32_t msaaColorFlags = colorFlags;
    if ((d.memoryless & RenderTextureDesc::kMemorylessColor) != 0)
        colorFlags |= kSurfaceMemoryless;
    if (multisampled && (d.memoryless & RenderTextureDesc::kMemorylessMSAA) != 0)
        msaaColorFlags |= kSurfaceMemoryless;

    uint32_t depthFlags = 0;
    if (d.colorFormat == kRTFormatShadowMap)
        depthFlags |= kDepthSurfaceShadowMap;
    if ((d.flags & RenderTextureDesc::kFlagDepthSurfaceOption) != 0)
        depthFlags |= kDepthSurfaceOption;
    // A depth surface is created even without a depth format, marked as having no depth and no
    // texture, so the depth handle is expected to be non-null either way.
    if (d.depthFormat == 0)
        depthFlags |= kDepthSurfaceNoDepth | kSurfaceNotATexture;
    if ((d.memoryless & RenderTextureDesc::kMemorylessDepth) != 0)
        depthFlags |= kSurfaceMemoryless;
    if (d.stereoUsage != 0)
        depthFlags |= kSurfaceStereo;

    // This surface takes all the samples; the resolve surface below has the same shape with one
    // sample.
    m_ColorHandle = device->CreateRenderColorSurface(colorID, d.width, d.height, samples, d.volumeDepth, d.dimension,
                                                     resolvedFormat, multisampled ? msaaColorFlags : colorFlags);
    if (needResolve)
        m_ResolvedColorHandle = device->CreateRenderColorSurface(resolveID, d.width, d.height, 1, d.volumeDepth,
                                                                 d.dimension, resolvedFormat, colorFlags);
    m_DepthHandle = device->CreateRenderDepthSurface(depthID, d.width, d.height, samples, d.volumeDepth, d.dimension,
                                                     d.depthFormat, depthFlags);
    // A shadow map is switched to compare sampling whatever mode was described.
    if (d.colorFormat == kRTFormatShadowMap)
        d.shadowSamplingMode = 0;

    const auto failed = [](RenderSurfaceHandle surface)
    { return surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0; };
    // A surface asked to be no texture reports kSurfaceNotATexture itself, which shares its bit with
    // the failure mark: only surfaces that carry a texture can tell failure apart.
    const bool colorFailed = failed(m_ColorHandle) && !nativeDepth;
    const bool depthFailed = m_DepthHandle == nullptr || ((m_DepthHandle->flags & kSurfaceCreateFailed) != 0 &&
                                                          (depthFlags & kSurfaceNotATexture) == 0);
    const bool resolveFailed = needResolve && failed(m_ResolvedColorHandle);
    if (colorFailed || depthFailed || resolveFailed)
    {
        ReportCreateFailure("RenderTexture.Create failed", id);
        // Only the handles are dropped, since neither the surface map nor the memory total has
        // been touched yet.
        DestroySurfaceHandles();
        m_DepthSampleable = false;
        return false;
    }

    // The amount is remembered so that DestroySurfaces subtracts exactly what was added here,
    // whatever the description says by then.
    m_GPUMemorySize = GetExtraMemoryBytes();
    RenderTextureRegistry::AddMemory(m_GPUMemorySize);
    RegisterTextureID();
    // The secondary ID is registered only when the depth surface was created with it.
    if (m_DepthSampleable)
        RegisterTextureIDAs(m_SecondaryTexID);
    device->SetRenderSurfaceName(m_ColorHandle, GetName());
    device->SetRenderSurfaceName(m_DepthHandle, GetName());
    // Every surface maps to this texture, so the owner can be found from whichever one is bound.
    RenderTextureRegistry::MapSurface(m_ColorHandle, this);
    RenderTextureRegistry::MapSurface(m_DepthHandle, this);
    if (m_ResolvedColorHandle != nullptr)
        RenderTextureRegistry::MapSurface(m_ResolvedColorHandle, this);
    // Passes the effective mipMaps, whereas AwakeAfterLoad could go only by the requested flag.
    UpdateTexelSize(mipMaps);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaceHandles()
{
    GfxDevice* device = GetGfxDevicePointer();
    const TextureHooks& hooks = GetTextureHooks();
    for (RenderSurfaceHandle* handle : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle})
    {
        if (*handle == nullptr)
            continue;
        // The hook runs while the surface still exists. Each handle is nulled even when there is
        // no device, so IsCreated turns false.
        if (hooks.checkReleasedRenderBuffer != nullptr)
            hooks.checkReleasedRenderBuffer(*handle, this);
        if (device != nullptr)
            device->DestroyRenderSurface(*handle);
        *handle = nullptr;
    }
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    // The map is keyed by the handles, so the entries must go before the handles are destroyed and
    // nulled.
    for (RenderSurfaceHandle surface : {m_ColorHandle, m_ResolvedColorHandle, m_DepthHandle})
        if (surface != nullptr)
            RenderTextureRegistry::UnmapSurface(surface);
    // Takes back the amount recorded at creation; zeroing the field then keeps it from being
    // subtracted again.
    RenderTextureRegistry::AddMemory(-m_GPUMemorySize);
    m_GPUMemorySize = 0;
    DestroySurfaceHandles();
    m_DepthSampleable = false;
}

RenderTexture* RenderTexture::ValidateTarget(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    // The result is ignored in favour of IsCreated, which is true exactly when a colour or depth
    // handle is held.
    texture->CreateSurfaces();
    return texture->IsCreated() ? texture : nullptr;
}

void RenderTexture::Release()
{
    // The target is switched before the surfaces are destroyed, or the device would be left
    // drawing into a surface that no longer exists. Releasing the active texture is logged as an
    // error but still carried out.
    if (IsCreated() && GetRenderTextureFromSurface(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        ActivateAsTarget(nullptr, 0, -1, 0, 0);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Leaving the current target first spares the active texture the error that Release would log.
    ActivateAsTarget(nullptr);
    const int count = RenderTextureRegistry::GetLoadedCount();
    // Works on a copy of the list. The textures themselves stay loaded and can have their surfaces
    // made again later.
    std::vector<RenderTexture*> loaded(static_cast<size_t>(count));
    RenderTextureRegistry::CopyLoaded(loaded.data(), count);
    for (RenderTexture* texture : loaded)
        texture->Release();
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || !IsCreated())
        return;
    // Colour covers both the multisampled surface and the resolved one.
    if (color)
    {
        if (m_ColorHandle != nullptr)
            device->DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle != nullptr)
            device->DiscardContents(m_ResolvedColorHandle);
    }
    if (depth && m_DepthHandle != nullptr)
        device->DiscardContents(m_DepthHandle);
}

void RenderTexture::DiscardBackBuffer(bool color, bool depth)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    RenderSurfaceHandle colorSurface = device->GetBackBufferColorSurface();
    RenderSurfaceHandle depthSurface = device->GetBackBufferDepthSurface();
    if (color && colorSurface != nullptr)
        device->DiscardContents(colorSurface);
    if (depth && depthSurface != nullptr)
        device->DiscardContents(depthSurface);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // A resolve surface exists only for multisampled colour that the device cannot sample
    // directly, so other textures do nothing here.
    if (m_ResolvedColorHandle != nullptr)
        if (GfxDevice* device = GetGfxDevicePointer())
            device->ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::ResolveInto(RenderTexture& other)
{
    // The destination is the other texture's main colour surface, not its resolve surface.
    if (other.m_ColorHandle != nullptr && m_ColorHandle != nullptr)
        if (GfxDevice* device = GetGfxDevicePointer())
            device->ResolveColorSurface(m_ColorHandle, other.m_ColorHandle);
}

void RenderTexture::ClampCopyRect(RectInt& rect) const
{
    // The grab pass clips its area against its texture the same way.
    GrabRect area;
    // A corner at x = -10 with width 100 comes back as x = 0 with width 90.
    area.x = rect.x;
    area.y = rect.y;
    area.width = rect.width;
    area.height = rect.height;
    const GrabRect clipped = ClipGrabRect(area, m_Desc.width, m_Desc.height);
    rect = RectInt(clipped.x, clipped.y, clipped.width, clipped.height);
}

void RenderTexture::CopyFromActive(int x, int y, int width, int height)
{
    // Creation may halve the texture's size, so the surfaces are made before the rectangle is
    // clipped against it.
    if (!CreateSurfaces())
        return;
    RenderSurfaceHandle destination = m_Desc.antiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    GfxDevice* device = GetGfxDevicePointer();
    if (destination == nullptr || device == nullptr)
        return;
    RectInt rect(x, y, width, height);
    ClampCopyRect(rect);
    // A rectangle wholly off the texture's corner would reach the device with a negative side.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    device->CopyBackbufferToRenderSurface(destination, m_DepthHandle, rect.x, rect.y, rect.width, rect.height);
    // Reached only after a copy was issued; the early returns above leave the count unchanged.
    RenderTextureRegistry::CountCopy();
}

int64_t RenderTexture::GetCopyCount()
{
    return RenderTextureRegistry::GetCopyCount();
}

void RenderTexture::ReleaseSurfaceHints()
{
    // The devices of this engine take no usage hints; the contents of a released temporary are
    // simply not kept when it is drawn into next.
}
