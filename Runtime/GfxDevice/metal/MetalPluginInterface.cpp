// The Metal plug-in interface table; its functions read the device's state when called.
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "StandIns/Metal/MTLTypes.h"

namespace
{
// Gives plug-ins one table of functions for reaching the Metal device, its current command buffer
// and encoder, and the textures behind a surface. Each device function looks the device up anew,
// so the table may be made before the device exists. When the active device is not a Metal one the
// cast gives null, and the functions return null, do nothing or pass their argument back.
GfxDeviceMetal* Device()
{
    return dynamic_cast<GfxDeviceMetal*>(GetBackendGfxDevicePointer());
}

MetalPluginInterface MakeTable()
{
    MetalPluginInterface t;
    // The stand-in loads no framework bundle.
    t.GetBundle = []() -> void* { return nullptr; };
    t.GetDevice = []() -> MTLDevice* { return Device() ? &Device()->GetMTLDevice() : nullptr; };
    t.GetCommandBuffer = []() -> MTLCommandBuffer* {
        return Device() ? Device()->GetCommandContext().GetCommandBuffer() : nullptr;
    };
    t.GetRenderEncoder = []() -> MTLRenderCommandEncoder* {
        return Device() ? Device()->GetCommandContext().GetRenderEncoder() : nullptr;
    };
    t.EndRenderPass = [] {
        if (GfxDeviceMetal* device = Device())
            device->EndPluginRenderPass();
    };
    t.GetBackendSurface = [](RenderSurfaceBase* surface) -> RenderSurfaceBase* {
        return Device() ? Device()->GetRealRenderSurface(surface) : surface;
    };
    // The cast is unchecked, so the surface must be a RenderSurfaceMetal.
    t.GetSurfaceTexture = [](RenderSurfaceBase* surface) -> MTLTexture* {
        return surface ? static_cast<RenderSurfaceMetal*>(surface)->texture : nullptr;
    };
    // Resolve textures are reported for colour surfaces only, stencil textures for the others
    // only.
    t.GetResolveTexture = [](RenderSurfaceBase* surface) -> MTLTexture* {
        return surface && surface->colorSurface ? static_cast<RenderSurfaceMetal*>(surface)->resolveTexture : nullptr;
    };
    t.GetStencilTexture = [](RenderSurfaceBase* surface) -> MTLTexture* {
        return surface && !surface->colorSurface ? static_cast<RenderSurfaceMetal*>(surface)->stencilTexture : nullptr;
    };
    return t;
}
} // namespace

const MetalPluginInterface& GetMetalPluginInterface()
{
    // Built once on the first call and kept until exit, so the registered address stays valid.
    static const MetalPluginInterface table = MakeTable();
    return table;
}

void RegisterMetalPluginInterface(void (*registerInterface)(const PluginInterfaceGUID& guid, void* table))
{
    if (registerInterface)
        registerInterface(kMetalPluginInterfaceGUID, const_cast<MetalPluginInterface*>(&GetMetalPluginInterface()));
}
