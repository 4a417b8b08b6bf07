// Multisampled colour surfaces resolved into textures by a framebuffer blit,
// and grabs: a rectangle of the active target copied into a render texture.
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"
#include "Runtime/GfxDevice/opengles/ResolveGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Read-buffer codes of the wrapper's blits: colour attachment 0, or the
// framebuffer's own read buffer left as it is; and the depth-only blit mask.
const int kReadColorAttachment0 = 3;
const int kKeepReadBuffer = 1;
const int kBlitDepth = 1;

// Zero initialisation leaves depth null and the mip level at 0. The face is set to -1 by hand, the
// value also used for the back buffer, which has no cubemap face.
RenderTargetSetup ColorOnlySetup(RenderSurfaceHandle surface)
{
    RenderTargetSetup setup = {};
    setup.color[0] = surface;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}

// The result can be null, and a texture found may still have GL name 0, so callers test both
// before using it.
const TextureGLES* SurfaceTexture(const RenderSurfaceBase* surface)
{
    return surface == nullptr ? nullptr : static_cast<const TextureGLES*>(GetBackendTextureMap().Get(surface->textureID));
}

bool IsIntegerFormat(int format)
{
    return (GetGraphicsFormatDesc(GraphicsFormat(format)).flags & kFormatFlagInteger) != 0;
}

// Whether the source's channels cover the destination's (both formats known).
bool ComponentsCover(int source, int destination)
{
    if (source <= 0 || destination <= 0)
        return false;
    const uint32_t sourceColor = GetGraphicsFormatColorComponents(GraphicsFormat(source));
    const uint32_t sourceAlpha = GetGraphicsFormatAlphaComponents(GraphicsFormat(source));
    const uint32_t color = GetGraphicsFormatColorComponents(GraphicsFormat(destination));
    const uint32_t alpha = GetGraphicsFormatAlphaComponents(GraphicsFormat(destination));
    // A format with neither colour nor alpha channels covers nothing and is covered by nothing.
    if (sourceColor + sourceAlpha == 0 || color + alpha == 0)
        return false;
    // Colour and alpha are compared apart, not as a sum: RGBA (3+1) covers RGB (3+0), but RGB does
    // not cover an alpha-only format (0+1), although it has more channels in total.
    return sourceColor >= color && sourceAlpha >= alpha;
}

// Blits into framebuffers obey the scissor test: a grab turns it off and
// gives the caller's rectangle back when it is done.
class ScissorOffForGrabGLES
{
public:
    // The initialisers read the scissor state before the body turns it off; reading it afterwards
    // would lose the caller's setting.
    explicit ScissorOffForGrabGLES(GfxDevice& device)
        : m_Device(device), m_Enabled(device.IsScissorEnabled()), m_Rect(device.GetScissorRect())
    {
        m_Device.DisableScissor();
    }
    ~ScissorOffForGrabGLES()
    {
        // A scissor that was off to begin with needs nothing, since the constructor left it off.
        if (m_Enabled)
            m_Device.SetScissorRect(m_Rect);
    }
    // A copy would give the rectangle back a second time, at the end of its own scope.
    ScissorOffForGrabGLES(const ScissorOffForGrabGLES&) = delete;
    ScissorOffForGrabGLES& operator=(const ScissorOffForGrabGLES&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Enabled;
    RectInt m_Rect;
};

} // namespace

// The surface must not be null. A back buffer's format comes from the default framebuffer's caps
// and the surface's sRGB flag, not from a format field of its own.
int GetSurfaceGraphicsFormat(const RenderSurfaceBase* surface)
{
    if (!surface->backBuffer)
        return static_cast<const RenderSurfaceGLES*>(surface)->format;
    return RenderTextureGraphicsFormatGLES(GetGraphicsCapsGLES().defaultFramebufferFormat,
                                           (surface->flags & kRenderSurfaceGLESSRGB) != 0);
}

// Says whether the source must go through a blit before it can be read or copied. The source must
// not be null; a null destination skips the format comparison, as the read-back does. The caps
// test comes first, so a device without MSAA, or with multisampled render-to-texture, gets false
// even where the formats differ in kind.
bool NeedsResolve(GLWrapperGLES& gl, const RenderSurfaceBase* source, const RenderSurfaceBase* destination)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.hasMSAA || caps.hasMSAARenderToTexture)
        return false;
    // A blit also converts between float and fixed-point formats, which a copy cannot.
    if (destination != nullptr && caps.hasBlitFramebuffer &&
        IsIEEEFloatGraphicsFormat(GraphicsFormat(GetSurfaceGraphicsFormat(source))) !=
            IsIEEEFloatGraphicsFormat(GraphicsFormat(GetSurfaceGraphicsFormat(destination))))
        return true;
    if (source->backBuffer)
    {
        int format[10] = {};
        gl.GetFramebufferFormat(format);
        return format[6] > 0;
    }
    // One sample can be read directly, so 1 gives false and 4 gives true.
    return source->samples > 1;
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const RenderSurfaceGLES& from = *static_cast<const RenderSurfaceGLES*>(source);
    const TextureGLES* texture = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(destination->textureID));
    // The multisampled pixels live in the source's renderbuffer; a source without one has nothing
    // to resolve.
    if (texture == nullptr || texture->name == 0 || from.renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.hasMSAA || caps.hasMSAARenderToTexture)
        return;
    EnsureTextureBarrierGLES(kBarrierFramebuffer, texture);
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // Switches and clears wait until applied, so they have to land before the source's pixels are
    // read.
    framebuffers.ApplyPendingActions();
    const GLContextObject read = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(source));
    const GLContextObject draw = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(destination));
    // Making the framebuffers may have bound them; the applied target's binding comes back.
    const GLContextObject applied = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    m_GL.BlitFramebufferWhole(read, kReadColorAttachment0, draw, destination->width, destination->height, 0);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, applied);
}

// Depth is copied by a blit only; without one the texture keeps what it had.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle destination, RenderSurfaceHandle)
{
    if (destination == nullptr || !GetGraphicsCapsGLES().hasBlitFramebuffer)
        return;
    EnsureTextureBarrierGLES(kBarrierFramebuffer,
                             static_cast<const TextureGLES*>(GetBackendTextureMap().Get(destination->textureID)));
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPendingActions();
    // The depth comes from whichever target is active once pending work is applied; the second
    // surface argument is not used.
    const GLContextObject draw = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    RenderTargetSetup depthOnly = {};
    depthOnly.depth = destination;
    depthOnly.cubemapFace = -1;
    const GLContextObject into = framebuffers.FindOrCreateFramebuffer(depthOnly);
    // A depth blit takes no colour, so the read buffer selection can stay as it is.
    m_GL.BlitFramebufferWhole(draw, kKeepReadBuffer, into, destination->width, destination->height, kBlitDepth);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, draw);
}

// Makes a single-sampled copy of the active target, which the caller must have applied already. On
// success the copy's framebuffer is returned and left bound for reading, so the caller restores
// the read binding and hands the surface to ReleaseResolveSurfaceGLES. When allocation fails the
// result is null and the framebuffer argument keeps its value.
RenderSurfaceBase* GfxDeviceGLES::CreateResolveSurfaceGLES(const RenderSurfaceBase& source, int graphicsFormat,
                                                           GLContextObject& framebuffer)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(true));
    if (surface == nullptr)
        return nullptr;
    surface->textureID = CreateTextureID();
    surface->width = source.width;
    surface->height = source.height;
    surface->depth = 1;
    surface->samples = 1;
    surface->flags = 0;
    surface->dim = 2;
    surface->colorSurface = 1;
    CreateColorSurfaceStorage(*this, m_GL, *surface, graphicsFormat);
    const GLContextObject draw = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    framebuffer = Framebuffers().FindOrCreateFramebuffer(ColorOnlySetup(surface));
    // The whole source is copied at its own size, so a rectangle given in source coordinates also
    // fits the copy without any shift.
    m_GL.BlitFramebufferWhole(draw, kReadColorAttachment0, framebuffer, source.width, source.height, 0);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, draw);
    m_GL.BindFramebuffer(kGLReadFramebuffer, framebuffer);
    return surface;
}

// Accepts null, so callers can release without checking whether a resolve took place.
void GfxDeviceGLES::ReleaseResolveSurfaceGLES(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Read out first because the surface is deallocated before its texture ID is freed.
    const TextureID texture = surface->textureID;
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    FreeTextureID(texture);
}

// Copies by the first route that fits: a direct resolving blit, a draw with the grab blitter, a GL
// texture copy, a framebuffer blit, and last a read-back through memory. The rectangle is in
// source pixels and lands at the destination's origin. True means that a route was taken; false
// means that the arguments were refused before GL state was touched.
bool GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle destination, int, int, int x, int y, int width,
                                          int height)
{
    if (destination == nullptr || destination->backBuffer)
        return false;
    RenderSurfaceBase* source = Framebuffers().GetPending().color[0];
    const TextureGLES* target = SurfaceTexture(destination);
    if (source == nullptr || target == nullptr || target->name == 0 || !destination->colorSurface)
    {
        ErrorString("GrabIntoRenderTexture: needs an active colour target and a render texture to copy into");
        return false;
    }
    // GL leaves pixels outside the read framebuffer undefined and refuses a copy
    // past the destination: such a grab copies nothing.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > source->width ||
        int64_t(y) + height > source->height || width > destination->width || height > destination->height)
    {
        ErrorString("GrabIntoRenderTexture: the rectangle lies outside the active target or the render texture");
        return false;
    }
    // Placed after the checks, so a refused grab leaves the scissor alone, while both successful
    // returns restore it through the destructor.
    const ScissorOffForGrabGLES scissorOff(*this);
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPendingActions();
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLContextObject read = m_GL.GetFramebufferBinding(kGLReadFramebuffer);
    const GLContextObject draw = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    // GL copies take their pixels from the read framebuffer, so the active target is bound there
    // too.
    m_GL.BindFramebuffer(kGLReadFramebuffer, draw);
    int sourceFormat = GetSurfaceGraphicsFormat(source);
    const int destinationFormat = GetSurfaceGraphicsFormat(destination);
    GLContextObject readFrom = draw;
    RenderSurfaceHandle resolved = nullptr;
    if (NeedsResolve(m_GL, source, destination))
    {
        EnsureTextureBarrierGLES(kBarrierFramebuffer, target);
        // On an 800x600 target, a grab of 0, 0, 800, 600 can be resolved straight into the
        // destination. One of 100, 50, 200, 100 first needs the single-sampled copy, from which
        // the rectangle is then taken.
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        if (whole && (sourceFormat == destinationFormat || ComponentsCover(sourceFormat, destinationFormat)))
        {
            const GLContextObject into = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(destination));
            m_GL.BlitFramebufferWhole(draw, kReadColorAttachment0, into, destination->width, destination->height, 0);
            m_GL.BindFramebuffer(kGLDrawFramebuffer, draw);
            m_GL.BindFramebuffer(kGLReadFramebuffer, read);
            return true;
        }
        // The copy is made in the destination's format, so the blit converts as well as resolves,
        // and later choices must treat that format as the source's. If it fails, readFrom still
        // names the active target.
        resolved = CreateResolveSurfaceGLES(*source, destinationFormat, readFrom);
        if (resolved != nullptr)
            sourceFormat = destinationFormat;
    }

    const GfxTextureBinding binding = {destination->textureID, 2, 0};
    // glCopyTexSubImage2D takes no texture name and writes to the bound texture, so the
    // destination is bound beforehand.
    SetTextures(kShaderFragment, 1, &binding);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, target);
    const RenderSurfaceBase* readSurface = resolved != nullptr ? resolved : source;
    const TextureGLES* readTexture = SurfaceTexture(readSurface);
    const bool sourceHasTexture = readTexture != nullptr && readTexture->name != 0;
    // Float and normalised sources are drawn, which converts between any two
    // such formats where copies and blits would need matching ones.
    BackBufferBlitterGLES* blitter =
        sourceHasTexture && !IsIntegerFormat(sourceFormat) ? GetOrCreateGrabBlitter() : nullptr;
    // GL does not copy or blit between integer and non-integer formats, so such a pair falls
    // through to the read-back.
    const bool sameIntegerness = IsIntegerFormat(sourceFormat) == IsIntegerFormat(destinationFormat);
    // Matters only without a blitter. Outside desktop GL, fixed-point RGBA into RGB may use the
    // texture copy because its channels cover the destination's; RGB into RGBA may not and goes on
    // to the framebuffer blit.
    const bool sourceIsFloat = IsIEEEFloatGraphicsFormat(GraphicsFormat(sourceFormat));
    if (blitter != nullptr)
    {
        const GLContextObject into = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(destination));
        // The blitter samples the source as a texture, so both bindings move to the destination;
        // drawing while the source was still attached would read and write the same image.
        m_GL.BindFramebuffer(kGLDrawFramebuffer, into);
        m_GL.BindFramebuffer(kGLReadFramebuffer, into);
        blitter->BlitRect(*this, readSurface->width, readSurface->height, readSurface->textureID, x, y, width, height,
                          RectInt(0, 0, width, height));
    }
    else if (sourceFormat == destinationFormat ||
        (sameIntegerness && (caps.isDesktopGL || (!sourceIsFloat && ComponentsCover(sourceFormat, destinationFormat)))))
        m_GL.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    else if (caps.hasBlitFramebuffer && sameIntegerness)
    {
        const int from[4] = {x, y, width, height};
        const int to[4] = {0, 0, width, height};
        const GLContextObject into = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(destination));
        m_GL.BlitFramebuffer(readFrom, kReadColorAttachment0, into, kNoContextObject, from, to, 0);
    }
    else
    {
        // Four bytes a pixel: a 256x128 grab takes 131072 bytes. The product is formed in size_t
        // so that large rectangles do not overflow int.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        m_GL.BindFramebuffer(kGLReadFramebuffer, readFrom);
        m_GL.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        m_GL.UploadTextureSubImage(target->name, GL_TEXTURE_2D, 8, 0, 0, 0, width, height, int(pixels.size()),
                                   pixels.data());
    }
    // Both bindings are put back before the resolve surface is released, so its framebuffer is no
    // longer bound when it is destroyed.
    m_GL.BindFramebuffer(kGLDrawFramebuffer, draw);
    m_GL.BindFramebuffer(kGLReadFramebuffer, read);
    ReleaseResolveSurfaceGLES(resolved);
    return true;
}

// Made on the first grab that needs it and then reused. A failure is not remembered: the caller
// falls back to copying, and the next such grab tries again.
BackBufferBlitterGLES* GfxDeviceGLES::GetOrCreateGrabBlitter()
{
    if (m_GrabBlitter.blitter != nullptr)
        return m_GrabBlitter.blitter;
    BackBufferBlitterGLES* blitter = new BackBufferBlitterGLES();
    // Grabs keep the source's alpha and its colour values as they are.
    if (!blitter->Create(*this, true, false))
    {
        delete blitter;
        ErrorString("GrabIntoRenderTexture: the grab blitter could not be made; copying instead");
        return nullptr;
    }
    m_GrabBlitter.blitter = blitter;
    // Kept because Reset has no device at hand and needs the wrapper to destroy the blitter's GL
    // objects.
    m_GrabBlitter.gl = &m_GL;
    return blitter;
}

void GfxDeviceGLES::GrabBlitterHolderGLES::Reset()
{
    if (blitter == nullptr)
        return;
    blitter->Destroy(*gl);
    delete blitter;
    // Clearing the pointer makes a second Reset harmless and lets a later grab create a new
    // blitter.
    blitter = nullptr;
}

// Only colour is copied: this device takes no depth from the back buffer, so a
// depth surface passed along keeps what it had.
void GfxDeviceGLES::CopyBackbufferToRenderSurface(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y,
                                                  int width, int height)
{
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // Taken by value, since activating the back buffer replaces the pending setup.
    const RenderTargetSetup saved = framebuffers.GetPending();
    framebuffers.ActivateBackBuffer(false);
    if (color != nullptr)
        GrabIntoRenderTexture(color, 0, 0, x, y, width, height);
    // Runs even if the grab was refused or skipped, so the caller's targets come back either way.
    // If they already were the back buffer's, the keys match and the switch costs nothing.
    SetRenderTargetsImpl(saved);
}
