// The camera lighting step: which culls get a lighting frame, nested cameras putting the outer
// frame back, the view light culling is given, and the scene's ambient in the device while a
// camera's render loop draws.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLightingCamera.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// The frame set through BeginCameraLightingFrame is global state, read back with
// GetForwardLightingFrame. Tests here build their cull results by hand and need no camera, device
// or scene.
class ForwardLightingCameraTest : public ::testing::Test
{
protected:
    // An ASSERT can leave a test between begin and end. Clearing the frame here keeps the next
    // test from seeing one that points at cull results already destroyed with that test's stack.
    void TearDown() override { SetForwardLightingFrame(nullptr); }

    // Fills in by hand what a real cull would decide, so that a result counts as lit. A test then
    // switches off one field to see what that field does.
    static void MakeLitCull(CullResults& results)
    {
        results.m_IsValid = true;
        results.m_NeedsLighting = true;
        results.m_RenderingPath = 1;
        results.m_ReplacementShader = nullptr;
    }
};

// Begins run outer, inner, unlit and the ends run in reverse, as nested renders would. The unlit
// cull comes while the inner frame is current, so both a wrongly replaced frame and a wrongly
// cleared one would show.
TEST_F(ForwardLightingCameraTest, OnlyLitCullsGetAFrameAndNestedOnesPutTheOuterBack)
{
    CullResults outer;
    CullResults inner;
    CullResults unlit;
    MakeLitCull(outer);
    MakeLitCull(inner);
    MakeLitCull(unlit);
    // This is the only difference from the lit culls, so it alone decides that no frame is made.
    unlit.m_NeedsLighting = false;

    BeginCameraLightingFrame(outer);
    // Kept so that the check after the inner end can compare the pointer itself: the same frame
    // object has to come back, not an equal new one.
    const ForwardLightingFrame* outerFrame = GetForwardLightingFrame();
    ASSERT_NE(outerFrame, nullptr);
    EXPECT_EQ(outerFrame->results, &outer);
    ASSERT_NE(outerFrame->lights, nullptr);
    EXPECT_TRUE(outerFrame->lights->lights.empty()); // no scene lights
    // The frame points at the queue inside the cull's shared data, so it depends on those results
    // staying alive until the matching end.
    EXPECT_EQ(outerFrame->queue, &outer.GetSharedData()->m_NodeQueue);

    // A camera rendered during the outer one's render.
    BeginCameraLightingFrame(inner);
    ASSERT_NE(GetForwardLightingFrame(), nullptr);
    EXPECT_EQ(GetForwardLightingFrame()->results, &inner);
    // A cull without lighting leaves the current frame, and its end removes nothing.
    BeginCameraLightingFrame(unlit);
    EXPECT_EQ(GetForwardLightingFrame()->results, &inner);
    // An end that restored the previous frame without looking at its cull would bring the outer
    // frame back here, while the inner camera is still rendering.
    EndCameraLightingFrame(unlit);
    EXPECT_EQ(GetForwardLightingFrame()->results, &inner);
    EndCameraLightingFrame(inner);
    EXPECT_EQ(GetForwardLightingFrame(), outerFrame);
    EndCameraLightingFrame(outer);
    EXPECT_EQ(GetForwardLightingFrame(), nullptr);
}

// Nearly every input has a value of its own, so a field copied from the wrong source fails its
// check.
TEST_F(ForwardLightingCameraTest, LightCullingViewOfTheCullParameters)
{
    CameraCullingParameters parameters;
    parameters.cameraToWorld.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    parameters.viewDirection = Vector3f(0.0f, 0.0f, 2.0f); // normalised on the way
    parameters.cameraNear = 0.5f;
    parameters.cameraFar = 40.0f;
    parameters.cullingMask = 0x5u;
    parameters.sceneMask = 0x3u;
    // Scales 2, 3 and 4 mark the mono, left and right matrices. Element (0, 0) of a result then
    // tells which one was taken.
    parameters.worldToClip.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    parameters.stereoWorldToClip[0].SetScale(Vector3f(3.0f, 3.0f, 3.0f));
    parameters.stereoWorldToClip[1].SetScale(Vector3f(4.0f, 4.0f, 4.0f));
    // Plane i gets distance i, so reading 5 from plane 5 below shows that the planes keep their
    // order.
    for (int i = 0; i < kCullingPlaneCount; ++i)
        parameters.cullingPlanes[i] = Plane(1.0f, 0.0f, 0.0f, float(i));

    // The shadow distance stops at the far distance.
    const LightCullingCamera mono = MakeLightCullingCamera(parameters, false, 100.0f);
    EXPECT_EQ(mono.position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(mono.viewDirection, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mono.nearDistance, 0.5f);
    // The one near value of 0.5 feeds both the near distance and the clip plane distance.
    EXPECT_EQ(mono.clipPlaneDistance, 0.5f);
    EXPECT_EQ(mono.farDistance, 40.0f);
    EXPECT_EQ(mono.shadowDistance, 40.0f);
    EXPECT_EQ(mono.cullingMask, 0x5u);
    EXPECT_EQ(mono.sceneMask, 0x3u);
    EXPECT_EQ(mono.eyeCount, 1);
    EXPECT_EQ(mono.eyeWorldToClip[0].Get(0, 0), 2.0f);
    EXPECT_EQ(mono.cullingPlanes[5].m_Distance, 5.0f);
    // 12 is below the far distance of 40 and passes unchanged, while the 100 given above was cut
    // to 40.
    EXPECT_EQ(MakeLightCullingCamera(parameters, false, 12.0f).shadowDistance, 12.0f);

    const LightCullingCamera stereo = MakeLightCullingCamera(parameters, true, 10.0f);
    // With stereo on, both eyes come from the stereo matrices. The mono matrix, scale 2, must not
    // turn up in eye 0.
    EXPECT_EQ(stereo.eyeCount, 2);
    EXPECT_EQ(stereo.eyeWorldToClip[0].Get(0, 0), 3.0f);
    EXPECT_EQ(stereo.eyeWorldToClip[1].Get(0, 0), 4.0f);
}
} // namespace

namespace
{
// The order is shared with `seen` and with the expected values in the tests: entry 0 is the halved
// light-model ambient, entry 1 the sky colour it is made from.
const char* const kAmbientBuiltins[] = {"glstate_lightmodel_ambient", "orvix_AmbientSky", "orvix_AmbientEquator",
                                        "orvix_AmbientGround", "orvix_IndirectSpecColor", "orvix_ShadowColor"};
constexpr int kAmbientBuiltinCount = 6;

// Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value. An
// unknown name therefore fails the test but still returns, with -1 in each component instead of
// reading the array at index -1.
Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinState().vectors[index] : Vector4f(-1, -1, -1, -1);
}

// The render loop of the camera: what the device holds for the ambient while it draws.
class AmbientRecordingPerform : public Camera::PerformRenderFunction
{
public:
    explicit AmbientRecordingPerform(GfxDevice& device) : m_Device(device) {}
    void operator()(Camera*, int32_t, CullResults*) const override
    {
        // The values are copied while the loop runs, so the checks see what a draw would have
        // seen, whatever happens to the device after the loop.
        ++calls;
        for (int i = 0; i < kAmbientBuiltinCount; ++i)
            seen[i] = BuiltinVector(m_Device, kAmbientBuiltins[i]);
    }
    // The call operator is const, so what it records has to be mutable. `calls` adds up over
    // renders, while `seen` holds only the latest one.
    mutable int calls = 0;
    mutable Vector4f seen[kAmbientBuiltinCount];

private:
    GfxDevice& m_Device;
};

// Runs a real cull and render on a null device with the lighting step registered in the global
// camera hooks. The hooks and the render settings slot outlive a test, so both are put back in
// TearDown.
class CameraAmbientTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitializeBuiltinShaderParamNames();
        StartDrawing(m_Device);
        // Both callback lists are saved before the lighting step is registered. Saved later, they
        // would contain the step, and TearDown would leave it in place for other tests.
        m_PreviousBefore = GetCameraRenderHooks().beforeRenderLoops;
        m_PreviousAfter = GetCameraRenderHooks().afterRenderLoops;
        RegisterCameraLightingStep();
    }
    void TearDown() override
    {
        GetCameraRenderHooks().beforeRenderLoops = m_PreviousBefore;
        GetCameraRenderHooks().afterRenderLoops = m_PreviousAfter;
        // The slot is emptied before the settings are destroyed, so the manager table at no point
        // refers to a dead object.
        SetManagerInTable(kRenderSettingsSlot, nullptr);
        // Stays null in a test that never called MakeActiveSettings.
        if (m_Settings != nullptr)
            DestroyObjectImmediate(m_Settings, true);
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterGameManagerClasses();
        RegisterRenderSettingsClass();
    }

    // Produces the settings and makes them active by putting them in the manager slot. The fixture
    // keeps the pointer and destroys the object in TearDown, so a test must not delete it. There
    // is room for one object, hence one call per test.
    RenderSettings* MakeActiveSettings()
    {
        m_Settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetClassTypeRecord(),
                                                                  RenderSettings::GetClassTypeRecord(), 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kRenderSettingsSlot, m_Settings);
        return m_Settings;
    }

    // Each call culls into fresh results and then renders from them, so nothing carries over
    // between two renders except the device and the settings.
    void Render(Camera& camera, const AmbientRecordingPerform& perform)
    {
        CullResults results;
        camera.Cull(results);
        camera.Render(results, m_PassContext, Camera::kRenderFlagSetViewport, perform);
    }

    // Writes a known value straight into the device state, which lets a test tell a value the
    // camera wrote from one that was already there.
    void FillAmbientBuiltins(const Vector4f& value)
    {
        for (const char* name : kAmbientBuiltins)
        {
            int index = -1;
            ASSERT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
            m_Device.GetBuiltinState().vectors[index] = value;
        }
    }

    GfxDeviceNull m_Device;
    PassContext m_PassContext;
    RenderSettings* m_Settings = nullptr;
    CallbackArray<void(Camera&, CullResults&)> m_PreviousBefore;
    CallbackArray<void(Camera&, CullResults&)> m_PreviousAfter;
};

// The active scene's ambient reaches the device before the camera's loop draws; the light-model
// ambient is half the sky colour, the rest as stored (no player settings: no linear conversion).
TEST_F(CameraAmbientTest, TheActiveScenesAmbientIsInTheDeviceWhenTheLoopDraws)
{
    RenderSettings* settings = MakeActiveSettings();
    // Halving covers alpha too: (0.5, 0.25, 1, 1) becomes (0.25, 0.125, 0.5, 0.5) in the
    // light-model ambient.
    settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.25f, 1.0f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBA(0.125f, 0.25f, 0.375f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBA(0.0f, 0.5f, 0.0f, 0.5f);
    settings->m_IndirectSpecularColor = ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    settings->m_SubtractiveShadowColor = ColorRGBA(0.25f, 0.0f, 0.75f, 1.0f);
    FillAmbientBuiltins(Vector4f(0, 0, 0, 0));
    // Cleared after the fill, so the 1 expected below can only come from the render.
    m_Device.GetBuiltinState().builtinsDirty = 0;

    Camera* camera = NewCameraOnGameObject();
    AmbientRecordingPerform perform(m_Device);
    Render(*camera, perform);
    // Fatal, because without a call `seen` holds nothing worth comparing.
    ASSERT_EQ(perform.calls, 1);
    const Vector4f expected[kAmbientBuiltinCount] = {
        Vector4f(0.25f, 0.125f, 0.5f, 0.5f),  Vector4f(0.5f, 0.25f, 1.0f, 1.0f), Vector4f(0.125f, 0.25f, 0.375f, 1.0f),
        Vector4f(0.0f, 0.5f, 0.0f, 0.5f),     Vector4f(0.1f, 0.2f, 0.3f, 0.4f),  Vector4f(0.25f, 0.0f, 0.75f, 1.0f),
    };
    for (int i = 0; i < kAmbientBuiltinCount; ++i)
        EXPECT_EQ(perform.seen[i], expected[i]) << kAmbientBuiltins[i];
    EXPECT_EQ(m_Device.GetBuiltinState().builtinsDirty, 1u);

    // A change between two renders is seen by the next camera without applying the settings again.
    settings->m_AmbientSkyColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    // The same recorder is used again and its values are overwritten, so the checks below read the
    // second render.
    Render(*camera, perform);
    EXPECT_EQ(perform.seen[0], Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(perform.seen[1], Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
}

// Without an active scene's settings the camera leaves the device's ambient as it is.
TEST_F(CameraAmbientTest, WithoutActiveSettingsTheDeviceKeepsItsAmbient)
{
    // One half differs from the zeros of a cleared state, so a reset of the ambient would be
    // noticed as well as an overwrite.
    FillAmbientBuiltins(Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    Camera* camera = NewCameraOnGameObject();
    AmbientRecordingPerform perform(m_Device);
    Render(*camera, perform);
    ASSERT_EQ(perform.calls, 1);
    for (int i = 0; i < kAmbientBuiltinCount; ++i)
        EXPECT_EQ(perform.seen[i], Vector4f(0.5f, 0.5f, 0.5f, 0.5f)) << kAmbientBuiltins[i];
}
} // namespace
