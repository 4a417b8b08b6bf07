// BGRA uploads: the driver's BGRA format when it has one (no conversion), else one swizzling pass.
#include "Classes/Orvix/CVTextureCacheGLES.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <cstring>
#include <vector>

namespace
{
// Needs a current context. When the driver returns no extension string the answer is false and the
// upload takes the swizzling path.
bool DriverTakesBGRA()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}
} // namespace

// The caller's pixels go to the driver directly only when it takes BGRA and the rows have no
// padding; otherwise they are first copied into a packed buffer.
bool UploadBGRATexture(const uint8_t* pixels, uint32_t width, uint32_t height, size_t bytesPerRow)
{
    const size_t rowBytes = size_t(width) * 4;
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> packed;
    const bool bgra = DriverTakesBGRA();
    // Padding has to go because the row length is not passed to GL: 100 pixels from rows 512 bytes
    // apart are packed to 400 bytes each.
    if (!bgra || bytesPerRow != rowBytes)
    {
        packed.resize(rowBytes * height);
        for (uint32_t y = 0; y < height; ++y)
        {
            const uint8_t* source = pixels + y * bytesPerRow;
            uint8_t* target = packed.data() + y * rowBytes;
            if (bgra)
                memcpy(target, source, rowBytes);
            else
                for (uint32_t x = 0; x < width; ++x)
                {
                    // Swaps blue and red: bytes 10, 20, 30, 255 become 30, 20, 10, 255.
                    target[x * 4 + 0] = source[x * 4 + 2];
                    target[x * 4 + 1] = source[x * 4 + 1];
                    target[x * 4 + 2] = source[x * 4 + 0];
                    target[x * 4 + 3] = source[x * 4 + 3];
                }
        }
        pixels = packed.data();
    }
    // OpenGL ES wants the internal format to match this unsized format, so the same value is used
    // for both.
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(width), GLsizei(height), 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    return glGetError() == GL_NO_ERROR;
}

int32_t CVTextureCacheKindGLES::CreateTexture(CVPixelBuffer& image, uint32_t width, uint32_t height, CVTexture& texture)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool uploaded = UploadBGRATexture(image.bytes.data(), width, height, image.bytesPerRow);
    // The caller's binding is put back before the result is checked, so success and failure both
    // leave it unchanged.
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (name == 0 || !uploaded)
    {
        glDeleteTextures(1, &name);
        return kCVReturnError;
    }
    texture.glName = name;
    return kCVReturnSuccess;
}

void CVTextureCacheKindGLES::ReleaseTexture(CVTexture& texture)
{
    if (texture.glName != 0)
        glDeleteTextures(1, &texture.glName);
    // With the name cleared, a second release does nothing.
    texture.glName = 0;
}

void CVTextureCacheKindGLES::Flush() { glFlush(); }
