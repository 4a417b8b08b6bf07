// Render pipeline hooks through a recording bridge: default materials by kind,
// the managed render loop call, the blit material and state overrides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
struct Recorder
{
    bool scripting = true;
    void* asset = nullptr;
    std::vector<std::string> calls;
    int renderLoopCameras = -1;
    intptr_t context = 0;
    Shader* shader = nullptr;
    int materialHideFlags = 0;
    int resets = 0;
};
Recorder* s_Recorder = nullptr;
int s_Material = 0;

class RenderPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRenderPipelineBridge();
        s_Recorder = &recorder;
        RenderPipelineBridge& b = GetRenderPipelineBridge();
        b.hasScriptingManager = [] { return s_Recorder->scripting; };
        b.resolvePipelineAsset = [] { return s_Recorder->asset; };
        b.invokeAssetMethod = [](void*, const char* method) -> void* {
            s_Recorder->calls.push_back(method);
            return &s_Material;
        };
        b.invokeRenderLoop = [](void*, const char* ns, const char* cls, const char* method, Camera* const*, int count,
                                intptr_t context) {
            s_Recorder->calls.push_back(std::string(ns) + "." + cls + "::" + method);
            s_Recorder->renderLoopCameras = count;
            s_Recorder->context = context;
        };
        b.findShader = [](const char* name) {
            s_Recorder->calls.push_back(name);
            return s_Recorder->shader;
        };
        b.createMaterial = [](Shader*, int hideFlags) {
            s_Recorder->materialHideFlags = hideFlags;
            return reinterpret_cast<Material*>(&s_Material);
        };
        b.resetCameraData = [] { ++s_Recorder->resets; };
    }
    void TearDown() override
    {
        ResetRenderPipelineBridge();
        s_Recorder = nullptr;
    }
    Recorder recorder;
};
} // namespace

TEST_F(RenderPipelineTest, DefaultMaterialsByKind)
{
    int asset = 0;
    recorder.asset = &asset;
    EXPECT_EQ(nullptr, GetRenderPipelineDefaultMaterial(8));
    EXPECT_EQ(nullptr, GetRenderPipelineDefaultMaterial(-1));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(reinterpret_cast<Material*>(&s_Material), GetRenderPipelineDefaultMaterial(6));
    EXPECT_NE(nullptr, GetRenderPipelineDefaultMaterial(0));
    EXPECT_NE(nullptr, GetRenderPipelineDefaultMaterial(7));
    EXPECT_EQ((std::vector<std::string>{"GetDefaultUIETC1SupportedMaterial", "GetDefaultMaterial",
                                        "GetDefault2DMaterial"}),
              recorder.calls);
    EXPECT_TRUE(IsScriptableRenderPipelineActive());
    recorder.scripting = false;
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
}

TEST_F(RenderPipelineTest, NoAssetMeansNoPipeline)
{
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(nullptr, GetRenderPipelineDefaultMaterial(kind));
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(RenderPipelineTest, EmptyCameraListStillRunsTheRenderLoop)
{
    GfxLogCapture log;
    int asset = 0, shader = 0;
    recorder.asset = &asset;
    recorder.shader = reinterpret_cast<Shader*>(&shader);
    RenderCamerasWithScriptableRenderPipeline(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Hidden/BlitCopyWithDepth",
                                        "OrvixEngine.Experimental.Rendering.RenderPipelineManager::DoRenderLoop_Internal"}),
              recorder.calls);
    EXPECT_EQ(0, recorder.renderLoopCameras);
    EXPECT_NE(0, recorder.context);
    EXPECT_EQ(1, recorder.resets);
    EXPECT_EQ(61, recorder.materialHideFlags);
    EXPECT_NE(nullptr, GetRenderPipelineBlitMaterial());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(RenderPipelineTest, MissingBlitShaderIsReportedUntilFound)
{
    GfxLogCapture log;
    {
        ScriptableRenderContext context;
    }
    EXPECT_TRUE(log.Contains("Unable to use Blit. Shader is not yet initialized!"));
    EXPECT_EQ(nullptr, GetRenderPipelineBlitMaterial());
    int shader = 0;
    recorder.shader = reinterpret_cast<Shader*>(&shader);
    {
        ScriptableRenderContext context;
    }
    EXPECT_NE(nullptr, GetRenderPipelineBlitMaterial());
}

TEST(RenderStateOverride, MaskSelectsStates)
{
    DeviceBlendState blend[2];
    DeviceStencilState stencil[2];
    RenderPassStates states;
    states.blend = &blend[0];
    states.stencil = &stencil[0];
    int32_t ref = 3;
    RenderStateOverride override;
    override.blend = &blend[1];
    override.stencil = &stencil[1];
    override.stencilRef = 7;
    override.mask = 0;
    ApplyRenderStateOverride(override, states, ref);
    EXPECT_EQ(&blend[0], states.blend);
    EXPECT_EQ(3, ref);
    override.mask = kOverrideStencil;
    ApplyRenderStateOverride(override, states, ref);
    EXPECT_EQ(&blend[0], states.blend);
    EXPECT_EQ(&stencil[1], states.stencil);
    EXPECT_EQ(7, ref);
    EXPECT_EQ(nullptr, states.depth);
}
