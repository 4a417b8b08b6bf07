// Fanning engine events out to the native plugins.
#include "Runtime/Player/Plugins/NativePlugins.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/Plugins/GraphicsPluginInterface.h"

// Not owned: nothing here deletes it, so the installer keeps it alive until another bracket or
// null replaces it.
static PluginRenderBracket* s_RenderBracket = nullptr;

// Hands back the former bracket so that a caller can restore it later; null turns render events
// off.
PluginRenderBracket* SetPluginRenderBracket(PluginRenderBracket* bracket)
{
    PluginRenderBracket* previous = s_RenderBracket;
    s_RenderBracket = bracket;
    return previous;
}

void NativePluginList::SendGraphicsDeviceEvent(void* nativeDevice, int32_t rendererType, int32_t eventType)
{
    // Set before the plugins are called, so one that asks for the active renderer gets the new
    // type. A shutdown event does not clear it.
    if (eventType == kGfxDeviceEventInitialize)
        m_ActiveRenderer = rendererType;
    // A plugin must not add to the list from its callback: growing the vector would invalidate
    // this loop.
    for (const NativePluginRecord& plugin : m_Plugins)
        if (plugin.gfxDeviceEvent != nullptr)
            plugin.gfxDeviceEvent(nativeDevice, rendererType, eventType);
}

void NativePluginList::InvokeRenderEvent(int32_t eventArgument) const
{
    // The graphics layer installs the device query and the bracket together.
    if (!PlayerHasGfxDevice() || s_RenderBracket == nullptr)
        return;
    for (const NativePluginRecord& plugin : m_Plugins)
    {
        // Checked before the bracket opens, so a plugin without a render function causes no device
        // work.
        if (plugin.renderEvent == nullptr)
            continue;
        s_RenderBracket->BeforePluginRender();
        plugin.renderEvent(eventArgument);
        s_RenderBracket->AfterPluginRender();
    }
}

int32_t NativePluginList::GetAudioEffectDefinitions(int32_t index, void*** definitions) const
{
    // The range is tested first because the last condition indexes the list. On failure
    // definitions is left untouched.
    if (index < 0 || index >= GetPluginCount() || m_Plugins[index].audioEffectDefinitions == nullptr)
        return 0;
    return m_Plugins[index].audioEffectDefinitions(definitions);
}

static RuntimeStatic<NativePluginList> s_NativePlugins("Plugins", "NativePluginList",
                                                       RuntimeStaticBase::kCreateAtInitialize, 0, kMemManager);

// Callers check for null, because the list does not exist until runtime initialisation.
NativePluginList* GetNativePluginList()
{
    return s_NativePlugins.Get();
}

void SendGraphicsDeviceEventToPlugins(void* nativeDevice, int32_t rendererType, int32_t eventType)
{
    // Plugins that found the graphics interface hear of the device before the linked-in ones.
    DispatchGraphicsDeviceEvent(rendererType, eventType);
    if (NativePluginList* list = GetNativePluginList())
        list->SendGraphicsDeviceEvent(nativeDevice, rendererType, eventType);
}

void InvokePluginRenderEvent(int32_t eventArgument)
{
    if (const NativePluginList* list = GetNativePluginList())
        list->InvokeRenderEvent(eventArgument);
}

int32_t GetPluginCount()
{
    const NativePluginList* list = GetNativePluginList();
    return list != nullptr ? list->GetPluginCount() : 0;
}

int32_t GetPluginAudioEffectDefinitions(int32_t index, void*** definitions)
{
    const NativePluginList* list = GetNativePluginList();
    return list != nullptr ? list->GetAudioEffectDefinitions(index, definitions) : 0;
}

// 0 is also a list's start value, so it does not tell a missing list from one that has had no
// initialise event.
int32_t GetActivePluginRenderer()
{
    const NativePluginList* list = GetNativePluginList();
    return list != nullptr ? list->GetActiveRenderer() : 0;
}
