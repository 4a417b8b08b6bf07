#pragma once
// The table native plug-ins fetch to render with Metal next to the engine,
// registered under a fixed 128-bit interface GUID.
#include <cstdint>

#include "Runtime/Core/Modules/PluginInterfaceGUID.h"

class MTLDevice;
class MTLCommandBuffer;
class MTLRenderCommandEncoder;
class MTLTexture;
struct RenderSurfaceBase;

constexpr PluginInterfaceGUID kMetalPluginInterfaceGUID = {0x992c8eaea95811e5ull, 0x9a62c4b5b9876117ull};

struct MetalPluginInterface
{
    void* (*GetBundle)();
    MTLDevice* (*GetDevice)();
    MTLCommandBuffer* (*GetCommandBuffer)();
    MTLRenderCommandEncoder* (*GetRenderEncoder)();
    void (*EndRenderPass)();
    RenderSurfaceBase* (*GetBackendSurface)(RenderSurfaceBase* surface);
    MTLTexture* (*GetSurfaceTexture)(RenderSurfaceBase* surface);
    MTLTexture* (*GetResolveTexture)(RenderSurfaceBase* surface);
    MTLTexture* (*GetStencilTexture)(RenderSurfaceBase* surface);
};
static_assert(sizeof(MetalPluginInterface) == 9 * sizeof(void*));

// Fills the table and hands it to the engine's plug-in interface registry.
void RegisterMetalPluginInterface(void (*registerInterface)(const PluginInterfaceGUID& guid, void* table));
const MetalPluginInterface& GetMetalPluginInterface();
