// Native plugin hooks: device events and the active renderer, render events
// bracketed by the device (and dropped without one), audio effect counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Player/Plugins/NativePlugins.h"

namespace
{
std::vector<std::string> s_Calls;

void DeviceEvent(void* device, int32_t renderer, int32_t event)
{
    s_Calls.push_back("device " + std::to_string(renderer) + " " + std::to_string(event) +
                      (device != nullptr ? " native" : ""));
}
void RenderEvent(int32_t argument)
{
    s_Calls.push_back("render " + std::to_string(argument));
}
int32_t TwoEffects(void*** definitions)
{
    *definitions = nullptr;
    return 2;
}
bool DevicePresent()
{
    return true;
}

class RecordingBracket : public PluginRenderBracket
{
public:
    void BeforePluginRender() override { s_Calls.push_back("before"); }
    void AfterPluginRender() override { s_Calls.push_back("after"); }
};
} // namespace

TEST(NativePlugins, EventsReachThePluginsThatTakeThem)
{
    s_Calls.clear();
    NativePluginList list;
    NativePluginRecord full;
    full.gfxDeviceEvent = &DeviceEvent;
    full.renderEvent = &RenderEvent;
    full.audioEffectDefinitions = &TwoEffects;
    list.AddPlugin(full);
    list.AddPlugin(NativePluginRecord());
    EXPECT_EQ(list.GetPluginCount(), 2);

    int device = 0;
    list.SendGraphicsDeviceEvent(&device, 16, kGfxDeviceEventInitialize);
    EXPECT_EQ(list.GetActiveRenderer(), 16);
    list.SendGraphicsDeviceEvent(nullptr, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(list.GetActiveRenderer(), 16);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"device 16 0 native", "device 11 1"}));

    // No graphics device: render events do nothing.
    s_Calls.clear();
    RecordingBracket bracket;
    PluginRenderBracket* previousBracket = SetPluginRenderBracket(&bracket);
    list.InvokeRenderEvent(5);
    EXPECT_TRUE(s_Calls.empty());
    GfxDevicePresenceQuery previousQuery = SetGfxDevicePresenceQuery(&DevicePresent);
    list.InvokeRenderEvent(5);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"before", "render 5", "after"}));
    SetGfxDevicePresenceQuery(previousQuery);
    SetPluginRenderBracket(previousBracket);

    void** definitions = reinterpret_cast<void**>(&device);
    EXPECT_EQ(list.GetAudioEffectDefinitions(0, &definitions), 2);
    EXPECT_EQ(list.GetAudioEffectDefinitions(1, &definitions), 0);
    EXPECT_EQ(list.GetAudioEffectDefinitions(2, &definitions), 0);
    EXPECT_EQ(list.GetAudioEffectDefinitions(-1, &definitions), 0);
}

TEST(NativePlugins, WithoutTheApplicationListNothingHappens)
{
    if (GetNativePluginList() != nullptr)
        GTEST_SKIP() << "the runtime-initialize list ran in this process";
    SendGraphicsDeviceEventToPlugins(nullptr, 16, kGfxDeviceEventInitialize);
    InvokePluginRenderEvent(1);
    EXPECT_EQ(GetPluginCount(), 0);
    EXPECT_EQ(GetActivePluginRenderer(), 0);
    void** definitions = nullptr;
    EXPECT_EQ(GetPluginAudioEffectDefinitions(0, &definitions), 0);
}
