// Which graphics formats a GL context can sample, write from shaders and render
// to, from its level, its extensions and the feature flags detected before;
// and the per-texture-format support bytes derived from that.
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/InitGraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"

// Fills g.formatUsage with one bit mask per graphics format index. The level and extensions are
// first reduced to named conditions, and the table is then written from those by index. The has*,
// is* and forceClamped flags of g and the renderer string in GetGraphicsCaps() are inputs, so they
// must be set before this runs. DeriveFormatSupportBytesGLES reads the result afterwards.
void ComputeFormatUsageGLES(const GLWrapperGLES& api, GraphicsCapsGLES& g, unsigned shaderCaps, int level)
{
    auto ext = [&api](const char* name) { return api.QueryExtension(name); };
    const bool clamped = g.forceClamped;
    const bool es2 = level == kGLContextLevelES20;
    const bool es3 = IsES3Level(level);
    const bool desktop = IsDesktopLevel(level);
    // A substring match, so "Adreno (TM) 330" sets it and "Adreno (TM) 530" does not. Only HR1
    // uses it.
    const bool rendererAdreno3 = std::strstr(GetGraphicsCaps().rendererString.c_str(), "Adreno (TM) 3") != nullptr;
    const uint32_t S = kGraphicsFormatUsageSample, W = kGraphicsFormatUsageRandomWrite, R = kGraphicsFormatUsageRender;
    // Turns a condition into a mask or 0, so the table entries can be combined with |.
    auto when = [](bool condition, uint32_t bits) { return condition ? bits : 0u; };

    const bool compute = (shaderCaps & kShaderCapsCompute) != 0;
    // Random write comes in two strengths: CW needs compute shaders only, DCW also needs a desktop
    // level. With compute on an ES level, u[8] therefore gets the write bit while u[5] does not.
    const uint32_t CW = when(compute, W), DCW = when(compute && desktop, W);
    const uint32_t NE2S = when(!es2, S), NE2SR = when(!es2, S | R);
    const bool RG = !es2 || ext("GL_EXT_texture_rg");
    const uint32_t SNR = when(desktop || ext("GL_EXT_render_snorm"), R);
    const uint32_t N16R = when(desktop || ext("GL_EXT_texture_norm16"), R);
    const bool norm16Textures = !es3 || ext("GL_EXT_texture_norm16");
    const uint32_t N16S = when(norm16Textures, S);
    // Above ES 2.0 half-float and float textures are taken as given, even with forceClamped. The
    // clamp only shuts off the ES 2.0 extension route.
    const bool HT = !es2 || (!clamped && ext("GL_OES_texture_half_float"));
    const bool FT = !es2 || (!clamped && ext("GL_OES_texture_float"));
    const bool PFT = !es2 || (!clamped && (ext("GL_APPLE_texture_packed_float") || ext("GL_NV_packed_float")));
    const bool SW = g.hasTextureSwizzle;
    const uint32_t BGRA = when(desktop || SW || ext("GL_APPLE_texture_format_BGRA8888") ||
                                   ext("GL_EXT_texture_format_BGRA8888") || ext("GL_IMG_texture_format_BGRA8888"),
                               S);
    // ES 3.1 AEP counts as desktop for the float render targets below, and this test comes before
    // the clamp, so forceClamped does not remove them at these levels.
    const bool desktopOr4 = desktop || level == kGLContextLevelES31AEP;
    const bool CBF = desktopOr4 || (!clamped && ext("GL_EXT_color_buffer_float"));
    const bool CBF4 = desktopOr4 || (!clamped && (ext("WEBGL_color_buffer_float") || ext("GL_EXT_color_buffer_float")));
    // The first matching case decides. With GL_EXT_color_buffer_float the result is false only if
    // the level is ES, isAdreno is set and the renderer string names a 3xx part. The half-float
    // extension is not consulted as a fallback in that case.
    bool HR1;
    if (desktopOr4)
        HR1 = true;
    else if (clamped)
        HR1 = false;
    else if (ext("GL_EXT_color_buffer_float"))
        HR1 = !(IsESLevel(level) && g.isAdreno) || !rendererAdreno3;
    else
        HR1 = ext("GL_EXT_color_buffer_half_float") &&
              (es3 || (ext("GL_EXT_texture_rg") && ext("GL_OES_texture_half_float")));
    // Has no Adreno exception, so a device that loses rendering for u[45] and u[46] through HR1
    // can still keep it for u[48].
    const bool HR4 =
        desktopOr4 || (!clamped && (ext("GL_EXT_color_buffer_float") || ext("GL_EXT_color_buffer_half_float")));
    // On ES 2.0 the Apple route needs the texture and the colour buffer extension together, while
    // GL_NV_packed_float is enough alone. On ES 3 the texture side is not asked for.
    bool PFR;
    if (desktopOr4)
        PFR = true;
    else if (clamped)
        PFR = false;
    else if (es3)
        PFR = ext("GL_EXT_color_buffer_float") || ext("GL_APPLE_color_buffer_packed_float");
    else
        PFR = (ext("GL_APPLE_texture_packed_float") && ext("GL_APPLE_color_buffer_packed_float")) ||
              ext("GL_NV_packed_float");
    // Has no desktop shortcut: u[59] is renderable only where the Apple colour buffer extension is
    // reported, whereas PFR for u[60] is simply true on desktop.
    const uint32_t APR = when(!clamped && (es3 || ext("GL_APPLE_texture_packed_float")) &&
                                  ext("GL_APPLE_color_buffer_packed_float"),
                              R);

    // In this block desktop is tested before the clamp, so forceClamped hides the extension routes
    // without taking the format from a desktop level.
    const bool S3TC = desktop || (!clamped && (ext("GL_EXT_texture_compression_s3tc") ||
                                               ext("WEBGL_compressed_texture_s3tc") ||
                                               ext("WEBKIT_WEBGL_compressed_texture_s3tc")));
    const bool S3TCsRGB = desktop || (!clamped && (ext("GL_EXT_sRGB") || ext("GL_NV_sRGB_formats") || g.isIntel ||
                                                   ext("WEBGL_compressed_texture_s3tc_srgb")));
    const bool RGTC = desktop || (!clamped && (ext("GL_ARB_texture_compression_rgtc") ||
                                               ext("GL_EXT_texture_compression_rgtc")));
    // The range tests on level rely on the desktop level constants being in ascending order. A new
    // level placed between the two bounds is included automatically.
    const bool BPTC = (level >= kGLContextLevelGL42 && level <= kGLContextLevelGL45) ||
                      (!clamped && ext("GL_ARB_texture_compression_bptc"));
    const bool PVRTC = !clamped && (ext("GL_IMG_texture_compression_pvrtc") || ext("WEBGL_compressed_texture_pvrtc"));
    const bool PVRTCsRGB = !clamped && ext("GL_EXT_pvrtc_sRGB");
    const bool ATC = !clamped && (ext("GL_AMD_compressed_ATC_texture") || ext("GL_ATI_texture_compression_atitc") ||
                                  ext("WEBGL_compressed_texture_atc"));
    // isAMD overrides every route here, level and extensions alike. On such a device at GL 4.3
    // ETC2 is false, and ETC1 below then depends on its own extensions.
    const bool ETC2 = !g.isAMD && ((level >= kGLContextLevelGL43 && level <= kGLContextLevelGL45) || es3 ||
                                   (!clamped && (ext("GL_ARB_ES3_compatibility") ||
                                                 ext("WEBGL_compressed_texture_es3"))));
    // ETC2 decoders also read ETC1 data, so ETC2 support implies this.
    const bool ETC1 = ETC2 || (!clamped && (ext("GL_OES_compressed_ETC1_RGB8_texture") ||
                                            ext("WEBGL_compressed_texture_etc1")));
    // The clamp blocks the KHR extension except at ES 3.1 AEP. The WebGL name is accepted whether
    // clamped or not.
    const bool ASTC = ((!clamped || level == kGLContextLevelES31AEP) && ext("GL_KHR_texture_compression_astc_ldr")) ||
                      ext("WEBGL_compressed_texture_astc_ldr");

    uint32_t* u = g.formatUsage;
    // Clearing first gives indices that get no value below, such as 58, 78 to 86 and 140, no usage
    // at all, and drops bits from an earlier call. The highest index written is 144, so the array
    // needs at least 145 entries.
    for (int i = 0; i < kGLGraphicsFormatCount; ++i)
        u[i] = 0;
    u[1] = when(ext("GL_EXT_texture_sRGB_R8"), S);
    u[2] = when(ext("GL_EXT_texture_sRGB_RG8"), S);
    u[3] = u[4] = when(!es2 || ext("GL_EXT_sRGB"), S | R);
    u[5] = u[6] = when(RG, S | R) | DCW;
    u[7] = S | R;
    u[8] = S | R | CW;
    u[9] = u[10] = SNR | NE2S | DCW;
    u[11] = when(desktop, R) | NE2S;
    u[12] = SNR | NE2S | CW;
    // This group and the next two share sampling and rendering above ES 2.0. They differ only in
    // random write: desktop compute here, none in the second, any compute in the third.
    for (int i : {13, 14, 17, 18, 29, 30, 33, 34, 38, 42})
        u[i] = NE2SR | DCW;
    for (int i : {15, 19, 31, 35, 39, 43})
        u[i] = NE2SR;
    for (int i : {16, 20, 32, 36, 40, 44, 37, 41})
        u[i] = NE2SR | CW;
    u[21] = u[22] = N16R | N16S | DCW;
    u[23] = u[27] = when(desktop, R) | N16S;
    u[24] = N16R | N16S | DCW;
    u[25] = u[26] = u[28] = SNR | N16S | DCW;
    u[45] = u[46] = when(RG && HT, S) | when(HR1, R) | DCW;
    u[47] = when(desktop, R) | when(HT, S);
    u[48] = when(HT, S) | when(HR4, R) | CW;
    u[49] = when(RG && FT, S) | when(CBF, R) | CW;
    u[50] = when(RG && FT, S) | when(CBF, R) | DCW;
    u[51] = when(desktop, R) | when(FT, S);
    u[52] = when(FT, S) | when(CBF4, R) | CW;
    u[53] = u[54] = u[55] = S | R;
    u[56] = u[57] = DCW | when(!es2 || ext("GL_EXT_texture_type_2_10_10_10_REV"), S | R);
    u[59] = when(PFT, S) | APR;
    u[60] = when(PFT, S) | when(PFR, R) | DCW;
    // RG can only be false on ES 2.0, so this comes down to es2 or SW. An ES 3 context without
    // texture swizzle gets 0.
    u[61] = when(RG ? (es2 || SW) : es2, S);
    u[62] = when(SW && norm16Textures, S);
    u[63] = u[65] = when(SW, S);
    u[64] = u[66] = BGRA;
    for (int i = 67; i <= 74; ++i)
        u[i] = NE2S;
    u[75] = 0;
    u[76] = u[77] = NE2S;
    u[87] = S | R;
    u[88] = when(g.hasDepth24, S | R);
    u[89] = when(g.hasPackedDepthStencil, S | R);
    u[90] = u[91] = u[92] = NE2SR;
    for (int i : {93, 95, 97})
        u[i] = when(S3TCsRGB, S);
    for (int i : {94, 96, 98})
        u[i] = when(S3TC, S);
    for (int i = 99; i <= 102; ++i)
        u[i] = when(RGTC, S);
    for (int i = 103; i <= 106; ++i)
        u[i] = when(BPTC, S);
    for (int i : {107, 109, 111, 113})
        u[i] = when(PVRTCsRGB, S);
    for (int i : {108, 110, 112, 114})
        u[i] = when(PVRTC, S);
    u[115] = u[116] = when(ATC, S);
    u[117] = when(ETC1, S);
    for (int i = 118; i <= 127; ++i)
        u[i] = when(ETC2, S);
    for (int i = 128; i <= 139; ++i)
        u[i] = when(ASTC, S);
    // Indices 141 to 144 carry the render bit alone, so a texture format that maps to one of them
    // is reported as unsupported for sampling.
    u[141] = u[142] = R;
    u[143] = when(g.hasDepthTextures, R);
    u[144] = when(g.hasShadowSamplers, R);
}

// Translates the usage table into the per-format bytes of caps by mapping each texture and
// render-texture format to a graphics format index. It needs the table from ComputeFormatUsageGLES
// to be complete.
void DeriveFormatSupportBytesGLES(const GraphicsCapsGLES& g, GraphicsCaps& caps)
{
    // Index 0, negative indices and those past the table yield no usage, so a format without a
    // mapping reads as unsupported and the array is not read out of bounds.
    auto usage = [&g](int format) { return format > 0 && format < kGLGraphicsFormatCount ? g.formatUsage[format] : 0u; };
    for (int textureFormat = 0; textureFormat < kTextureFormatSupportCount; ++textureFormat)
    {
        const int format = int(GetGraphicsFormat(textureFormat, false));
        caps.supportsTextureFormat[textureFormat] = (usage(format) & kGraphicsFormatUsageSample) != 0;
    }
    for (int renderFormat = 0; renderFormat < kRenderTextureSupportCount; ++renderFormat)
    {
        const int format = RenderTextureGraphicsFormatGLES(renderFormat, false);
        // Being true also proves that format is a valid index from 1 up. The && below depends on
        // that: the descriptor is looked up only for formats that passed.
        const bool renders = (usage(format) & kGraphicsFormatUsageRender) != 0;
        caps.supportsRenderTextureFormat[renderFormat] = renders;
        // GL never blends into integer colour buffers.
        caps.supportsBlendingOnRenderTextureFormat[renderFormat] =
            renders && (GetGraphicsFormatDesc(GraphicsFormat(format)).flags & kFormatFlagInteger) == 0;
    }
}
