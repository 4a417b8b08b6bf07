#pragma once
// The graphics interface the engine offers native plugins through the interface registry: the
// running renderer's code, device-event callbacks and reserved render-event IDs.
#include <cstdint>

#include "Runtime/Player/Plugins/PluginInterfaceRegistry.h"

typedef void (*GraphicsDeviceEventCallback)(int32_t eventType);

// The record registered under kGraphicsPluginInterfaceGUID, in slot order.
struct GraphicsPluginInterface
{
    int32_t (*GetRendererCode)();
    void (*AddDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    void (*RemoveDeviceEventCallback)(GraphicsDeviceEventCallback callback);
    // The event-ID counter after adding count.
    int32_t (*ReserveEventIds)(int32_t count);
};

constexpr PluginInterfaceGUID kGraphicsPluginInterfaceGUID = {0x7cba0a9ca4ddb544ull, 0x8c5ad4926eb17b11ull};
// The renderer code until a device announces itself: no renderer.
constexpr int32_t kGraphicsPluginNoRenderer = 4;

const GraphicsPluginInterface& GetGraphicsPluginInterface();
// Registers the interface in the process's registry (the runtime-initialise step of order 0).
void RegisterGraphicsPluginInterface();

// A device event: event 0 makes the renderer code the one the interface reports; then every
// device-event callback gets the event.
void DispatchGraphicsDeviceEvent(int32_t rendererCode, int32_t eventType);

// Tests: renderer code and event-ID counter as at process start (the callbacks are the global
// callback registry's).
void ResetGraphicsPluginInterfaceForTests();
