/*
 * Checks that the default eye render function asks one hook for a camera's stereo parameters and
 * passes them to a second hook that renders. The fixture installs two recording hooks before each
 * test, and they write what they receive to one shared log. The tests call the function and then
 * read that log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Lighting/RenderNodes/EyeRenderFunction.h"

namespace
{
struct EyeRenderLog
{
    std::vector<const char*> calls;
    Camera* camera = nullptr;
    EyeRenderContext* context = nullptr;
    float renderedRightProjection00 = 0.0f;
    uint32_t flags = 0;
};

// Global because the hooks are plain functions with no argument that could carry a test's own
// state.
EyeRenderLog s_Log;

void GetParameters(Camera& camera, StereoEyeParameters& parameters)
{
    s_Log.calls.push_back("parameters");
    s_Log.camera = &camera;
    parameters.projection[kStereoEyeRight].SetIdentity();
    // Differs from the identity's 1, so a 3 seen in Render proves that these filled-in parameters
    // reached it.
    parameters.projection[kStereoEyeRight].Get(0, 0) = 3.0f;
}

void Render(Camera& camera, EyeRenderContext& context, const StereoEyeParameters& parameters, uint32_t flags)
{
    s_Log.calls.push_back("render");
    // Relies on GetParameters having run first, as it stores the address compared here.
    EXPECT_EQ(&camera, s_Log.camera);
    s_Log.context = &context;
    s_Log.renderedRightProjection00 = parameters.projection[kStereoEyeRight].Get(0, 0);
    s_Log.flags = flags;
}

class EyeRenderFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Log = EyeRenderLog();
        EyeRenderHooks hooks;
        hooks.m_GetStereoEyeParameters = &GetParameters;
        hooks.m_RenderWithStandardLoop = &Render;
        SetEyeRenderHooks(hooks);
    }
    // Puts default hooks back so that no later test calls into this log.
    void TearDown() override { SetEyeRenderHooks(EyeRenderHooks()); }
};
} // namespace

TEST_F(EyeRenderFunctionTest, RendersTheCameraWithItsEyeParametersAndTheFlags)
{
    // Stand-ins for objects of the camera layer: only their addresses travel.
    alignas(16) char cameraBytes[16];
    alignas(16) char contextBytes[16];
    Camera* camera = reinterpret_cast<Camera*>(cameraBytes);
    EyeRenderContext* context = reinterpret_cast<EyeRenderContext*>(contextBytes);

    const DefaultPerformEyeRenderFunction function;
    const PerformEyeRenderFunction& base = function;
    base(camera, context, 5);
    EXPECT_EQ(s_Log.calls, (std::vector<const char*>{"parameters", "render"}));
    EXPECT_EQ(s_Log.context, context);
    EXPECT_EQ(s_Log.renderedRightProjection00, 3.0f);
    EXPECT_EQ(s_Log.flags, 5u);
}

TEST_F(EyeRenderFunctionTest, WithoutACameraOrAContextOrTheHooksNothingRenders)
{
    alignas(16) char bytes[16];
    Camera* camera = reinterpret_cast<Camera*>(bytes);
    EyeRenderContext* context = reinterpret_cast<EyeRenderContext*>(bytes);
    const DefaultPerformEyeRenderFunction function;
    function(nullptr, context, 0);
    function(camera, nullptr, 0);
    EXPECT_TRUE(s_Log.calls.empty());

    // Both pointers are non-null in the next call, so only the missing hooks can keep the log
    // empty.
    SetEyeRenderHooks(EyeRenderHooks());
    function(camera, context, 0);
    EXPECT_TRUE(s_Log.calls.empty());
}
