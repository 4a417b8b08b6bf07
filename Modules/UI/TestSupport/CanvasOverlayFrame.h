#pragma once
// Tests that draw canvases on Mesa: one frame of display 0's overlay canvases over black on an
// OpenGL ES device, read back as RGBA rows, bottom row first.
#include <cstdint>
#include <vector>

#include "Modules/UI/CanvasManager.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// `rebuild` runs between the screen-space update and the will-render pass (a managed rebuild, say).
template <class Rebuild> std::vector<uint8_t> DrawCanvasOverlayFrame(GfxDeviceGLES& device, int size, Rebuild rebuild)
{
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    manager.UpdateScreenSpaceCanvases();
    rebuild();
    manager.WillRenderCanvases();
    device.BeginFrame();
    BeginIdentityScene(device, size);
    manager.RenderOverlays(0);
    device.FinishRendering();
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    device.GetGLWrapper().gl.glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    device.EndFrame();
    return pixels;
}

inline std::vector<uint8_t> DrawCanvasOverlayFrame(GfxDeviceGLES& device, int size)
{
    return DrawCanvasOverlayFrame(device, size, [] {});
}
