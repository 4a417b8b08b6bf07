// Canvases handed to cameras: which cameras of the render manager's two lists get a canvas of each
// mode, the display filter, the camera-state check of the list submission, canvases whose bounds are
// empty, and what each submitted batch renderer carries.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/RectTransformUtility.h"
#include "Modules/UI/TestSupport/CanvasObjectWorld.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Graphics/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

using UI::Canvas;

namespace
{
Vector2f Screen640x480()
{
    return Vector2f(640.0f, 480.0f);
}

bool LiveAboveZero(int32_t id)
{
    return id > 0;
}

// The camera the test sends to the render manager's target-texture list.
int32_t s_OffScreenCamera = 0;
bool RendersIntoATexture(const Camera& camera)
{
    return camera.GetInstanceID() == s_OffScreenCamera;
}

class CanvasCameraSubmissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CameraHooks hooks;
        hooks.screenSize = &Screen640x480;
        m_PreviousHooks = SetCameraHooks(hooks);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        m_PreviousLive = UI::SetCanvasMaterialLiveFunction(&LiveAboveZero);
        UI::CreateCanvasManager();
        m_World = NewCanvasObjectWorld(nullptr, &RegisterCameraClass);
        RenderManagerCameraHooks managerHooks = GetRenderManager()->GetCameraHooks();
        managerHooks.m_HasTargetTexture = &RendersIntoATexture;
        GetRenderManager()->SetCameraHooks(managerHooks);
        m_OnScreen = NewCamera("OnScreen");
        m_OffScreen = NewCamera("OffScreen");
        s_OffScreenCamera = m_OffScreen->GetInstanceID();
        GetRenderManager()->AddCamera(s_OffScreenCamera);
    }
    void TearDown() override
    {
        for (Camera* camera : {m_OnScreen, m_OffScreen})
            ClearSubmissions(*camera);
        // Destroyed as a scene is, game object by game object, before the registry frees the rest
        // in no particular order.
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (Object::IDToPointer(it->first) == it->second)
                DestroyObjectImmediate(it->second, true);
        delete m_World;
        UI::DestroyCanvasManager();
        UI::SetCanvasMaterialLiveFunction(m_PreviousLive);
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        SetCameraHooks(m_PreviousHooks);
        s_OffScreenCamera = 0;
    }

    Camera* NewCamera(const char* name)
    {
        GameObject* gameObject = GameObjectWorld::NewGameObject(name);
        m_Roots.emplace_back(gameObject->GetInstanceID(), gameObject);
        Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, Camera::GetClassTypeRecord(), nullptr));
        return camera;
    }
    // A canvas of the mode with one image (or none) and its batches built.
    Canvas* NewCanvas(int32_t mode, Camera* camera, bool withImage = true)
    {
        GameObject* gameObject = NewRectGameObject("Canvas");
        m_Roots.emplace_back(gameObject->GetInstanceID(), gameObject);
        Canvas* canvas = AddCanvasComponent<Canvas>(*gameObject);
        canvas->SetWorldCamera(camera != nullptr ? camera->GetInstanceID() : 0);
        canvas->SetRenderMode(mode);
        if (withImage)
            NewCanvasImage(gameObject, 0);
        return canvas;
    }
    static void Build(Canvas& canvas)
    {
        canvas.UpdateBatches();
        canvas.WaitForGeometry();
    }
    static std::vector<CanvasBatchIntermediateRenderer*> Submitted(const Camera& camera)
    {
        std::vector<CanvasBatchIntermediateRenderer*> result;
        if (IntermediateRendererList* list = GetIntermediateRendererListForCamera(camera.GetInstanceID()))
            for (const SceneNode& node : list->GetSceneEntries())
                result.push_back(dynamic_cast<CanvasBatchIntermediateRenderer*>(node.m_Renderer));
        return result;
    }
    static void ClearSubmissions(const Camera& camera)
    {
        if (IntermediateRendererList* list = GetIntermediateRendererListForCamera(camera.GetInstanceID()))
            list->Clear(0);
    }

    CameraHooks m_PreviousHooks;
    UI::CanvasMaterialLiveFunction m_PreviousLive = nullptr;
    GameObjectWorld* m_World = nullptr;
    Camera* m_OnScreen = nullptr;
    Camera* m_OffScreen = nullptr;
    std::vector<std::pair<int32_t, GameObject*>> m_Roots;
};
} // namespace

TEST_F(CanvasCameraSubmissionTest, TheTwoListsHoldTheirCameras)
{
    const RenderManager& manager = *GetRenderManager();
    ASSERT_EQ(manager.GetOnScreenCameras().size(), 1u);
    ASSERT_EQ(manager.GetTargetTextureCameras().size(), 1u);
    EXPECT_EQ(manager.GetOnScreenCameras().front(), m_OnScreen->GetInstanceID());
    EXPECT_EQ(manager.GetTargetTextureCameras().front(), m_OffScreen->GetInstanceID());
}

// World-space canvases reach every camera of both lists, camera-space ones their own camera only,
// overlays (also a camera-space canvas whose camera is gone) none.
TEST_F(CanvasCameraSubmissionTest, EachModeReachesItsCamerasOfEitherList)
{
    enum CameraChoice
    {
        kNoCamera,
        kOnScreen,
        kOffScreen
    };
    struct Case
    {
        const char* what;
        int32_t mode;
        CameraChoice camera;
        int32_t selector;
        size_t onScreen;
        size_t offScreen;
    } cases[] = {
        {"world space, target-texture list", UI::kCanvasWorldSpace, kNoCamera, 2, 0, 1},
        {"world space, screen list", UI::kCanvasWorldSpace, kNoCamera, 1, 1, 0},
        {"camera space of the screen camera, its list", UI::kCanvasScreenSpaceCamera, kOnScreen, 1, 1, 0},
        {"camera space of the screen camera, other list", UI::kCanvasScreenSpaceCamera, kOnScreen, 2, 0, 0},
        {"camera space of the texture camera, its list", UI::kCanvasScreenSpaceCamera, kOffScreen, 2, 0, 1},
        {"camera space of the texture camera, other list", UI::kCanvasScreenSpaceCamera, kOffScreen, 1, 0, 0},
        {"camera space without a camera is an overlay", UI::kCanvasScreenSpaceCamera, kNoCamera, 1, 0, 0},
        {"overlay", UI::kCanvasScreenSpaceOverlay, kNoCamera, 1, 0, 0},
        {"overlay, target-texture list", UI::kCanvasScreenSpaceOverlay, kNoCamera, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Camera* camera = c.camera == kOnScreen ? m_OnScreen : c.camera == kOffScreen ? m_OffScreen : nullptr;
        Canvas* canvas = NewCanvas(c.mode, camera);
        Build(*canvas);
        ASSERT_EQ(canvas->GetDrawData().output.batches.size(), 1u);
        UI::GetCanvasManager()->SubmitToCameraLists(c.selector, -1);
        EXPECT_EQ(Submitted(*m_OnScreen).size(), c.onScreen);
        EXPECT_EQ(Submitted(*m_OffScreen).size(), c.offScreen);
        ClearSubmissions(*m_OnScreen);
        ClearSubmissions(*m_OffScreen);
        DestroyObjectImmediate(&canvas->GetGameObject(), true);
    }
}

TEST_F(CanvasCameraSubmissionTest, OnlyCamerasOfTheAskedDisplay)
{
    m_OnScreen->SetTargetDisplay(1);
    Canvas* canvas = NewCanvas(UI::kCanvasWorldSpace, nullptr);
    Build(*canvas);
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    manager.SubmitToCameraLists(1, 0);
    EXPECT_TRUE(Submitted(*m_OnScreen).empty()) << "the camera shows display 1";
    manager.SubmitToCameraLists(1, 1);
    EXPECT_EQ(Submitted(*m_OnScreen).size(), 1u);
    manager.SubmitToCameraLists(1, -1);
    EXPECT_EQ(Submitted(*m_OnScreen).size(), 2u) << "-1 takes every display";
}

// The list submission skips a listed camera that is disabled; the pre-cull submission serves the
// camera about to cull whatever its state.
TEST_F(CanvasCameraSubmissionTest, ListSubmissionChecksTheCameraPreCullDoesNot)
{
    Canvas* world = NewCanvas(UI::kCanvasWorldSpace, nullptr);
    Canvas* own = NewCanvas(UI::kCanvasScreenSpaceCamera, m_OnScreen);
    Canvas* other = NewCanvas(UI::kCanvasScreenSpaceCamera, m_OffScreen);
    for (Canvas* canvas : {world, own, other})
        Build(*canvas);
    m_OnScreen->SetEnabled(false);
    // Still listed, as a camera disabled during the camera loop stays until the loop ends.
    GetRenderManager()->AddCamera(m_OnScreen->GetInstanceID());
    ASSERT_EQ(GetRenderManager()->GetOnScreenCameras().size(), 1u);
    UI::CanvasManager& manager = *UI::GetCanvasManager();
    manager.SubmitToCameraLists(1, -1);
    EXPECT_TRUE(Submitted(*m_OnScreen).empty());
    manager.SubmitForCamera(*m_OnScreen);
    EXPECT_EQ(Submitted(*m_OnScreen).size(), 2u) << "the world canvas and its own, not the other camera's";
    EXPECT_TRUE(Submitted(*m_OffScreen).empty());
}

// A graphic whose bounds are empty leaves the canvas's bounds empty: its batch is counted but
// reaches no camera. A canvas without graphics has no batches at all.
TEST_F(CanvasCameraSubmissionTest, EmptyBoundsSubmitNothing)
{
    Canvas* empty = NewCanvas(UI::kCanvasWorldSpace, nullptr, false);
    Build(*empty);
    EXPECT_TRUE(empty->GetDrawData().output.batches.empty());

    Canvas* unbounded = NewCanvas(UI::kCanvasWorldSpace, nullptr, false);
    UI::CanvasRenderer* image = NewCanvasImage(&unbounded->GetGameObject(), 0);
    SharedGeometry* geometry = UI::CreateCanvasQuadGeometry(1, 0, 0, 10, 10);
    image->SetGeometry(geometry, MinMaxAABB(), "Quad", 0);
    geometry->Release();
    Build(*unbounded);
    ASSERT_EQ(unbounded->GetDrawData().output.batches.size(), 1u) << "world space keeps what screen space drops";
    float lo[3], hi[3];
    unbounded->GetBoundsIncludingNested(lo, hi);
    ASSERT_GT(lo[0], hi[0]);

    int16_t counter = 0;
    UI::SubmitCanvasToCamera(*unbounded, *m_OnScreen, counter, true);
    EXPECT_EQ(counter, 1) << "the batch is numbered";
    EXPECT_TRUE(Submitted(*m_OnScreen).empty());
    UI::GetCanvasManager()->SubmitToCameraLists(1, -1);
    EXPECT_TRUE(Submitted(*m_OnScreen).empty());
}

// What a batch renderer is given: the root's local-to-world matrix (through the world bounds), the
// batch's material, the game object's layer, the running submission number and the layering word
// of the sorting root; its commands are the batch's sub-batches.
TEST_F(CanvasCameraSubmissionTest, BatchRenderersCarryTheCanvasData)
{
    Canvas* canvas = NewCanvas(UI::kCanvasWorldSpace, nullptr, false);
    GameObject& gameObject = canvas->GetGameObject();
    gameObject.SetLayer(5);
    NewCanvasImage(&gameObject, 0);
    UI::CanvasRenderer* second = NewCanvasImage(&gameObject, 100);
    second->SetMaterial(6, 0);
    canvas->m_SortingOrder = 7;
    GameObjectWorld::TransformOf(&gameObject)->SetPosition(Vector3f(1000.0f, 0.0f, 0.0f));
    Build(*canvas);
    ASSERT_EQ(canvas->GetDrawData().output.batches.size(), 2u);

    UI::GetCanvasManager()->SubmitForCamera(*m_OnScreen);
    const std::vector<CanvasBatchIntermediateRenderer*> renderers = Submitted(*m_OnScreen);
    ASSERT_EQ(renderers.size(), 2u);
    const IntermediateRendererList& list = *GetIntermediateRendererListForCamera(m_OnScreen->GetInstanceID());
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(renderers[i], nullptr);
        EXPECT_EQ(renderers[i]->GetUIDrawOrder(), int32_t(i + 1));
        EXPECT_EQ(renderers[i]->GetMaterialID(0), canvas->GetDrawData().output.batches[i].materialID);
        EXPECT_EQ(renderers[i]->GetLayer(), 5);
        EXPECT_EQ(renderers[i]->GetSortingData(), UI::GetCanvasLayeringValue(0, 7));
        EXPECT_EQ(renderers[i]->GetCommandCount(), 1u);
        // The bounds of both graphics, (0, 0) to (110, 10), moved with the canvas.
        EXPECT_EQ(list.GetBounds()[i].GetCenter(), Vector3f(1055.0f, 5.0f, 0.0f));
        EXPECT_EQ(list.GetBounds()[i].GetExtent(), Vector3f(55.0f, 5.0f, 0.0f));
    }
}

// A nested canvas draws as part of its parent: its batches go out where the parent's marker is,
// numbered on with the parent's.
TEST_F(CanvasCameraSubmissionTest, NestedCanvasBatchesGoOutWithTheirParent)
{
    Canvas* root = NewCanvas(UI::kCanvasWorldSpace, nullptr);
    GameObject* child = NewRectGameObject("Nested", &root->GetGameObject());
    Canvas* nested = AddCanvasComponent<Canvas>(*child);
    UI::CanvasRenderer* inner = NewCanvasImage(child, 50);
    inner->SetMaterial(6, 0);
    ASSERT_EQ(nested->GetParentCanvas(), root);
    Build(*root);
    nested->WaitForGeometry();
    UI::GetCanvasManager()->SubmitToCameraLists(1, -1);
    const std::vector<CanvasBatchIntermediateRenderer*> renderers = Submitted(*m_OnScreen);
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->GetMaterialID(0), 5);
    EXPECT_EQ(renderers[1]->GetMaterialID(0), 6);
    EXPECT_EQ(renderers[1]->GetUIDrawOrder(), 2);
}

// With a camera the screen point's ray is tested against the rectangle's two triangles: a 2 x 2
// world-space rectangle 10 ahead of the camera (whose view there is 11.5 high) holds the screen's
// centre, not its corner.
TEST_F(CanvasCameraSubmissionTest, RectangleContainsScreenPointThroughACamera)
{
    Canvas* canvas = NewCanvas(UI::kCanvasWorldSpace, nullptr, false);
    UI::RectTransform* rect = dynamic_object_cast<UI::RectTransform>(canvas->GetGameObject().GetTransformComponent());
    rect->SetSizeDelta(Vector2f(2.0f, 2.0f));
    rect->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    const Vector2f centre(320.0f, 240.0f), corner(0.0f, 0.0f);
    EXPECT_TRUE(UI::RectTransformUtility::RectangleContainsScreenPoint(rect, centre, m_OnScreen));
    EXPECT_FALSE(UI::RectTransformUtility::RectangleContainsScreenPoint(rect, corner, m_OnScreen));
    EXPECT_FALSE(UI::RectTransformUtility::RectangleContainsScreenPoint(nullptr, centre, m_OnScreen));
}

// A root canvas in camera space is placed over its camera's view on the 640 x 480 screen: anchors
// (0, 0), pivot the middle, size delta the camera's pixel rectangle over the scale factor, uniform
// scale s = the units a pixel covers at the plane distance times the scale factor (perspective:
// plane x 2 x tan(field of view / 2) / pixel height; orthographic: size x 2 / pixel height), and,
// aligned with the camera, the camera's rotation at the plane distance along its forward axis. The
// camera stands at (1, 2, 3) turned a quarter round y, so its forward axis is +x.
TEST_F(CanvasCameraSubmissionTest, ACameraSpaceCanvasIsPlacedInFrontOfItsCamera)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float planeDistance, scaleFactor;
        float scale; // s
    } cases[] = {
        // 100 x 2 x tan(30 degrees) / 480
        {"perspective, 60 degrees", false, 100.0f, 1.0f, 0.2405626f},
        // 50 x 2 x tan(30 degrees) / 480 x 2
        {"perspective, half the distance, scale factor 2", false, 50.0f, 2.0f, 0.2405626f},
        // 5 x 2 / 480
        {"orthographic, size 5", true, 100.0f, 1.0f, 0.0208333f},
    };
    const Quaternionf quarterRoundY = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), kPI / 2.0f);
    Transform* cameraTransform = dynamic_object_cast<Transform>(m_OnScreen->GetGameObject().GetTransformComponent());
    ASSERT_NE(cameraTransform, nullptr);
    cameraTransform->SetPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f), quarterRoundY);
    m_OnScreen->SetFieldOfView(60.0f);
    m_OnScreen->SetOrthographicSize(5.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_OnScreen->SetOrthographic(c.orthographic);
        Canvas* canvas = NewCanvas(UI::kCanvasScreenSpaceCamera, m_OnScreen, false);
        ASSERT_EQ(canvas->GetRenderMode(), UI::kCanvasScreenSpaceCamera);
        canvas->m_PlaneDistance = c.planeDistance;
        canvas->SetScaleFactor(c.scaleFactor);
        canvas->UpdateCanvasRectTransform(true);
        RectTransform* rect = dynamic_object_cast<RectTransform>(canvas->GetGameObject().GetTransformComponent());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0.0f, 0.0f));
        EXPECT_EQ(rect->GetAnchorMax(), Vector2f(0.0f, 0.0f));
        EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
        EXPECT_EQ(rect->GetSizeDelta(), Vector2f(640.0f / c.scaleFactor, 480.0f / c.scaleFactor));
        const Vector3f scale = rect->GetLocalScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-6f);
        EXPECT_EQ(scale.y, scale.x);
        EXPECT_EQ(scale.z, scale.x);
        const Vector3f position = rect->GetPosition();
        EXPECT_NEAR(position.x, 1.0f + c.planeDistance, 1e-4f);
        EXPECT_NEAR(position.y, 2.0f, 1e-4f);
        EXPECT_NEAR(position.z, 3.0f, 1e-4f);
        const Quaternionf rotation = rect->GetRotation();
        EXPECT_NEAR(std::fabs(Dot(rotation, quarterRoundY)), 1.0f, 1e-6f) << "the camera's rotation";
    }
}
