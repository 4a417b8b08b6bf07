// The list of plugin device-event callbacks and the backends' way to the plugin dispatch above them.
#include "Runtime/GfxDevice/GfxPluginEvents.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceHooks.h"

namespace
{
// Keeps a locked list of distinct plugin callbacks, visited in registration order, and separately
// forwards backend device events to a hook of the layers above.
std::mutex g_Mutex;
std::vector<GfxPluginDeviceEventCallback> g_Callbacks;
} // namespace

void RegisterPluginDeviceEventCallback(GfxPluginDeviceEventCallback callback)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    // Null and repeated callbacks are ignored, so a callback runs once per event.
    if (callback && std::find(g_Callbacks.begin(), g_Callbacks.end(), callback) == g_Callbacks.end())
        g_Callbacks.push_back(callback);
}

void UnregisterPluginDeviceEventCallback(GfxPluginDeviceEventCallback callback)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Callbacks.erase(std::remove(g_Callbacks.begin(), g_Callbacks.end(), callback), g_Callbacks.end());
}

void ClearPluginDeviceEventCallbacks()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Callbacks.clear();
}

void ForEachPluginDeviceEventCallback(const std::function<void(GfxPluginDeviceEventCallback)>& visit)
{
    // Visiting a copy without the lock lets a callback register or unregister without deadlocking
    // on the mutex. Such changes apply from the next walk; a callback removed meanwhile may still
    // be called in this one.
    std::vector<GfxPluginDeviceEventCallback> copy;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        copy = g_Callbacks;
    }
    for (GfxPluginDeviceEventCallback callback : copy)
        visit(callback);
}

void NotifyPluginsOfDeviceEvent(void* nativeDevice, int rendererCode, int eventType)
{
    if (void (*send)(void*, int, int) = GetGfxDeviceHooks().sendDeviceEventToPlugins)
        send(nativeDevice, rendererCode, eventType);
}
