// The wrapper's texture operations: per-unit binding cache, creation with
// storage per dimension, whole-level uploads.
#include <algorithm>

#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"

namespace
{
// Targets whose layers are addressed through the z offset. GL_TEXTURE_3D is left out because
// uploads to it always start at depth 0.
bool IsLayeredTarget(GLenum target)
{
    return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}
} // namespace

void GLWrapperGLES::ActiveTexture(int unit)
{
    if (m_Caching && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
}

// On return the unit is active, whether or not a bind was needed. The first test covers a unit
// that is already active, the second one that only had to be activated. Comparing names is enough
// for real textures, since GL fixes a texture's target at its first bind.
void GLWrapperGLES::BindTexture(int unit, GLuint name, GLenum target)
{
    if (m_Caching && m_ActiveUnit == unit && m_TextureUnits[unit].name == name)
        return;
    ActiveTexture(unit);
    if (m_Caching && m_TextureUnits[unit].name == name)
        return;
    gl.glBindTexture(target, name);
    m_TextureUnits[unit].name = name;
    m_TextureUnits[unit].target = target;
}

void GLWrapperGLES::BindTextureOnActiveUnit(GLuint name, GLenum target)
{
    // After Invalidate has set the active unit to -1 and before one is chosen, unit 0 stands in,
    // so that the cache entry and the GL binding refer to the same unit.
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    if (m_Caching && m_TextureUnits[unit].name == name && m_TextureUnits[unit].target == target)
        return;
    gl.glBindTexture(target, name);
    m_TextureUnits[unit].name = name;
    m_TextureUnits[unit].target = target;
}

void GLWrapperGLES::RestoreTextureBinding(GLuint name, GLenum target)
{
    BindTextureOnActiveUnit(name, target);
}

GLuint GLWrapperGLES::GenTexture()
{
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    return name;
}

// Takes the name out of each tracked unit before deleting it. GL may hand the same name out again,
// and a unit still remembering it would then skip the bind of the new texture. The caller's
// variable becomes invalid, so a second call does nothing.
void GLWrapperGLES::DeleteTexture(GLuint& name)
{
    if (name == 0 || name == kInvalidGLName)
        return;
    const int previous = m_ActiveUnit;
    const int units = std::min<int>(GetGraphicsCapsGLES().maxTextureUnits, kGLMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (m_TextureUnits[unit].name == name)
            BindTexture(unit, 0, m_TextureUnits[unit].target);
    // The unbinding loop may have switched units; callers expect the active unit to stay as it
    // was.
    if (previous >= 0)
        ActiveTexture(previous);
    gl.glDeleteTextures(1, &name);
    name = kInvalidGLName;
}

GLuint GLWrapperGLES::CreateTexture(GLenum target, int graphicsFormat, int mipCount, int width, int height, int depth)
{
    const GLuint name = GenTexture();
    TextureStorage(name, target, graphicsFormat, mipCount, width, height, depth);
    return name;
}

// Allocates all levels without filling them and returns how many of them are usable, which can be
// fewer than mipCount for compressed formats. The binding of the active unit is the same
// afterwards as before.
int GLWrapperGLES::TextureStorage(GLuint name, GLenum target, int graphicsFormat, int mipCount, int width, int height,
                                  int depth)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLFormatDesc& format = m_Translation.GetFormat(graphicsFormat);
    const GraphicsFormat engineFormat = static_cast<GraphicsFormat>(graphicsFormat);
    ++m_StencilChanges; // new storage: its contents are undefined
    const bool compressed = IsCompressedGraphicsFormat(engineFormat);
    int levels = 1;
    if (mipCount >= 2)
    {
        // Compressed chains stop where a level would be smaller than one block.
        const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(engineFormat);
        const int block = compressed ? std::max<int>(desc.blockWidth, desc.blockHeight) : 1;
        // For 4x4 blocks, the chain from 4 down has three levels (4, 2, 1), so nine levels become
        // 9 - 3 + 1 = 7, and a 256x256 texture ends at 4x4. Uncompressed formats use block 1,
        // which leaves mipCount unchanged.
        levels = std::max(1, mipCount - CalculateMipMapCount(block, block, block) + 1);
    }
    // With hasPartialMipChains the storage gets the full mipCount, 9 in that example, while
    // GL_TEXTURE_MAX_LEVEL below still stops sampling at level 6.
    const int storageLevels = caps.hasPartialMipChains ? std::max(mipCount, 1) : levels;

    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    const GLuint previousName = m_TextureUnits[unit].name;
    const GLenum previousTarget = m_TextureUnits[unit].target;
    BindTextureOnActiveUnit(name, target);
    GLint immutable = 0;
    if (caps.hasTextureStorage)
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    // Immutable storage cannot be specified a second time; GL would raise an error, so such a
    // texture keeps what it has.
    if (immutable == 0)
    {
        // GL's default minification filter needs mipmaps, and a texture with one level would count
        // as incomplete and not sample properly.
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (caps.hasTextureBaseLevel)
            gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        if (caps.hasTextureMaxLevel)
            gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        const bool volume = target == GL_TEXTURE_3D || IsLayeredTarget(target);
        if (format.allowsStorage)
        {
            if (volume)
                gl.glTexStorage3D(target, storageLevels, format.internalFormat, width, height, depth);
            else
                gl.glTexStorage2D(target, storageLevels, format.internalFormat, width, height);
        }
        else
        {
            // OpenGL ES 2.0 requires the internal format to equal the pixel format, so the sized
            // format is used only on higher levels.
            const GLenum internal = m_Level == kGLContextLevelES20 ? format.format : format.internalFormat;
            const bool cube = target == GL_TEXTURE_CUBE_MAP;
            for (int face = 0; face < (cube ? 6 : 1); ++face)
            {
                const GLenum faceTarget = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face) : target;
                if (compressed && !volume)
                    gl.glCompressedTexImage2D(faceTarget, 0, format.internalFormat, width, height, 0, 0, nullptr);
                else if (!compressed && volume)
                    gl.glTexImage3D(target, 0, GLint(internal), width, height, depth, 0, format.format, format.type,
                                    nullptr);
                else if (!compressed)
                    gl.glTexImage2D(faceTarget, 0, GLint(internal), width, height, 0, format.format, format.type,
                                    nullptr);
            }
            // Compressed volumes have no mutable allocation path here; they need immutable storage.
            if (mipCount > 1 && !(compressed && volume))
                gl.glGenerateMipmap(target);
        }
    }
    RestoreTextureBinding(previousName, previousTarget);
    return levels;
}

// Replaces one whole mip level. faceOrLayer is the face for a cube map and the first layer for an
// array; for cube map arrays GL counts faces, so 8 means face 2 of the second cube. Other targets
// ignore it.
void GLWrapperGLES::UploadTexture(GLuint name, GLenum target, int faceOrLayer, int graphicsFormat, int mipLevel,
                                  int width, int height, int depth, int imageSize, const void* data)
{
    const GLFormatDesc& format = m_Translation.GetFormat(graphicsFormat);
    const bool compressed = IsCompressedGraphicsFormat(static_cast<GraphicsFormat>(graphicsFormat));
    if (IsStencilGraphicsFormat(static_cast<GraphicsFormat>(graphicsFormat)))
        ++m_StencilChanges;
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    const GLuint previousName = m_TextureUnits[unit].name;
    const GLenum previousTarget = m_TextureUnits[unit].target;
    BindTextureOnActiveUnit(name, target);
    const GLenum imageTarget =
        target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(faceOrLayer) : target;
    const bool layered = IsLayeredTarget(target);
    if (compressed)
    {
        if (layered)
            gl.glCompressedTexSubImage3D(imageTarget, mipLevel, 0, 0, faceOrLayer, width, height, depth,
                                         format.internalFormat, imageSize, data);
        else if (format.allowsStorage)
            gl.glCompressedTexSubImage2D(imageTarget, mipLevel, 0, 0, width, height, format.internalFormat, imageSize,
                                         data);
        else
            gl.glCompressedTexImage2D(imageTarget, mipLevel, format.internalFormat, width, height, 0, imageSize, data);
    }
    else if (layered)
        gl.glTexSubImage3D(imageTarget, mipLevel, 0, 0, faceOrLayer, width, height, depth, format.format, format.type,
                           data);
    else if (format.allowsStorage)
    {
        if (target == GL_TEXTURE_3D)
            gl.glTexSubImage3D(imageTarget, mipLevel, 0, 0, 0, width, height, depth, format.format, format.type, data);
        else
            gl.glTexSubImage2D(imageTarget, mipLevel, 0, 0, width, height, format.format, format.type, data);
    }
    else
    {
        // The same choice as in TextureStorage, so that an upload does not give the level a
        // different internal format.
        const GLint internal = GLint(m_Level == kGLContextLevelES20 ? format.format : format.internalFormat);
        if (target == GL_TEXTURE_3D)
            gl.glTexImage3D(imageTarget, mipLevel, internal, width, height, depth, 0, format.format, format.type, data);
        else
            gl.glTexImage2D(imageTarget, mipLevel, internal, width, height, 0, format.format, format.type, data);
    }
    // The upload borrowed the active unit, so its earlier texture goes back and the caller's
    // bindings survive.
    RestoreTextureBinding(previousName, previousTarget);
}
