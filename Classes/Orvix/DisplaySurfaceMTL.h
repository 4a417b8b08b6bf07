#pragma once
// The Metal surface of a display: its layer, the three proxy textures that stand in for the drawable
// until the frame first needs the screen, the offscreen and multisampled targets, depth and stencil,
// and the engine surfaces over them; the Metal half of every frame (start, drawable, resolve,
// present, end). Finished frames go to the display's output (a window, or kept for read-back).
#include <atomic>
#include <memory>

#include "Classes/Orvix/DisplaySurface.h"
#include "Classes/Orvix/MetalDisplayOutput.h"
#include "Classes/Orvix/SurfacePlans.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "StandIns/Metal/CAMetalLayer.h"

class MTLDevice;
class MTLCommandQueue;

struct OrvixDisplaySurfaceMTL : OrvixDisplaySurfaceBase
{
    std::shared_ptr<CAMetalLayer> layer;
    MTLDevice* device;
    MTLRef<MTLCommandQueue> commandQueue, drawableCommandQueue;
    MTLRef<CAMetalDrawable> drawable;
    MTLRef<MTLTexture> proxyColorTextures[3];
    int32_t proxyFrameCounter;
    std::atomic<int32_t> proxyReadyFlag;
    std::atomic<int32_t> proxyClearFlags[3];
    MTLRef<MTLTexture> currentColorTexture;
    MTLRef<MTLTexture> targetColorRT, targetAAColorRT;
    MTLRef<MTLTexture> depthTexture, stencilTexture;
    uint32_t colorFormat;
    int32_t framebufferOnly;

    // Storage of the four engine surfaces the shared fields point at, and the frame's drawable.
    RenderSurfaceMetal engineSurfaces[4];
    MetalFrameDrawable frame;
    // Shared with the completion of the command buffers that present this display's frames.
    std::shared_ptr<MetalDisplayOutput> output;
};

class DisplaySurfaceKindMTL : public DisplaySurfaceKind
{
public:
    // The shell's Metal device; the kind answers for API 4.
    explicit DisplaySurfaceKindMTL(MTLDevice& device);

    OrvixDisplaySurfaceBase* CreateRecord() override;
    void DestroyRecord(OrvixDisplaySurfaceBase* surface) override;
    bool SupportsMSAA() const override { return true; }
    bool HasSystemBuffer(const OrvixDisplaySurfaceBase* surface) const override;
    bool IsPresentable(const OrvixDisplaySurfaceBase* surface) const override;
    void SetFramebufferOnly(OrvixDisplaySurfaceBase* surface, int32_t value) override;
    // Frames are shown in the display's window from then on.
    void SetWindow(OrvixDisplaySurfaceBase* surface, void* window) override;

    void CreateSystemBuffer(OrvixDisplaySurfaceBase* surface) override;
    void CreateOffscreenTarget(OrvixDisplaySurfaceBase* surface) override;
    void CreateDepthBuffer(OrvixDisplaySurfaceBase* surface) override;
    void CreateEngineSurfaces(OrvixDisplaySurfaceBase* surface) override;
    void DestroySystemBuffer(OrvixDisplaySurfaceBase* surface) override;
    void DestroyOffscreenTarget(OrvixDisplaySurfaceBase* surface) override;
    void DestroyDepthBuffer(OrvixDisplaySurfaceBase* surface) override;
    void DestroyEngineSurfaces(OrvixDisplaySurfaceBase* surface) override;

    void StartFrame(OrvixDisplaySurfaceBase* surface) override;
    void EndFrame(OrvixDisplaySurfaceBase* surface) override;
    void Resolve(OrvixDisplaySurfaceBase* surface) override;
    void Present(OrvixDisplaySurfaceBase* surface) override;

    // The drawable's texture, taken from the layer the first time in a frame (the screen's engine
    // surfaces then point at it); null when none is free.
    static MTLTexture* AcquireDrawable(OrvixDisplaySurfaceMTL& surface);
    // Told once a frame is resolved (the application's render delegate); may be null.
    void SetFrameResolvedCallback(void (*callback)()) { m_OnFrameResolved = callback; }

private:
    MetalSurfacePlan Plan(const OrvixDisplaySurfaceMTL& surface) const;
    // The frame's proxy as the screen texture, and the engine surfaces that render into it; false
    // when there is no proxy.
    static bool BindFrameScreenTexture(OrvixDisplaySurfaceMTL& surface);
    // The screen's engine surfaces (and the render surface when it is the screen) over the current
    // colour texture: the frame's proxy, or its drawable once taken.
    static void WrapScreenTexture(OrvixDisplaySurfaceMTL& surface);

    MTLDevice& m_Device;
    void (*m_OnFrameResolved)() = nullptr;
};
