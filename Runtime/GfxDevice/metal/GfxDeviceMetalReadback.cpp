// Read-backs and grabs of the Metal device. Reads wait for all submitted GPU
// work; targets the CPU may not read are refused with nothing written.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "StandIns/Metal/MTLDevice.h"

// Copies rendered pixels to CPU memory or into another texture. The image paths meet in
// ReadbackIntoImage, which takes raw rows from ReadSurfacePixels, flips them and blits them into
// the caller's layout. CopyBackbufferToRenderSurface blits on the GPU when the pixel formats match
// and otherwise goes through ReadSurfacePixels and a CPU conversion. ReadSurfacePixels commits the
// current command buffer, so its callers run EnsureCommandBuffer afterwards whether or not the
// read succeeded.
void GfxDeviceMetal::ResetPendingLoadActions()
{
    if (RenderSurfaceMetal* color = ResolveColorTarget(0))
        color->loadAction = color->storeAction = 0;
    if (RenderSurfaceMetal* depth = ResolveDepthTarget())
        depth->loadAction = depth->storeAction = 0;
    m_PendingClear = 0;
}

// Fills pixels with tightly packed rows in the texture's own order and sets format to match. On
// false, pixels is left untouched, though format may already be set. The pass and the command
// buffer are finished in either case.
bool GfxDeviceMetal::ReadSurfacePixels(RenderSurfaceMetal& surface, int x, int y, int width, int height, int& format,
                                       std::vector<uint8_t>& pixels)
{
    ResetPendingLoadActions();
    // The CPU cannot read a multisampled texture, so the resolved one is preferred where it
    // exists.
    MTLTexture* source = surface.resolveTexture ? surface.resolveTexture : surface.texture;
    m_Context.EndRenderEncoder();
    // The encoder has to be ended before its buffer is committed, and ending it also performs the
    // store and resolve. Without the wait, getBytes could copy memory the GPU has not written yet.
    m_Context.Commit(kMetalCommitWaitCompleted);
    if (!source)
        return false;
    format = GetReadbackTextureFormat(source->pixelFormat());
    if (source->framebufferOnly())
    {
        // Reporting success here would hand the caller bytes that were never read.
        LogMessage("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in "
                   "PlayerSettings.",
                   0, "", __LINE__, kLogModeErrorDefault);
        return false;
    }
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    pixels.assign(size_t(rowBytes) * size_t(height), 0);
    // Turns a row counted from the bottom into one counted from the top: in a surface 1080 high, y
    // 100 with height 200 starts at row 780. With a flipped projection y is used as it is.
    const int row = m_ProjectionFlipped ? y : surface.height - y - height;
    const MTLRegion region = MTLRegionMake2D(size_t(x), size_t(row), size_t(width), size_t(height));
    const int face = GetBuiltinState().cubeFace;
    // Cube textures need the overload that takes a slice, here the current face; the other one
    // reads slice 0. Both read mip level 0.
    if (source->textureType() == MTLTextureTypeCube && face >= 0)
        source->getBytes(pixels.data(), size_t(rowBytes), size_t(rowBytes) * size_t(height), region, 0, size_t(face));
    else
        source->getBytes(pixels.data(), size_t(rowBytes), region, 0);
    return true;
}

bool GfxDeviceMetal::ReadbackIntoImage(ImageView& destination, RenderSurfaceMetal& surface, int x, int y, int width,
                                       int height)
{
    int format = 0;
    std::vector<uint8_t> pixels;
    const bool read = ReadSurfacePixels(surface, x, y, width, height, format, pixels);
    // Runs before the result is tested, since a refused read has committed the command buffer as
    // well.
    m_Context.EnsureCommandBuffer();
    if (!read)
        return false;
    ImageView source(width, height, GetRowBytesFromWidthAndFormat(width, format), format, pixels.data());
    // The rows arrive top first while the destination counts from the bottom. The flip works on
    // the temporary pixels, and the blit then adapts them to the destination's format and row
    // size.
    source.FlipVertical();
    destination.BlitImage(source, 0);
    return true;
}

bool GfxDeviceMetal::ReadPixelsIntoImage(ImageView& image, int x, int y, int width, int height, int destX, int destY)
{
    RenderSurfaceMetal* surface = ResolveColorTarget(0);
    // Memoryless contents exist only while a pass runs, so there is nothing to read afterwards.
    if (!surface || (surface->flags & kSurfaceCreateMemoryless))
        return false;
    const int pixelBytes = GetRowBytesFromWidthAndFormat(1, image.GetFormat());
    // A window into the image that keeps the image's row stride. With 4-byte pixels and destX 10
    // it starts 40 bytes into row destY. The rectangle must already fit the image.
    ImageView target(width, height, image.GetRowBytes(), image.GetFormat(),
                     image.GetRow(destY) + intptr_t(destX) * pixelBytes);
    return ReadbackIntoImage(target, *surface, x, y, width, height);
}

// Refused with an error: grabs go through CopyBackbufferToRenderSurface on this device.
bool GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle, int, int, int, int, int, int)
{
    ErrorString("Grabbing pixels is not available on the Metal graphics device");
    return false;
}

bool GfxDeviceMetal::ReadbackImage(int left, int bottom, int width, int height, ImageReference& image)
{
    if (!image.data || width <= 0 || height <= 0)
        return false;
    // Reads from the back buffer whatever was active before, and leaves it as the active target,
    // also when the rectangle is refused.
    SetBackBufferTargets();
    RenderSurfaceMetal* surface = ResolveColorTarget(0);
    // A rectangle outside the back buffer or larger than the image would read or write past either.
    const bool fits = surface && left >= 0 && bottom >= 0 && int64_t(left) + width <= surface->width &&
                      int64_t(bottom) + height <= surface->height && width <= image.width && height <= image.height &&
                      int64_t(image.rowBytes) >= GetRowBytesFromWidthAndFormat(width, image.format);
    // The sums above use 64 bits, so a large left plus width cannot overflow and pass as small.
    // Row bytes are checked as well, because the image's stride is supplied by the caller.
    if (!fits)
    {
        ErrorString("ReadbackImage: the rectangle lies outside the back buffer or the image");
        m_Context.EnsureCommandBuffer();
        return false;
    }
    // The rows land as the caller laid out its memory; a refused read leaves it untouched.
    ImageView target(width, height, image.rowBytes, image.format, image.data);
    return ReadbackIntoImage(target, *surface, left, bottom, width, height);
}

// A rectangle of the active colour target into a render surface's texture.
void GfxDeviceMetal::CopyBackbufferToRenderSurface(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y,
                                                   int width, int height)
{
    // Opening the pass first carries out a waiting clear and takes the drawable, so the textures
    // picked below are the current ones.
    MTLRenderCommandEncoder* encoder = EnsureRenderPass();
    RenderSurfaceMetal* active = ResolveColorTarget(0);
    RenderSurfaceMetal* destination = static_cast<RenderSurfaceMetal*>(color);
    if (!encoder || !active || !destination || !destination->texture)
        return;
    if (active->flags & kSurfaceCreateMemoryless)
    {
        ErrorString("Metal: Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag "
                    "from Texture.");
        return;
    }
    MTLTexture* source = active->resolveTexture ? active->resolveTexture : active->texture;
    if (!source)
        return;
    // A framebuffer-only texture can serve only as an attachment, so neither a blit nor getBytes
    // may use it.
    if (source->framebufferOnly())
    {
        ErrorString("Metal: Cannot grab pixels into RenderTexture from restricted buffer. Uncheck 'Metal Restricted "
                    "backbuffer Use' in PlayerSettings.");
        return;
    }
    ResetPendingLoadActions();
    MTLTexture* target = destination->texture;
    if (source->pixelFormat() == target->pixelFormat())
    {
        // Only one encoder can be open on a command buffer, and the resolve texture receives its
        // contents when the pass ends.
        m_Context.EndRenderEncoder();
        // Sharing with an empty owner makes references that neither count nor free, so the
        // textures must be kept alive elsewhere.
        const std::shared_ptr<MTLTexture> from(std::shared_ptr<MTLTexture>(), source);
        const std::shared_ptr<MTLTexture> to(std::shared_ptr<MTLTexture>(), target);
        if (MTLBlitCommandEncoder* blit = m_Context.BeginBlitEncoder())
        {
            // The source rectangle is converted to rows from the top: height 1080, y 100 and
            // height 200 give origin 780. The copy lands in the destination's top left corner.
            blit->copyFromTexture(from, 0, 0, MTLOrigin{size_t(x), size_t(int(source->height()) - y - height), 0},
                                  MTLSize{size_t(width), size_t(height), 1}, to, 0, 0, MTLOrigin{});
            m_Context.EndAuxEncoder();
        }
        return;
    }
    // Another format: read back and write the pixels in the destination's own
    // format (converting everything to RGBAHalf would overrun 8-bit targets).
    const uint32_t p = target->pixelFormat();
    const int targetFormat = GetReadbackTextureFormat(p);
    // Formats outside this list are refused before the pass is ended and anything is read.
    if (p != 70 && p != 71 && p != 80 && p != 81 && p != 115 && p != 125)
    {
        PrintConsole("Metal: Cannot grab pixels into a render texture of pixel format %d\n",
                     int(target->pixelFormat()));
        return;
    }
    int format = 0;
    std::vector<uint8_t> pixels;
    const bool read = ReadSurfacePixels(*active, x, y, width, height, format, pixels);
    m_Context.EnsureCommandBuffer();
    if (!read)
        return;
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, targetFormat);
    std::vector<uint8_t> converted(size_t(rowBytes) * size_t(height), 0);
    ImageView from(width, height, GetRowBytesFromWidthAndFormat(width, format), format, pixels.data());
    ImageView to(width, height, rowBytes, targetFormat, converted.data());
    // There is no flip here, unlike ReadbackIntoImage: both the rows read and the rows written by
    // replaceRegion run from the top.
    to.BlitImage(from, 0);
    target->replaceRegion(MTLRegionMake2D(0, 0, size_t(width), size_t(height)), 0, 0, converted.data(),
                          size_t(rowBytes), size_t(rowBytes) * size_t(height));
}
