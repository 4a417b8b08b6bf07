// The surface decisions come from the shared plan; this file makes the stand-in objects behind them.
// The device renders into the frame's proxy texture, so the present copies it into the drawable
// (taken then, at the latest moment); when the drawable was already taken for the frame nothing is
// copied.
#include "Classes/Orvix/DisplaySurfaceMTL.h"

#include "Classes/Orvix/CVTextureCache.h"
#include "Classes/Orvix/CVTextureCacheMTL.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalSurfaceHooks.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// The values index engineSurfaces, which has four elements, so another slot needs a larger array.
// Render slots are what cameras draw into; system slots stand for the screen itself.
enum MetalEngineSurfaceSlot
{
    kMetalRenderColor,
    kMetalRenderDepth,
    kMetalSystemColor,
    kMetalSystemDepth,
};

// The sample-count query has no context argument; one Metal device serves the process.
const MTLDevice* s_SampleQueryDevice = nullptr;

bool DeviceSupportsSampleCount(int32_t count)
{
    // The count is checked before the cast because a negative value would turn into a huge size_t.
    // With no device set yet, the answer is no.
    return s_SampleQueryDevice != nullptr && count > 0 && s_SampleQueryDevice->supportsTextureSampleCount(size_t(count));
}

OrvixDisplaySurfaceMTL& AsMTL(OrvixDisplaySurfaceBase* surface)
{
    return *static_cast<OrvixDisplaySurfaceMTL*>(surface);
}

MetalSurfaceDesc MetalSystemDesc(const OrvixDisplaySurfaceMTL& s)
{
    MetalSurfaceDesc desc;
    desc.width = int32_t(s.systemW);
    desc.height = int32_t(s.systemH);
    return desc;
}

// Separate from the system description because the target may have another size than the screen.
MetalSurfaceDesc MetalTargetDesc(const OrvixDisplaySurfaceMTL& s)
{
    MetalSurfaceDesc desc;
    desc.width = int32_t(s.targetW);
    desc.height = int32_t(s.targetH);
    desc.samples = s.msaaSamples;
    return desc;
}

// Whatever is not one of the two extended spaces falls back to plain sRGB.
CAColorSpace LayerColorSpace(MetalColorSpace space)
{
    switch (space)
    {
    case kColorSpaceExtendedSRGB: return kCAColorSpaceExtendedSRGB;
    case kColorSpaceExtendedLinearSRGB: return kCAColorSpaceExtendedLinearSRGB;
    default: return kCAColorSpaceSRGB;
    }
}

// Handed to the frame as a plain function pointer, so the surface arrives as void* and must be
// exactly an OrvixDisplaySurfaceMTL. It stores the drawable in the surface as a side effect, which
// AcquireDrawable relies on right after the call; with no layer or no free drawable the stored one
// ends up null.
void* TakeNextMetalDrawable(void* record)
{
    OrvixDisplaySurfaceMTL& s = *static_cast<OrvixDisplaySurfaceMTL*>(record);
    s.drawable = s.layer ? s.layer->nextDrawable() : nullptr;
    return s.drawable ? s.drawable->texture().get() : nullptr;
}

RenderSurfaceBase* MetalSlot(OrvixDisplaySurfaceMTL& s, MetalEngineSurfaceSlot slot)
{
    return &s.engineSurfaces[slot];
}

RenderSurfaceMetal& SlotMTL(OrvixDisplaySurfaceMTL& s, MetalEngineSurfaceSlot slot)
{
    return s.engineSurfaces[slot];
}

} // namespace

DisplaySurfaceKindMTL::DisplaySurfaceKindMTL(MTLDevice& device) : m_Device(device)
{
    s_SampleQueryDevice = &device;
}

// Computed anew from the surface's current fields on each call, so the buffer methods that call it
// see a change of request without any cached plan to refresh.
MetalSurfacePlan DisplaySurfaceKindMTL::Plan(const OrvixDisplaySurfaceMTL& surface) const
{
    // The query callback receives just a count, so the device reaches it through this static. It
    // is set again here so that this object's device answers even if another kind was constructed
    // since.
    s_SampleQueryDevice = &m_Device;
    MetalSampleCountQuery query;
    query.supportsTextureSampleCount = &DeviceSupportsSampleCount;
    return PlanSurfaceMTL(surface, query);
}

OrvixDisplaySurfaceBase* DisplaySurfaceKindMTL::CreateRecord()
{
    // The parentheses zero the plain fields that have no initializer, such as the raw texture
    // cache pointers that DestroyOffscreenTarget hands on the first time a target is created.
    OrvixDisplaySurfaceMTL* s = new OrvixDisplaySurfaceMTL();
    s->layer = std::make_shared<CAMetalLayer>();
    s->device = &m_Device;
    s->commandQueue = m_Device.newCommandQueue();
    s->drawableCommandQueue = m_Device.newCommandQueue();
    s->proxyFrameCounter = 0;
    s->framebufferOnly = 0;
    s->output = std::make_shared<MetalDisplayOutput>();
    return s;
}

void DisplaySurfaceKindMTL::DestroyRecord(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL* s = static_cast<OrvixDisplaySurfaceMTL*>(surface);
    // A command buffer still in flight may keep the output past the window: its window objects go now.
    if (s != nullptr && s->output)
        s->output->SetWindow(nullptr);
    delete s;
}

// True while a frame has its screen texture: the binding at frame start sets it, and EndFrame
// clears it. CreateSystemBuffer alone does not make this true, since it fills the proxies but
// leaves the current texture empty.
bool DisplaySurfaceKindMTL::HasSystemBuffer(const OrvixDisplaySurfaceBase* surface) const
{
    return static_cast<const OrvixDisplaySurfaceMTL*>(surface)->currentColorTexture != nullptr;
}

// Needs just the layer, which CreateRecord makes, so unlike HasSystemBuffer it also holds between
// frames.
bool DisplaySurfaceKindMTL::IsPresentable(const OrvixDisplaySurfaceBase* surface) const
{
    return static_cast<const OrvixDisplaySurfaceMTL*>(surface)->layer != nullptr;
}

void DisplaySurfaceKindMTL::SetWindow(OrvixDisplaySurfaceBase* surface, void* window)
{
    AsMTL(surface).output->SetWindow(window);
}

void DisplaySurfaceKindMTL::SetFramebufferOnly(OrvixDisplaySurfaceBase* surface, int32_t value)
{
    // Merely stored; the layer takes it up when CreateSystemBuffer next runs.
    AsMTL(surface).framebufferOnly = value;
}

void DisplaySurfaceKindMTL::CreateSystemBuffer(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    s.currentColorTexture.reset();
    const MetalSurfacePlan plan = Plan(s);
    CAMetalLayer& layer = *s.layer;
    layer.setPresentsWithTransaction(false);
    layer.setDrawsAsynchronously(true);
    layer.setBackgroundColorSpace(LayerColorSpace(plan.backgroundColorSpace));
    layer.setDevice(s.device);
    // Kept in the surface because CreateOffscreenTarget builds its textures in this format, so the
    // system buffer has to be created before the offscreen target.
    s.colorFormat = plan.colorFormat;
    layer.setPixelFormat(MTLPixelFormat(s.colorFormat));
    layer.setFramebufferOnly(s.framebufferOnly != 0);
    layer.setDrawableSize(s.systemW, s.systemH);

    MTLTextureDescriptor d;
    d.pixelFormat = MTLPixelFormat(s.colorFormat);
    d.width = s.systemW;
    d.height = s.systemH;
    d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
    // The flags and the three proxies are replaced under one hold of the layer's lock, so another
    // thread taking the same lock cannot find a half-replaced set.
    std::lock_guard<std::recursive_mutex> lock(layer.ObjectLock());
    s.proxyReadyFlag.store(0);
    for (int i = 0; i < 3; ++i)
    {
        s.proxyClearFlags[i].store(-1);
        // A zero-sized screen gets null proxies, and a frame started on it then takes the failure
        // path in StartFrame.
        s.proxyColorTextures[i] = s.systemW > 0 && s.systemH > 0 ? s.device->newTextureWithDescriptor(d) : nullptr;
    }
}

void DisplaySurfaceKindMTL::DestroySystemBuffer(OrvixDisplaySurfaceBase* surface)
{
    // Lets go of the current screen texture only; the proxies stay in the record until
    // CreateSystemBuffer replaces them.
    AsMTL(surface).currentColorTexture.reset();
}

void DisplaySurfaceKindMTL::CreateOffscreenTarget(OrvixDisplaySurfaceBase* surface)
{
    // Dropped before anything else, so a rebuild releases the previous textures, and a target of
    // zero width or height leaves the surface with none.
    DestroyOffscreenTarget(surface);
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    const MetalSurfacePlan plan = Plan(s);
    if (s.targetW == 0 || s.targetH == 0)
        return;
    MTLTextureDescriptor d;
    d.pixelFormat = MTLPixelFormat(s.colorFormat);
    d.width = s.targetW;
    d.height = s.targetH;
    if (plan.targetColorRT)
    {
        if (plan.useTextureCache)
        {
            CVTexture* texture = NewSurfaceTargetCVTexture(s);
            s.targetColorRT = MetalTextureRefFromCVTexture(texture);
        }
        // Without a cache texture the target is an ordinary texture.
        if (!s.targetColorRT)
        {
            d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
            s.targetColorRT = s.device->newTextureWithDescriptor(d);
        }
        if (s.targetColorRT)
            s.targetColorRT->setLabel("targetColorRT");
    }
    // Independent of the block above: a surface may have both textures, either one or neither. The
    // descriptor's format and size carry over, while type, sample count and usage are set here.
    // Render target usage suffices because this texture is resolved into another one rather than
    // sampled.
    if (plan.aaSamples > 0)
    {
        d.textureType = MTLTextureType2DMultisample;
        d.sampleCount = size_t(plan.aaSamples);
        d.usage = MTLTextureUsageRenderTarget;
        s.targetAAColorRT = s.device->newTextureWithDescriptor(d);
        if (s.targetAAColorRT)
            s.targetAAColorRT->setLabel("targetAAColorRT");
    }
}

void DisplaySurfaceKindMTL::DestroyOffscreenTarget(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    s.targetColorRT.reset();
    s.targetAAColorRT.reset();
    // These three are raw pointers that no reference object releases, so they are released by
    // hand, the texture first and the cache last. Clearing them afterwards keeps a second call,
    // such as the one opening CreateOffscreenTarget, from releasing them twice.
    ReleaseCVTexture(static_cast<CVTexture*>(s.cvTextureCacheTexture));
    ReleasePixelBuffer(static_cast<CVPixelBuffer*>(s.cvPixelBuffer));
    ReleaseCVTextureCache(static_cast<CVTextureCache*>(s.cvTextureCache));
    s.cvTextureCacheTexture = s.cvPixelBuffer = s.cvTextureCache = nullptr;
}

void DisplaySurfaceKindMTL::CreateDepthBuffer(OrvixDisplaySurfaceBase* surface)
{
    DestroyDepthBuffer(surface);
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    const MetalSurfacePlan plan = Plan(s);
    if (s.targetW == 0 || s.targetH == 0)
        return;
    MTLTextureDescriptor d;
    d.width = s.targetW;
    d.height = s.targetH;
    d.usage = MTLTextureUsageRenderTarget;
    // Depth and stencil need the same sample count as the colour texture they are bound with. With
    // depthSamples at 4 both become four-sample textures; at 0 or 1 the descriptor keeps its
    // default type.
    if (plan.depthSamples > 1)
    {
        d.textureType = MTLTextureType2DMultisample;
        d.sampleCount = size_t(plan.depthSamples);
    }
    // Built whether or not the surface asked for depth: the device always binds both.
    d.pixelFormat = MTLPixelFormatDepth32Float;
    s.depthTexture = s.device->newTextureWithDescriptor(d);
    d.pixelFormat = MTLPixelFormatStencil8;
    s.stencilTexture = s.device->newTextureWithDescriptor(d);
}

void DisplaySurfaceKindMTL::DestroyDepthBuffer(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    s.depthTexture.reset();
    s.stencilTexture.reset();
}

void DisplaySurfaceKindMTL::CreateEngineSurfaces(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    const MetalSurfaceDesc target = MetalTargetDesc(s), system = MetalSystemDesc(s);
    // The multisampled texture is drawn into and resolves into the offscreen target. When that
    // target is null, the resolve texture is still missing here and WrapScreenTexture supplies it
    // once a frame has a screen texture. With neither texture the render surface is the screen, so
    // a placeholder holds its place until then.
    if (s.targetAAColorRT)
        WrapColorTextureMTL(SlotMTL(s, kMetalRenderColor), s.targetAAColorRT.get(), s.targetColorRT.get(), target);
    else if (s.targetColorRT)
        WrapColorTextureMTL(SlotMTL(s, kMetalRenderColor), s.targetColorRT.get(), nullptr, target);
    else
        MakePlaceholderSurfaceMTL(SlotMTL(s, kMetalRenderColor), true, system);
    WrapDepthStencilTexturesMTL(SlotMTL(s, kMetalRenderDepth), s.depthTexture.get(), s.stencilTexture.get(), target);
    MakePlaceholderSurfaceMTL(SlotMTL(s, kMetalSystemColor), true, system);
    MakePlaceholderSurfaceMTL(SlotMTL(s, kMetalSystemDepth), false, system);
    // The shared fields point into the record's own array, so they stay valid as long as the
    // record. They must be set before the binding below, because WrapScreenTexture does nothing
    // while systemColorBuffer is null.
    s.renderColorBuffer = MetalSlot(s, kMetalRenderColor);
    s.renderDepthBuffer = MetalSlot(s, kMetalRenderDepth);
    s.systemColorBuffer = MetalSlot(s, kMetalSystemColor);
    s.systemDepthBuffer = MetalSlot(s, kMetalSystemDepth);
    // Rebuilt while a frame runs (a rotation on the main thread): the rest of the frame renders into
    // the new screen texture rather than into none.
    if (s.frame.CurrentTexture() != nullptr)
        BindFrameScreenTexture(s);
}

void DisplaySurfaceKindMTL::DestroyEngineSurfaces(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    // Nothing is freed, as the storage belongs to the record. The null systemColorBuffer also
    // tells WrapScreenTexture to leave the slots alone until they are rebuilt.
    s.renderColorBuffer = s.renderDepthBuffer = s.systemColorBuffer = s.systemDepthBuffer = nullptr;
}

void DisplaySurfaceKindMTL::StartFrame(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    // Binding fails when there is no proxy texture. Cameras aimed at this display's render buffers
    // are then reset, provided that service is installed.
    if (!BindFrameScreenTexture(s))
    {
        const DisplayManagerServices& services = GetDisplayManagerServices();
        if (services.resetCamerasTargetingSurfaces != nullptr)
            services.resetCamerasTargetingSurfaces(s.renderColorBuffer, s.renderDepthBuffer);
    }
}

bool DisplaySurfaceKindMTL::BindFrameScreenTexture(OrvixDisplaySurfaceMTL& s)
{
    // A drawable left from earlier is dropped so that this frame starts on a proxy and takes its
    // own drawable when first needed.
    s.drawable.reset();
    // The counter cycles through the three proxies: a value of 4 selects index 1.
    s.currentColorTexture = s.proxyColorTextures[s.proxyFrameCounter % 3];
    if (!s.frame.Begin(s.currentColorTexture.get()))
        return false;
    WrapScreenTexture(s);
    return true;
}

void DisplaySurfaceKindMTL::WrapScreenTexture(OrvixDisplaySurfaceMTL& s)
{
    if (s.systemColorBuffer == nullptr)
        return; // the engine surfaces are not built yet
    WrapColorTextureMTL(SlotMTL(s, kMetalSystemColor), s.currentColorTexture.get(), nullptr, MetalSystemDesc(s));
    // With an offscreen target the render surface does not depend on the screen texture and keeps
    // its wrapping. Otherwise it must follow each change of that texture, either as the resolve
    // destination of the multisampled texture or as the texture drawn into directly.
    if (!s.targetColorRT)
    {
        if (s.targetAAColorRT)
            WrapColorTextureMTL(SlotMTL(s, kMetalRenderColor), s.targetAAColorRT.get(), s.currentColorTexture.get(),
                                MetalTargetDesc(s));
        else
            WrapColorTextureMTL(SlotMTL(s, kMetalRenderColor), s.currentColorTexture.get(), nullptr, MetalTargetDesc(s));
    }
}

MTLTexture* DisplaySurfaceKindMTL::AcquireDrawable(OrvixDisplaySurfaceMTL& s)
{
    // Read before Acquire, which changes the answer. Only the call that really takes the drawable
    // redirects the engine surfaces; later calls in the same frame just return the texture.
    const bool taken = s.frame.HasDrawable();
    MTLTexture* texture = static_cast<MTLTexture*>(s.frame.Acquire(&TakeNextMetalDrawable, &s));
    if (texture != nullptr && !taken)
    {
        // The rest of the frame renders straight into the drawable.
        s.currentColorTexture = s.drawable->texture();
        WrapScreenTexture(s);
    }
    return texture;
}

void DisplaySurfaceKindMTL::Resolve(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    // What the frame was rendered into when the drawable was not taken for it.
    MTLRef<MTLTexture> rendered = s.targetColorRT ? s.targetColorRT
                                  : s.frame.HasDrawable() ? nullptr
                                                          : s.currentColorTexture;
    if (rendered && AcquireDrawable(s) != nullptr)
        CopyToMetalDrawable(rendered, s.drawable->texture());
    // Called even when nothing was copied, including when no drawable was free.
    if (m_OnFrameResolved != nullptr)
        m_OnFrameResolved();
}

void DisplaySurfaceKindMTL::Present(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    // Comes before the early return, so a frame completed earlier can still be shown when this one
    // has no drawable.
    s.output->ShowLatest();
    MTLCommandBuffer* commandBuffer = s.drawable ? EnsureMetalCommandBufferForPresent() : nullptr;
    if (!s.drawable || commandBuffer == nullptr)
        return;
    // The handler runs once the GPU has finished, when EndFrame may have cleared the surface's
    // drawable or the record may be deleted. It therefore holds its own references and never
    // touches the surface.
    std::shared_ptr<MetalDisplayOutput> output = s.output;
    MTLRef<CAMetalDrawable> drawable = s.drawable;
    commandBuffer->addCompletedHandler([output, drawable](MTLCommandBuffer&) {
        output->FrameCompleted(*drawable->texture());
    });
    commandBuffer->presentDrawable(s.drawable);
}

void DisplaySurfaceKindMTL::EndFrame(OrvixDisplaySurfaceBase* surface)
{
    OrvixDisplaySurfaceMTL& s = AsMTL(surface);
    // The references go before the frame is closed, so the next StartFrame begins with neither a
    // screen texture nor a drawable; a presented drawable lives on through the completion
    // handler's reference.
    s.currentColorTexture.reset();
    s.drawable.reset();
    s.frame.End();
}
