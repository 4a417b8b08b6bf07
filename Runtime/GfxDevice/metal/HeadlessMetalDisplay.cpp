// The headless Metal display and the shell services it installs.
#include "Runtime/GfxDevice/metal/HeadlessMetalDisplay.h"

#include <cstring>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
HeadlessMetalDisplay* g_Display = nullptr;
}

HeadlessMetalDisplay::HeadlessMetalDisplay(int width, int height, const MTLDeviceConfig& config)
    : m_Device(config), m_Queue(m_Device.newCommandQueue()),
      m_Layer(m_Device, MTLPixelFormatBGRA8Unorm, size_t(width), size_t(height))
{
    // As the shell's displays by default: frames are rendered into the drawables and read back from them.
    m_Layer.setFramebufferOnly(false);
    MTLTextureDescriptor color;
    color.pixelFormat = MTLPixelFormatBGRA8Unorm;
    color.width = size_t(width);
    color.height = size_t(height);
    color.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
    for (MTLRef<MTLTexture>& proxy : m_Proxies)
        proxy = m_Device.newTextureWithDescriptor(color);
    MTLTextureDescriptor depth = color;
    depth.pixelFormat = MTLPixelFormatDepth32Float_Stencil8;
    depth.usage = MTLTextureUsageRenderTarget;
    m_Depth = m_Device.newTextureWithDescriptor(depth);

    std::memset(static_cast<void*>(&m_ColorSurface), 0, sizeof(m_ColorSurface));
    std::memset(static_cast<void*>(&m_DepthSurface), 0, sizeof(m_DepthSurface));
    for (RenderSurfaceMetal* s : {&m_ColorSurface, &m_DepthSurface})
    {
        s->width = width;
        s->height = height;
        s->depth = 1;
        s->samples = 1;
        s->dim = 2;
        s->backBuffer = 1;
    }
    m_ColorSurface.colorSurface = 1;
    m_ColorSurface.texture = m_Proxies[0].get();
    m_ColorSurface.colorFormat = MTLPixelFormatBGRA8Unorm;
    m_DepthSurface.texture = m_Depth.get();
    m_DepthSurface.depthFormat = MTLPixelFormatDepth32Float_Stencil8;
    m_DepthSurface.stencilFormat = MTLPixelFormatDepth32Float_Stencil8;
}

HeadlessMetalDisplay::~HeadlessMetalDisplay()
{
    if (g_Display == this)
    {
        ResetMetalShellHooks();
        g_Display = nullptr;
    }
    m_Device.GetTimeline().Resume();
    m_Device.GetTimeline().Drain();
}

void HeadlessMetalDisplay::Install()
{
    g_Display = this;
    MetalShellHooks& hooks = GetMetalShellHooks();
    hooks.initRendering = [] {};
    hooks.getMetalDevice = []() -> MTLDevice* { return g_Display ? &g_Display->m_Device : nullptr; };
    hooks.getCommandQueue = []() -> MTLCommandQueue* { return g_Display ? g_Display->m_Queue.get() : nullptr; };
    hooks.getMainDisplayColorSurface = []() -> RenderSurfaceBase* { return &g_Display->m_ColorSurface; };
    hooks.getMainDisplayDepthSurface = []() -> RenderSurfaceBase* { return &g_Display->m_DepthSurface; };
    hooks.acquireDrawableTexture = []() -> MTLTexture* { return g_Display->AcquireDrawable(); };
    hooks.present = [](const OrvixFrameStats&) { g_Display->Present(); };
    hooks.endFrameRendering = [] { g_Display->EndFrameRendering(); };
    hooks.startFrameRendering = [] { g_Display->StartFrameRendering(); };
    hooks.deviceSupportsWideColor = [] { return false; };
}

void HeadlessMetalDisplay::StartFrameRendering()
{
    ++m_Frame;
    m_ColorSurface.texture = m_Proxies[m_Frame % 3].get();
}

MTLTexture* HeadlessMetalDisplay::AcquireDrawable()
{
    if (!m_Drawable)
    {
        m_Drawable = m_Layer.nextDrawable();
        // The rest of the frame renders straight into the drawable.
        if (m_Drawable)
            m_ColorSurface.texture = m_Drawable->texture().get();
    }
    return m_Drawable ? m_Drawable->texture().get() : nullptr;
}

void HeadlessMetalDisplay::Present()
{
    ++m_PresentCount;
    MTLCommandBuffer* commandBuffer = GetMetalCommandBufferForPresent();
    // What the frame was rendered into when the drawable was not taken for it.
    MTLTexture* rendered = m_Drawable ? nullptr : m_ColorSurface.texture;
    if (!AcquireDrawable() || !commandBuffer)
    {
        ++m_PresentsWithoutDrawable;
        return;
    }
    // Only then the final blit: the proxy drawn into the drawable keeping its aspect
    // (a recorded draw; the stand-in does not shade), the bars opaque black.
    if (rendered)
    {
        BlitToMetalDrawable(*rendered, m_Drawable->texture());
        ++m_PresentBlits;
    }
    commandBuffer->presentDrawable(m_Drawable);
}
