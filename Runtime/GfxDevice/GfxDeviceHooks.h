#pragma once
// Narrow interfaces through which the device core reaches the layers above it
// (backends, device client, application shell, player settings, shaders). Each
// starts empty and then answers "not available"; the upper layer installs it.
#include <cstddef>
#include <cstdint>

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
    // Renderer kind -> backend, or null (no backend for that kind on this platform).
    GfxDevice* (*createBackend)(int rendererKind) = nullptr;
    GfxDeviceClientFactory* clientFactory = nullptr;
    // The shell's rendering-API selection: 2 ES 2, 3 ES 3, 4 Metal, 0 none.
    int (*getSelectedRenderingAPI)() = nullptr;
    GfxPlayerSettings* (*getPlayerSettings)() = nullptr;
    // The player settings' active colour space (0 gamma, 1 linear); unset, textures are taken as
    // gamma, as without settings.
    int32_t (*getActiveColorSpace)() = nullptr;
    // Start-up steps of the layers above, run in this order after the device exists.
    void (*beforeDeviceCallbacks)() = nullptr;
    void (*finalizeGraphicsCaps)() = nullptr;
    void (*createTextureSettingsMap)() = nullptr;
    void (*activateBackBuffer)() = nullptr;
    void (*registerEndFrameDeviceJobs)(void (*step)()) = nullptr;
    void (*sendGfxInited)() = nullptr;
    GfxGlobalShaderProperties* (*getGlobalShaderProperties)() = nullptr;
    // Null when the shader is not among the built-in resources.
    GfxSkinningComputeShader* (*findSkinningShader)() = nullptr;
    // Job workers render loops may split into; 0 when jobified rendering is off.
    int (*getRenderJobWorkerCount)() = nullptr;
    // Lost-context recovery of the texture code: re-upload every texture; reset
    // the active render target and re-create every render texture.
    void (*reuploadAllTextures)() = nullptr;
    void (*recreateRenderTextures)() = nullptr;
    // Index for the next dynamic-VBO frame.
    unsigned (*nextDynamicVBOFrame)() = nullptr;
    // The dynamic VBO of devices without one of their own (the null device);
    // unset, they keep chunks in plain memory.
    DynamicVBO* (*createDynamicVBO)(GfxDevice& device) = nullptr;
};

GfxDeviceHooks& GetGfxDeviceHooks();
// Tests: back to "nothing installed".
void ResetGfxDeviceHooks();
