// The render manager: depth order of the camera lists, list changes made while rendering, the
// current camera, the camera loop's use of the hooks, and listeners that unlink others mid-call.
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// What a Camera pointer really points at in these tests. The hooks cast it back, so no real Camera
// is ever built.
struct FakeCamera
{
    int32_t id = 0;
    float depth = 0.0f;
    bool target = false;
    int32_t display = 0;
    bool enabled = true;
    bool stereo = false;
    std::function<void()> onRender;
    // Runs inside the cull hook, and onRender inside the render hook, so a test can change cameras
    // or lists in the middle of the loop.
    std::function<void()> onCull;
};

// The cameras the hooks see, and what the hooks were asked to do, as "step:id" strings.
struct CameraWorld
{
    // Camera pointers are addresses of entries in this map. A std::map keeps them valid when a
    // test inserts another camera during rendering.
    std::map<int32_t, FakeCamera> cameras;
    std::vector<std::string> log;
    std::vector<bool> activeDisplays = {true, true};
    bool customPipeline = false;
    std::vector<int32_t> pipelineCameras;
    // Its address alone serves as the opaque stack state; the number is not read.
    int stackStateSeed = 100;
};

// The hook lambdas capture nothing and reach the test's world through this pointer. The fixture
// sets it on construction and clears it on destruction.
CameraWorld* s_World = nullptr;

// Valid only for pointers that came from the resolve hook, which made them from FakeCamera
// entries.
FakeCamera& Fake(const Camera& camera)
{
    return *reinterpret_cast<FakeCamera*>(const_cast<Camera*>(&camera));
}

void Note(const char* step, const Camera& camera)
{
    s_World->log.push_back(std::string(step) + ":" + std::to_string(Fake(camera).id));
}

RenderManagerCameraHooks MakeHooks()
{
    RenderManagerCameraHooks hooks;
    hooks.m_Resolve = [](int32_t id) -> Camera*
    {
        // An id with no entry resolves to null, which is how a test plays a camera that is gone
        // while its id is still listed.
        auto it = s_World->cameras.find(id);
        return it == s_World->cameras.end() ? nullptr : reinterpret_cast<Camera*>(&it->second);
    };
    hooks.m_Depth = [](const Camera& camera) { return Fake(camera).depth; };
    hooks.m_HasTargetTexture = [](const Camera& camera) { return Fake(camera).target; };
    hooks.m_TargetDisplay = [](const Camera& camera) { return Fake(camera).display; };
    // Indexed without a range check: a test's display must be 0 or 1 unless it enlarges the list.
    hooks.m_IsDisplayActive = [](int32_t display) -> bool { return s_World->activeDisplays[display]; };
    hooks.m_IsEnabled = [](const Camera& camera) { return Fake(camera).enabled; };
    // The address of the camera's id doubles as its cull results. Cull and render can then check
    // that they were given their own camera's results, and the destroy hook, which gets no camera,
    // can still log the id.
    hooks.m_CreateCullResults = [](Camera& camera) -> void* { return &Fake(camera).id; };
    hooks.m_DestroyCullResults = [](void* results)
    { s_World->log.push_back("free:" + std::to_string(*static_cast<int32_t*>(results))); };
    hooks.m_Cull = [](Camera& camera, void* results)
    {
        EXPECT_EQ(results, &Fake(camera).id);
        Note("cull", camera);
        if (Fake(camera).onCull)
            Fake(camera).onCull();
    };
    hooks.m_Render = [](Camera& camera, void* results, const CameraRenderHook& hook)
    {
        EXPECT_EQ(results, &Fake(camera).id);
        Note("render", camera);
        // Most tests pass a default CameraRenderHook, whose function is null.
        if (hook.m_Function != nullptr)
            hook.m_Function(camera, hook.m_UserData);
        if (Fake(camera).onRender)
            Fake(camera).onRender();
    };
    hooks.m_UsesStereoEyes = [](const Camera& camera) { return Fake(camera).stereo; };
    hooks.m_RenderEyes = [](Camera& camera, const CameraRenderHook&) { Note("eyes", camera); };
    hooks.m_HasCustomPipeline = [] { return s_World->customPipeline; };
    // Kept apart from the log, so that a test can tell the custom pipeline from the built-in loop.
    hooks.m_RenderWithCustomPipeline = [](Camera* const* cameras, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            s_World->pipelineCameras.push_back(Fake(*cameras[i]).id);
    };
    return hooks;
}

class RenderManagerTest : public ::testing::Test
{
protected:
    RenderManagerTest()
    {
        s_World = &m_World;
        m_Manager.SetCameraHooks(MakeHooks());
    }
    // Runs before the members are destroyed, so a hook called from the manager's destructor would
    // find no world.
    ~RenderManagerTest() override { s_World = nullptr; }

    // Depth and target are filled in before the manager hears of the camera, because they decide
    // its list and its place there. Fields set through the returned reference, such as enabled or
    // display, take effect when the loop asks for them.
    FakeCamera& AddCamera(int32_t id, float depth, bool target = false)
    {
        FakeCamera& camera = m_World.cameras[id];
        camera.id = id;
        camera.depth = depth;
        camera.target = target;
        m_Manager.AddCamera(id);
        return camera;
    }

    static std::vector<int32_t> Ids(const RenderManager::CameraList& list)
    {
        return std::vector<int32_t>(list.begin(), list.end());
    }

    // The cameras rendered since the last call, in order.
    std::vector<int32_t> TakeRendered()
    {
        std::vector<int32_t> rendered;
        for (const std::string& entry : m_World.log)
        {
            // Matches the prefix at position 0 and parses what follows its seven characters:
            // "render:12" gives 12, while "cull:12" and "free:12" are passed over.
            if (entry.rfind("render:", 0) == 0)
                rendered.push_back(std::stoi(entry.substr(7)));
        }
        m_World.log.clear();
        return rendered;
    }

    CameraWorld m_World;
    RenderManager m_Manager;
};
} // namespace

TEST_F(RenderManagerTest, CamerasAreOrderedByDepthThenByAddition)
{
    AddCamera(1, 0.0f);
    AddCamera(2, -1.0f);
    AddCamera(3, 0.0f);
    AddCamera(4, 5.0f, true);
    AddCamera(5, -5.0f, true);
    // Camera 2 leads with depth -1; cameras 1 and 3 tie at 0 and keep the order they were added
    // in. The target-texture cameras are sorted in a list of their own.
    EXPECT_EQ(Ids(m_Manager.GetOnScreenCameras()), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(Ids(m_Manager.GetTargetTextureCameras()), (std::vector<int32_t>{5, 4}));

    // Added twice: one entry, placed by its depth now.
    m_World.cameras[2].depth = 10.0f;
    // Changing the depth does not move a listed camera by itself; adding it again does, here from
    // first place to last.
    m_Manager.AddCamera(2);
    EXPECT_EQ(Ids(m_Manager.GetOnScreenCameras()), (std::vector<int32_t>{1, 3, 2}));
}

TEST_F(RenderManagerTest, ChangesWhileRenderingWaitForTheLoopsEnd)
{
    AddCamera(1, 0.0f).onRender = [&]
    {
        FakeCamera& added = m_World.cameras[3];
        added.id = 3;
        added.depth = 1.0f;
        m_Manager.AddCamera(3);
        m_Manager.RemoveCamera(2);
        // Neither change shows in the list while the loop is still walking it.
        EXPECT_EQ(Ids(m_Manager.GetOnScreenCameras()), (std::vector<int32_t>{1, 2}));
    };
    AddCamera(2, 0.5f);

    m_Manager.RenderCameras(0, CameraRenderHook());
    EXPECT_EQ(TakeRendered(), (std::vector<int32_t>{1, 2})) << "the removed camera renders to the end";
    EXPECT_FALSE(m_Manager.IsRendering());
    EXPECT_EQ(Ids(m_Manager.GetOnScreenCameras()), (std::vector<int32_t>{1, 3}));

    // Without this the second loop would ask for the same addition and removal again.
    m_World.cameras[1].onRender = nullptr;
    m_Manager.RenderCameras(0, CameraRenderHook());
    EXPECT_EQ(TakeRendered(), (std::vector<int32_t>{1, 3})) << "the added camera renders from the next loop";
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraFallsBackToTheFirstOnScreen)
{
    AddCamera(1, 0.0f);
    AddCamera(2, 1.0f);
    AddCamera(3, 0.0f, true);
    m_Manager.SetCurrentCamera(2, nullptr);
    EXPECT_EQ(m_Manager.GetCurrentCamera(), reinterpret_cast<Camera*>(&m_World.cameras[2]));

    m_Manager.RemoveCamera(2);
    // Camera 3 has the same depth as camera 1, but it draws to a texture and so is no candidate.
    EXPECT_EQ(m_Manager.GetCurrentCameraID(), 1);
    m_Manager.RemoveCamera(1);
    EXPECT_EQ(m_Manager.GetCurrentCameraID(), 0) << "the target-texture camera does not become current";
    EXPECT_EQ(m_Manager.GetCurrentCamera(), nullptr);
}

// Each camera drops out at a different step: 1 is disabled, 2 belongs to another display, 3 is
// disabled by its own culling, and 4 no longer resolves.
TEST_F(RenderManagerTest, LoopSkipsCamerasThatCannotRender)
{
    AddCamera(1, 0.0f).enabled = false;
    AddCamera(2, 1.0f).display = 1;
    AddCamera(3, 2.0f).onCull = [&] { m_World.cameras[3].enabled = false; };
    AddCamera(4, 3.0f);
    // Erased from the world but not from the manager, so its id stays in the list and resolves to
    // null.
    m_World.cameras.erase(4);

    m_Manager.RenderCameras(0, CameraRenderHook());
    // Camera 3 is not rendered after its culling disabled it, yet its cull results must still be
    // freed.
    EXPECT_EQ(m_World.log, (std::vector<std::string>{"cull:3", "free:3"}));
    EXPECT_EQ(m_Manager.GetCurrentCameraID(), 3);

    m_World.log.clear();
    // Camera 2 is enabled and belongs to display 1, so the inactive display is the one reason left
    // for an empty log.
    m_World.activeDisplays[1] = false;
    m_Manager.RenderCameras(1, CameraRenderHook());
    EXPECT_TRUE(m_World.log.empty()) << "an inactive display renders nothing";
}

TEST_F(RenderManagerTest, LoopRendersStacksWithTheirStateCurrent)
{
    AddCamera(1, 0.0f);
    AddCamera(2, 1.0f);
    AddCamera(3, 2.0f);
    // Static so that the capture-free render hook below can reach the manager.
    static RenderManager* s_Manager = nullptr;
    s_Manager = &m_Manager;
    RenderManagerCameraHooks hooks = MakeHooks();
    hooks.m_BuildStacks = [](const int32_t*, size_t count, dynamic_array<CameraStackRange>& stacks)
    {
        ASSERT_EQ(count, 3u);
        // A range is a start position and a count: cameras 1 and 2 form the first stack, camera 3
        // the second.
        stacks.push_back(CameraStackRange{0, 2});
        stacks.push_back(CameraStackRange{2, 1});
    };
    hooks.m_BeginStack = [](const int32_t* ids, size_t count, bool first) -> void*
    {
        // Logs the first camera, the stack's size and whether it is the loop's first stack:
        // "begin:1+2 first" is two cameras starting at 1.
        s_World->log.push_back("begin:" + std::to_string(ids[0]) + "+" + std::to_string(count) +
                               (first ? " first" : ""));
        return &s_World->stackStateSeed;
    };
    hooks.m_EndStack = [](void* state)
    {
        EXPECT_EQ(state, &s_World->stackStateSeed);
        s_World->log.push_back("end");
    };
    hooks.m_Render = [](Camera& camera, void*, const CameraRenderHook& hook)
    {
        EXPECT_EQ(s_Manager->GetCurrentStackState(), &s_World->stackStateSeed);
        EXPECT_EQ(s_Manager->GetCurrentCameraID(), Fake(camera).id);
        EXPECT_TRUE(s_Manager->IsRendering());
        Note("render", camera);
        // Called without a null check, as this test passes a hook with a function.
        hook.m_Function(camera, hook.m_UserData);
    };
    m_Manager.SetCameraHooks(hooks);

    int hookCalls = 0;
    CameraRenderHook hook;
    hook.m_Function = [](Camera&, void* calls) { ++*static_cast<int*>(calls); };
    hook.m_UserData = &hookCalls;
    m_Manager.RenderCameras(0, hook);

    // A camera's results are freed before the next one is culled, and a stack ends before the next
    // begins.
    const std::vector<std::string> expected = {"begin:1+2 first", "cull:1", "render:1", "free:1",    "cull:2",
                                               "render:2",        "free:2", "end",      "begin:3+1", "cull:3",
                                               "render:3",        "free:3", "end"};
    EXPECT_EQ(m_World.log, expected);
    EXPECT_EQ(hookCalls, 3);
    EXPECT_EQ(m_Manager.GetCurrentStackState(), nullptr);
}

TEST_F(RenderManagerTest, StereoOnScreenCamerasRenderThroughTheEyesTargetCamerasDoNot)
{
    AddCamera(1, 0.0f).stereo = true;
    // Also stereo, to show that a target-texture camera still takes the ordinary cull, render and
    // free path.
    AddCamera(2, 0.0f, true).stereo = true;
    m_Manager.RenderCameras(0, CameraRenderHook());
    // The eyes hook stands in for the whole path, so no cull or free is logged. Camera 2 is absent
    // because this loop leaves target-texture cameras to their own call.
    EXPECT_EQ(m_World.log, (std::vector<std::string>{"eyes:1"}));
    m_World.log.clear();
    RenderManagerCameraHooks hooks = MakeHooks();
    hooks.m_AfterTargetTextureCameras = [] { s_World->log.push_back("probes"); };
    m_Manager.SetCameraHooks(hooks);
    m_Manager.RenderTargetTextureCameras();
    EXPECT_EQ(m_World.log, (std::vector<std::string>{"cull:2", "render:2", "free:2", "probes"}));
}

TEST_F(RenderManagerTest, CustomPipelineTakesTheEnabledCamerasOfTheDisplay)
{
    AddCamera(1, 1.0f);
    AddCamera(2, 0.0f).enabled = false;
    AddCamera(3, 0.0f).display = 1;
    AddCamera(4, -1.0f);
    m_World.customPipeline = true;
    m_Manager.RenderCameras(0, CameraRenderHook());
    // Depth order holds here too: camera 4 at -1 comes before camera 1 at 1. Camera 2 is disabled
    // and camera 3 is on display 1.
    EXPECT_EQ(m_World.pipelineCameras, (std::vector<int32_t>{4, 1}));
    EXPECT_TRUE(m_World.log.empty()) << "the built-in loop does not run";
}

TEST_F(RenderManagerTest, EachRenderedCameraEndsWithAnEmptyDataRecordAndAFlushedRegistry)
{
    CreateCameraDataMap();
    CreateRendererRegistry();
    struct Owned : CameraDataObject
    {
    };
    GetCameraDataMap()->GetOrCreate(1).Resize(1);
    GetCameraDataMap()->GetOrCreate(1).GetEntries()[0].m_Object = new Owned;
    // Camera 9 is never added to the manager; its record shows that rendering camera 1 leaves
    // other records alone.
    GetCameraDataMap()->GetOrCreate(9).Resize(2);
    AddCamera(1, 0.0f).onRender = []
    {
        EXPECT_EQ(GetCameraDataMap()->Find(1)->Size(), 1u);
        // The lock makes the removal wait, and unlocking does not flush it. The node therefore
        // outlives this callback, and the zero count checked below can come only from a flush by
        // the manager.
        GetRendererRegistry()->Lock(true);
        GetRendererRegistry()->RemoveRenderer(0);
        GetRendererRegistry()->Lock(false);
    };
    // The first node of a new registry gets handle 0, the one the callback removes. The registry
    // accepts a null renderer.
    GetRendererRegistry()->AddRenderer(nullptr, 0);

    m_Manager.RenderCameras(0, CameraRenderHook());
    EXPECT_EQ(GetCameraDataMap()->Find(1)->Size(), 0u);
    EXPECT_EQ(GetCameraDataMap()->Find(9)->Size(), 2u) << "only the rendered camera's record";
    EXPECT_EQ(GetRendererRegistry()->GetNodeCount(), 0u);

    GetRendererRegistry()->GetIntermediateRenderers().Resize(1);
    // Clears what the camera loop left: the records of cameras that did not render, and the
    // one-frame renderers.
    ClearRendererFrameData();
    EXPECT_EQ(GetCameraDataMap()->Find(9)->Size(), 0u);
    EXPECT_EQ(GetRendererRegistry()->GetIntermediateRenderers().Size(), 0u);

    // Both are globals and would outlast the fixture; the registry also has to come off the
    // visible-lists callbacks.
    DestroyRendererRegistry();
    DestroyCameraDataMap();
}

namespace
{
class Listener : public RenderObjectListener
{
public:
    Listener(std::vector<int>& calls, int id) : m_Calls(calls), m_Id(id) {}
    void OnRenderObject() override
    {
        m_Calls.push_back(m_Id);
        // Unlinking happens inside the callback, while the manager is still walking the list that
        // holds these nodes.
        for (Listener* other : m_Unlinks)
            other->GetRenderObjectNode().RemoveFromList();
    }

    std::vector<int>& m_Calls;
    int m_Id;
    std::vector<Listener*> m_Unlinks;
};
} // namespace

TEST_F(RenderManagerTest, ListenersMayUnlinkThemselvesAndOthersMidCall)
{
    std::vector<int> calls;
    Listener a(calls, 1), b(calls, 2), c(calls, 3), d(calls, 4);
    for (Listener* listener : {&a, &b, &c, &d})
        m_Manager.AddRenderObjectListener(*listener);
    // b unlinks itself, the one called before it and one not called yet.
    b.m_Unlinks = {&b, &a, &c};

    m_Manager.CallRenderObjectListeners();
    // Listener 1 had run before it was unlinked, and 3 is dropped before its turn. The walk must
    // still reach 4 although the current node and both its neighbours are gone.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
    calls.clear();
    m_Manager.CallRenderObjectListeners();
    EXPECT_EQ(calls, (std::vector<int>{4}));
}

TEST_F(RenderManagerTest, FrameQueriesVisitBothLists)
{
    AddCamera(1, 0.0f);
    AddCamera(2, 0.0f, true);
    RenderManagerCameraHooks hooks = MakeHooks();
    hooks.m_StorePreviousMatrices = [](Camera& camera) { Note("previous", camera); };
    hooks.m_UpdateDeferredTarget = [](Camera& camera) { Note("deferred", camera); };
    // Only the target-texture camera wants motion vectors, so a true answer proves that the query
    // looks beyond the on-screen list.
    hooks.m_WantsMotionVectors = [](const Camera& camera) { return Fake(camera).id == 2; };
    m_Manager.SetCameraHooks(hooks);

    m_Manager.StorePreviousMatrices();
    m_Manager.ForEachOnScreenCamera();
    // Previous matrices are stored for both lists, on-screen first; the deferred target is updated
    // for the on-screen camera alone.
    EXPECT_EQ(m_World.log, (std::vector<std::string>{"previous:1", "previous:2", "deferred:1"}));
    EXPECT_TRUE(m_Manager.AnyCameraWantsMotionVectors());
    // A disabled camera's wish does not count.
    m_World.cameras[2].enabled = false;
    EXPECT_FALSE(m_Manager.AnyCameraWantsMotionVectors());
}
