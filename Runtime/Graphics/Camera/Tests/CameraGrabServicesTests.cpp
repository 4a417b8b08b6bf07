// The grab pass's rectangle where cameras draw: the whole active render texture, else the current
// camera's pixel rectangle with each value rounded (floor(v + 0.5)).
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CameraGrabServices.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"

namespace
{
// A device whose current colour target is the back buffer or a render texture of a given size.
class TargetDevice : public GfxDeviceNull
{
public:
    bool IsRenderingToBackBuffer() override { return backBuffer; }
    int GetCurrentTargetWidth() override { return width; }
    int GetCurrentTargetHeight() override { return height; }

    bool backBuffer = true;
    int width = 0;
    int height = 0;
};

class CameraGrabServicesTest : public CameraTest
{
};

TEST_F(CameraGrabServicesTest, RectangleIsTheActiveRenderTextureOrTheCamerasPixelRectangleRounded)
{
    TargetDevice device;
    SetGfxDevice(&device);
    GrabPassServices& services = GetCameraGrabServices();
    RenderManager& manager = *GetRenderManager();
    EXPECT_FALSE(services.HasCurrentCamera());
    EXPECT_EQ(services.GetGrabRect().width, 0) << "no camera, no rectangle";

    // 42 x 42 pixels: a quarter is 10.5, which rounds up.
    s_ScreenSize = Vector2f(42.0f, 42.0f);
    Camera* camera = NewCamera();
    manager.SetCurrentCamera(camera->GetInstanceID(), nullptr);
    EXPECT_TRUE(services.HasCurrentCamera());
    struct Case
    {
        Rectf viewport;
        bool backBuffer;
        GrabRect expected;
    };
    const Case cases[] = {
        {Rectf(0.25f, 0.25f, 0.5f, 0.25f), true, {11, 11, 21, 11}},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), true, {0, 0, 42, 42}},
        // 0.125 of 42 is 5.25, rounded down; 0.375 is 15.75, rounded up.
        {Rectf(0.125f, 0.375f, 0.375f, 0.125f), true, {5, 16, 16, 5}},
        // A render texture as the target: its whole area, whatever the camera's viewport.
        {Rectf(0.25f, 0.25f, 0.5f, 0.25f), false, {0, 0, 64, 32}},
    };
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        device.backBuffer = c.backBuffer;
        device.width = 64;
        device.height = 32;
        const GrabRect rect = services.GetGrabRect();
        EXPECT_EQ(rect.x, c.expected.x) << c.viewport.x << " " << c.backBuffer;
        EXPECT_EQ(rect.y, c.expected.y) << c.viewport.y << " " << c.backBuffer;
        EXPECT_EQ(rect.width, c.expected.width) << c.viewport.width << " " << c.backBuffer;
        EXPECT_EQ(rect.height, c.expected.height) << c.viewport.height << " " << c.backBuffer;
    }
    manager.SetCurrentCamera(0, nullptr);
    s_ScreenSize = Vector2f(100.0f, 100.0f);
    Destroy(camera);
    SetGfxDevice(nullptr);
}
} // namespace
