#pragma once
// Narrow interfaces through which the device core reaches the layers above it
// (backends, device client, application shell, player settings, shaders). Each
// starts empty and then answers "not available"; the upper layer installs it.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Player settings the device reads; null when no settings are loaded.
struct GfxPlayerSettings
{
    bool mobileMTRenderingBaked = true;
    bool graphicsJobs = false;
    int graphicsJobMode = 0; // 0 native, 1 legacy
};

// The global property sheet of the shader system, as far as the device writes it.
class GfxGlobalShaderProperties
{
public:
    virtual ~GfxGlobalShaderProperties() = default;
    virtual void SetTextureByID(const char* name, TextureID texture, int dimension) = 0;
};

// The built-in compute shader that skins meshes when a backend has no skinning.
class GfxSkinningComputeShader
{
public:
    virtual ~GfxSkinningComputeShader() = default;
    virtual void SetValueParam(const char* name, const void* data, size_t size) = 0;
    virtual void SetBuffer(int kernel, const char* name, ComputeBufferID buffer) = 0;
    virtual void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) = 0;
};

// Makes the device client and wires it to its backend (its worker owns the backend).
class GfxDeviceClientFactory
{
public:
    virtual ~GfxDeviceClientFactory() = default;
    virtual GfxDevice* CreateClient(bool threaded, size_t ringBytes) = 0;
    virtual void ConnectBackend(GfxDevice& client, GfxDevice& backend) = 0;
    virtual void StartWorkerThread(GfxDevice& client) = 0;
    // Destroys and frees a client that never received a backend.
    virtual void DestroyClient(GfxDevice* client) = 0;
};

struct GfxDeviceHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/GfxDeviceHooks.def"
#undef ENGINE_HOOK
    GfxDeviceClientFactory* clientFactory = nullptr;
};

GfxDeviceHooks& GetGfxDeviceHooks();
// Tests: back to "nothing installed".
void ResetGfxDeviceHooks();
