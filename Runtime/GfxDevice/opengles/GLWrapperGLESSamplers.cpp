// The wrapper's other texture operations: sub-rectangle uploads, copies, mips,
// buffer and sparse textures, sampling parameters, sampler objects, and the
// discovery of the target of a texture made elsewhere.
#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"

namespace
{
const GLenum kWraps[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE};
// Magnification never uses mips, so filters 1 and 2 come out the same here.
const GLenum kMagFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
// The first index says whether the texture has mips. Row 0 avoids the mipmap filters, since a
// texture without its full mip chain would be incomplete under them.
const GLenum kMinFilters[2][3] = {{GL_NEAREST, GL_LINEAR, GL_LINEAR},
                                  {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
const GLenum kSwizzles[6] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};

// Modes outside 0 to 3 become repeat. The mirror-once fallback has to run before the lookup,
// because it works by changing the index.
GLint Wrap(int mode)
{
    // Mirror once falls back to mirror where the driver lacks it.
    if (mode == 3 && !GetGraphicsCapsGLES().hasMirrorOnceWrap)
        mode = 2;
    return GLint(kWraps[mode >= 0 && mode < 4 ? mode : 0]);
}

int Filter(int filter)
{
    return filter >= 0 && filter < 3 ? filter : 0;
}
} // namespace

void GLWrapperGLES::UploadTextureSubImage(GLuint name, GLenum target, int graphicsFormat, int mipLevel, int x, int y,
                                          int width, int height, int imageSize, const void* data)
{
    const GLFormatDesc& format = m_Translation.GetFormat(graphicsFormat);
    // Stencil uploads alter stencil contents without a draw, so they are counted here.
    if (IsStencilGraphicsFormat(static_cast<GraphicsFormat>(graphicsFormat)))
        ++m_StencilChanges;
    // A negative m_ActiveUnit means no unit is recorded as active, and unit 0 is used for the
    // lookup. The binding found there is put back at the end, so callers keep their texture state.
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    const GLuint previousName = m_TextureUnits[unit].name;
    const GLenum previousTarget = m_TextureUnits[unit].target;
    BindTextureOnActiveUnit(name, target);
    // Compressed data is described by its internal format and byte size, while other data needs a
    // pixel format and type. imageSize is used only in the compressed case.
    if (IsCompressedGraphicsFormat(static_cast<GraphicsFormat>(graphicsFormat)))
        gl.glCompressedTexSubImage2D(target, mipLevel, x, y, width, height, format.internalFormat, imageSize, data);
    else if (target == GL_TEXTURE_3D)
        gl.glTexSubImage3D(target, mipLevel, x, y, 0, width, height, 1, format.format, format.type, data);
    else
        gl.glTexSubImage2D(target, mipLevel, x, y, width, height, format.format, format.type, data);
    RestoreTextureBinding(previousName, previousTarget);
}

void GLWrapperGLES::CopyTextureImage(GLuint source, GLenum sourceTarget, int sourceElement, int sourceMip,
                                     int sourceX, int sourceY, int sourceZ, GLuint destination,
                                     GLenum destinationTarget, int destinationElement, int destinationMip,
                                     int destinationX, int destinationY, int destinationZ, int layers, int mips,
                                     int width, int height, int depth)
{
    if (GetGraphicsCapsGLES().copyTextureKinds == 0)
        return;
    ++m_StencilChanges;
    // Only a 3D texture is addressed by its z position. For other targets the same GL argument
    // selects the array layer or cube face, so the element index is used instead.
    const bool source3D = sourceTarget == GL_TEXTURE_3D, destination3D = destinationTarget == GL_TEXTURE_3D;
    // Each pass copies one mip of one layer step, with the region halved per mip and held at 1 or
    // more. A width of 5 over three mips gives 5, 2 and 1. Depth shrinks only for a 3D
    // destination, since array layers do not get fewer in smaller mips. The x, y and z offsets are
    // the same for every mip.
    for (int layer = 0; layer < layers; ++layer)
        for (int mip = 0; mip < mips; ++mip)
            gl.glCopyImageSubData(source, sourceTarget, sourceMip + mip, sourceX, sourceY,
                                  (source3D ? sourceZ : sourceElement) + layer, destination, destinationTarget,
                                  destinationMip + mip, destinationX, destinationY,
                                  (destination3D ? destinationZ : destinationElement) + layer,
                                  std::max(1, width >> mip), std::max(1, height >> mip),
                                  destination3D ? std::max(1, depth >> mip) : depth);
}

void GLWrapperGLES::GenerateMipmap(GLuint name, GLenum target)
{
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    const GLuint previousName = m_TextureUnits[unit].name;
    const GLenum previousTarget = m_TextureUnits[unit].target;
    BindTextureOnActiveUnit(name, target);
    gl.glGenerateMipmap(target);
    RestoreTextureBinding(previousName, previousTarget);
}

void GLWrapperGLES::TextureBuffer(GLuint name, int graphicsFormat, GLuint buffer)
{
    // The entry point is null where buffer textures are unavailable, and the call then does
    // nothing.
    if (gl.glTexBuffer == nullptr)
        return;
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    const GLuint previousName = m_TextureUnits[unit].name;
    const GLenum previousTarget = m_TextureUnits[unit].target;
    BindTextureOnActiveUnit(name, GL_TEXTURE_BUFFER);
    // The texture refers to the buffer's storage and takes no copy, so the buffer must outlive its
    // use through the texture.
    gl.glTexBuffer(GL_TEXTURE_BUFFER, m_Translation.GetFormat(graphicsFormat).internalFormat, buffer);
    RestoreTextureBinding(previousName, previousTarget);
}

// Works on the texture already bound to target on the active unit, which the caller must arrange.
// On a size mismatch it logs an error and returns false before any storage is made: the tile sizes
// are filled in by then, but sparseLevels is untouched.
bool GLWrapperGLES::CreateSparseTexture(GLenum target, int graphicsFormat, int mipCount, int width, int height,
                                        int& tileWidth, int& tileHeight, int& sparseLevels)
{
    const GLenum internal = m_Translation.GetFormat(graphicsFormat).internalFormat;
    GLint tile = 0;
    gl.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &tile);
    tileWidth = tile;
    // Reset so that a query that writes nothing leaves 0 and not the width found above.
    tile = 0;
    gl.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &tile);
    tileHeight = tile;
    // A tile size of 0 divides nothing; -1 means the driver names no tile size.
    auto misfits = [](int tileSize, int size)
    { return tileSize != -1 && (tileSize == 0 ? size != 0 : size % tileSize != 0); };
    // With a tile width of 128, a width of 256 passes, while 300 leaves a remainder of 44 and is
    // refused.
    if (misfits(tileWidth, width) || misfits(tileHeight, height))
    {
        ErrorString(FormatString("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                                 "%ix%i; trying to create texture of size %ix%i",
                                 tileWidth, tileHeight, width, height)
                        .c_str());
        return false;
    }
    // The sparse flag must be set before glTexStorage2D, because it cannot be changed once the
    // storage is immutable.
    gl.glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, 1);
    ++m_StencilChanges;
    gl.glTexStorage2D(target, mipCount, internal, width, height);
    GLint levels = 0;
    gl.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &levels);
    sparseLevels = levels;
    // Levels from sparseLevels up are smaller than a page and share one mip tail, which is
    // committed as a whole through its first level. For a 1024 by 1024 texture with 10 mips and 7
    // sparse levels, this commits level 7 at 8 by 8. Without it those mips would have no memory
    // behind them.
    if (levels < mipCount && gl.glTexPageCommitment != nullptr)
        gl.glTexPageCommitment(target, levels, 0, 0, 0, std::max(1, width >> levels), std::max(1, height >> levels), 1,
                               GL_TRUE);
    return true;
}

// Sets the parameters on whatever texture is bound to target, so the binding must be in place
// first. Each optional parameter is sent only when its capability is present, since an unknown
// enum would raise a GL error.
void GLWrapperGLES::TextureSampler(GLenum target, const GLSamplerDesc& sampler, int srgbDecode)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, Wrap(sampler.wrapU));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, Wrap(sampler.wrapV));
    if (caps.has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, Wrap(sampler.wrapW));
    const int filter = Filter(sampler.filter);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(kMagFilters[filter]));
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(kMinFilters[sampler.hasMipmaps ? 1 : 0][filter]));
    // A level below 1 is not sent and leaves the earlier setting. Larger requests are capped, so
    // 16 on a driver with a maximum of 8 becomes 8.
    if (sampler.anisoLevel >= 1 && caps.hasAnisoFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisotropy, sampler.anisoLevel));
    if (caps.hasMipLevelBias)
        gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, sampler.mipBias);
    if (caps.hasShadowSamplers)
    {
        // Mode 1 switches depth comparison off and mode 0 switches it on with less-or-equal. Any
        // other value leaves the texture's current setting alone.
        if (sampler.compareMode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        else if (sampler.compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.hasSRGBDecode)
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, srgbDecode == 0 ? GL_SKIP_DECODE_EXT : GL_DECODE_EXT);
}

void GLWrapperGLES::TextureSwizzle(GLenum target, int red, int green, int blue, int alpha)
{
    const GLenum parameters[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                  GL_TEXTURE_SWIZZLE_A};
    const int values[4] = {red, green, blue, alpha};
    // Source values 0 to 3 pick a channel, 4 gives constant zero and 5 constant one. Anything else
    // reads red.
    for (int i = 0; i < 4; ++i)
        gl.glTexParameteri(target, parameters[i], GLint(kSwizzles[values[i] >= 0 && values[i] < 6 ? values[i] : 0]));
}

GLuint GLWrapperGLES::CreateSampler(int filter, int wrapU, int wrapV, int wrapW, int anisoLevel)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Wrap(wrapU));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Wrap(wrapV));
    if (caps.has3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Wrap(wrapW));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(kMagFilters[Filter(filter)]));
    // The row without mips is used, so filter 2 ends up as plain GL_LINEAR and the sampler reads
    // the base level only.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(kMinFilters[0][Filter(filter)]));
    if (anisoLevel > 0 && caps.hasAnisoFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisotropy, anisoLevel));
    return sampler;
}

void GLWrapperGLES::DeleteSampler(GLuint& sampler)
{
    // Both 0 and the invalid name stand for no sampler, so an unset or already deleted one is
    // accepted.
    if (sampler == 0 || sampler == kInvalidGLName)
        return;
    gl.glDeleteSamplers(1, &sampler);
    sampler = kInvalidGLName;
}

void GLWrapperGLES::BindSampler(int unit, GLuint sampler)
{
    // glBindSampler takes the unit as an argument, so the active unit plays no part. The cache is
    // kept per unit, and a unit outside the table is ignored.
    if (unit < 0 || unit >= kGLMaxTextureUnits || (m_Caching && m_TextureUnits[unit].sampler == sampler))
        return;
    m_TextureUnits[unit].sampler = sampler;
    gl.glBindSampler(GLuint(unit), sampler);
}

GLenum GLWrapperGLES::GetTextureTarget(int dimension, GLuint name)
{
    if (dimension < 2 || dimension > 7)
        return 0;
    // The table holds one query method per dimension. ChooseTextureTargetMethod replaces its own
    // entry with the method it settles on, so later calls go straight to that one.
    return (this->*m_TargetQueries[dimension])(dimension, name);
}

GLenum GLWrapperGLES::ChooseTextureTargetMethod(int dimension, GLuint name)
{
    // Set first as the fallback: it stays if the dimension has at most one candidate target, or if
    // none of the probes below proves reliable.
    m_TargetQueries[dimension] = &GLWrapperGLES::GetTextureTargetByDimension;
    const int candidates = m_Translation.GetCandidateTargetCount(dimension);
    if (candidates > 1)
    {
        const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
        const GLuint previousName = m_TextureUnits[unit].name;
        const GLenum previousTarget = m_TextureUnits[unit].target;
        // One scratch texture is made per candidate target, so the right answer is known for each
        // when the methods are tried.
        std::vector<GLuint> scratch(size_t(candidates), 0);
        gl.glGenTextures(candidates, scratch.data());
        for (int i = 0; i < candidates; ++i)
        {
            const GLenum target = m_Translation.GetCandidateTarget(dimension, i);
            // An external texture gets its image from outside GL and cannot be given storage here,
            // so it is only bound.
            if (target != GL_TEXTURE_EXTERNAL_OES)
                TextureStorage(scratch[size_t(i)], target, 7, 1, 1, 1, 1);
            // The first binding fixes a texture's target for good, and that is what the methods
            // must detect.
            BindTextureOnActiveUnit(scratch[size_t(i)], target);
        }
        const TargetQuery methods[3] = {&GLWrapperGLES::GetTextureTargetByParameter,
                                        &GLWrapperGLES::GetTextureTargetByBinding,
                                        &GLWrapperGLES::GetTextureTargetByAttachment};
        // Methods are tried in order and the first that names every scratch texture correctly is
        // kept. With two candidates, one wrong answer rejects the method, and a method that lacks
        // support returns 0 and is rejected the same way.
        for (TargetQuery method : methods)
        {
            bool allRight = true;
            for (int i = 0; i < candidates && allRight; ++i)
                allRight = (this->*method)(dimension, scratch[size_t(i)]) == m_Translation.GetCandidateTarget(dimension, i);
            if (allRight)
            {
                m_TargetQueries[dimension] = method;
                break;
            }
        }
        for (int i = 0; i < candidates; ++i)
        {
            // Textures given storage through the wrapper are also deleted through it. The external
            // one was never given any, so it goes straight to GL.
            if (m_Translation.GetCandidateTarget(dimension, i) == GL_TEXTURE_EXTERNAL_OES)
                gl.glDeleteTextures(1, &scratch[size_t(i)]);
            else
                DeleteTexture(scratch[size_t(i)]);
        }
        RestoreTextureBinding(previousName, previousTarget);
    }
    // The entry no longer points to this method, so the call cannot recurse.
    return (this->*m_TargetQueries[dimension])(dimension, name);
}

// Ignores the name and gives the usual target for the dimension.
GLenum GLWrapperGLES::GetTextureTargetByDimension(int dimension, GLuint)
{
    return GetGLTextureTarget(dimension);
}

GLenum GLWrapperGLES::GetTextureTargetByParameter(int dimension, GLuint name)
{
    // The 0 matches no candidate target, so ChooseTextureTargetMethod passes over this method.
    if (!GetGraphicsCapsGLES().hasDirectStateAccess || gl.glGetTextureParameteriv == nullptr)
        return 0;
    GLint target = 0;
    gl.glGetTextureParameteriv(name, GL_TEXTURE_TARGET, &target);
    // A reported target that belongs to another dimension is dropped in favor of the usual one for
    // the requested dimension.
    return m_Translation.GetTextureDimension(GLenum(target)) == dimension ? GLenum(target) : GetGLTextureTarget(dimension);
}

GLenum GLWrapperGLES::GetTextureTargetByBinding(int dimension, GLuint name)
{
    // Errors left by earlier calls are drained first. Otherwise the first candidate would be
    // blamed for them and wrongly rejected.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    GLenum found = 0;
    for (int i = 0; i < m_Translation.GetCandidateTargetCount(dimension) && found == 0; ++i)
    {
        const GLenum candidate = m_Translation.GetCandidateTarget(dimension, i);
        // GL refuses to bind a texture to a target other than its own, so the candidate that
        // raises no error is the answer. These raw binds bypass m_TextureUnits, which is why the
        // recorded texture is bound again after the loop.
        gl.glBindTexture(candidate, name);
        if (gl.glGetError() == GL_NO_ERROR)
            found = candidate;
    }
    gl.glBindTexture(m_TextureUnits[unit].target, m_TextureUnits[unit].name);
    return found;
}

GLenum GLWrapperGLES::GetTextureTargetByAttachment(int dimension, GLuint name)
{
    // The probe covers only the dimensions it attaches with glFramebufferTexture2D or
    // glFramebufferTexture3D.
    if (dimension != 2 && dimension != 3)
        return 0;
    // Framebuffers belong to one context, so a new probe is made after a context change. It is
    // otherwise kept for later queries.
    if (m_ProbeFramebuffer.context != m_CurrentContext || m_ProbeFramebuffer.name == kInvalidGLName)
        m_ProbeFramebuffer = GenFramebuffer();
    const GLContextObject previousRead = m_Framebuffers[kGLReadFramebuffer];
    BindFramebuffer(kGLReadFramebuffer, m_ProbeFramebuffer);
    GLenum found = 0;
    for (int i = 0; i < m_Translation.GetCandidateTargetCount(dimension) && found == 0; ++i)
    {
        const GLenum candidate = m_Translation.GetCandidateTarget(dimension, i);
        if (dimension == 2)
            gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, candidate, name, 0);
        else
            gl.glFramebufferTexture3D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, candidate, name, 0, 0);
        // Attaching under the wrong target leaves the framebuffer incomplete, so completeness
        // identifies the target.
        const bool complete = gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The attachment is removed before the next try, so that a leftover image cannot make
        // another candidate look complete and the kept framebuffer does not hold on to the
        // texture.
        if (dimension == 2)
            gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, candidate, 0, 0);
        else
            gl.glFramebufferTexture3D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, candidate, 0, 0, 0);
        if (complete)
            found = candidate;
    }
    BindFramebuffer(kGLReadFramebuffer, previousRead);
    return found;
}
