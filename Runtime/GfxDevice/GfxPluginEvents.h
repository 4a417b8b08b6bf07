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

// What a backend calls when it has been made (event 0) and when it goes (1): the plugin dispatch of
// the layers above, through the device hooks; nothing while none is installed.
void NotifyPluginsOfDeviceEvent(void* nativeDevice, int rendererCode, int eventType);
