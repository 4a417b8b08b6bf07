#pragma once
// The GLES device's record of one texture ID in the backend texture map: the GL
// texture object, the target it was made for and its mip count.
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

struct TextureGLES
{
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    int mipCount = 1;
};
