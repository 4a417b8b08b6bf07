#pragma once
// The native plugins linked into the application and the engine events fanned
// out to them: graphics-device events, render events issued through the
// device, and the audio system's request for their effect definitions.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/stl_allocator.h"

enum GfxDeviceEventType : int32_t
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

struct NativePluginRecord
{
    typedef int32_t (*AudioEffectDefinitionsFunction)(void*** definitions);
    typedef void (*GfxDeviceEventFunction)(void* nativeDevice, int32_t rendererType, int32_t eventType);
    typedef void (*RenderEventFunction)(int32_t eventArgument);

    AudioEffectDefinitionsFunction audioEffectDefinitions = nullptr;
    GfxDeviceEventFunction gfxDeviceEvent = nullptr;
    RenderEventFunction renderEvent = nullptr;
    // Kept with the record; the engine does not call them.
    void* reserved[6] = {};
};

// What the graphics device does around a plugin's render event; the graphics
// layer installs it.
class PluginRenderBracket
{
public:
    virtual ~PluginRenderBracket() {}
    virtual void BeforePluginRender() = 0;
    virtual void AfterPluginRender() = 0;
};
// Until one is installed (and a graphics device exists) render events do nothing.
PluginRenderBracket* SetPluginRenderBracket(PluginRenderBracket* bracket);

class NativePluginList
{
public:
    void AddPlugin(const NativePluginRecord& record) { m_Plugins.push_back(record); }
    int32_t GetPluginCount() const { return static_cast<int32_t>(m_Plugins.size()); }

    // Event 0 makes the renderer type the active one; then every plugin with a
    // device event function gets the event.
    void SendGraphicsDeviceEvent(void* nativeDevice, int32_t rendererType, int32_t eventType);
    // Nothing without a graphics device; else each plugin's render event
    // bracketed by the device.
    void InvokeRenderEvent(int32_t eventArgument) const;
    // The plugin's definitions count, 0 for an index outside the list or a
    // plugin without effects.
    int32_t GetAudioEffectDefinitions(int32_t index, void*** definitions) const;
    int32_t GetActiveRenderer() const { return m_ActiveRenderer; }

private:
    std::vector<NativePluginRecord, stl_allocator<NativePluginRecord, kMemManager>> m_Plugins;
    int32_t m_ActiveRenderer = 0;
};

// The application's list, created at runtime initialisation; null before.
NativePluginList* GetNativePluginList();

// The same operations on the application's list (nothing, or 0, without it). A device event first
// goes through the graphics plugin interface's dispatch, list or not.
void SendGraphicsDeviceEventToPlugins(void* nativeDevice, int32_t rendererType, int32_t eventType);
void InvokePluginRenderEvent(int32_t eventArgument);
int32_t GetPluginCount();
int32_t GetPluginAudioEffectDefinitions(int32_t index, void*** definitions);
int32_t GetActivePluginRenderer();
