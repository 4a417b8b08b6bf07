// The device-matrix scopes, pixel projections and viewports, on the null device.
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/DeviceMatrices.h"

namespace
{
class DeviceMatricesTest : public NullDeviceTest
{
};

// The scale is uniform, so element 0 of the result equals s, and the tests can tell which matrix
// is loaded by reading one float.
Matrix4x4f Scaled(float s)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(s, s, s));
    return m;
}

TEST_F(DeviceMatricesTest, ScopesPutTheMatricesBack)
{
    GfxDevice& device = Device();
    device.SetProjectionMatrix(Scaled(2.0f));
    device.SetViewMatrix(Scaled(3.0f));
    device.SetWorldMatrix(Scaled(4.0f));
    {
        // The guard needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, before the matrices below are changed.
        DeviceMVPMatricesState saved(device);
        device.SetProjectionMatrix(Scaled(5.0f));
        device.SetViewMatrix(Scaled(6.0f));
        device.SetWorldMatrix(Scaled(7.0f));
    }
    EXPECT_EQ(device.GetProjectionMatrix()[0], 2.0f);
    EXPECT_EQ(device.GetViewMatrix()[0], 3.0f);
    EXPECT_EQ(device.GetWorldMatrix()[0], 4.0f);
    {
        // For this scope only projection and view are checked afterwards; nothing is asserted
        // about the world matrix set inside it.
        DeviceViewProjMatricesState saved(device);
        device.SetProjectionMatrix(Scaled(5.0f));
        device.SetViewMatrix(Scaled(6.0f));
        device.SetWorldMatrix(Scaled(7.0f));
    }
    EXPECT_EQ(device.GetProjectionMatrix()[0], 2.0f);
    EXPECT_EQ(device.GetViewMatrix()[0], 3.0f);
}

TEST_F(DeviceMatricesTest, APixelMatrixMapsTheRectangleOntoClipSpace)
{
    GfxDevice& device = Device();
    device.SetViewMatrix(Scaled(3.0f));
    // The rectangle is x, y, width, height, so its far corner is (10 + 100, 20 + 50) = (110, 70).
    // With false as the last argument the view matrix stays as it was; with true, below, it
    // becomes the identity.
    LoadPixelMatrix(device, Rectf(10.0f, 20.0f, 100.0f, 50.0f), false);
    const Matrix4x4f& projection = device.GetProjectionMatrix();
    Vector3f low, high;
    projection.PerspectiveMultiplyPoint3(Vector3f(10.0f, 20.0f, 0.0f), low);
    projection.PerspectiveMultiplyPoint3(Vector3f(110.0f, 70.0f, 0.0f), high);
    EXPECT_NEAR(low.x, -1.0f, 1e-6f);
    EXPECT_NEAR(low.y, -1.0f, 1e-6f);
    EXPECT_NEAR(high.x, 1.0f, 1e-6f);
    EXPECT_NEAR(high.y, 1.0f, 1e-6f);
    EXPECT_EQ(device.GetViewMatrix()[0], 3.0f);
    LoadPixelMatrix(device, Rectf(10.0f, 20.0f, 100.0f, 50.0f), true);
    EXPECT_EQ(device.GetViewMatrix()[0], 1.0f);
}

TEST_F(DeviceMatricesTest, ViewportsRoundTheRectanglesEdges)
{
    // The edges are rounded, not the size: x runs from 10.4 to 20.8, giving 10 to 21 and width 11,
    // where rounding the width itself would give 10. Likewise y runs from 0.6 to 10.4, giving 1 to
    // 10 and height 9.
    SetViewportFromRect(Device(), Rectf(10.4f, 0.6f, 10.4f, 9.8f));
    EXPECT_EQ(Device().GetViewport(), RectInt(10, 1, 11, 9));
}

TEST_F(DeviceMatricesTest, DisplayPixelMatricesCoverTheDisplay)
{
    CameraHooks hooks;
    hooks.screenSize = [] { return Vector2f(64.0f, 32.0f); };
    // The size is written even for a display that is refused, so the 64 x 32 viewport for display
    // 3 shows that the return value decides, not the size.
    hooks.displaySize = [](int32_t display, Vector2f& size)
    {
        size = Vector2f(16.0f, 8.0f);
        return display == 1;
    };
    const CameraHooks previous = SetCameraHooks(hooks);
    LoadPixelMatrixForDisplay(Device(), 1);
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 16, 8));
    LoadPixelMatrixForDisplay(Device(), 3);
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 64, 32));
    SetCameraHooks(previous);
}

TEST(ProjectionPlanes, TheFarDistanceIsTheNormalisedFarPlanesConstant)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    Plane planes[6];
    // The camera looks down -z: inside the far plane means z >= -10.
    EXPECT_NEAR(ExtractProjectionPlanesAndFarDistance(ortho, planes), 10.0f, 1e-5f);
    EXPECT_NEAR(planes[5].m_Normal.z, 1.0f, 1e-6f);
    // The near plane keeps points with -z - 0.5 >= 0, that is z <= -0.5, so its normal points away
    // from the camera, into the volume.
    EXPECT_NEAR(planes[4].m_Normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(planes[4].m_Distance, -0.5f, 1e-6f);
}
} // namespace
