// Pixels of the active target read back into caller memory.
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
// The rectangle must lie inside both the target and the image, and the image's
// rows must hold a row of the rectangle: a read-back never writes past either.
bool ReadbackFits(int left, int bottom, int width, int height, int targetWidth, int targetHeight,
                  const ImageReference& image)
{
    if (width <= 0 || height <= 0 || left < 0 || bottom < 0 || image.data == nullptr)
        return false;
    if (int64_t(left) + width > targetWidth || int64_t(bottom) + height > targetHeight)
        return false;
    return width <= image.width && height <= image.height && int64_t(image.rowBytes) >= int64_t(width) * 4;
}
} // namespace

bool GfxDeviceGLES::ReadbackImage(int left, int bottom, int width, int height, ImageReference& image)
{
    if (image.format != kTexFormatRGBA32)
    {
        ErrorString("ReadbackImage: the image must be RGBA32");
        return false;
    }
    if (!ReadbackFits(left, bottom, width, height, GetCurrentTargetWidth(), GetCurrentTargetHeight(), image))
    {
        ErrorString("ReadbackImage: the rectangle lies outside the target or the image");
        return false;
    }
    Framebuffers().ApplyPendingActions();
    const GLContextObject read = m_GL.GetFramebufferBinding(kGLReadFramebuffer);
    m_GL.BindFramebuffer(kGLReadFramebuffer, m_GL.GetFramebufferBinding(kGLDrawFramebuffer));
    const size_t rowBytes = size_t(width) * 4;
    if (size_t(image.rowBytes) == rowBytes)
        m_GL.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data);
    else
    {
        // Rows of the image are longer than the rectangle's: read packed, then copy each row.
        std::vector<uint8_t> packed(rowBytes * size_t(height));
        m_GL.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, packed.data());
        for (int row = 0; row < height; ++row)
            std::memcpy(image.data + size_t(row) * size_t(image.rowBytes), packed.data() + size_t(row) * rowBytes,
                        rowBytes);
    }
    m_GL.BindFramebuffer(kGLReadFramebuffer, read);
    return true;
}
