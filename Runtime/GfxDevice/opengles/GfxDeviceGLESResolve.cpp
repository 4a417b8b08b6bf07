// Multisampled colour surfaces resolved into textures by a framebuffer blit.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// The read-buffer code of colour attachment 0 for the wrapper's blits.
const int kReadColorAttachment0 = 3;

RenderTargetSetup ColorOnlySetup(RenderSurfaceHandle surface)
{
    RenderTargetSetup setup = {};
    setup.color[0] = surface;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}
} // namespace

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const RenderSurfaceGLES& from = *static_cast<const RenderSurfaceGLES*>(source);
    const TextureGLES* texture = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(destination->textureID));
    if (texture == nullptr || texture->name == 0 || from.renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.hasMSAA || caps.hasMSAARenderToTexture)
        return;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPendingActions();
    const GLContextObject read = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(source));
    const GLContextObject draw = framebuffers.FindOrCreateFramebuffer(ColorOnlySetup(destination));
    // Making the framebuffers may have bound them; the applied target's binding comes back.
    const GLContextObject applied = m_GL.GetFramebufferBinding(kGLDrawFramebuffer);
    m_GL.BlitFramebufferWhole(read, kReadColorAttachment0, draw, destination->width, destination->height, 0);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, applied);
}
