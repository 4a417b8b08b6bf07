#pragma once
// Device-event callbacks of native plugins, which SendPluginDeviceEvent calls.
#include <functional>

enum
{
    kGfxPluginCustomBlitEvent = 6,
};

typedef void (*GfxPluginDeviceEventCallback)(int eventType);

void RegisterPluginDeviceEventCallback(GfxPluginDeviceEventCallback callback);
void UnregisterPluginDeviceEventCallback(GfxPluginDeviceEventCallback callback);
void ClearPluginDeviceEventCallbacks();
void ForEachPluginDeviceEventCallback(const std::function<void(GfxPluginDeviceEventCallback)>& visit);
