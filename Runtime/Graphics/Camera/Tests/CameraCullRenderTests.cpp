// A camera's cull and render without a device: the order of the script messages and the managed
// callbacks, the two recursion reports with their guards cleared on every way out, cameras that
// cannot render, a camera disabled by its pre-cull script, the perform function's call and the
// clear colour in linear space, and the GUI layer drawn last.
#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderState.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Lighting/Scene/TestSupport/SilentSceneRenderer.h"
#include "Runtime/Graphics/Renderer/LODSelectionManager.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Heard;
// What a script does on hearing a message; empty: nothing.
std::function<void()> s_OnPreCull;
std::function<void()> s_OnPreRender;

// A component on the camera's game object that hears the camera's messages as a script would.
class CameraScriptProbe : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(CameraScriptProbe)
public:
    CameraScriptProbe(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

protected:
    ~CameraScriptProbe() override = default;
};
ObjectTypeInfo CameraScriptProbe::s_TypeRecord;

void HeardPreCull(Object*, int32_t, MessageData&)
{
    s_Heard.push_back("OnPreCull");
    if (s_OnPreCull)
        s_OnPreCull();
}
void HeardPreRender(Object*, int32_t, MessageData&)
{
    s_Heard.push_back("OnPreRender");
    if (s_OnPreRender)
        s_OnPreRender();
}
void HeardPostRender(Object*, int32_t, MessageData&)
{
    s_Heard.push_back("OnPostRender");
}

Camera* s_ManagedCamera = nullptr;
void HeardManagedCallback(Camera& camera, int32_t kind)
{
    static const char* const kNames[] = {"managed pre-cull", "managed pre-render", "managed post-render"};
    s_Heard.push_back(kind >= 0 && kind < 3 ? kNames[kind] : "managed ?");
    s_ManagedCamera = &camera;
}

class VisibleRenderer : public SilentSceneRenderer
{
public:
    void WillRenderObject() override { s_Heard.push_back("OnWillRenderObject"); }
    // Makes no node; keeps the LOD fade extraction hands it.
    int32_t FlattenToRenderNode(RenderNodeQueue&, float lodFade) override
    {
        m_LastLODFade = lodFade;
        return -1;
    }
    float m_LastLODFade = -2.0f;
};

class ObjectListener : public RenderObjectListener
{
public:
    void OnRenderObject() override { s_Heard.push_back("OnRenderObject"); }
};

// Records the calls of the render loop.
class RecordingPerform : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera* camera, int32_t renderingPath, CullResults* results) const override
    {
        s_Heard.push_back("loop");
        m_Camera = camera;
        m_Path = renderingPath;
        m_Results = results;
    }
    mutable Camera* m_Camera = nullptr;
    mutable int32_t m_Path = -2;
    mutable CullResults* m_Results = nullptr;
};

class CameraCullRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        s_Heard.clear();
        s_OnPreCull = nullptr;
        s_OnPreRender = nullptr;
        CameraTest::SetUp();
        // A renderer 10 in front of the camera that wants to hear that it will render.
        RendererRegistry* registry = GetRendererRegistry();
        ASSERT_NE(nullptr, registry);
        const int32_t handle = registry->AddRenderer(&m_Renderer, 0);
        registry->GetBounds()[handle] = AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
        registry->GetNodes()[handle].m_Flags |= kSceneNodeWantsWillRenderObject;
        GetRenderManager()->AddRenderObjectListener(m_Listener);
    }
    void TearDown() override
    {
        GetCameraRenderHooks().invokeManagedCallback = nullptr;
        GetCameraRenderHooks().renderGUILayer = nullptr;
        s_ManagedCamera = nullptr;
        m_Listener.GetRenderObjectNode().RemoveFromList();
        s_OnPreCull = nullptr;
        s_OnPreRender = nullptr;
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            CameraScriptProbe::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "CameraScriptProbe", "", 9130,
            sizeof(CameraScriptProbe), &ProduceObjectOfClass<CameraScriptProbe>, false));
    }
    void AddExtraMessages() override
    {
        for (MessageDescriptor* message : {&kPreCullMessage, &kPreRenderMessage, &kPostRenderMessage})
            GetMessageDescriptorList().push_back(message);
        AssignMessageIDs();
    }
    void RegisterMessageCallbacks() override
    {
        MessageDispatchTable& table = GetMessageDispatchTable();
        const ObjectTypeInfo* probe = CameraScriptProbe::GetClassTypeRecord();
        table.RegisterMessageCallback(probe, kPreCullMessage, &HeardPreCull, nullptr);
        table.RegisterMessageCallback(probe, kPreRenderMessage, &HeardPreRender, nullptr);
        table.RegisterMessageCallback(probe, kPostRenderMessage, &HeardPostRender, nullptr);
    }

    // A camera at the origin looking along +z, with the probe beside it.
    static Camera* NewScriptedCamera()
    {
        Camera* camera = NewCameraOnGameObject();
        CameraScriptProbe* probe = static_cast<CameraScriptProbe*>(
            Object::Produce(CameraScriptProbe::GetClassTypeRecord(), CameraScriptProbe::GetClassTypeRecord(), 0,
                            kMemBaseObject, kCreateObjectDefault));
        camera->GetGameObject().AddComponentInternal(probe);
        return camera;
    }

    // The render manager's sequence for one camera.
    void CullAndRender(Camera& camera,
                       const Camera::PerformRenderFunction& perform = Camera::DefaultPerformRenderFunction::Instance())
    {
        CullResults results;
        m_Results = &results;
        camera.Cull(results);
        camera.Render(results, m_PassContext, Camera::kRenderFlagSetViewport, perform);
        m_Results = nullptr;
    }

    VisibleRenderer m_Renderer;
    ObjectListener m_Listener;
    PassContext m_PassContext;
    // The results of the cull and render in progress.
    CullResults* m_Results = nullptr;
};
} // namespace

// The render loop ends with the post-render message and its managed callback; the render-object
// listeners hear of the render after that.
TEST_F(CameraCullRenderTest, ScriptMessagesComeInRenderOrder)
{
    Camera* camera = NewScriptedCamera();
    GetCameraRenderHooks().invokeManagedCallback = &HeardManagedCallback;
    const RecordingPerform perform;
    CullAndRender(*camera, perform);
    GetCameraRenderHooks().invokeManagedCallback = nullptr;
    const std::vector<std::string> expected = {"OnPreCull",    "managed pre-cull",    "OnWillRenderObject",
                                               "OnPreRender",  "managed pre-render",  "loop",
                                               "OnPostRender", "managed post-render", "OnRenderObject"};
    EXPECT_EQ(expected, s_Heard);
    EXPECT_EQ(camera, s_ManagedCamera);
    EXPECT_EQ(camera, perform.m_Camera);
    EXPECT_EQ(int32_t(Camera::kRenderPathForward), perform.m_Path);
    ASSERT_NE(nullptr, perform.m_Results);
    // The registry is unlocked once the results are cleaned up.
    EXPECT_FALSE(GetRendererRegistry()->IsLocked());
}

// The GUI layer draws over everything else of the render, once, and not in a replacement-shader
// render, which sends no camera messages either.
TEST_F(CameraCullRenderTest, GUILayerHookRunsLastAndNotForReplacementShaderRenders)
{
    Camera* camera = NewScriptedCamera();
    GetCameraRenderHooks().renderGUILayer = [](Camera& rendered)
    {
        s_Heard.push_back("gui layer");
        s_ManagedCamera = &rendered;
    };
    CullAndRender(*camera);
    ASSERT_FALSE(s_Heard.empty());
    EXPECT_EQ(s_Heard.back(), "gui layer");
    EXPECT_EQ(std::count(s_Heard.begin(), s_Heard.end(), "gui layer"), 1);
    EXPECT_EQ(s_ManagedCamera, camera);

    s_Heard.clear();
    CullResults results;
    camera->Cull(results);
    camera->Render(results, m_PassContext, Camera::kRenderFlagReplacementShader,
                   Camera::DefaultPerformRenderFunction::Instance());
    EXPECT_EQ(std::count(s_Heard.begin(), s_Heard.end(), "gui layer"), 0);
    GetCameraRenderHooks().renderGUILayer = nullptr;
}

TEST_F(CameraCullRenderTest, CulledResultsHoldTheVisibleRendererAndItsNode)
{
    Camera* camera = NewScriptedCamera();
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.m_IsValid);
    EXPECT_EQ(1, results.GetVisibleCount(1));
    ASSERT_EQ(1u, results.m_WillRenderList.size());
    EXPECT_EQ(&m_Renderer, results.m_WillRenderList[0]);
    EXPECT_TRUE(GetRendererRegistry()->IsLocked());

    // Turned away, the camera sees nothing.
    CullResults away;
    TransformOf(*camera)->SetPositionAndRotation(Vector3f::zero, AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI));
    camera->Cull(away);
    ASSERT_TRUE(away.m_IsValid);
    EXPECT_EQ(0, away.GetVisibleCount(1));
}

// A LOD group 10 in front of the origin (size 4, LOD 0 down to half the screen, LOD 1 down to a
// tenth) in the LOD manager, made for the test when none exists, with the fixture's renderer in
// it; the renderer leaves the group and the group the manager at the end.
class FixtureLODGroup
{
public:
    FixtureLODGroup(SceneNode& node, int32_t fadeMode, float lod0FadeWidth) : m_Node(node)
    {
        m_OwnManager = GetLODSelectionManager() == nullptr;
        if (m_OwnManager)
            CreateLODSelectionManager();
        m_Group.instanceID = 4321;
        m_Group.localReferencePoint = Vector3f(0, 0, 10);
        m_Group.size = 4.0f;
        m_Group.lodCount = 2;
        m_Group.fadeMode = fadeMode;
        m_Group.lods[0].screenRelativeHeight = 0.5f;
        m_Group.lods[0].fadeTransitionWidth = lod0FadeWidth;
        m_Group.lods[1].screenRelativeHeight = 0.1f;
        m_Entry = Manager().AddGroup(m_Group);
        m_Node.m_LODGroupIndex = uint16_t(Manager().GetIndex());
    }
    ~FixtureLODGroup()
    {
        m_Node.m_Flags &= ~kSceneNodeLODEntryMask;
        m_Node.m_LODMask = 0;
        m_Node.m_LODGroupIndex = 0;
        Manager().RemoveGroup(m_Group);
        if (m_OwnManager)
            DestroyLODSelectionManager();
    }
    LODSelectionManager& Manager() { return *GetLODSelectionManager(); }
    // The renderer's entry in the group (or 0 for none) and its LOD mask.
    void SetRendererLODs(bool inGroup, uint32_t lodMask)
    {
        m_Node.m_Flags = (m_Node.m_Flags & ~kSceneNodeLODEntryMask) | (inGroup ? uint32_t(m_Entry) : 0u);
        m_Node.m_LODMask = lodMask;
    }

private:
    SceneNode& m_Node;
    LODGroupDescription m_Group;
    int32_t m_Entry = 0;
    bool m_OwnManager = false;
};

// The fixture's renderer as the only renderer of LOD 1 of the group. At 60 degrees the distance value is
// 2 tan 30° × distance, so LOD 0 draws nearer than 6.93, LOD 1 nearer than 34.6, nothing beyond.
// Each position gets a camera of its own (a camera's masks are recomputed at most once a
// millisecond); a destroyed camera's LOD state goes with it.
TEST_F(CameraCullRenderTest, RenderersOfALODGroupAreCulledByTheCamerasLevel)
{
    FixtureLODGroup group(GetRendererRegistry()->GetNodes()[0], kLODFadeModeNone, 0.0f);
    group.SetRendererLODs(true, 2);
    LODSelectionManager& manager = group.Manager();

    struct Case
    {
        float cameraZ;
        int visible;
    } cases[] = {{0.0f, 1}, {5.0f, 0}, {-30.0f, 0}, {-20.0f, 1}};
    for (const Case& c : cases)
    {
        Camera* camera = NewCameraOnGameObject(Vector3f(0, 0, c.cameraZ));
        CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.m_IsValid);
        EXPECT_EQ(c.visible, results.GetVisibleCount(1)) << "camera at z " << c.cameraZ;
        ASSERT_EQ(results.m_LOD.counts.size(), 1u);
        EXPECT_EQ(results.m_LOD.counts[0], manager.GetGroupCount());
        results.Cleanup();
        const int32_t id = camera->GetInstanceID();
        EXPECT_NE(manager.FindCameraState(id), nullptr);
        Destroy(&camera->GetGameObject());
        EXPECT_EQ(manager.FindCameraState(id), nullptr);
    }
}

// The group cross-fading over a zone before each switch (width 0.2 of LOD 0: the zone is
// 8 - 4 / (0.5 + 0.2 x 0.5) = 1.333 of the distance value 1.1547 d). A camera 6.062 from the group
// sees the value 7: both levels drawn, the group's fade (8 - 7) / 1.333 = 0.75. Extraction hands a
// renderer of LOD 1 the other half of the cross-fade, 0.25, and one of LOD 0 the group's 0.75; a
// renderer in no group gets 0.
TEST_F(CameraCullRenderTest, ExtractionHandsARendererItsLODCrossFade)
{
    FixtureLODGroup group(GetRendererRegistry()->GetNodes()[0], kLODFadeModeCrossFade, 0.2f);
    struct Case
    {
        bool inGroup;
        uint32_t lodMask;
        float fade;
    } cases[] = {{true, 2, 0.25f}, {true, 1, 0.75f}, {false, 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lodMask);
        group.SetRendererLODs(c.inGroup, c.lodMask);
        Camera* camera = NewCameraOnGameObject(Vector3f(0, 0, 10.0f - 7.0f / (2.0f * std::tan(kPI / 6.0f))));
        CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.m_IsValid);
        ASSERT_EQ(1, results.GetVisibleCount(1));
        m_Renderer.m_LastLODFade = -2.0f;
        results.BuildRenderNodeQueue();
        EXPECT_NEAR(m_Renderer.m_LastLODFade, c.fade, 1e-4f);
        results.Cleanup();
        Destroy(&camera->GetGameObject());
    }
}

namespace
{
class PlainIntermediateRenderer : public IntermediateRenderer
{
public:
    PlainIntermediateRenderer() : IntermediateRenderer(kRendererTypeCanvasBatch) {}
};
} // namespace

// The camera's own intermediate renderers (list 3) and the global ones (list 2) are culled with the
// scene's: one 10 in front is seen, one behind is not.
TEST_F(CameraCullRenderTest, IntermediateRenderersOfTheCameraAndTheGlobalListAreCulled)
{
    Camera* camera = NewScriptedCamera();
    IntermediateRendererList* own = GetIntermediateRendererListForCamera(camera->GetInstanceID());
    IntermediateRendererList* global = GetIntermediateRendererListForCamera(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(global, nullptr);
    const AABB box(Vector3f::zero, Vector3f(1, 1, 1));
    Matrix4x4f ahead = Matrix4x4f::identity, behind = Matrix4x4f::identity;
    ahead.Get(2, 3) = 10.0f;
    behind.Get(2, 3) = -10.0f;
    for (IntermediateRendererList* list : {own, global})
        for (const Matrix4x4f* matrix : {&ahead, &behind})
        {
            PlainIntermediateRenderer* renderer = new PlainIntermediateRenderer();
            renderer->Initialize(*matrix, box, 0, 0, kSceneNodeDefaultSceneMask, 0, false);
            list->Add(renderer);
        }
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.m_IsValid);
    EXPECT_EQ(1, results.GetVisibleCount(2));
    EXPECT_EQ(1, results.GetVisibleCount(3));
    own->Clear(0);
    global->Clear(0);
}

// A script that culls the camera from its pre-cull message, or renders it from its pre-render
// message, is refused with a report; the guards are clear again afterwards and the next frame works.
TEST_F(CameraCullRenderTest, NestedCullOrRenderIsReportedAndGuardsClear)
{
    struct Case
    {
        const char* what;
        bool fromPreCull;
        const char* report;
        LogType type;
    };
    const Case cases[] = {
        {"cull from OnPreCull", true, "Recursive culling with the same camera is not possible.", kLogTypeError},
        {"render from OnPreRender", false,
         "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
         "(Camera.CopyFrom) if you wish to do this.",
         kLogTypeWarning},
    };
    for (const Case& c : cases)
    {
        Camera* camera = NewScriptedCamera();
        CullResults nested;
        if (c.fromPreCull)
            s_OnPreCull = [&] { camera->Cull(nested); };
        else
            s_OnPreRender = [&]
            { camera->Render(*m_Results, m_PassContext, 0, Camera::DefaultPerformRenderFunction::Instance()); };
        {
            LogRecorder log;
            CullAndRender(*camera);
            ASSERT_EQ(1u, log.Entries().size()) << c.what;
            EXPECT_EQ(c.report, log.Entries()[0].message) << c.what;
            EXPECT_EQ(c.type, log.Entries()[0].type) << c.what;
        }
        if (c.fromPreCull)
        {
            EXPECT_FALSE(nested.m_IsValid) << c.what;
        }
        EXPECT_FALSE(camera->IsCurrentlyCulling()) << c.what;
        EXPECT_FALSE(camera->IsCurrentlyRendering()) << c.what;

        s_OnPreCull = nullptr;
        s_OnPreRender = nullptr;
        s_Heard.clear();
        CullAndRender(*camera);
        // The whole sequence again (the default loop records nothing).
        EXPECT_EQ(5u, s_Heard.size()) << c.what;
        Destroy(&camera->GetGameObject());
    }
}

TEST_F(CameraCullRenderTest, CameraMadeInvalidByItsPreRenderScriptWarnsAndClearsTheGuard)
{
    Camera* camera = NewScriptedCamera();
    s_OnPreRender = [&] { camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 0)); };
    LogRecorder log;
    CullAndRender(*camera);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("After executing OnPreRender callback Camera is no longer valid to render.", log.Entries()[0].message);
    EXPECT_FALSE(camera->IsCurrentlyRendering());
    EXPECT_EQ((std::vector<std::string>{"OnPreCull", "OnWillRenderObject", "OnPreRender"}), s_Heard);
}

// Cameras that cannot render cull and render nothing, silently.
TEST_F(CameraCullRenderTest, CamerasThatCannotRenderDoNothingAndSayNothing)
{
    struct Case
    {
        const char* what;
        Rectf viewport;
        bool orthographic;
        float nearPlane;
        bool valid;
    };
    const Case cases[] = {
        {"viewport width 0.00001", Rectf(0, 0, 0.00001f, 1), false, 0.3f, false},
        {"viewport starting at x = 1", Rectf(1, 0, 1, 1), false, 0.3f, false},
        {"perspective, near 0", Rectf(0, 0, 1, 1), false, 0.0f, false},
        {"orthographic, near 0", Rectf(0, 0, 1, 1), true, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        Camera* camera = NewScriptedCamera();
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        EXPECT_EQ(c.valid, camera->IsValidToRender()) << c.what;
        s_Heard.clear();
        LogRecorder log;
        CullResults results;
        camera->Cull(results);
        camera->Render(results, m_PassContext, Camera::kRenderFlagSetViewport,
                       Camera::DefaultPerformRenderFunction::Instance());
        EXPECT_EQ(c.valid, results.m_IsValid) << c.what;
        EXPECT_EQ(c.valid, !s_Heard.empty()) << c.what;
        EXPECT_TRUE(log.Entries().empty()) << c.what;
        Destroy(&camera->GetGameObject());
    }
}

// A script that disables its camera on hearing the pre-cull message skips the frame; a standalone
// cull (an explicit request) goes on.
TEST_F(CameraCullRenderTest, CameraDisabledInItsPreCullSkipsUnlessExplicit)
{
    Camera* camera = NewScriptedCamera();
    s_OnPreCull = [&] { camera->SetEnabled(false); };
    CullResults skipped;
    camera->Cull(skipped);
    EXPECT_FALSE(skipped.m_IsValid);
    EXPECT_FALSE(camera->IsCurrentlyCulling());

    camera->SetEnabled(true);
    CullResults explicitCull;
    camera->CullForStandaloneRender(nullptr, core::string(), explicitCull);
    EXPECT_TRUE(explicitCull.m_IsValid);
}

// sRGB 0.5 is 0.21404 in linear space (the sRGB transfer function); alpha is never converted and a
// gamma-space project keeps the colour.
TEST(CameraClearColorTest, BackgroundGoesToLinearSpaceOnlyInALinearProject)
{
    const ColorRGBA grey(0.5f, 0.5f, 0.5f, 0.5f);
    const ColorRGBA linear = GetCameraClearColor(grey, true);
    EXPECT_NEAR(0.21404f, linear.r, 1e-4f);
    EXPECT_NEAR(0.21404f, linear.g, 1e-4f);
    EXPECT_NEAR(0.21404f, linear.b, 1e-4f);
    EXPECT_EQ(0.5f, linear.a);
    const ColorRGBA gamma = GetCameraClearColor(grey, false);
    EXPECT_EQ(0.5f, gamma.r);
    EXPECT_EQ(0.5f, gamma.a);
}
