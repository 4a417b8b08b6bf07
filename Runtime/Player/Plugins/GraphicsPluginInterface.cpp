// The graphics plugin interface: its state, its entries and the device-event dispatch.
#include "Runtime/Player/Plugins/GraphicsPluginInterface.h"

#include <atomic>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Plugins/NativePlugins.h"

namespace
{
// Render-event IDs up to this one are the engine's own.
constexpr int32_t kFirstEventIdCounter = 9;

// Changed only by an initialise event and the test reset; a shutdown event leaves the last
// renderer's code in place.
int32_t s_RendererCode = kGraphicsPluginNoRenderer;
std::atomic<int32_t> s_EventIdCounter{kFirstEventIdCounter};

CallbackArray<void(int32_t)>& DeviceEventCallbacks()
{
    return GetGlobalCallbackRegistry().graphicsDeviceEvent;
}

int32_t GetRendererCode()
{
    return s_RendererCode;
}

void AddDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    DeviceEventCallbacks().Register(callback);
}

void RemoveDeviceEventCallback(GraphicsDeviceEventCallback callback)
{
    DeviceEventCallbacks().Unregister(callback, nullptr);
}

int32_t ReserveEventIds(int32_t count)
{
    // fetch_add returns the value before the addition, so count is added again to give the new
    // one. From 9, a request for 3 returns 12 and a following request for 2 returns 14. The
    // counter moves in one atomic step, so concurrent requests do not share numbers.
    return s_EventIdCounter.fetch_add(count) + count;
}

const GraphicsPluginInterface kInterface = {&GetRendererCode, &AddDeviceEventCallback, &RemoveDeviceEventCallback,
                                            &ReserveEventIds};

RegisterRuntimeInitializeAndCleanup s_Registration([](void*) { RegisterGraphicsPluginInterface(); }, nullptr, 0);
} // namespace

const GraphicsPluginInterface& GetGraphicsPluginInterface()
{
    return kInterface;
}

void RegisterGraphicsPluginInterface()
{
    // Without a registry nothing is registered. The cast only fits the parameter type: the record
    // is a const object and must not be written through that pointer.
    if (PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry())
        registry->AddInterface(kGraphicsPluginInterfaceGUID, const_cast<GraphicsPluginInterface*>(&kInterface));
}

void DispatchGraphicsDeviceEvent(int32_t rendererCode, int32_t eventType)
{
    // The code is stored before the callbacks run, so one that asks for the renderer during
    // initialise gets the new code.
    if (eventType == kGfxDeviceEventInitialize)
        s_RendererCode = rendererCode;
    DeviceEventCallbacks().Invoke(eventType);
}

void ResetGraphicsPluginInterfaceForTests()
{
    s_RendererCode = kGraphicsPluginNoRenderer;
    s_EventIdCounter.store(kFirstEventIdCounter);
}
