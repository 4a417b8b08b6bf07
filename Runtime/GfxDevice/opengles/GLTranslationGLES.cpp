// The GL translation tables, built per context from its level and capabilities.
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"

#include <algorithm>

namespace
{
// The index is the engine's texture dimension, and slots 0 and 1 hold 0 because those values have
// no GL target. The sampler rows in Init follow this order too, so a reordering here has to be
// repeated there.
const GLenum kStandardTargets[8] = {0, 0, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY,
                                    GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER};

// Fills count consecutive rows starting at first, so the source arrays must hold at least count
// entries in row order. Set(t, 5, 4, unorm8, ...) puts GL_R8 in row 5 and GL_RGBA8 in row 8.
void Set(GLFormatDesc* table, int first, int count, const GLenum* internals, const GLenum* formats, GLenum type,
         uint32_t storage)
{
    for (int i = 0; i < count; ++i)
        table[first + i] = {internals[i], formats[i], type, storage};
}
} // namespace

GLenum GetGLTextureTarget(int dimension)
{
    // The range test comes before the index, so a dimension such as -1 or 8 gives 0 rather than a
    // read outside the array.
    return dimension >= 2 && dimension <= 7 ? kStandardTargets[dimension] : 0;
}

const GLContextLevelInfo& GetContextLevelInfo(int level)
{
    // Row 0 is also the answer for a level outside 1 to 12, so the returned reference is always
    // valid. A caller sees version 0.0 and an empty mask in that case.
    static const GLContextLevelInfo kLevels[13] = {
        {0, 0, 0},           {2, 0, 0xE3},        {3, 0, 0xFF7},       {3, 1, 0xCFF7},      {3, 1, 0xCFF7},
        {3, 2, 0x201FFF},    {3, 3, 0x201FFF},    {4, 0, 0x201FFF},    {4, 1, 0x233FFF},    {4, 2, 0x233FFF},
        {4, 3, 0x23FFFF},    {4, 4, 0x23FFFF},    {4, 5, 0x23FFFF},
    };
    return kLevels[level >= 1 && level <= 12 ? level : 0];
}

// Until Init runs, the format lookups return zeroed rows and both framebuffer kinds resolve to
// GL_FRAMEBUFFER.
GLTranslationGLES::GLTranslationGLES()
    : m_Formats(), m_VertexFormats(), m_LabelTypes(), m_FramebufferTargets{GL_FRAMEBUFFER, GL_FRAMEBUFFER}
{
}

// Later rows copy earlier ones, so the order of the assignments matters. Calling it again rebuilds
// formats, vertex formats, sampler types and labels, but keeps the targets added through
// RegisterExtraTarget.
void GLTranslationGLES::Init(const GraphicsCapsGLES& caps, int level)
{
    GLFormatDesc* t = m_Formats;
    const uint32_t st = caps.hasTextureStorage ? 1 : 0;
    const bool es2 = level == kGLContextLevelES20;
    // ES 2.0 without texture storage takes unsized internal formats, where glTexImage2D expects
    // the internal format and the format to be the same enum. That is why the sRGB rows switch
    // both values.
    const bool sizedSRGB = !es2 || caps.hasTextureStorage;
    const bool srgb = caps.hasSRGBReadWrite;
    const bool swizzle = caps.hasTextureSwizzle;
    // Rows not assigned below, such as 0, 58 and 140, keep internalFormat 0. GetFormat also hands
    // out row 0 for indices out of range, so row 0 has to stay empty.
    for (GLFormatDesc& entry : m_Formats)
        entry = {0, 0, 0, 0};

    t[1] = {GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE, st};
    t[2] = {GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE, st};
    // With sized formats this row is GL_SRGB8 with GL_RGB. On ES 2.0 without storage but with
    // hasSRGBReadWrite it becomes GL_SRGB with GL_SRGB.
    t[3] = {sizedSRGB ? GLenum(GL_SRGB8) : GLenum(GL_SRGB), (!sizedSRGB && srgb) ? GLenum(GL_SRGB) : GLenum(GL_RGB),
            GL_UNSIGNED_BYTE, st};
    t[4] = {sizedSRGB ? GLenum(GL_SRGB8_ALPHA8) : GLenum(GL_SRGB_ALPHA),
            (!sizedSRGB && srgb) ? GLenum(GL_SRGB_ALPHA) : GLenum(GL_RGBA), GL_UNSIGNED_BYTE, st};
    const GLenum plain[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    const GLenum integer[4] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};
    const GLenum unorm8[4] = {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8};
    const GLenum snorm8[4] = {GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM};
    const GLenum ui8[4] = {GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI};
    const GLenum i8[4] = {GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I};
    const GLenum unorm16[4] = {GL_R16, GL_RG16, GL_RGB16, GL_RGBA16};
    const GLenum snorm16[4] = {GL_R16_SNORM, GL_RG16_SNORM, GL_RGB16_SNORM, GL_RGBA16_SNORM};
    const GLenum ui16[4] = {GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI};
    const GLenum i16[4] = {GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I};
    const GLenum ui32[4] = {GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI};
    const GLenum i32[4] = {GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I};
    const GLenum f16[4] = {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F};
    const GLenum f32[4] = {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F};
    // Each block of four runs from one to four channels, so a row is the first row plus channels
    // minus one. Four-channel half float is 45 + 3 = 48, the same number GetGraphicsFormatFromGL
    // gives for GL_RGBA16F.
    Set(t, 5, 4, unorm8, plain, GL_UNSIGNED_BYTE, st);
    Set(t, 9, 4, snorm8, plain, GL_BYTE, st);
    Set(t, 13, 4, ui8, integer, GL_UNSIGNED_BYTE, st);
    Set(t, 17, 4, i8, integer, GL_BYTE, st);
    Set(t, 21, 4, unorm16, plain, GL_UNSIGNED_SHORT, st);
    Set(t, 25, 4, snorm16, plain, GL_SHORT, st);
    Set(t, 29, 4, ui16, integer, GL_UNSIGNED_SHORT, st);
    Set(t, 33, 4, i16, integer, GL_SHORT, st);
    Set(t, 37, 4, ui32, integer, GL_UNSIGNED_INT, st);
    Set(t, 41, 4, i32, integer, GL_INT, st);
    // GL_HALF_FLOAT_OES and GL_HALF_FLOAT are different numbers, and ES 2.0 knows only the OES
    // one. The vertex format table below makes the same choice.
    Set(t, 45, 4, f16, plain, es2 ? GLenum(GL_HALF_FLOAT_OES) : GLenum(GL_HALF_FLOAT), st);
    Set(t, 49, 4, f32, plain, GL_FLOAT, st);
    t[53] = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, st};
    t[54] = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, st};
    t[55] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, st};
    t[56] = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, st};
    t[57] = {GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, st};
    t[59] = {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, st};
    t[60] = {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, st};
    // With swizzle the single channel is stored as red and can be routed to alpha when sampled.
    // Without it the unsized GL_ALPHA is used, which glTexStorage does not accept, so storage is 0
    // whatever st says.
    t[61] = swizzle ? GLFormatDesc{GL_R8, GL_RED, GL_UNSIGNED_BYTE, st} : GLFormatDesc{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    t[62] = {GL_R16, GL_RED, GL_UNSIGNED_SHORT, st};
    // Rows 63 and 64 take their sRGB enums from rows 3 and 4, which must already be filled in.
    t[63] = {t[3].internalFormat, t[3].format, GL_UNSIGNED_BYTE, st};
    t[64] = {t[4].internalFormat, swizzle ? GLenum(GL_RGBA) : GLenum(GL_BGRA_EXT), GL_UNSIGNED_BYTE, st};
    t[65] = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, st};
    GLenum bgra;
    // With swizzle the data is held as RGBA and the channel order is left to the sampler. Without
    // it, desktop GL stores GL_RGBA8 and converts from BGRA on upload, while ES needs a BGRA
    // internal format: GL_BGRA8_EXT where storage exists, since storage requires sized formats,
    // else the unsized GL_BGRA_EXT.
    if (swizzle)
        bgra = sizedSRGB ? GL_RGBA8 : GL_RGBA;
    else
        bgra = IsDesktopLevel(level) ? GLenum(GL_RGBA8) : caps.hasTextureStorage ? GLenum(GL_BGRA8_EXT) : GLenum(GL_BGRA_EXT);
    t[66] = {bgra, swizzle ? GLenum(GL_RGBA) : GLenum(GL_BGRA_EXT), GL_UNSIGNED_BYTE, st};
    // Rows 67 to 72 repeat the three- and four-channel 8-bit rows: signed normalized, then
    // unsigned integer, then signed integer. Row 67 equals row 11, GL_RGB8_SNORM. The copy has to
    // follow the Set calls or it would copy zeros.
    const int reordered[6] = {11, 12, 15, 16, 19, 20};
    for (int i = 0; i < 6; ++i)
        t[67 + i] = t[reordered[i]];
    // Rows 73 to 77 repeat the packed rows 53 to 57, including their storage flag.
    for (int i = 0; i < 5; ++i)
        t[73 + i] = t[53 + i];
    t[84] = {t[4].internalFormat, GL_RGBA, GL_UNSIGNED_BYTE, st};
    t[85] = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, st};
    t[86] = {GL_RGBA32F, GL_RGBA, GL_FLOAT, st};
    t[87] = {caps.hasDepthNonlinear ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16),
             GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, st};
    // Rows 87 to 89 form a fallback chain and must be filled in this order. With neither
    // hasDepth24 nor hasPackedDepthStencil, row 89 ends up equal to the 16-bit depth row 87 and so
    // carries no stencil.
    t[88] = caps.hasDepth24 ? GLFormatDesc{GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, st} : t[87];
    t[89] = caps.hasPackedDepthStencil ? GLFormatDesc{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, st}
                                       : t[88];
    t[90] = {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, st};
    t[91] = {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, st};
    t[92] = {GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, st};

    // The position in this list decides the row: entry i lands in row 93 + i, and the 47 entries
    // end at row 139. Inserting or removing one shifts every format after it.
    const GLenum compressed[] = {
        // 93-98
        GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT,
        GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
        // 99-106
        GL_COMPRESSED_RED_RGTC1, GL_COMPRESSED_SIGNED_RED_RGTC1, GL_COMPRESSED_RG_RGTC2, GL_COMPRESSED_SIGNED_RG_RGTC2,
        GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM,
        GL_COMPRESSED_RGBA_BPTC_UNORM,
        // 107-114
        GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
        GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
        GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
        // 115-117
        GL_ATC_RGB_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, es2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2),
        // 118-127
        GL_COMPRESSED_SRGB8_ETC2, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
        GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC,
        GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC,
        // 128-139
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
        GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_10x10_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR,
    };
    for (int i = 0; i < int(sizeof(compressed) / sizeof(compressed[0])); ++i)
    {
        const int row = 93 + i;
        // The Vivante workaround turns immutable storage off for the S3TC rows 93 to 98 only; the
        // other compressed rows keep st.
        const bool vivante = row <= 98 && caps.vivanteTextureWorkaround;
        // Format and type stay 0 because glCompressedTexImage takes neither; only the internal
        // format and the data size describe the upload.
        t[row] = {compressed[i], 0, 0, vivante ? 0u : st};
    }
    for (int row = 141; row <= 144; ++row)
        t[row] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, st};

    // The flags sit in bits 32 and 33, above any GLenum, so one 64-bit value carries both the GL
    // type in its low half and how the attribute is to be read.
    const uint64_t norm = kGLVertexFormatNormalized, integerFlag = kGLVertexFormatInteger;
    const uint64_t vertex[kGLVertexFormatCount] = {
        GL_FLOAT, es2 ? uint64_t(GL_HALF_FLOAT_OES) : uint64_t(GL_HALF_FLOAT), GL_UNSIGNED_BYTE | norm,
        GL_UNSIGNED_BYTE | norm, GL_BYTE | norm, GL_UNSIGNED_SHORT | norm, GL_SHORT | norm,
        GL_UNSIGNED_BYTE | integerFlag, GL_BYTE | integerFlag, GL_UNSIGNED_SHORT | integerFlag,
        GL_SHORT | integerFlag, GL_UNSIGNED_INT | integerFlag, GL_INT | integerFlag,
    };
    std::copy(vertex, vertex + kGLVertexFormatCount, m_VertexFormats);

    // Emptied first so that a second Init does not leave duplicate sampler entries.
    m_SamplerTypes.clear();
    // One row per dimension, ended by 0 or by the eighth column. Row 2 holds the cube samplers,
    // which are stored with dimension 2 + 2 = 4, the slot of GL_TEXTURE_CUBE_MAP in
    // kStandardTargets.
    const GLenum samplers[6][8] = {
        {GL_SAMPLER_2D, GL_SAMPLER_2D_SHADOW, GL_SAMPLER_2D_MULTISAMPLE, GL_INT_SAMPLER_2D,
         GL_INT_SAMPLER_2D_MULTISAMPLE, GL_UNSIGNED_INT_SAMPLER_2D, GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 0},
        {GL_SAMPLER_3D, GL_INT_SAMPLER_3D, GL_UNSIGNED_INT_SAMPLER_3D, 0},
        {GL_SAMPLER_CUBE, GL_SAMPLER_CUBE_SHADOW, GL_INT_SAMPLER_CUBE, GL_UNSIGNED_INT_SAMPLER_CUBE, 0},
        {GL_SAMPLER_2D_ARRAY, 0},
        {GL_SAMPLER_CUBE_MAP_ARRAY, 0},
        {GL_SAMPLER_BUFFER, GL_INT_SAMPLER_BUFFER, GL_UNSIGNED_INT_SAMPLER_BUFFER, 0},
    };
    for (int row = 0; row < 6; ++row)
        for (int i = 0; i < 8 && samplers[row][i] != 0; ++i)
            m_SamplerTypes.emplace_back(samplers[row][i], row + 2);
    // GetSamplerDimension uses a binary search, which gives wrong answers on an unsorted vector.
    std::sort(m_SamplerTypes.begin(), m_SamplerTypes.end());

    const GLenum labels[10] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT,  GL_PROGRAM_OBJECT_EXT,
                               GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT, GL_TRANSFORM_FEEDBACK,
                               GL_SAMPLER,          GL_TEXTURE,            GL_RENDERBUFFER, GL_FRAMEBUFFER};
    std::copy(labels, labels + 10, m_LabelTypes);
    // Index 0 is the target for drawing and index 1 the one for reading. Contexts without separate
    // bindings get GL_FRAMEBUFFER for both, so a bind for either kind then replaces the single
    // binding.
    m_FramebufferTargets[0] = caps.hasReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = caps.hasReadDrawFramebuffers ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

const GLFormatDesc& GLTranslationGLES::GetFormat(int graphicsFormat) const
{
    return m_Formats[graphicsFormat >= 0 && graphicsFormat < kGLGraphicsFormatCount ? graphicsFormat : 0];
}

uint64_t GLTranslationGLES::GetVertexFormat(int vertexFormat) const
{
    // An unknown vertex format falls back to plain GL_FLOAT with neither flag set.
    return vertexFormat >= 0 && vertexFormat < kGLVertexFormatCount ? m_VertexFormats[vertexFormat] : GL_FLOAT;
}

int GLTranslationGLES::GetTextureDimension(GLenum target) const
{
    // The scan starts at 2 because slots 0 and 1 hold 0; including them would make target 0 look
    // like a valid dimension.
    for (int dimension = 2; dimension <= 7; ++dimension)
        if (kStandardTargets[dimension] == target)
            return dimension;
    // Registered dimensions are at least 2, so the pair (target, -1) sorts just before the entry
    // for that target. lower_bound therefore lands on the entry if there is one, and the equality
    // test rejects a neighbour.
    const auto it = std::lower_bound(m_ExtraTargets.begin(), m_ExtraTargets.end(), std::make_pair(target, -1));
    return it != m_ExtraTargets.end() && it->first == target ? it->second : -1;
}

int GLTranslationGLES::GetSamplerDimension(GLenum samplerType) const
{
    const auto it = std::lower_bound(m_SamplerTypes.begin(), m_SamplerTypes.end(), std::make_pair(samplerType, -1));
    return it != m_SamplerTypes.end() && it->first == samplerType ? it->second : -1;
}

int GLTranslationGLES::GetCandidateTargetCount(int dimension) const
{
    // The standard target counts as one candidate, so a valid dimension gives at least 1.
    return dimension >= 2 && dimension <= 7 ? 1 + int(m_ExtraCandidates[dimension].size()) : 0;
}

GLenum GLTranslationGLES::GetCandidateTarget(int dimension, int index) const
{
    if (dimension < 2 || dimension > 7)
        return 0;
    if (index == 0)
        return kStandardTargets[dimension];
    // Index 0 was the standard target, so index 1 is the first registered extra. An index past the
    // end gives 0.
    return index - 1 < int(m_ExtraCandidates[dimension].size()) ? m_ExtraCandidates[dimension][index - 1] : 0;
}

void GLTranslationGLES::RegisterExtraTarget(GLenum target, int dimension)
{
    // A target keeps the first dimension it was given: a repeat, or an attempt to remap a standard
    // target, is ignored. This keeps each target unique in the sorted list.
    if (dimension < 2 || dimension > 7 || GetTextureDimension(target) != -1)
        return;
    // Inserting at the lower bound keeps the vector sorted for GetTextureDimension, while the
    // candidate list below keeps the order of registration.
    m_ExtraTargets.insert(std::lower_bound(m_ExtraTargets.begin(), m_ExtraTargets.end(), std::make_pair(target, -1)),
                          std::make_pair(target, dimension));
    m_ExtraCandidates[dimension].push_back(target);
}

GLenum GLTranslationGLES::GetObjectLabelType(int objectKind) const
{
    return objectKind >= 0 && objectKind < 10 ? m_LabelTypes[objectKind] : 0;
}

int GetGraphicsFormatFromGL(GLenum internalFormat)
{
    struct Pair
    {
        GLenum gl;
        int format;
    };
    // Checked before the compressed rows. Several GL names may share a row, as GL_SRGB_ALPHA and
    // GL_SRGB8_ALPHA8 both give 4, and ETC1 is reported as the ETC2 RGB row 119.
    static const Pair kPairs[] = {
        {GL_R8, 5}, {GL_R16, 21}, {GL_RG8, 6}, {GL_RG16, 22}, {GL_R16F, 45}, {GL_R32F, 49}, {GL_RG16F, 46},
        {GL_RG32F, 50}, {GL_DEPTH_COMPONENT16, 87}, {GL_DEPTH_COMPONENT24, 88}, {GL_ALPHA8, 61}, {GL_ALPHA, 61},
        {GL_ALPHA16, 62}, {GL_RGB8, 7}, {GL_RGB16, 23}, {GL_RGBA4, 55}, {GL_RGB5_A1, 54}, {GL_RGB10_A2, 56},
        {GL_RGBA16, 24}, {GL_RGB565, 53}, {GL_SRGB8, 3}, {GL_SRGB_ALPHA, 4}, {GL_SRGB8_ALPHA8, 4}, {GL_RGB9_E5, 59},
        {GL_R11F_G11F_B10F, 60}, {GL_RGBA32F, 52}, {GL_RGB32F, 51}, {GL_RGBA16F, 48}, {GL_RGB16F, 47},
        {GL_DEPTH24_STENCIL8, 89}, {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 87}, {GL_BGRA8_EXT, 66},
        {GL_COMPRESSED_RED_RGTC1, 99}, {GL_COMPRESSED_RG_RGTC2, 101}, {GL_ETC1_RGB8_OES, 119},
    };
    for (const Pair& pair : kPairs)
        if (pair.gl == internalFormat)
            return pair.format;
    // The compressed families: the row of a table built with every capability on
    // an ES 3 context (the rows that vary by capability are not compressed ones).
    static const GLTranslationGLES* const s_Reference = []
    {
        GraphicsCapsGLES caps;
        // Built on the first lookup that reaches this point and kept for the life of the process,
        // so later calls only scan it.
        auto* table = new GLTranslationGLES();
        table->Init(caps, kGLContextLevelES30);
        return table;
    }();
    // Row 117 is skipped because at this level it holds GL_COMPRESSED_RGB8_ETC2, just like row
    // 119; without the test that format would come back as 117. The two signed RGTC formats bypass
    // the scan and get the default.
    if (internalFormat != GL_COMPRESSED_SIGNED_RED_RGTC1 && internalFormat != GL_COMPRESSED_SIGNED_RG_RGTC2)
        for (int row = 93; row <= 139; ++row)
            if (row != 117 && s_Reference->GetFormat(row).internalFormat == internalFormat)
                return row;
    // Row 8 is GL_RGBA8, so this is both the proper answer for GL_RGBA8, which is not in the
    // pairs, and the default for unknown formats.
    return 8;
}
