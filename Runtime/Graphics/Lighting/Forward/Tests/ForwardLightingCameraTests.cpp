// The camera lighting step: which culls get a lighting frame, nested cameras putting the outer
// frame back, and the view light culling is given.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLightingCamera.h"

namespace
{
class ForwardLightingCameraTest : public ::testing::Test
{
protected:
    void TearDown() override { SetForwardLightingFrame(nullptr); }

    static void MakeLitCull(CullResults& results)
    {
        results.m_IsValid = true;
        results.m_NeedsLighting = true;
        results.m_RenderingPath = 1;
        results.m_ReplacementShader = nullptr;
    }
};

TEST_F(ForwardLightingCameraTest, OnlyLitCullsGetAFrameAndNestedOnesPutTheOuterBack)
{
    CullResults outer;
    CullResults inner;
    CullResults unlit;
    MakeLitCull(outer);
    MakeLitCull(inner);
    MakeLitCull(unlit);
    unlit.m_NeedsLighting = false;

    BeginCameraLightingFrame(outer);
    const ForwardLightingFrame* outerFrame = GetForwardLightingFrame();
    ASSERT_NE(outerFrame, nullptr);
    EXPECT_EQ(outerFrame->results, &outer);
    ASSERT_NE(outerFrame->lights, nullptr);
    EXPECT_TRUE(outerFrame->lights->lights.empty()); // no scene lights
    EXPECT_EQ(outerFrame->queue, &outer.GetSharedData()->m_NodeQueue);

    // A camera rendered during the outer one's render.
    BeginCameraLightingFrame(inner);
    ASSERT_NE(GetForwardLightingFrame(), nullptr);
    EXPECT_EQ(GetForwardLightingFrame()->results, &inner);
    // A cull without lighting leaves the current frame, and its end removes nothing.
    BeginCameraLightingFrame(unlit);
    EXPECT_EQ(GetForwardLightingFrame()->results, &inner);
    EndCameraLightingFrame(unlit);
    EXPECT_EQ(GetForwardLightingFrame()->results, &inner);
    EndCameraLightingFrame(inner);
    EXPECT_EQ(GetForwardLightingFrame(), outerFrame);
    EndCameraLightingFrame(outer);
    EXPECT_EQ(GetForwardLightingFrame(), nullptr);
}

TEST_F(ForwardLightingCameraTest, LightCullingViewOfTheCullParameters)
{
    CameraCullingParameters parameters;
    parameters.cameraToWorld.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    parameters.viewDirection = Vector3f(0.0f, 0.0f, 2.0f); // normalised on the way
    parameters.cameraNear = 0.5f;
    parameters.cameraFar = 40.0f;
    parameters.cullingMask = 0x5u;
    parameters.sceneMask = 0x3u;
    parameters.worldToClip.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    parameters.stereoWorldToClip[0].SetScale(Vector3f(3.0f, 3.0f, 3.0f));
    parameters.stereoWorldToClip[1].SetScale(Vector3f(4.0f, 4.0f, 4.0f));
    for (int i = 0; i < kCullingPlaneCount; ++i)
        parameters.cullingPlanes[i] = Plane(1.0f, 0.0f, 0.0f, float(i));

    // The shadow distance stops at the far distance.
    const LightCullingCamera mono = MakeLightCullingCamera(parameters, false, 100.0f);
    EXPECT_EQ(mono.position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(mono.viewDirection, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mono.nearDistance, 0.5f);
    EXPECT_EQ(mono.clipPlaneDistance, 0.5f);
    EXPECT_EQ(mono.farDistance, 40.0f);
    EXPECT_EQ(mono.shadowDistance, 40.0f);
    EXPECT_EQ(mono.cullingMask, 0x5u);
    EXPECT_EQ(mono.sceneMask, 0x3u);
    EXPECT_EQ(mono.eyeCount, 1);
    EXPECT_EQ(mono.eyeWorldToClip[0].Get(0, 0), 2.0f);
    EXPECT_EQ(mono.cullingPlanes[5].m_Distance, 5.0f);
    EXPECT_EQ(MakeLightCullingCamera(parameters, false, 12.0f).shadowDistance, 12.0f);

    const LightCullingCamera stereo = MakeLightCullingCamera(parameters, true, 10.0f);
    EXPECT_EQ(stereo.eyeCount, 2);
    EXPECT_EQ(stereo.eyeWorldToClip[0].Get(0, 0), 3.0f);
    EXPECT_EQ(stereo.eyeWorldToClip[1].Get(0, 0), 4.0f);
}
} // namespace
