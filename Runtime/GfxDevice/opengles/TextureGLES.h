#pragma once
// The GLES device's record of one texture ID in the backend texture map: the GL
// texture object, the target it was made for, its format, size and mips.
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GLIncludes.h"

struct TextureGLES
{
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    int mipCount = 1;
    uint64_t lastWriteStamp = 0;
    int32_t graphicsFormat = 8;
    int32_t width = 1, height = 1, depth = 1; // depth 6 for a cubemap, layers for arrays
    uint32_t internalFormat = 0;
    GLuint srgbView = 0;
};
