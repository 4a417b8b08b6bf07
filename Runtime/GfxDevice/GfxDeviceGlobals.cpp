// The process-wide device values: engine and backend device, graphics thread,
// threading mode, handle counters and the installed hooks.
#include <atomic>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// Holds the device pointers, graphics thread, threading mode, hooks and handle counters that other
// code reaches through free functions. The setters store raw pointers, and the two destroy
// functions delete the objects behind them. Engine and backend pointer may name the same device,
// which DestroyGfxDevice allows for. The counters are atomic; the pointers, the mode and the hooks
// are plain variables without a lock.
GfxDevice* g_GfxDevice = nullptr;
GfxDevice* g_BackendGfxDevice = nullptr;
pthread_t g_GfxThread = Thread::GetMainThreadID();
int g_GfxThreadingMode = kGfxThreadingModeDirect;
GfxDeviceHooks g_Hooks;

// Parameters for the include below, so they have to be defined before it.
#define ENGINE_HOOK_TABLE GfxDeviceHooks
#define ENGINE_HOOK_TABLE_OBJECT g_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/GfxDevice/GfxDeviceHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

// The first texture ID handed out is 11; compute-buffer IDs start at 1.
constexpr int32_t kTextureIDCounterStart = 10;
std::atomic<int32_t> g_TextureIDCounter{kTextureIDCounterStart};
std::atomic<int32_t> g_ComputeBufferIDCounter{0};
} // namespace

// Dereferences without a test, so a device must have been set; IsGfxDevicePresent or the pointer
// form suits callers that cannot be sure.
GfxDevice& GetGfxDevice()
{
    return *g_GfxDevice;
}
GfxDevice* GetGfxDevicePointer()
{
    return g_GfxDevice;
}
GfxDevice& GetBackendGfxDevice()
{
    return *g_BackendGfxDevice;
}
GfxDevice* GetBackendGfxDevicePointer()
{
    return g_BackendGfxDevice;
}
bool IsGfxDevicePresent()
{
    return g_GfxDevice != nullptr;
}
void SetGfxDevice(GfxDevice* device)
{
    g_GfxDevice = device;
}
void SetBackendGfxDevice(GfxDevice* device)
{
    g_BackendGfxDevice = device;
}

void DeleteGfxDeviceObject(GfxDevice* device)
{
    EngineDelete(device, kMemGfxDevice);
}

void DestroyGfxDevice()
{
    if (g_GfxDevice)
    {
        GfxDevice* device = g_GfxDevice;
        // In direct mode the engine device is the backend: do not leave a dangling pointer.
        if (g_BackendGfxDevice == device)
            g_BackendGfxDevice = nullptr;
        // The global is cleared only after the delete, so code run by the destructor can still
        // reach the device through GetGfxDevice.
        DeleteGfxDeviceObject(device);
        g_GfxDevice = nullptr;
    }
    GetGraphicsCaps().ClearStrings();
    DestroyNativeTextureMap();
    DestroyBackendTextureMap();
}

// Meant for a backend separate from the engine device, as g_GfxDevice is not touched here.
void DestroyBackendGfxDevice()
{
    if (!g_BackendGfxDevice)
        return;
    DeleteGfxDeviceObject(g_BackendGfxDevice);
    g_BackendGfxDevice = nullptr;
}

void SetGfxThreadID(pthread_t thread)
{
    g_GfxThread = thread;
}
bool IsGfxThread()
{
    return Thread::EqualsCurrentThreadID(g_GfxThread);
}
void SetGfxThreadingMode(int mode)
{
    g_GfxThreadingMode = mode;
}
int GetGfxThreadingMode()
{
    return g_GfxThreadingMode;
}

void ApplyMaskInteractionStencil(GfxDevice& device, const DeviceStencilState* state)
{
    device.SetStencilState(state, 1);
}

// Each flag is tested on its own, so several can be combined. The reloaded callbacks run after the
// upload hook, and also when no hook is installed.
void ReloadGfxResources(uint32_t flags)
{
    if (flags & kGfxReloadTextures)
    {
        if (g_Hooks.reuploadAllTextures)
            g_Hooks.reuploadAllTextures();
        GetGfxTexturesReloadedCallbacks().Invoke();
    }
    if (flags & kGfxReloadShaders)
        ErrorString("Cannot reload shaders on this platform");
    if (flags & kGfxReloadRenderTextures)
    {
        if (g_Hooks.recreateRenderTextures)
            g_Hooks.recreateRenderTextures();
    }
}

CallbackArray<void()>& GetGfxTexturesReloadedCallbacks()
{
    // Built on the first call, so static initialisers in other files can already register
    // callbacks.
    static CallbackArray<void()> s_Callbacks;
    return s_Callbacks;
}

// IDs from before the reset will be handed out a second time, so nothing should still be using
// them.
void ResetGfxHandleCounters()
{
    g_TextureIDCounter.store(kTextureIDCounterStart);
    g_ComputeBufferIDCounter.store(0);
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add yields the old value, so a counter at 10 returns ID 11. Concurrent callers get
    // different IDs.
    return g_TextureIDCounter.fetch_add(1) + 1;
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return g_ComputeBufferIDCounter.fetch_add(1) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int dimension)
{
    (void)dimension;
    GetNativeTextureMap().Set(texture, reinterpret_cast<void*>(nativeTexture));
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    GetNativeTextureMap().Remove(texture);
}

GfxDeviceHooks& GetGfxDeviceHooks()
{
    return g_Hooks;
}
void ResetGfxDeviceHooks()
{
    // clientFactory is a raw pointer, so the factory is forgotten but not deleted.
    g_Hooks = GfxDeviceHooks();
}
