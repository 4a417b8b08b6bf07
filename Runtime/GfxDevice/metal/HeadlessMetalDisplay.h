#pragma once
// A display without a window that answers the shell's Metal calls: a stand-in device and queue,
// a layer with three drawables, three proxy colour textures (one per frame) and a depth texture.
// The colour surface moves onto the drawable when the device takes it; a frame that never did is
// blitted from its proxy (letterboxed) at present. The device's own tests and benchmarks use it;
// the player's displays answer those calls in the shell.
#include <memory>

#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "StandIns/Metal/CAMetalLayer.h"
#include "StandIns/Metal/MTLDevice.h"

class HeadlessMetalDisplay
{
public:
    HeadlessMetalDisplay(int width, int height, const MTLDeviceConfig& config = MTLDeviceConfig());
    ~HeadlessMetalDisplay(); // uninstalls itself
    HeadlessMetalDisplay(const HeadlessMetalDisplay&) = delete;
    HeadlessMetalDisplay& operator=(const HeadlessMetalDisplay&) = delete;

    // Fills the shell's Metal services with this display.
    void Install();
    // The queue the shell hands out; tests switch it to check the device's queue change.
    void SetCommandQueue(MTLRef<MTLCommandQueue> queue) { m_Queue = std::move(queue); }

    MTLDevice& GetDevice() { return m_Device; }
    MTLCommandQueue& GetQueue() { return *m_Queue; }
    CAMetalLayer& GetLayer() { return m_Layer; }
    MTLTexture& GetProxyTexture(int index) { return *m_Proxies[index]; }
    MTLTexture& GetDepthTexture() { return *m_Depth; }
    int GetPresentCount() const { return m_PresentCount; }
    int GetPresentsWithoutDrawable() const { return m_PresentsWithoutDrawable; }
    // Presents that had to copy the proxy because the frame never rendered into the drawable.
    int GetPresentBlits() const { return m_PresentBlits; }
    RenderSurfaceMetal& GetColorSurface() { return m_ColorSurface; }
    RenderSurfaceMetal& GetDepthSurface() { return m_DepthSurface; }

private:
    void StartFrameRendering();
    void Present();
    MTLTexture* AcquireDrawable();
    void EndFrameRendering() { m_Drawable.reset(); }

    MTLDevice m_Device;
    MTLRef<MTLCommandQueue> m_Queue;
    CAMetalLayer m_Layer;
    MTLRef<MTLTexture> m_Proxies[3];
    MTLRef<MTLTexture> m_Depth;
    MTLRef<CAMetalDrawable> m_Drawable;
    RenderSurfaceMetal m_ColorSurface;
    RenderSurfaceMetal m_DepthSurface;
    int m_Frame = 0;
    int m_PresentCount = 0;
    int m_PresentsWithoutDrawable = 0;
    int m_PresentBlits = 0;
};
