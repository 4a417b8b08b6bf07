// Drawing a light's shadow map on a recording null device: when the light's command buffers of the
// shadow events run (before and after the map, around every cascade or cube face, around the
// screen-space collection) and with which pass masks, between the device's clears and the casters'
// draws. The expected orders and masks are the ones the light-event descriptions give.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CameraCommandBuffers.h"
#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderCommandStreamWriter.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowMapRendering.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/RenderingCommandBufferList.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

namespace
{
// Viewports at or past this x are the event buffers' marks: x - kMarkX is the event, y the mask bit
// the buffer was added with.
constexpr int kMarkX = 1000;
constexpr int kPassMaskBits = 11;

// Records, in order, the clears, the event buffers' marks and the render-job batches.
class ShadowRecordingDevice : public GfxDeviceNull
{
public:
    void SetViewport(const RectInt& rect) override
    {
        if (rect.x >= kMarkX)
            Mark("E" + std::to_string(rect.x - kMarkX), rect.y);
        GfxDeviceNull::SetViewport(rect);
    }
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, uint32_t stencil) override
    {
        log.push_back("clear");
        GfxDeviceNull::Clear(flags, color, depth, stencil);
    }
    int GetRenderJobCount(int) override { return jobCount; }
    void ExecuteAsync(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandScratch** scratches,
                      const GfxDeviceAsyncCommandArg* arg, const JobFence& fence) override
    {
        log.push_back("jobs " + std::to_string(count));
        GfxDeviceNull::ExecuteAsync(count, function, scratches, arg, fence);
    }

    std::vector<std::string> log;
    int jobCount = 1;

private:
    // One entry per event firing: the bits of the buffers that ran, in the order they ran.
    void Mark(const std::string& event, int bit)
    {
        if (!log.empty() && log.back().rfind(event + ":", 0) == 0)
            log.back() += "," + std::to_string(bit);
        else
            log.push_back(event + ":" + std::to_string(bit));
    }
};

class ShadowEventTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        StartDrawing(m_Device);
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(64, 64);
        m_Light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        // At every event, one buffer per pass-mask bit, each marking the event and its bit.
        for (int event = 0; event < kLightEventCount; ++event)
            for (int bit = 0; bit < kPassMaskBits; ++bit)
            {
                RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemTempAlloc);
                RenderCommandStreamWriter(buffer->GetStream()).SetViewport(kMarkX + event, bit, 1, 1);
                m_Light.light->GetCommandBuffers().Add(event, *buffer, 1 << bit);
                buffer->Release();
            }
    }
    void TearDown() override
    {
        if (m_Header != nullptr)
            ReleaseShadowMapJob(m_Header);
        m_Textures.reset();
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterRenderTextureClass();
    }

    // A light's record with fitted views and no casters left to draw.
    ShadowMapJobHeader& MakeHeader(int32_t type, int cascades)
    {
        m_Header = EngineNew<ShadowMapJobHeader>(kMemTempJobAlloc);
        ShadowMapJobHeader& header = *m_Header;
        ShadowCullData& data = header.cullData;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        Matrix4x4f worldToCamera;
        worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        worldToCamera.Invert(data.m_CameraToWorld);
        data.m_WorldToClip = projection * worldToCamera;
        data.m_WorldToClip.Invert(data.m_ClipToWorld);
        data.m_ViewDirection = Vector3f(0.0f, 0.0f, 1.0f);
        ExtractProjectionPlanes(data.m_WorldToClip, data.m_FrustumPlanes);
        data.m_ProjectionNear = data.m_NearClip = 0.3f;
        data.m_ProjectionFar = data.m_FarClip = 100.0f;
        data.m_FieldOfView = 60.0f;
        data.m_ShadowDistance = 40.0f;
        header.activeLight = &m_Light;
        header.light.type = type;
        header.light.direction = Vector3f(0.0f, -1.0f, 0.0f);
        header.light.up = Vector3f(0.0f, 0.0f, 1.0f);
        header.light.position = Vector3f(0.0f, 5.0f, 10.0f);
        header.light.range = 20.0f;
        header.width = 256;
        header.height = cascades == 2 ? 128 : 256;
        header.cube = type == kLightPoint;
        header.format = type == kLightPoint ? int32_t(kShadowFormatRFloat) : int32_t(kShadowFormatDepth);
        header.receivers = AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(20.0f, 0.1f, 20.0f));
        const float split4[3] = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
        header.splits = ComputeShadowSplits(cascades, 0.3f, 40.0f, 1.0f / 3.0f, split4);
        ShadowCasterPart part;
        part.bounds = AABB(Vector3f(0.0f, 1.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
        header.parts.push_back(part);
        header.casterBounds.Encapsulate(part.bounds.GetMin());
        header.casterBounds.Encapsulate(part.bounds.GetMax());
        ComputeShadowViews(header);
        header.parts.clear();
        return header;
    }

    ShadowRecordingDevice m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    ActiveLight m_Light;
    ShadowMapJobHeader* m_Header = nullptr;
};

// Events 0 and 1 run once around the whole map with the light type's whole mask (spot 1024 = bit
// 10, cascades 64..512 = bits 6..9, faces 1..32 = bits 0..5); events 4 and 5 around each cascade or
// face with that pass's bit; event 0 after the first clear.
TEST_F(ShadowEventTest, ShadowMapEventsRunAroundEachPassWithItsMask)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int cascades;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"spot", kLightSpot, 1, {"clear", "E0:10", "E4:10", "E5:10", "E1:10"}},
        {"directional, one cascade", kLightDirectional, 1, {"clear", "E0:6,7,8,9", "E4:6", "E5:6", "E1:6,7,8,9"}},
        {"directional, four cascades",
         kLightDirectional,
         4,
         {"clear", "E0:6,7,8,9", "E4:6", "E5:6", "E4:7", "E5:7", "E4:8", "E5:8", "E4:9", "E5:9", "E1:6,7,8,9"}},
        {"point",
         kLightPoint,
         1,
         {"clear", "E0:0,1,2,3,4,5", "E4:0", "E5:0", "clear", "E4:1", "E5:1", "clear", "E4:2", "E5:2", "clear", "E4:3",
          "E5:3", "clear", "E4:4", "E5:4", "clear", "E4:5", "E5:5", "E1:0,1,2,3,4,5"}},
    };
    for (const Case& test : cases)
    {
        ShadowMapJobHeader& header = MakeHeader(test.type, test.cascades);
        m_Device.log.clear();
        RenderTexture* map = RenderShadowMap(header, *GetGlobalPassContext(), 0);
        ASSERT_NE(map, nullptr) << test.name;
        EXPECT_EQ(m_Device.log, test.expected) << test.name;
        RenderTexture::ActivateAsTarget(nullptr);
        GetTemporaryRenderTexturePool().Release(map);
        ReleaseShadowMapJob(m_Header);
        m_Header = nullptr;
    }
}

// A light without buffers at an event (or none at all) draws its map the same, with no marks.
TEST_F(ShadowEventTest, LightWithoutBuffersRunsNone)
{
    m_Light.light->GetCommandBuffers().ReleaseAll();
    ShadowMapJobHeader& header = MakeHeader(kLightDirectional, 2);
    m_Device.log.clear();
    RenderTexture* map = RenderShadowMap(header, *GetGlobalPassContext(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(m_Device.log, std::vector<std::string>{"clear"});
    RenderTexture::ActivateAsTarget(nullptr);
    GetTemporaryRenderTexturePool().Release(map);
}
} // namespace
