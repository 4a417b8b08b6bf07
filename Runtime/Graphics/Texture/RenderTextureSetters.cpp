// The render texture's setters: each refuses a change once the surfaces exist (naming the setting)
// and values out of range, and applies what follows from a stored value (texel size, mip count,
// the device's default format, anisotropy of depth formats).
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
// Falls back to format 0 when there is no device to ask.
int DefaultRenderTextureFormat()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr ? device->GetDefaultRenderTextureFormat() : 0;
}

bool MipMapsAllowed(int dimension)
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    // The second capability matters for 3D textures alone; other dimensions need just the general
    // mip map support.
    return caps.hasMipMappedRenderTextures && !(dimension == kRTDimension3D && caps.forbidsMipMapped3DRenderTextures);
}

void SetDescFlag(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}
} // namespace

// Returns true when the surfaces exist, which tells the calling setter to leave without storing
// anything. The error carries the instance ID so the log entry points at this texture.
bool RenderTexture::ReportIfCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    // This check comes without a comparison, so on a created texture even the current width is
    // reported. Setters such as SetAntiAliasing compare first and accept an unchanged value
    // silently.
    if (ReportIfCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    // Texel size and mip count both derive from the dimensions, so they must be refreshed with
    // each change of size.
    UpdateTexelSize(HasMipMaps());
}

void RenderTexture::SetHeight(int height)
{
    if (ReportIfCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSize(HasMipMaps());
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // The range is checked before the created state, so a count of 0 gives the range error even on
    // a created texture.
    if (samples < 1)
    {
        ErrorStringObject("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
        return;
    }
    if (samples != m_Desc.antiAliasing &&
        ReportIfCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_Desc.antiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    // Depth is stored as given, with no range check, and it doesn't affect the texel size or mip
    // count.
    if (depth != m_Desc.volumeDepth &&
        ReportIfCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_Desc.volumeDepth = depth;
}

void RenderTexture::SetColorFormat(int format)
{
    // The default is a placeholder, so it is replaced by a concrete format before the range check
    // and is never what gets stored here.
    if (format == kRTFormatDefault)
        format = DefaultRenderTextureFormat();
    if (format < 0 || format >= kRTFormatCount)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (ReportIfCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    // Anisotropy is only ever cleared here. Switching later to a color format doesn't bring the
    // earlier level back.
    if (HasDepthFormat() || (m_Desc.flags & RenderTextureDesc::kFlagNoAnisotropy) != 0)
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (format < 0 || format >= kRTDepthFormatCount)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (format != m_Desc.depthFormat &&
        ReportIfCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_Desc.depthFormat = format;
}

void RenderTexture::SetMipMap(bool on)
{
    if (ReportIfCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    // A request for mip maps that the device can't meet is stored as off, without an error. The
    // answer depends on the dimension held at this moment, so the dimension has to be in place
    // first.
    SetDescFlag(m_Desc.flags, RenderTextureDesc::kFlagMipMap, on && MipMapsAllowed(m_Desc.dimension));
    // Runs after the flag is stored, because HasMipMaps decides whether a full mip count or 1 is
    // computed.
    UpdateTexelSize(HasMipMaps());
}

void RenderTexture::SetAutoGenerateMips(bool on)
{
    const bool current = (m_Desc.flags & RenderTextureDesc::kFlagGenerateMips) != 0;
    if (on != current &&
        ReportIfCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    SetDescFlag(m_Desc.flags, RenderTextureDesc::kFlagGenerateMips, on);
}

void RenderTexture::SetSRGB(bool on)
{
    const bool current = (m_Desc.flags & RenderTextureDesc::kFlagSRGB) != 0;
    if (on != current && ReportIfCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    SetDescFlag(m_Desc.flags, RenderTextureDesc::kFlagSRGB, on);
}

void RenderTexture::SetDimension(int dimension)
{
    // The range test relies on the supported dimensions being consecutive values, from 2D up to
    // CubeArray.
    if (dimension < kRTDimension2D || dimension > kRTDimensionCubeArray)
    {
        char text[160];
        snprintf(text, sizeof(text),
                 "Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)",
                 dimension);
        ErrorStringObject(text, GetInstanceID());
        return;
    }
    if (dimension != m_Desc.dimension &&
        ReportIfCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Desc.dimension = dimension;
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    // For any format but the shadow map the request is dropped silently and the stored mode stays
    // as it was.
    if (m_Desc.colorFormat != kRTFormatShadowMap || mode == m_Desc.shadowSamplingMode)
        return;
    m_Desc.shadowSamplingMode = mode;
    // This is a sampler setting, not part of the surface layout, so it may change after creation
    // and is applied at once.
    ApplySettings();
}

// Has no created check: the flag can be changed at any time.
void RenderTexture::SetDeferredCreation(bool on)
{
    SetDescFlag(m_Desc.flags, RenderTextureDesc::kFlagDeferredCreation, on);
}

// Gives a reused texture a known sampling state, so nothing set by its previous user carries over.
// The wrap modes and anisotropy are set after Reset, which would otherwise overwrite them.
void RenderTexture::ResetSamplingForReuse()
{
    m_TextureSettings.Reset();
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    m_TextureSettings.m_Aniso = 0;
    ApplySettings();
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    if (ReportIfCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    // The whole record is copied first, so fields without a setter call below, such as the volume
    // depth, are taken over too. It also puts the new dimension in place before SetMipMap consults
    // it, and makes the setters compare against the new values.
    m_Desc = desc;
    SetWidth(desc.width);
    SetHeight(desc.height);
    // Going through the setter turns a default format in the description into the device's
    // concrete one.
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & RenderTextureDesc::kFlagMipMap) != 0);
    SetSRGB((desc.flags & RenderTextureDesc::kFlagSRGB) != 0);
    SetDescFlag(m_Desc.flags, RenderTextureDesc::kFlagSampleMultisampledDepth,
                (desc.flags & RenderTextureDesc::kFlagSampleMultisampledDepth) != 0);
    SetAntiAliasing(desc.antiAliasing);
    SetDimension(desc.dimension);
}

// Computes the reciprocal size, so 256 x 128 gives 0.00390625 and 0.0078125. The height comes out
// positive, which discards a negative sign left by SetTexelHeightPositive; set the sign after the
// size.
void RenderTexture::UpdateTexelSize(bool mipMaps)
{
    m_MipCount = 1;
    // A zero side would divide by zero. The mip count is already back at 1 by then, while the
    // texel size keeps its old values.
    if (m_Desc.width == 0 || m_Desc.height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Desc.width);
    m_TexelSizeY = 1.0f / float(m_Desc.height);
    if (mipMaps)
        m_MipCount = CalculateMipMapCount(m_Desc.width, m_Desc.height, 1);
}

void RenderTexture::SetTexelHeightPositive(bool positive)
{
    if (GetTextureDeviceCaps().hasTextureOrigin)
        return;
    // Taking the magnitude first makes repeated calls harmless: -0.5 becomes 0.5 when positive is
    // asked for, and stays -0.5 otherwise.
    const float magnitude = m_TexelSizeY < 0.0f ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = positive ? magnitude : -magnitude;
}

bool RenderTexture::NeedsProjectionFlip() const
{
    return (m_Desc.flags & RenderTextureDesc::kFlagAllowProjectionFlip) != 0 &&
           !GetTextureDeviceCaps().hasTextureOrigin;
}

// True only with the sRGB flag set, the active color space equal to 1 and a color format other
// than the device's default HDR format.
bool RenderTexture::NeedsSRGBConversion() const
{
    if ((m_Desc.flags & RenderTextureDesc::kFlagSRGB) == 0 || TextureHookActiveColorSpace() != 1)
        return false;
    GfxDevice* device = GetGfxDevicePointer();
    const int hdr = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : 2;
    return m_Desc.colorFormat != hdr;
}

void RenderTexture::ApplySettings()
{
    // Repeated here because m_DepthSampleable isn't considered when the color format is set.
    if (HasDepthFormat() || m_DepthSampleable || (m_Desc.flags & RenderTextureDesc::kFlagNoAnisotropy) != 0)
        m_TextureSettings.m_Aniso = 0;
    if (m_Desc.colorFormat >= 0 && m_Desc.colorFormat < kRTFormatCount)
        m_TextureSettings.ClearUnsupportedRenderTextureFiltering(m_Desc.colorFormat);
    // The conditional covers the whole condition: the result is 1 only if the active color space
    // is 1 and m_SRGBRead is set.
    const int colorSpace = TextureHookActiveColorSpace() == 1 && m_SRGBRead ? 1 : 0;
    // A power of two shares no bits with the number below it: 256 & 255 is 0, while 100 & 99 is
    // 96. One failing side is enough to make the texture non-power-of-two.
    const bool npot = !(((m_Desc.width & (m_Desc.width - 1)) == 0) && ((m_Desc.height & (m_Desc.height - 1)) == 0));
    TextureSettings::Apply(m_TextureSettings, m_TexID, m_Desc.dimension, m_MipCount > 1, colorSpace,
                           m_Desc.shadowSamplingMode, npot);
    // The second texture ID gets the same filtering and wrapping, but always without mip maps and
    // with color space 0.
    if (m_DepthSampleable)
        TextureSettings::Apply(m_TextureSettings, m_SecondaryTexID, m_Desc.dimension, false, 0,
                               m_Desc.shadowSamplingMode, npot);
}
