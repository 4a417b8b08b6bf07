// Pixels of the active target read back into caller memory, in the image's own
// texture format: read straight where GL can give that format, else read as
// 8-bit or float RGBA and converted.
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/ImageFormatInfo.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ResolveGLES.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"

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
    return width <= image.width && height <= image.height &&
           int64_t(image.rowBytes) >= int64_t(GetRowBytesFromWidthAndFormat(width, image.format));
}

// Reads packed rows and copies them into rows of rowBytes (longer than packed) when needed.
void ReadRows(GLFunctionTable& gl, int left, int bottom, int width, int height, GLenum format, GLenum type,
              size_t packedRowBytes, uint8_t* destination, size_t rowBytes)
{
    if (rowBytes == packedRowBytes)
    {
        gl.glReadPixels(left, bottom, width, height, format, type, destination);
        return;
    }
    std::vector<uint8_t> packed(packedRowBytes * size_t(height));
    gl.glReadPixels(left, bottom, width, height, format, type, packed.data());
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + size_t(row) * rowBytes, packed.data() + size_t(row) * packedRowBytes,
                    packedRowBytes);
}
} // namespace

bool GfxDeviceGLES::ReadbackImage(int left, int bottom, int width, int height, ImageReference& image)
{
    if (!IsValidImageFormat(image.format))
    {
        ErrorString("ReadbackImage: the image format cannot hold read-back pixels");
        return false;
    }
    if (!ReadbackFits(left, bottom, width, height, GetCurrentTargetWidth(), GetCurrentTargetHeight(), image))
    {
        ErrorString("ReadbackImage: the rectangle lies outside the target or the image");
        return false;
    }
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPendingActions();
    const GLContextObject read = m_GL.GetFramebufferBinding(kGLReadFramebuffer);
    m_GL.BindFramebuffer(kGLReadFramebuffer, m_GL.GetFramebufferBinding(kGLDrawFramebuffer));
    const RenderSurfaceBase* source = framebuffers.GetPending().color[0];
    int surfaceFormat = source != nullptr ? GetSurfaceGraphicsFormat(source) : 8;
    if (surfaceFormat <= 0)
        surfaceFormat = 8;
    RenderSurfaceBase* resolved = nullptr;
    if (source != nullptr && NeedsResolve(m_GL, source, nullptr))
    {
        GLContextObject resolvedFramebuffer;
        resolved = CreateResolveSurfaceGLES(*source, surfaceFormat, resolvedFramebuffer);
    }

    const GraphicsFormat imageFormat = GetGraphicsFormat(image.format, false);
    const bool fourChannels =
        GetGraphicsFormatColorComponents(imageFormat) + GetGraphicsFormatAlphaComponents(imageFormat) == 4;
    const size_t rowBytes = size_t(image.rowBytes);
    // Otherwise GL reads fixed-point targets as 8-bit RGBA and float ones as float RGBA.
    const bool floatTarget = IsIEEEFloatGraphicsFormat(GraphicsFormat(surfaceFormat));
    const int readFormat = floatTarget ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const GLenum readType = floatTarget ? GL_FLOAT : GL_UNSIGNED_BYTE;
    const size_t imageRowBytes = size_t(GetRowBytesFromWidthAndFormat(width, image.format));
    if (fourChannels && int(imageFormat) == surfaceFormat)
    {
        const GLFormatDesc& gl = m_GL.GetTranslation().GetFormat(surfaceFormat);
        ReadRows(m_GL.gl, left, bottom, width, height, gl.format, gl.type, imageRowBytes, image.data, rowBytes);
    }
    else if (image.format == readFormat)
    {
        // The image holds what GL reads (an sRGB target reads as its stored bytes): no staging copy.
        ReadRows(m_GL.gl, left, bottom, width, height, GL_RGBA, readType, imageRowBytes, image.data, rowBytes);
    }
    else
    {
        const size_t packedRowBytes = size_t(GetRowBytesFromWidthAndFormat(width, readFormat));
        std::vector<uint8_t> pixels(packedRowBytes * size_t(height));
        m_GL.gl.glReadPixels(left, bottom, width, height, GL_RGBA, readType, pixels.data());
        ImageView from(width, height, int32_t(packedRowBytes), readFormat, pixels.data());
        ImageView into(width, height, image.rowBytes, image.format, image.data);
        into.BlitImage(from, kImageBlitNoScale);
    }
    ReleaseResolveSurfaceGLES(resolved);
    m_GL.BindFramebuffer(kGLReadFramebuffer, read);
    return true;
}
