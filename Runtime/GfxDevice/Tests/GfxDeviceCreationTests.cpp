// Choosing between a direct device and the device client, and the order and
// failure handling of device creation.
#include <string>
#include <vector>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
struct CreationWorld;
CreationWorld* g_World = nullptr;

// Everything the layers above would provide, recorded.
struct CreationWorld : GfxDeviceClientFactory
{
    int api = 4;
    bool backendFails = false;
    bool settingsLoaded = true;
    GfxPlayerSettings settings;
    std::vector<std::string> events;
    std::string consoleAtBackend;
    GfxLogCapture* log = nullptr;
    GfxDevice* client = nullptr;

    GfxDevice* CreateClient(bool threaded, size_t ringBytes) override
    {
        events.push_back(std::string("client threaded=") + (threaded ? "1" : "0") +
                         (ringBytes == 8u * 1024u * 1024u ? " ring=8MiB" : " ring=?"));
        client = CreateGfxDeviceNull();
        return client;
    }
    void ConnectBackend(GfxDevice&, GfxDevice&) override { events.push_back("connect"); }
    void StartWorkerThread(GfxDevice&) override { events.push_back("thread"); }
    void DestroyClient(GfxDevice* device) override
    {
        events.push_back("destroy client");
        DeleteGfxDeviceObject(device);
        client = nullptr;
    }

    void Reset()
    {
        api = 4;
        backendFails = false;
        settingsLoaded = true;
        settings = GfxPlayerSettings();
        events.clear();
        consoleAtBackend.clear();
    }

    void Install()
    {
        Reset();
        g_World = this;
        GfxDeviceHooks& hooks = GetGfxDeviceHooks();
        hooks.clientFactory = this;
        hooks.getSelectedRenderingAPI = [] { return g_World->api; };
        hooks.getPlayerSettings = [] { return g_World->settingsLoaded ? &g_World->settings : nullptr; };
        hooks.createBackend = [](int kind) -> GfxDevice* {
            g_World->events.push_back("backend " + std::to_string(kind));
            g_World->consoleAtBackend = g_World->log->Console();
            if (g_World->backendFails)
                return nullptr;
            GfxDeviceNull* backend = static_cast<GfxDeviceNull*>(CreateGfxDeviceNull());
            backend->SetTraceEnabled(true);
            return backend;
        };
        hooks.finalizeGraphicsCaps = [] { g_World->events.push_back("caps"); };
        hooks.activateBackBuffer = [] { g_World->events.push_back("back buffer"); };
        hooks.registerEndFrameDeviceJobs = [](void (*)()) { g_World->events.push_back("player loop"); };
        hooks.sendGfxInited = [] { g_World->events.push_back("inited"); };
    }
};

class DeviceCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        SetGfxThreadingRequest(kGfxRequestNotForced);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        m_World.log = &m_Log;
        m_World.Install();
    }
    void TearDown() override
    {
        // A client owns its backend through its worker; here the test stands in for that.
        if (GetGfxThreadingMode() != kGfxThreadingModeDirect)
            DestroyBackendGfxDevice();
        DestroyGfxDevice();
        SetBackendGfxDevice(nullptr);
        CommandLine::Initialize(0, nullptr);
        SetProcessorCountOverride(0);
        SetGfxThreadingRequest(kGfxRequestNotForced);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        ResetGfxDeviceHooks();
        g_World = nullptr;
    }
    void CommandLineOf(std::vector<const char*> args)
    {
        m_Args = args;
        m_Args.insert(m_Args.begin(), "player");
        CommandLine::Initialize(int(m_Args.size()), m_Args.data());
    }

    GfxLogCapture m_Log;
    CreationWorld m_World;
    std::vector<const char*> m_Args;
};
} // namespace

TEST_F(DeviceCreationTest, ThreadingModeTable)
{
    struct Case
    {
        std::vector<const char*> args;
        bool settingsLoaded, mobileMT;
        int api, cpus;
        int mode;
        const char* printed; // console output
        int requestAfter;
    } cases[] = {
        {{"-force-gfx-direct", "-force-gfx-mt"}, true, true, 4, 4, 0, "", 0},
        {{"-force-gfx-st", "-force-gfx-mt"}, true, true, 4, 4, 2, "GfxDevice: creating device client; threaded=0\n", 2},
        {{"-force-gfx-mt"}, true, false, 4, 4, 0, "", 0},
        {{"-force-gfx-mt"}, true, true, 3, 4, 0, "", 1},
        {{}, true, true, 2, 4, 0, "", 3},
        {{}, true, true, 4, 1, 2, "GfxDevice: creating device client; threaded=0\n", 3},
        {{"-FORCE-GFX-MT"}, true, true, 4, 1, 1, "GfxDevice: creating device client; threaded=1\n", 1},
        {{"-batchmode"}, true, true, 4, 4, 2, "GfxDevice: creating device client; threaded=0\n", 3},
        {{}, true, true, 4, 4, 1, "GfxDevice: creating device client; threaded=1\n", 3},
        {{}, false, false, 4, 4, 1, "GfxDevice: creating device client; threaded=1\n", 3},
    };
    for (const Case& c : cases)
    {
        SetUp();
        CommandLineOf(c.args);
        ParseGfxThreadingSwitches();
        m_World.settingsLoaded = c.settingsLoaded;
        m_World.settings.mobileMTRenderingBaked = c.mobileMT;
        m_World.api = c.api;
        SetProcessorCountOverride(c.cpus);
        m_Log.Clear();

        GfxDevice* device = InitializeGfxDevice();
        const std::string label = std::to_string(&c - cases);
        ASSERT_NE(device, nullptr) << label;
        EXPECT_EQ(GetGfxThreadingMode(), c.mode) << label;
        EXPECT_EQ(m_Log.Console(), c.printed) << label;
        EXPECT_EQ(GetGfxThreadingRequest(), c.requestAfter) << label;
        EXPECT_EQ(&GetGfxDevice(), device) << label;
        EXPECT_TRUE(IsGfxThread()) << label;
        if (c.mode == kGfxThreadingModeDirect)
        {
            EXPECT_EQ(GetBackendGfxDevicePointer(), device) << label;
        }
        else
        {
            EXPECT_NE(GetBackendGfxDevicePointer(), device) << label;
            // The first hand-over told the backend it exists, on this thread.
            EXPECT_EQ(static_cast<GfxDeviceNull*>(GetBackendGfxDevicePointer())->CountTraced("OnDeviceCreated"), 1u);
        }
        TearDown();
    }
}

TEST_F(DeviceCreationTest, ClientCreationOrder)
{
    CommandLineOf({"-force-gfx-mt"});
    ParseGfxThreadingSwitches();
    ASSERT_NE(InitializeGfxDevice(), nullptr);
    EXPECT_EQ(m_World.events, (std::vector<std::string>{"client threaded=1 ring=8MiB", "backend 16", "connect",
                                                        "thread", "caps", "back buffer", "player loop", "inited"}));
    EXPECT_EQ(m_World.consoleAtBackend, "GfxDevice: creating device client; threaded=1\n");
}

TEST_F(DeviceCreationTest, BackendFailureLeavesNoDevice)
{
    struct Case
    {
        std::vector<const char*> args;
        int api;
        const char* printed;
        std::vector<std::string> events;
    } cases[] = {
        {{"-force-gfx-st"}, 4, "GfxDevice: creating device client; threaded=0\n",
         {"client threaded=0 ring=8MiB", "backend 16", "destroy client"}},
        {{"-force-gfx-direct"}, 4, "", {"backend 16"}},
        // No usable API: kind 4 has no backend, the factory is not even asked.
        {{"-force-gfx-direct"}, 0, "", {}},
        {{"-force-gfx-mt"}, 0, "GfxDevice: creating device client; threaded=1\n",
         {"client threaded=1 ring=8MiB", "destroy client"}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        m_World.backendFails = true;
        m_World.api = c.api;
        CommandLineOf(c.args);
        ParseGfxThreadingSwitches();
        m_Log.Clear();
        EXPECT_EQ(InitializeGfxDevice(), nullptr);
        EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
        EXPECT_FALSE(IsGfxDevicePresent());
        EXPECT_EQ(GetBackendGfxDevicePointer(), nullptr);
        EXPECT_EQ(m_Log.Console(), c.printed);
        EXPECT_EQ(m_World.events, c.events);
        TearDown();
    }
    EXPECT_STREQ(kGfxDeviceInitializationFailedMessage, "   gfx device intialization failed\n");
}

TEST_F(DeviceCreationTest, GraphicsJobsSwitch)
{
    struct Case
    {
        std::vector<const char*> args;
        bool jobsBefore;
        int modeBefore;
        bool jobs;
        int mode;
    } cases[] = {
        {{"-force-gfx-jobs", "native"}, false, 1, true, 0},
        {{"-force-gfx-jobs", "legacy"}, false, 0, true, 1},
        {{"-force-gfx-jobs", "off"}, true, 1, false, 1},
        {{"-force-gfx-jobs", "Native"}, false, 1, true, 1},
        {{"-force-gfx-jobs"}, false, 1, true, 1},
        {{}, false, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        SetUp();
        CommandLineOf(c.args);
        m_World.settings.graphicsJobs = c.jobsBefore;
        m_World.settings.graphicsJobMode = c.modeBefore;
        m_World.api = 3;
        ASSERT_NE(InitializeGfxDevice(), nullptr);
        EXPECT_EQ(m_World.settings.graphicsJobs, c.jobs) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(m_World.settings.graphicsJobMode, c.mode) << (c.args.empty() ? "" : c.args.back());
        TearDown();
    }
}

TEST_F(DeviceCreationTest, EndFrameDeviceJobsRunsWhenTheDeviceDefersToIt)
{
    m_World.api = 3;
    ASSERT_NE(InitializeGfxDevice(), nullptr);
    GfxDeviceNull& device = static_cast<GfxDeviceNull&>(GetGfxDevice());
    device.ClearTrace();
    EndFrameDeviceJobs();
    // The null device, like the backends, has the frame renderer do it instead.
    EXPECT_EQ(device.CountTraced("SyncAsyncJobsAtFrameEnd"), 1u);
    EXPECT_EQ(device.CountTraced("SyncAsyncJobs"), 0u);
    // The dynamic VBO's frame ends all the same.
    EXPECT_EQ(device.CountTraced("EndDynamicVBOFrame"), 1u);
}

// Every frame end of the player loop ends the dynamic VBO's frame: a chunk of the frame before is
// no longer valid, and the memory of the chunks is used again instead of piling up frame after frame.
TEST_F(DeviceCreationTest, EndFrameDeviceJobsEndsEachFrameOfTheDynamicVBO)
{
    m_World.api = 3;
    ASSERT_NE(InitializeGfxDevice(), nullptr);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    std::vector<uint8_t*> memory;
    DynamicVBOChunkHandle previous;
    for (int frame = 0; frame < 4; ++frame)
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(24, 4, 6, kPrimitiveTriangles, chunk)) << frame;
        EXPECT_TRUE(vbo.IsHandleValid(chunk)) << frame;
        if (frame > 0)
        {
            EXPECT_FALSE(vbo.IsHandleValid(previous)) << frame;
        }
        memory.push_back(chunk.vertices);
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, 1, nullptr);
        EndFrameDeviceJobs();
        previous = chunk;
    }
    // The first frame's block comes back for the next frame's chunk of the same size.
    EXPECT_EQ(memory[1], memory[0]);
    EXPECT_EQ(memory[3], memory[0]);
}
