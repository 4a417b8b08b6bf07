// Sampler settings: repair, device fallbacks and the process-wide anisotropy bounds.
#include "Runtime/Graphics/Texture/TextureSettings.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"

namespace
{
// Repairs sampler settings and turns them into the record the device receives. The
// GLTextureSettings methods change the stored settings, while MakeParams leaves them alone and
// puts the device fallbacks into the record it returns, which ApplyToDevice passes on. These two
// limits are shared by the whole process: SetAnisoLimits replaces them for later MakeParams calls,
// and records built earlier keep the old values.
int32_t s_UserMinAniso = 1;
int32_t s_UserMaxAniso = 16;

// Clamping works because the wrap modes run without gaps from 0 to 3: a stored 9 becomes mirror
// once and -1 becomes repeat.
int32_t ClampWrap(int32_t mode)
{
    return std::clamp(mode, int32_t(kTexWrapRepeat), int32_t(kTexWrapMirrorOnce));
}
} // namespace

// Anisotropy is left as stored, since MakeParams bounds it when the record is built.
void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, int32_t(kTexFilterNearest), int32_t(kTexFilterTrilinear));
    m_WrapU = ClampWrap(m_WrapU);
    m_WrapV = ClampWrap(m_WrapV);
    m_WrapW = ClampWrap(m_WrapW);
}

// Formats 15 to 17 depend on the half float capability, and 6, 18, 19, 20 and 23 on the float one;
// others keep their filter. The stored mode is overwritten, so the earlier choice does not come
// back by itself.
void GLTextureSettings::ClearUnsupportedFiltering(int textureFormat)
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    switch (textureFormat)
    {
    case 15:
    case 16:
    case 17:
        if (!caps.canFilterHalfFloat)
            m_FilterMode = kTexFilterNearest;
        break;
    case 6:
    case 18:
    case 19:
    case 20:
    case 23:
        if (!caps.canFilterFloat)
            m_FilterMode = kTexFilterNearest;
        break;
    default:
        break;
    }
}

// These numbers are render texture formats, a separate numbering from the texture formats above,
// so the two switches cannot be merged.
void GLTextureSettings::ClearUnsupportedRenderTextureFiltering(int renderTextureFormat)
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    bool supported = true;
    switch (renderTextureFormat)
    {
    case 2:
    case 13:
    case 15:
        supported = caps.canFilterHalfFloat;
        break;
    case 1:
        supported = caps.canFilterRenderTextureFormat1;
        break;
    case 11:
    case 12:
    case 14:
        supported = caps.canFilterFloat;
        break;
    default:
        break;
    }
    if (!supported)
        m_FilterMode = kTexFilterNearest;
}

GfxTextureParams TextureSettings::MakeParams(const GLTextureSettings& settings, int dimension, bool hasMips,
                                             int colorSpace, int shadowSamplingMode, bool nonPowerOfTwo)
{
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    GfxTextureParams params = {};
    params.dimension = dimension;
    // Wraps are clamped again here, so settings that did not go through CheckConsistency still
    // give a known mode.
    params.wrapU = ClampWrap(settings.m_WrapU);
    params.wrapV = ClampWrap(settings.m_WrapV);
    params.wrapW = ClampWrap(settings.m_WrapW);
    // Restricted non-power-of-two support samples 2D textures only when clamped.
    if (nonPowerOfTwo && dimension == kTexDim2D && caps.npotSupport < 2)
        params.wrapU = params.wrapV = params.wrapW = kTexWrapClamp;
    // Comes after the clamp for non-power-of-two textures, which may already have removed mirror
    // once and with it the reason for a warning.
    if (!caps.hasMirrorOnceWrap &&
        (params.wrapU == kTexWrapMirrorOnce || params.wrapV == kTexWrapMirrorOnce || params.wrapW == kTexWrapMirrorOnce))
    {
        PrintConsole("WARNING: Using mirror once wrap mode which is not supported by the platform. Using mirror wrap "
                     "mode instead.\n");
        for (int32_t* wrap : {&params.wrapU, &params.wrapV, &params.wrapW})
            if (*wrap == kTexWrapMirrorOnce)
                *wrap = kTexWrapMirror;
    }
    // Trilinear blends between mip levels, so with a single level there is nothing more than
    // bilinear to do.
    params.filter = (settings.m_FilterMode == kTexFilterTrilinear && !hasMips) ? int32_t(kTexFilterBilinear)
                                                                                : settings.m_FilterMode;
    // An anisotropy of 0 opts out even of the user minimum, and nearest filtering gets 1 as well.
    // With limits 4 and 8 and another filter, stored values of 0, 2, 6 and 16 give 1, 4, 6 and 8.
    if (settings.m_Aniso == 0 || settings.m_FilterMode == kTexFilterNearest)
        params.anisotropy = 1;
    else if (settings.m_Aniso < s_UserMinAniso)
        params.anisotropy = s_UserMinAniso;
    else
        params.anisotropy = std::min(settings.m_Aniso, s_UserMaxAniso);
    params.mipBias = settings.m_MipBias;
    params.hasMips = hasMips;
    params.colorSpace = colorSpace;
    params.shadowSamplingMode = shadowSamplingMode;
    return params;
}

void TextureSettings::ApplyToDevice(const GLTextureSettings& settings, GfxDevice& device, TextureID texture,
                                    int dimension, bool hasMips, int colorSpace, int shadowSamplingMode,
                                    bool nonPowerOfTwo)
{
    device.SetTextureParams(texture,
                            MakeParams(settings, dimension, hasMips, colorSpace, shadowSamplingMode, nonPowerOfTwo));
}

void TextureSettings::Apply(const GLTextureSettings& settings, TextureID texture, int dimension, bool hasMips,
                            int colorSpace, int shadowSamplingMode, bool nonPowerOfTwo)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr)
        ApplyToDevice(settings, *device, texture, dimension, hasMips, colorSpace, shadowSamplingMode, nonPowerOfTwo);
}

void SetAnisoLimits(int minimum, int maximum)
{
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
}

void GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_UserMinAniso;
    maximum = s_UserMaxAniso;
}
