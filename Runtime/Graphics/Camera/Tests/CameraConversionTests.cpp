// Conversions between screen, viewport, camera and world space, with the degenerate cases that must
// give (0, 0, 0) or the fallback ray instead of dividing by zero.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"

namespace
{
// Adds nothing to CameraTest; it gives these tests a suite name of their own, and each test runs
// on a fresh fixture.
class CameraConversionTest : public CameraTest
{
};

// Compares each component separately, so one call can report up to three failures. A tolerance of
// 0 demands equal values, and a NaN fails at any tolerance used here, which is how a division of
// zero by zero would show up.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraConversionTest, TheCentreRayOfAnUnmovedCameraStartsOnTheNearPlane)
{
    Camera* camera = NewCameraOnGameObject();
    // Pixel (50, 50) is the middle of the 100 x 100 screen, so the ray has no sideways part. Its
    // origin lies 0.3 ahead, at the near distance, and not at the camera's own position.
    const Ray ray = camera->ScreenPointToRay(Vector2f(50.0f, 50.0f));
    ExpectVectorNear(ray.GetOrigin(), Vector3f(0.0f, 0.0f, 0.3f), 1e-5f);
    ExpectVectorNear(ray.GetDirection(), Vector3f(0.0f, 0.0f, 1.0f), 1e-5f);
}

TEST_F(CameraConversionTest, ScreenToWorldToScreenComesBack)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        Vector3f position;
        Quaternionf rotation;
        float tolerance;
    };
    // Pixels. A moved and turned camera goes through a general inverse in single precision, and the
    // orthographic one through a point near the far plane: a thousandth of a pixel is what float keeps.
    const Case cases[] = {
        {"perspective at the origin", false, Vector3f::zero, Quaternionf::identity, 1e-4f},
        {"orthographic at the origin", true, Vector3f::zero, Quaternionf::identity, 1e-4f},
        {"perspective moved and turned", false, Vector3f(3.0f, -2.0f, 7.0f),
         EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.2f)), 1e-3f},
        {"orthographic moved and turned", true, Vector3f(-4.0f, 1.0f, 2.0f),
         EulerToQuaternion(Vector3f(-0.5f, 0.25f, 0.7f)), 2e-3f},
    };
    // The third component is the distance from the camera, here from 0.5 to 250. The pixels cover
    // the centre, a corner, the right edge and a fractional position.
    const Vector3f screenPoints[] = {Vector3f(50.0f, 50.0f, 10.0f), Vector3f(0.0f, 0.0f, 1.0f),
                                     Vector3f(100.0f, 30.0f, 250.0f), Vector3f(12.5f, 87.5f, 0.5f)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera* camera = NewCameraOnGameObject(c.position, c.rotation);
        camera->SetOrthographic(c.orthographic);
        for (const Vector3f& screen : screenPoints)
        {
            const Vector3f world = camera->ScreenToWorldPoint(screen);
            // Starts false, so the check passes only if the call sets it.
            bool ok = false;
            const Vector3f back = camera->WorldToScreenPoint(world, &ok);
            EXPECT_TRUE(ok);
            // The tolerance applies to the depth too, so the distance must survive the round trip
            // along with the pixel.
            ExpectVectorNear(back, screen, c.tolerance);
        }
    }
}

TEST_F(CameraConversionTest, AnEmptyPixelRectGivesTheOriginAndTheFallbackRay)
{
    Camera* camera = NewCameraOnGameObject(Vector3f(1.0f, 2.0f, 3.0f));
    // Zero width at full height: one empty side is enough to make the rectangle degenerate.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    // The camera stands at (1, 2, 3), so a zero result cannot be mistaken for the camera's
    // position.
    ExpectVectorNear(camera->ScreenToWorldPoint(Vector3f(10.0f, 10.0f, 5.0f)), Vector3f::zero, 0.0f);
    const Ray ray = camera->ScreenPointToRay(Vector2f(10.0f, 10.0f));
    // The fallback ray starts at the camera itself, not on the near plane, and points along the
    // unturned camera's forward axis.
    ExpectVectorNear(ray.GetOrigin(), Vector3f(1.0f, 2.0f, 3.0f), 1e-6f);
    ExpectVectorNear(ray.GetDirection(), Vector3f(0.0f, 0.0f, 1.0f), 0.0f);
    // Only x and y depend on the rectangle's size and become 0; the depth of 5 passes through.
    ExpectVectorNear(camera->ScreenToViewportPoint(Vector3f(10.0f, 10.0f, 5.0f)), Vector3f(0.0f, 0.0f, 5.0f), 0.0f);

    // With no screen, even the full viewport covers 0 x 0 pixels, so this reaches the empty case
    // by another way than the zero-width viewport above.
    s_ScreenSize = Vector2f(0.0f, 0.0f);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    ExpectVectorNear(camera->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 5.0f)), Vector3f::zero, 0.0f);
}

TEST_F(CameraConversionTest, APointInTheCameraPlaneHasNoScreenPosition)
{
    Camera* camera = NewCameraOnGameObject();
    // Starts true, so the test shows that the call itself reports the failure.
    bool ok = true;
    // At z = 0 the perspective divisor is zero. The point is off the axis in x and y, so an
    // unguarded division would give infinities instead of the expected zeros.
    const Vector3f screen = camera->WorldToScreenPoint(Vector3f(4.0f, -1.0f, 0.0f), &ok);
    EXPECT_FALSE(ok);
    ExpectVectorNear(screen, Vector3f::zero, 0.0f);
}

TEST_F(CameraConversionTest, OrthographicRaysAllShareTheViewDirection)
{
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.4f, -0.9f, 0.0f));
    Camera* camera = NewCameraOnGameObject(Vector3f(2.0f, 0.0f, 0.0f), rotation);
    camera->SetOrthographic(true);
    // Computed from the rotation alone, without the camera's matrices, so the expected value is
    // independent of the code under test. Under a perspective projection the three pixels would
    // give different directions.
    const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    for (const Vector2f& screen : {Vector2f(0.0f, 0.0f), Vector2f(50.0f, 50.0f), Vector2f(90.0f, 10.0f)})
        ExpectVectorNear(camera->ScreenPointToRay(screen).GetDirection(), forward, 1e-5f);
}

TEST_F(CameraConversionTest, ViewportPointsSpanThePixelRect)
{
    Camera* camera = NewCameraOnGameObject();
    // The right half of the screen: x runs from 50 to 100 and y from 0 to 100. Pixel (75, 25) is
    // therefore (75 - 50) / 50 = 0.5 across and 25 / 100 = 0.25 up.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    ExpectVectorNear(camera->ScreenToViewportPoint(Vector3f(75.0f, 25.0f, 3.0f)), Vector3f(0.5f, 0.25f, 3.0f), 1e-6f);
    // The centre of the viewport lies straight ahead.
    ExpectVectorNear(camera->ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 4.0f)), Vector3f(0.0f, 0.0f, 4.0f), 1e-4f);
    ExpectVectorNear(camera->WorldToViewportPoint(Vector3f(0.0f, 0.0f, 4.0f)), Vector3f(0.5f, 0.5f, 4.0f), 1e-5f);
    ExpectVectorNear(camera->ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 9.0f)), Vector3f(0.0f, 0.0f, 9.0f), 1e-5f);
}

TEST_F(CameraConversionTest, FrustumCornersGoAroundTheRectAtTheDistance)
{
    Camera* camera = NewCamera();
    camera->SetFieldOfView(90.0f);
    camera->SetAspect(1.0f);
    Vector3f corners[4];
    // The half extent is 10 * tan(45 degrees) = 10. The corners run lower left, upper left, upper
    // right, lower right, and callers that index the array depend on that order.
    camera->CalculateFrustumCorners(Rectf(0.0f, 0.0f, 1.0f, 1.0f), 10.0f, Camera::kMonoEye, corners);
    // A 90 degree square frustum is as wide as it is deep.
    ExpectVectorNear(corners[0], Vector3f(-10.0f, -10.0f, 10.0f), 1e-4f);
    ExpectVectorNear(corners[1], Vector3f(-10.0f, 10.0f, 10.0f), 1e-4f);
    ExpectVectorNear(corners[2], Vector3f(10.0f, 10.0f, 10.0f), 1e-4f);
    ExpectVectorNear(corners[3], Vector3f(10.0f, -10.0f, 10.0f), 1e-4f);

    // The upper-right quarter at distance 2, where the whole section spans -2 to 2: viewport 0.5
    // maps to 0 and viewport 1 to 2.
    camera->CalculateFrustumCorners(Rectf(0.5f, 0.5f, 0.5f, 0.5f), 2.0f, Camera::kMonoEye, corners);
    ExpectVectorNear(corners[0], Vector3f(0.0f, 0.0f, 2.0f), 1e-5f);
    ExpectVectorNear(corners[2], Vector3f(2.0f, 2.0f, 2.0f), 1e-5f);
}

TEST_F(CameraConversionTest, TheFarPlaneWidthOfASquareRightAngledFrustumIsTwiceTheFarDistance)
{
    Camera* camera = NewCameraOnGameObject();
    camera->SetFieldOfView(90.0f);
    camera->SetFar(100.0f);
    // The width is 2 * 100 * tan(45 degrees) = 200, times an aspect of 1 that comes from the
    // square screen, as this test sets none.
    EXPECT_NEAR(camera->GetFarPlaneWidth(), 200.0f, 0.05f);
}
} // namespace
