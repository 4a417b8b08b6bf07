// Threading mode decision and device creation order.
#include "Runtime/GfxDevice/GfxDeviceCreation.h"

#include <cstring>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

// Decides how the graphics device is driven and builds it in a fixed order. Command-line switches
// are stored in g_GfxThreadingRequest, so they must be parsed before InitializeGfxDevice weighs
// them against the player settings, the processor count and the selected API. CreateGfxDevice then
// makes either a bare backend or a client connected to one. Engine parts outside are reached
// through optional hooks, and EndFrameDeviceJobs is handed to one of them as the per-frame step.
const char* const kGfxDeviceInitializationFailedMessage = "   gfx device intialization failed\n";

namespace
{
// Starts as not forced; InitializeGfxDevice overwrites it with direct when the loaded settings
// lack baked multithreaded rendering.
int g_GfxThreadingRequest = kGfxRequestNotForced;

GfxPlayerSettings* LoadedPlayerSettings()
{
    GfxPlayerSettings* (*get)() = GetGfxDeviceHooks().getPlayerSettings;
    return get ? get() : nullptr;
}

// Changes the loaded settings object in place. "native" and "legacy" also choose the job mode,
// while "off", an unknown value or no value leaves the mode as it was; the last two still turn
// jobs on.
void ApplyGraphicsJobsSwitch(GfxPlayerSettings* settings)
{
    if (!settings || !CommandLineHasArgument("force-gfx-jobs"))
        return;
    const core::string value = CommandLine::GetArgumentValue("force-gfx-jobs");
    if (std::strcmp(value.c_str(), "native") == 0)
    {
        settings->graphicsJobs = true;
        settings->graphicsJobMode = 0;
    }
    else if (std::strcmp(value.c_str(), "legacy") == 0)
    {
        settings->graphicsJobs = true;
        settings->graphicsJobMode = 1;
    }
    else if (std::strcmp(value.c_str(), "off") == 0)
        settings->graphicsJobs = false;
    else
        settings->graphicsJobs = true;
}

void CallHook(void (*hook)())
{
    if (hook)
        hook();
}
} // namespace

// Without any of the switches the request keeps its value, so one made through
// SetGfxThreadingRequest survives.
void ParseGfxThreadingSwitches()
{
    if (CommandLineHasArgument("force-gfx-direct"))
        g_GfxThreadingRequest = kGfxRequestDirect;
    else if (CommandLineHasArgument("force-gfx-st"))
        g_GfxThreadingRequest = kGfxRequestNonThreaded;
    else if (CommandLineHasArgument("force-gfx-mt"))
        g_GfxThreadingRequest = kGfxRequestThreaded;
}

int GetGfxThreadingRequest() { return g_GfxThreadingRequest; }
void SetGfxThreadingRequest(int request) { g_GfxThreadingRequest = request; }

int RendererKindFromRenderingAPI(int api)
{
    switch (api)
    {
    case 2: return kGfxRendererOpenGLES20;
    case 3: return kGfxRendererOpenGLES3x;
    case 4: return kGfxRendererMetal;
    // No backend is created for this kind, so an unknown API, or 0 when no selection hook is set,
    // ends in a failed initialization.
    default: return kGfxRendererNone;
    }
}

GfxDevice* CreateBackendGfxDevice(int rendererKind)
{
    // The calling thread is recorded before the backend is made, and stays recorded even if
    // creation fails.
    SetGfxThreadID(Thread::GetCurrentThreadID());
    if (rendererKind != kGfxRendererOpenGLES20 && rendererKind != kGfxRendererOpenGLES3x &&
        rendererKind != kGfxRendererMetal)
        return nullptr;
    GfxDevice* (*create)(int) = GetGfxDeviceHooks().createBackend;
    return create ? create(rendererKind) : nullptr;
}

// Returns the backend itself in direct mode, where threaded is ignored, and otherwise the client
// in front of it. Null means failure.
GfxDevice* CreateGfxDevice(int rendererKind, bool direct, bool threaded)
{
    if (direct)
    {
        GfxDevice* backend = CreateBackendGfxDevice(rendererKind);
        SetBackendGfxDevice(backend);
        SetGfxThreadID(Thread::GetCurrentThreadID());
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        return backend;
    }

    PrintConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // Set before the client is created; both failure paths below put the mode back to direct.
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreaded);
    GfxDeviceClientFactory* factory = GetGfxDeviceHooks().clientFactory;
    GfxDevice* client = factory ? factory->CreateClient(threaded, kGfxClientRingBytes) : nullptr;
    if (!client)
    {
        ErrorString("GfxDevice: the device client is not available");
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        return nullptr;
    }

    GfxDevice* backend = CreateBackendGfxDevice(rendererKind);
    if (!backend)
    {
        // The client already exists at this point and would leak if it were not destroyed here.
        factory->DestroyClient(client);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        return nullptr;
    }
    factory->ConnectBackend(*client, *backend);
    SetBackendGfxDevice(backend);
    // The worker starts only once the backend is connected and installed, so it never runs against
    // a client without one.
    if (threaded)
        factory->StartWorkerThread(*client);

    // First hand-over: the creating thread owns the backend while it is told.
    client->AcquireThreadOwnership();
    // The cast is valid only for a backend that reports itself threadable. Ownership is released
    // right afterwards so that another thread can take over the backend.
    if (backend->IsThreadable())
        static_cast<GfxThreadableDevice*>(backend)->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

GfxDevice* InitializeGfxDevice()
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    GfxPlayerSettings* settings = LoadedPlayerSettings();
    ApplyGraphicsJobsSwitch(settings);

    CallHook(hooks.beforeDeviceCallbacks);
    GetNativeTextureMap();

    bool direct;
    bool threaded;
    // Loaded settings without baked multithreading override every command-line request. Missing
    // settings take the other branch.
    if (settings && !settings->mobileMTRenderingBaked)
    {
        g_GfxThreadingRequest = kGfxRequestDirect;
        direct = true;
        threaded = false;
    }
    else
    {
        // An explicit request wins even on one processor. With nothing forced, an interactive
        // player on four cores is threaded, while "force-gfx-st" there gives a client without a
        // worker thread.
        threaded = g_GfxThreadingRequest == kGfxRequestThreaded ||
                   (GetProcessorCount() > 1 && IsInteractivePlayer() && g_GfxThreadingRequest != kGfxRequestNonThreaded);
        direct = g_GfxThreadingRequest == kGfxRequestDirect;
    }

    const int api = hooks.getSelectedRenderingAPI ? hooks.getSelectedRenderingAPI() : 0;
    const int kind = RendererKindFromRenderingAPI(api);
    // OpenGL ES is always driven directly.
    if (kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES3x)
        direct = true;

    GfxDevice* device = CreateGfxDevice(kind, direct, threaded);
    if (!device)
        return nullptr;
    SetGfxDevice(device);
    // In direct mode the device is its own backend, so both globals have to name the same object.
    if (GetGfxThreadingMode() == kGfxThreadingModeDirect)
    {
        SetBackendGfxDevice(device);
        SetGfxThreadID(Thread::GetCurrentThreadID());
    }

    // These hooks run after the device is installed, so they can reach it through the global
    // accessor. The notification that graphics is initialized comes last, when the other steps are
    // done.
    CallHook(hooks.finalizeGraphicsCaps);
    CallHook(hooks.createTextureSettingsMap);
    CallHook(hooks.activateBackBuffer);
    if (hooks.registerEndFrameDeviceJobs)
        hooks.registerEndFrameDeviceJobs(&EndFrameDeviceJobs);
    CallHook(hooks.sendGfxInited);
    return device;
}

void EndFrameDeviceJobs()
{
    // The step may be called when no device exists, and then does nothing.
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    // A device that syncs its jobs at its own frame end still has its dynamic VBO's frame ended here:
    // never ended, the VBO's chunks and buffers would pile up frame after frame.
    if (!device.SyncAsyncJobsAtFrameEnd())
        device.SyncAsyncJobs();
    unsigned (*nextFrame)() = GetGfxDeviceHooks().nextDynamicVBOFrame;
    // Without a hook the frame number is taken from DynamicVBO's own counter plus one.
    device.EndDynamicVBOFrame(nextFrame ? nextFrame() : DynamicVBO::NextFrame() + 1);
}
