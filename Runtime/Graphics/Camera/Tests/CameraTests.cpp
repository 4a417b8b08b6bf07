// The camera component: pixel rectangles, aspect, the depth-texture mode, the projections and the
// camera's place in the camera list and the render manager.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Graphics/Camera/CameraRenderManagerHooks.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/Registry/BatchDelete.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
class CameraComponentTest : public CameraTest
{
};

void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST_F(CameraComponentTest, PixelRectsAreTheViewportClippedToTheTarget)
{
    struct Case
    {
        const char* name;
        Rectf viewport;
        Rectf expected;
    };
    const Case cases[] = {
        {"whole screen", Rectf(0.0f, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 100.0f, 100.0f)},
        {"upper right quarter reaching out", Rectf(0.5f, 0.5f, 1.0f, 1.0f), Rectf(50.0f, 50.0f, 50.0f, 50.0f)},
        {"starting left of the target", Rectf(-0.25f, 0.0f, 0.5f, 1.0f), Rectf(0.0f, 0.0f, 25.0f, 100.0f)},
        {"entirely right of the target", Rectf(1.5f, 0.0f, 0.5f, 1.0f), Rectf(150.0f, 0.0f, 0.0f, 100.0f)},
        {"entirely below the target", Rectf(0.0f, -2.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 100.0f, 0.0f)},
    };
    Camera* camera = NewCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera->SetNormalizedViewportRect(c.viewport);
        EXPECT_EQ(camera->GetPixelRect(), c.expected);
    }
}

TEST_F(CameraComponentTest, RoundedPixelRectsRoundEdgesNotSizes)
{
    s_ScreenSize = Vector2f(100.0f, 10.0f);
    Camera* camera = NewCamera();
    // Edges at 10.4 and 20.8 round to 10 and 21, so the width is 11 (the size alone would give 10).
    camera->SetNormalizedViewportRect(Rectf(0.104f, 0.0f, 0.104f, 1.0f));
    const RectInt rect = camera->GetRoundedPixelRect();
    EXPECT_EQ(rect, RectInt(10, 0, 11, 10));
}

TEST_F(CameraComponentTest, StoredViewportsOfNoNumberOrHugeSizeStillRoundToPixels)
{
    // Outside data: the conversion to integers must see values it can hold. No reference gives
    // the rectangle such input makes; what matters is a rectangle of no negative size.
    const float nan = std::nanf("");
    const Rectf viewports[] = {Rectf(nan, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 1e30f, nan),
                               Rectf(-1e30f, -1e30f, 3e30f, 3e30f), Rectf(1e30f, 0.5f, 1.0f, 1.0f)};
    Camera* camera = NewCamera();
    for (const Rectf& viewport : viewports)
    {
        camera->SetNormalizedViewportRect(viewport);
        const RectInt rect = camera->GetRoundedPixelRect();
        EXPECT_GE(rect.width, 0);
        EXPECT_GE(rect.height, 0);
    }
}

TEST_F(CameraComponentTest, TargetSizeComesFromTheTargetDisplayOrTheScreen)
{
    Camera* camera = NewCamera();
    EXPECT_EQ(camera->GetRenderTargetSize(), Vector2f(100.0f, 100.0f));
    camera->SetTargetDisplay(1);
    EXPECT_EQ(camera->GetRenderTargetSize(), Vector2f(320.0f, 200.0f));
    // A display that does not exist falls back to the screen.
    camera->SetTargetDisplay(5);
    EXPECT_EQ(camera->GetRenderTargetSize(), Vector2f(100.0f, 100.0f));
}

TEST_F(CameraComponentTest, AspectFollowsThePixelRectUntilSet)
{
    s_ScreenSize = Vector2f(200.0f, 100.0f);
    Camera* camera = NewCamera();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);

    camera->SetAspect(0.5f);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 0.5f);

    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.0f);

    // No height: no ratio to take, the aspect is 1.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.0f);
}

TEST_F(CameraComponentTest, MotionVectorsBringTheDepthTextureWithAWarning)
{
    struct Case
    {
        int32_t mode;
        int32_t stored;
        bool warns;
    };
    const Case cases[] = {{4, 5, true}, {6, 7, true}, {5, 5, false}, {2, 2, false}, {0, 0, false}};
    Camera* camera = NewCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        LogCapture log;
        camera->SetDepthTextureMode(c.mode);
        EXPECT_EQ(camera->GetDepthTextureMode(), c.stored);
        ASSERT_EQ(log.Messages().size(), c.warns ? 1u : 0u);
        if (c.warns)
        {
            EXPECT_EQ(log.Messages()[0], "Motion vectors require depth texture. Adding this flag to depthTexureMode");
        }
    }
}

TEST_F(CameraComponentTest, ProjectionsFollowTheSettings)
{
    Camera* camera = NewCamera();
    camera->SetAspect(1.5f);
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionMatrix(), perspective);

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4.0f);
    Matrix4x4f ortho;
    ortho.SetOrtho(-6.0f, 6.0f, -4.0f, 4.0f, 0.3f, 1000.0f);
    ExpectMatrixNear(camera->GetProjectionMatrix(), ortho);
    ExpectMatrixNear(camera->GetNonObliqueProjectionMatrix(), ortho);
}

TEST_F(CameraComponentTest, AScriptProjectionReplacesTheCullingProjectionUnlessOblique)
{
    Camera* camera = NewCamera();
    const Matrix4x4f implicit = camera->GetNonObliqueProjectionMatrix();

    // An oblique near plane tilts the depth row: culling keeps projecting with the plain frustum.
    Matrix4x4f oblique;
    oblique.SetPerspective(70.0f, 1.0f, 0.3f, 100.0f);
    oblique.Get(2, 0) = 0.2f;
    oblique.Get(2, 1) = -0.1f;
    camera->SetProjectionMatrix(oblique);
    ExpectMatrixNear(camera->GetProjectionMatrix(), oblique);
    ExpectMatrixNear(camera->GetNonObliqueProjectionMatrix(), implicit);

    Matrix4x4f centred;
    centred.SetPerspective(90.0f, 1.0f, 0.5f, 50.0f);
    camera->SetProjectionMatrix(centred);
    ExpectMatrixNear(camera->GetNonObliqueProjectionMatrix(), centred);
    // The planes come back out of the script's matrix.
    EXPECT_NEAR(camera->GetProjectionNear(), 0.5f, 1e-4f);
    EXPECT_NEAR(camera->GetProjectionFar(), 50.0f, 1e-2f);

    camera->ResetProjectionMatrix();
    ExpectMatrixNear(camera->GetProjectionMatrix(), implicit);
    EXPECT_EQ(camera->GetProjectionNear(), 0.3f);
    EXPECT_EQ(camera->GetProjectionFar(), 1000.0f);
}

TEST_F(CameraComponentTest, TheCullingProjectionTakesAnotherNearPlane)
{
    Camera* camera = NewCamera();
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 1.0f, 2.0f, 1000.0f);
    ExpectMatrixNear(camera->GetCullingProjectionMatrix(2.0f), expected);

    // A script's centred projection keeps its field of view and far plane.
    Matrix4x4f script;
    script.SetPerspective(40.0f, 2.0f, 1.0f, 80.0f);
    camera->SetProjectionMatrix(script);
    expected.SetPerspective(40.0f, 2.0f, 4.0f, 80.0f);
    ExpectMatrixNear(camera->GetCullingProjectionMatrix(4.0f), expected, 1e-3f);
}

TEST_F(CameraComponentTest, TheWorldToCameraMatrixFlipsTheTransformsZ)
{
    Camera* camera = NewCameraOnGameObject(Vector3f(1.0f, 2.0f, 3.0f));
    // The camera looks along its transform's +z, which is -z in camera space.
    const Vector3f inCamera = camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 8.0f));
    EXPECT_NEAR(inCamera.x, 0.0f, 1e-6f);
    EXPECT_NEAR(inCamera.y, 0.0f, 1e-6f);
    EXPECT_NEAR(inCamera.z, -5.0f, 1e-6f);
    EXPECT_EQ(camera->GetCameraToWorldMatrix().GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    Matrix4x4f script;
    script.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    camera->SetWorldToCameraMatrix(script);
    ExpectMatrixNear(camera->GetWorldToCameraMatrix(), script);
    camera->ResetWorldToCameraMatrix();
    EXPECT_NEAR(camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 8.0f)).z, -5.0f, 1e-6f);
}

TEST_F(CameraComponentTest, OffDiagonalTestLooksAtTheUpperLeftBlockOnly)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_FALSE(Matrix3x3HasOffDiagonal(m));
    m.Get(0, 3) = 5.0f; // translation is outside the block
    EXPECT_FALSE(Matrix3x3HasOffDiagonal(m));
    m.Get(2, 0) = 0.25f;
    EXPECT_TRUE(Matrix3x3HasOffDiagonal(m));
}

TEST_F(CameraComponentTest, CamerasJoinTheCameraListAndLeaveItOnDestruction)
{
    const size_t before = GetAllCameras().size();
    Camera* first = NewCamera();
    Camera* second = NewCamera();
    Camera* third = NewCamera();
    ASSERT_EQ(GetAllCameras().size(), before + 3);
    Destroy(first);
    ASSERT_EQ(GetAllCameras().size(), before + 2);
    // The last camera takes the removed one's place.
    EXPECT_EQ(GetAllCameras()[before], third);
    EXPECT_EQ(GetAllCameras()[before + 1], second);
}

// Batches of cameras are destroyed as the player destroys objects: each batch leaves the list on the
// main thread while the batch-delete thread runs the destructors of the batch before it. The cameras
// kept are the list's only change, whatever the two threads' timing.
TEST_F(CameraComponentTest, CamerasLeaveTheListWhileTheBatchDeleteThreadDestroysOthers)
{
    const size_t before = GetAllCameras().size();
    std::vector<Camera*> kept;
    std::vector<int32_t> destroyed;
    for (int i = 0; i < 200; ++i)
    {
        Camera* camera = NewCamera();
        if (i % 10 == 0)
            kept.push_back(camera);
        else
            destroyed.push_back(camera->GetInstanceID());
    }
    StartBatchDeleteThread();
    for (size_t first = 0; first < destroyed.size(); first += 6)
        BatchDeleteObjectsByInstanceID(destroyed.data() + first, std::min<size_t>(6, destroyed.size() - first));
    StopBatchDeleteThread();

    const dynamic_array<Camera*>& cameras = GetAllCameras();
    ASSERT_EQ(cameras.size(), before + kept.size());
    for (Camera* camera : kept)
        EXPECT_NE(std::find(cameras.begin(), cameras.end(), camera), cameras.end());
    for (Camera* camera : kept)
        Destroy(camera);
    EXPECT_EQ(GetAllCameras().size(), before);
}

TEST_F(CameraComponentTest, EnabledCamerasOfActiveObjectsAreInTheRenderManager)
{
    RenderManager* manager = GetRenderManager();
    ASSERT_NE(manager, nullptr);
    Camera* camera = NewCameraOnGameObject();
    const int32_t id = camera->GetInstanceID();
    auto listed = [&]
    {
        const RenderManager::CameraList& cameras = manager->GetOnScreenCameras();
        return std::find(cameras.begin(), cameras.end(), id) != cameras.end();
    };
    EXPECT_TRUE(listed());
    EXPECT_EQ(manager->GetCameraHooks().m_Resolve(id), camera);

    camera->SetEnabled(false);
    EXPECT_FALSE(listed());
    camera->SetEnabled(true);
    EXPECT_TRUE(listed());

    // The current camera resolves only while the object lives.
    manager->SetCurrentCamera(id, nullptr);
    EXPECT_EQ(manager->GetCurrentCamera(), camera);
    Destroy(&camera->GetGameObject());
    EXPECT_EQ(manager->GetCurrentCamera(), nullptr);
}

TEST_F(CameraComponentTest, RegisteringStartsTheViewProjectionHistoryAtTheCurrentMatrix)
{
    Camera* camera = NewCameraOnGameObject(Vector3f(0.0f, 0.0f, -5.0f));
    camera->ResetViewProjectionHistory();
    const Matrix4x4f expected = camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix();
    ExpectMatrixNear(camera->GetCurrentViewProjection(), expected);
    ExpectMatrixNear(camera->GetPreviousViewProjection(), expected);

    Matrix4x4f next;
    next.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    camera->SetCurrentViewProjection(next);
    GetRenderManager()->StorePreviousMatrices();
    ExpectMatrixNear(camera->GetPreviousViewProjection(), next);
}

// The per-frame camera step moves the motion history on only in frames in which an enabled camera
// renders motion vectors: the renderers' frame counter advances and the previous view-projection
// becomes the current one.
TEST_F(CameraComponentTest, TheFrameStepAdvancesTheMotionHistoryOnlyForMotionVectors)
{
    RendererUpdateManager* renderers = RendererUpdateManager::Get();
    ASSERT_NE(renderers, nullptr);
    Camera* camera = NewCameraOnGameObject(Vector3f(0.0f, 0.0f, -5.0f));
    camera->ResetViewProjectionHistory();
    const Matrix4x4f first = camera->GetPreviousViewProjection();
    Matrix4x4f next;
    next.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    camera->SetCurrentViewProjection(next);
    const int32_t frame = renderers->GetFrameCounter();

    UpdateCamerasForFrame();
    EXPECT_EQ(renderers->GetFrameCounter(), frame);
    ExpectMatrixNear(camera->GetPreviousViewProjection(), first);

    camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureMotionVectors);
    camera->SetEnabled(false);
    UpdateCamerasForFrame();
    EXPECT_EQ(renderers->GetFrameCounter(), frame);

    // Enabling starts the history again at the current matrix.
    camera->SetEnabled(true);
    camera->SetCurrentViewProjection(next);
    UpdateCamerasForFrame();
    EXPECT_EQ(renderers->GetFrameCounter(), frame + 1);
    ExpectMatrixNear(camera->GetPreviousViewProjection(), next);
}

// The render manager describes a camera to the sky through its hooks: the transform's position, the
// clip planes, the projection kind and the projection with another near plane, which leaves out a
// script's oblique near plane; per eye, the eye's projection likewise and the eye's view.
TEST_F(CameraComponentTest, TheRenderManagerDescribesTheCameraToTheSky)
{
    const RenderManagerCameraHooks& hooks = GetRenderManager()->GetCameraHooks();
    ASSERT_TRUE(hooks.m_Position != nullptr && hooks.m_NearClip != nullptr && hooks.m_FarClip != nullptr &&
                hooks.m_IsOrthographic != nullptr && hooks.m_ProjectionWithNear != nullptr &&
                hooks.m_StereoProjectionWithNear != nullptr && hooks.m_StereoView != nullptr);
    Camera* camera = NewCameraOnGameObject(Vector3f(1.0f, 2.0f, 3.0f));
    camera->SetNear(0.5f);
    camera->SetFar(200.0f);
    EXPECT_EQ(hooks.m_Position(*camera), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(hooks.m_NearClip(*camera), 0.5f);
    EXPECT_EQ(hooks.m_FarClip(*camera), 200.0f);
    EXPECT_FALSE(hooks.m_IsOrthographic(*camera));

    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 1.0f, 0.005f, 200.0f);
    ExpectMatrixNear(hooks.m_ProjectionWithNear(*camera, 0.005f), expected);
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    oblique.Get(2, 0) = 0.3f;
    camera->SetProjectionMatrix(oblique);
    ExpectMatrixNear(hooks.m_ProjectionWithNear(*camera, 0.005f), expected);
    camera->ResetProjectionMatrix();

    // No stereo device sets the eyes: identity projections take the depth rows of near 0.005 and
    // far 200, and the views stay identity.
    Matrix4x4f eyeProjection = Matrix4x4f::identity;
    eyeProjection.Get(2, 2) = -(200.0f + 0.005f) / (200.0f - 0.005f);
    eyeProjection.Get(2, 3) = -2.0f * 200.0f * 0.005f / (200.0f - 0.005f);
    for (int eye = 0; eye < 2; ++eye)
    {
        SCOPED_TRACE(eye);
        ExpectMatrixNear(hooks.m_StereoProjectionWithNear(*camera, eye, 0.005f), eyeProjection);
        ExpectMatrixNear(hooks.m_StereoView(*camera, eye), Matrix4x4f::identity);
    }

    camera->SetOrthographic(true);
    EXPECT_TRUE(hooks.m_IsOrthographic(*camera));
}
} // namespace
