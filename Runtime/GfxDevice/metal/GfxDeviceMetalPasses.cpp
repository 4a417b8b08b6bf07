// Render targets and passes of the Metal device: passes open lazily at the first
// draw or clear, clears before any draw become load actions and later ones a quad.
#include <cstring>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "StandIns/Metal/MTLDevice.h"

RenderSurfaceMetal* GfxDeviceMetal::ResolveColorTarget(int index) const
{
    if (index < 0 || index >= m_Targets.colorCount)
        return nullptr;
    RenderSurfaceBase* surface = m_Targets.color[index] ? m_Targets.color[index] : m_BackBufferColor;
    return static_cast<RenderSurfaceMetal*>(surface);
}

RenderSurfaceMetal* GfxDeviceMetal::ResolveDepthTarget() const
{
    return static_cast<RenderSurfaceMetal*>(m_Targets.depth ? m_Targets.depth : m_BackBufferDepth);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return ResolveColorTarget(index);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return ResolveDepthTarget();
}

void GfxDeviceMetal::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    EndRenderPass();
    m_Targets = setup;
    m_FormatSetIndex = -1;
}

MTLRenderCommandEncoder* GfxDeviceMetal::EnsureRenderPass()
{
    if (MTLRenderCommandEncoder* open = m_Context.GetRenderEncoder())
        return open;
    MTLRenderPassDescriptor pass;
    for (int i = 0; i < m_Targets.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        RenderSurfaceMetal* surface = ResolveColorTarget(i);
        if (!surface || !surface->texture)
            continue;
        MTLRenderPassColorAttachmentDescriptor& a = pass.colorAttachments[i];
        a.texture = std::shared_ptr<MTLTexture>(std::shared_ptr<MTLTexture>(), surface->texture);
        a.level = size_t(m_Targets.mipLevel > 0 ? m_Targets.mipLevel : 0);
        if (m_PendingClear & kGfxClearColor)
        {
            a.loadAction = MTLLoadActionClear;
            a.clearColor = {m_PendingClearColor.r, m_PendingClearColor.g, m_PendingClearColor.b,
                            m_PendingClearColor.a};
        }
        else
            a.loadAction = surface->loadAction == kLoadActionDontCare ? MTLLoadActionDontCare : MTLLoadActionLoad;
        a.storeAction = MTLStoreActionStore;
        if (surface->texture->sampleCount() > 1 && surface->resolveTexture)
        {
            a.resolveTexture = std::shared_ptr<MTLTexture>(std::shared_ptr<MTLTexture>(), surface->resolveTexture);
            a.storeAction = GetGraphicsCapsMetal().hasStoreAndMultisampleResolve
                                ? MTLStoreActionStoreAndMultisampleResolve
                                : MTLStoreActionMultisampleResolve;
        }
    }
    RenderSurfaceMetal* depth = ResolveDepthTarget();
    if (depth && depth->texture)
    {
        const std::shared_ptr<MTLTexture> texture(std::shared_ptr<MTLTexture>(), depth->texture);
        const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(depth->texture->pixelFormat());
        if (info.depth)
        {
            pass.depthAttachment.texture = texture;
            pass.depthAttachment.storeAction = MTLStoreActionStore;
            pass.depthAttachment.loadAction =
                (m_PendingClear & kGfxClearDepth) ? MTLLoadActionClear : MTLLoadActionLoad;
            // Reversed depth: the far plane is 0.
            pass.depthAttachment.clearDepth = 1.0 - double(m_PendingClearDepth);
        }
        const bool separateStencil = depth->stencilTexture != nullptr;
        if (info.stencil || separateStencil)
        {
            pass.stencilAttachment.texture =
                separateStencil ? std::shared_ptr<MTLTexture>(std::shared_ptr<MTLTexture>(), depth->stencilTexture)
                                : texture;
            pass.stencilAttachment.storeAction = MTLStoreActionStore;
            pass.stencilAttachment.loadAction =
                (m_PendingClear & kGfxClearStencil) ? MTLLoadActionClear : MTLLoadActionLoad;
            pass.stencilAttachment.clearStencil = m_PendingClearStencil;
        }
    }
    MTLRenderCommandEncoder* encoder = m_Context.BeginRenderEncoder(pass);
    m_PendingClear = 0;
    m_PassHasDraws = false;
    InvalidateState();
    return encoder;
}

void GfxDeviceMetal::EndRenderPass()
{
    // A clear with no draw after it still has to reach the targets.
    if (m_PendingClear != 0 && !m_Context.GetRenderEncoder())
        EnsureRenderPass();
    m_Context.EndRenderEncoder();
    m_PassHasDraws = false;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, uint32_t stencil)
{
    if ((clearFlags & kGfxClearAll) == 0)
        return;
    if (m_Context.GetRenderEncoder() && m_PassHasDraws)
    {
        ClearWithQuad(clearFlags);
        return;
    }
    // Nothing drawn yet: restart the pass with clearing load actions.
    m_Context.EndRenderEncoder();
    m_PendingClear |= clearFlags;
    if (clearFlags & kGfxClearColor)
        m_PendingClearColor = color;
    if (clearFlags & kGfxClearDepth)
        m_PendingClearDepth = depth;
    if (clearFlags & kGfxClearStencil)
        m_PendingClearStencil = stencil;
}

// The clear shader's quad. The stand-in only records draws, so the quad is
// visible in the recording rather than in the target's bytes.
void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags)
{
    (void)clearFlags;
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    const MTLRenderPassDescriptor* pass = m_Context.GetPassDescriptor();
    MTLRenderPipelineDescriptor d;
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
        if (pass->colorAttachments[i].texture)
            d.colorAttachments[i].pixelFormat = pass->colorAttachments[i].texture->pixelFormat();
    if (pass->depthAttachment.texture)
        d.depthAttachmentPixelFormat = pass->depthAttachment.texture->pixelFormat();
    if (pass->stencilAttachment.texture)
        d.stencilAttachmentPixelFormat = pass->stencilAttachment.texture->pixelFormat();
    for (const MTLRenderPassColorAttachmentDescriptor& a : pass->colorAttachments)
        if (a.texture)
        {
            d.sampleCount = a.texture->sampleCount();
            break;
        }
    std::vector<uint32_t> formats;
    for (const MTLRenderPipelineColorAttachmentDescriptor& a : d.colorAttachments)
        formats.push_back(a.pixelFormat);
    formats.insert(formats.end(), {uint32_t(d.depthAttachmentPixelFormat), uint32_t(d.stencilAttachmentPixelFormat),
                                   uint32_t(d.sampleCount)});
    MTLRef<MTLRenderPipelineState>& pipeline = m_ClearPipelines[formats];
    if (!pipeline)
    {
        MTLError error;
        MTLRef<MTLLibrary> library = m_Device.newLibraryWithSource("vertex fragment", MTLCompileOptions(), &error);
        d.vertexFunction = library->newFunctionWithName("vertex");
        d.fragmentFunction = library->newFunctionWithName("fragment");
        pipeline = m_Device.newRenderPipelineStateWithDescriptor(d, &error);
    }
    if (!pipeline)
        return;
    encoder->setRenderPipelineState(pipeline);
    encoder->drawPrimitives(4 /* triangle strip */, 0, 4);
    m_CurrentPipeline = nullptr; // the next draw sets its own pipeline again
}

void GfxDeviceMetal::EndPluginRenderPass()
{
    if (!m_Context.GetRenderEncoder())
        return;
    EndRenderPass();
    RenderTargetSetup setup;
    std::memset(static_cast<void*>(&setup), 0, sizeof(setup));
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    SetRenderTargetsImpl(setup);
}
