// The plugin interface registry (identifier order, first registration wins, its function table) and
// the graphics interface: renderer code, event-ID reservation and the 65-entry device-event array.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Plugins/GraphicsPluginInterface.h"
#include "Runtime/Player/Plugins/NativePlugins.h"
#include "Runtime/Player/Plugins/PluginInterfaceRegistry.h"

namespace
{
// The process's registry for the test: made when the runtime initialisation has not made it, and
// then destroyed again.
class ProcessRegistryScope
{
public:
    ProcessRegistryScope() : m_Created(GetPluginInterfaceRegistry() == nullptr)
    {
        if (m_Created)
            CreatePluginInterfaceRegistry();
    }
    ~ProcessRegistryScope()
    {
        if (m_Created)
            DestroyPluginInterfaceRegistry();
    }

private:
    bool m_Created;
};

TEST(PluginInterfaceRegistry, FirstRegistrationWinsAndIdentifiersSortByHighThenLow)
{
    int first = 0, second = 0, third = 0, fourth = 0;
    PluginInterfaceRegistry registry;
    registry.AddInterface({5, 1}, &first);
    registry.AddInterface({5, 1}, &second);
    registry.AddInterface({5, 2}, &third);
    registry.AddInterface({0x8000000000000000ull, 0}, &fourth);
    registry.AddInterface({4, ~0ull}, &second);

    EXPECT_EQ(registry.GetInterfaceCount(), 4u);
    EXPECT_EQ(registry.FindInterface({5, 1}), &first);
    EXPECT_EQ(registry.FindInterface({5, 2}), &third);
    EXPECT_EQ(registry.FindInterface({5, 3}), nullptr);
    EXPECT_EQ(registry.FindInterface({1, 5}), nullptr);

    // Unsigned halves: the top bit sorts last; the high half decides before any low half.
    std::vector<PluginInterfaceGUID> order;
    for (const auto& entry : registry.GetInterfaces())
        order.push_back(entry.first);
    const std::vector<PluginInterfaceGUID> expected = {{4, ~0ull}, {5, 1}, {5, 2}, {0x8000000000000000ull, 0}};
    EXPECT_EQ(order, expected);
}

TEST(PluginInterfaceRegistry, FunctionTableReachesTheProcessRegistry)
{
    ProcessRegistryScope scope;
    const PluginInterfaceRegistryFunctions* table = GetPluginInterfaceRegistryFunctionTable();
    int kept = 0, refused = 0;
    const PluginInterfaceGUID guid{0x1234000000000001ull, 0xFEDC000000000002ull};
    table->AddInterface(&guid, &kept);
    table->AddInterfaceByHalves(guid.high, guid.low, &refused);
    EXPECT_EQ(table->FindInterface(&guid), &kept);
    EXPECT_EQ(table->FindInterfaceByHalves(guid.high, guid.low), &kept);
    EXPECT_EQ(table->FindInterfaceByHalves(guid.high, guid.low + 1), nullptr);
    EXPECT_EQ(table->FindInterface(nullptr), nullptr);

    // The graphics interface sits under its own identifier.
    RegisterGraphicsPluginInterface();
    EXPECT_EQ(table->FindInterfaceByHalves(0x7cba0a9ca4ddb544ull, 0x8c5ad4926eb17b11ull),
              &GetGraphicsPluginInterface());
}

TEST(PluginInterfaceRegistry, WithoutTheRegistryTheTableFindsNothing)
{
    if (GetPluginInterfaceRegistry() != nullptr)
        GTEST_SKIP() << "the runtime initialisation made the registry in this process";
    const PluginInterfaceRegistryFunctions* table = GetPluginInterfaceRegistryFunctionTable();
    int value = 0;
    table->AddInterfaceByHalves(1, 2, &value);
    EXPECT_EQ(table->FindInterfaceByHalves(1, 2), nullptr);
}

int s_EventSum = 0;
void CountEvent(int32_t event)
{
    s_EventSum += event + 1;
}
void OtherEvent(int32_t event)
{
    s_EventSum += 100 * (event + 1);
}

class GraphicsPluginInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsPluginInterfaceForTests();
        GetGlobalCallbackRegistry().graphicsDeviceEvent.Clear();
        s_EventSum = 0;
    }
    void TearDown() override
    {
        ResetGraphicsPluginInterfaceForTests();
        GetGlobalCallbackRegistry().graphicsDeviceEvent.Clear();
    }
    const GraphicsPluginInterface& m_Interface = GetGraphicsPluginInterface();
};

TEST_F(GraphicsPluginInterfaceTest, RendererCodeIsTheLastInitialisedDevices)
{
    EXPECT_EQ(m_Interface.GetRendererCode(), 4);
    // The devices' own path: event 0 when made, 1 when gone.
    SendGraphicsDeviceEventToPlugins(nullptr, 16, kGfxDeviceEventInitialize);
    EXPECT_EQ(m_Interface.GetRendererCode(), 16);
    SendGraphicsDeviceEventToPlugins(nullptr, 16, kGfxDeviceEventShutdown);
    EXPECT_EQ(m_Interface.GetRendererCode(), 16);
    DispatchGraphicsDeviceEvent(11, kGfxDeviceEventShutdown);
    EXPECT_EQ(m_Interface.GetRendererCode(), 16);
    DispatchGraphicsDeviceEvent(8, kGfxDeviceEventInitialize);
    EXPECT_EQ(m_Interface.GetRendererCode(), 8);
}

TEST_F(GraphicsPluginInterfaceTest, EventIdsAreReservedFromNine)
{
    EXPECT_EQ(m_Interface.ReserveEventIds(5), 14);
    EXPECT_EQ(m_Interface.ReserveEventIds(1), 15);
    EXPECT_EQ(m_Interface.ReserveEventIds(0), 15);
}

TEST_F(GraphicsPluginInterfaceTest, DeviceEventsReachEveryCallbackInOrder)
{
    m_Interface.AddDeviceEventCallback(&CountEvent);
    m_Interface.AddDeviceEventCallback(&OtherEvent);
    SendGraphicsDeviceEventToPlugins(nullptr, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(s_EventSum, 2 + 200);

    // Removing one leaves the other; removing one that is not there changes nothing.
    m_Interface.RemoveDeviceEventCallback(&CountEvent);
    m_Interface.RemoveDeviceEventCallback(&CountEvent);
    s_EventSum = 0;
    SendGraphicsDeviceEventToPlugins(nullptr, 11, kGfxDeviceEventInitialize);
    EXPECT_EQ(s_EventSum, 100);
    EXPECT_EQ(GetGlobalCallbackRegistry().graphicsDeviceEvent.GetNumRegistered(), 1u);
}

TEST_F(GraphicsPluginInterfaceTest, TheSixtySixthCallbackIsRefusedUntilOneIsRemoved)
{
    CallbackArray<void(int32_t)>& callbacks = GetGlobalCallbackRegistry().graphicsDeviceEvent;
    m_Interface.AddDeviceEventCallback(&OtherEvent);
    for (int i = 1; i < 65; ++i)
        m_Interface.AddDeviceEventCallback(&CountEvent);
    EXPECT_EQ(callbacks.GetNumRegistered(), 65u);
    {
        LogRecorder log;
        m_Interface.AddDeviceEventCallback(&CountEvent);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    EXPECT_EQ(callbacks.GetNumRegistered(), 65u);
    DispatchGraphicsDeviceEvent(16, kGfxDeviceEventInitialize);
    EXPECT_EQ(s_EventSum, 100 + 64);

    m_Interface.RemoveDeviceEventCallback(&OtherEvent);
    LogRecorder log;
    m_Interface.AddDeviceEventCallback(&OtherEvent);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(callbacks.GetNumRegistered(), 65u);
    // The removal moved the later entries down: the new one runs last.
    EXPECT_EQ(reinterpret_cast<void (*)(int32_t)>(callbacks.GetEntry(64).function), &OtherEvent);
}
} // namespace
