// A light's shadow map on a recording null device: its views computed as a job (the same on any
// number of job workers), when the light's command buffers of the shadow events run (before and
// after the map, around every cascade or cube face) and with which pass masks, between the
// device's clears and the casters' render jobs, and around the screen-space collection. The expected orders and masks are the ones the
// light-event descriptions give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Math/CullingPlanes.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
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
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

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
    // As if the passes set bound programs (the collector's quad asks).
    bool IsShaderActive(ShaderType stage) override { return stage == kShaderVertex; }
    void ExecuteAsync(int count, GfxAsyncCommandFunc function, GfxDeviceAsyncCommandScratch** scratches,
                      const GfxDeviceAsyncCommandArg* arg, const JobFence& fence) override
    {
        std::string entry = "jobs";
        for (int i = 0; i < count; ++i)
        {
            const auto* scratch = static_cast<const ShadowMapJobHeaderScratch*>(scratches[i]);
            entry += (i == 0 ? " " : ",") + std::to_string(scratch->parts.size());
            splits.push_back(scratch->splitIndex);
            for (const char* keyword : {"STEREO_INSTANCING_ON", "STEREO_MULTIVIEW_ON"})
                if (scratch->passContext.keywords.IsEnabled(GetOrAddShaderKeyword(keyword)))
                    entry += std::string(" ") + keyword;
        }
        if (GetBuiltinState().singlePassStereo != 0)
            entry += " stereo " + std::to_string(GetBuiltinState().singlePassStereo);
        log.push_back(entry);
        GfxDeviceNull::ExecuteAsync(count, function, scratches, arg, fence);
    }

    std::vector<std::string> log;
    std::vector<int32_t> splits; // of every job, in order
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

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}

// Every value the views' job writes for the light's type, alike to the bit.
void ExpectSameViews(const ShadowMapJobHeader& a, const ShadowMapJobHeader& b, const std::string& name)
{
    ASSERT_EQ(a.parts.size(), b.parts.size()) << name;
    ASSERT_EQ(a.entries.size(), b.entries.size()) << name;
    for (size_t i = 0; i < a.parts.size(); ++i)
    {
        EXPECT_EQ(a.parts[i].nodeIndex, b.parts[i].nodeIndex) << name << " part " << i;
        EXPECT_EQ(a.parts[i].splitMask, b.parts[i].splitMask) << name << " part " << i;
        EXPECT_EQ(a.parts[i].firstEntry, b.parts[i].firstEntry) << name << " part " << i;
    }
    for (int n = 0; n < kMaxCascades; ++n)
    {
        EXPECT_TRUE(SameMatrix(a.atlasMatrices[n], b.atlasMatrices[n])) << name << " atlas " << n;
        EXPECT_EQ(std::memcmp(&a.splitSpheres[n], &b.splitSpheres[n], sizeof(Vector4f)), 0) << name << " sphere " << n;
    }
    if (a.light.type == kLightDirectional)
    {
        EXPECT_EQ(a.cascadesDone, b.cascadesDone) << name;
        for (int n = 0; n < a.cascadesDone; ++n)
        {
            EXPECT_EQ(a.cascades[n].valid, b.cascades[n].valid) << name << " cascade " << n;
            EXPECT_TRUE(SameMatrix(a.cascades[n].view, b.cascades[n].view)) << name << " cascade " << n;
            EXPECT_TRUE(SameMatrix(a.cascades[n].projection, b.cascades[n].projection)) << name << " cascade " << n;
        }
    }
    else if (a.light.type == kLightPoint)
    {
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
        {
            EXPECT_TRUE(SameMatrix(a.faceViews[face], b.faceViews[face])) << name << " face " << face;
            EXPECT_TRUE(SameMatrix(a.faceProjections[face], b.faceProjections[face])) << name << " face " << face;
        }
    }
    else
    {
        EXPECT_TRUE(SameMatrix(a.spotView, b.spotView)) << name;
        EXPECT_TRUE(SameMatrix(a.spotProjection, b.spotProjection)) << name;
    }
}

// The casters drawn, as node indices, in order.
std::vector<uint32_t> s_Drawn;

void DrawSingle(const RenderNodeQueue&, uint32_t node, int, int32_t)
{
    s_Drawn.push_back(node);
}

void DrawBatch(const RenderNodeQueue&, const RenderNodeRun& run, int)
{
    for (int i = 0; i < run.count; ++i)
        s_Drawn.push_back(run.items[i].node);
}

class ShadowMapDrawTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        StartDrawing(m_Device);
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(64, 64);
        m_CasterShader = MakeDrawableTestShader("Test/Caster", {{{}, {"ShadowCaster"}}});
        m_CasterMaterial = Material::CreateMaterial(m_CasterShader, 0);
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
        for (ShadowMapJobHeader* header : m_Headers)
            ReleaseShadowMapJob(header);
        Destroy(m_CasterMaterial);
        Destroy(m_CasterShader);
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

    // A light's record as StartShadowMapJob leaves it, over `casters` caster nodes (cubes on a grid
    // in front of the camera, 1 to 40 units away); without casters, with fitted views and no casters
    // left to draw.
    ShadowMapJobHeader& MakeHeader(int32_t type, int cascades, int casters = 0)
    {
        m_Headers.push_back(EngineNew<ShadowMapJobHeader>(kMemTempJobAlloc));
        ShadowMapJobHeader& header = *m_Headers.back();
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
        // The light's local z along its direction (down), its local y along +z.
        Matrix4x4f localToWorld = Matrix4x4f::identity;
        localToWorld.Get(1, 1) = 0.0f;
        localToWorld.Get(2, 1) = 1.0f;
        localToWorld.Get(1, 2) = -1.0f;
        localToWorld.Get(2, 2) = 0.0f;
        localToWorld.SetPosition(header.light.position);
        localToWorld.InvertAffine(header.light.worldToLocal);
        header.width = 256;
        header.height = cascades == 2 ? 128 : 256;
        header.cube = type == kLightPoint;
        header.format = type == kLightPoint ? int32_t(kShadowFormatRFloat) : int32_t(kShadowFormatDepth);
        header.receivers = AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(20.0f, 0.1f, 20.0f));
        const float split4[3] = {1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
        header.splits = ComputeShadowSplits(cascades, 0.3f, 40.0f, 1.0f / 3.0f, split4);
        if (casters > 0)
        {
            AddCasters(header, casters);
            return header;
        }
        ShadowCasterPart part;
        part.bounds = AABB(Vector3f(0.0f, 1.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
        header.parts.push_back(part);
        header.casterBounds.Encapsulate(part.bounds.GetMin());
        header.casterBounds.Encapsulate(part.bounds.GetMax());
        ComputeShadowViews(header);
        header.parts.clear();
        return header;
    }
    void AddCasters(ShadowMapJobHeader& header, int count)
    {
        m_Slots.emplace_back(new RenderNodeMaterial[1]);
        RenderNodeMaterial& slot = m_Slots.back()[0];
        slot.m_Material = m_CasterMaterial;
        slot.m_Shader = m_CasterShader;
        for (int i = 0; i < count; ++i)
        {
            // Each node drops one reference to its materials' data when the queue goes.
            slot.m_MaterialData = m_CasterMaterial->AcquireSharedMaterialData();
            RenderNode& node = header.nodes.GetNode(header.nodes.AddNode());
            node.m_Materials = &slot;
            node.m_MaterialCount = 1;
            node.m_SubMeshCount = 1;
            node.m_DrawCallback = &DrawSingle;
            node.m_BatchDrawCallback = &DrawBatch;
            const float x = float(i % 10) - 4.5f;
            const float z = 1.0f + 39.0f * float(i / 10) / float(std::max(1, (count - 1) / 10));
            node.m_WorldBounds = AABB(Vector3f(x, 0.5f, z), Vector3f(0.4f, 0.4f, 0.4f));
        }
    }
    // Draws the header's map with a fresh device log and gives the map back; false without a map.
    bool Draw(ShadowMapJobHeader& header)
    {
        m_Device.log.clear();
        m_Device.splits.clear();
        s_Drawn.clear();
        RenderTexture* map = RenderShadowMap(header, *GetGlobalPassContext(), 0);
        if (map == nullptr)
            return false;
        // Leaving the target puts back the last viewport (a mark's): the log is the map's alone.
        const std::vector<std::string> log = m_Device.log;
        RenderTexture::ActivateAsTarget(nullptr);
        GetTemporaryRenderTexturePool().Release(map);
        m_Device.log = log;
        return true;
    }
    void Release(ShadowMapJobHeader& header)
    {
        for (size_t i = 0; i < m_Headers.size(); ++i)
            if (m_Headers[i] == &header)
            {
                ReleaseShadowMapJob(m_Headers[i]);
                m_Headers.erase(m_Headers.begin() + std::ptrdiff_t(i));
                return;
            }
    }

    ShadowRecordingDevice m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    ActiveLight m_Light;
    std::vector<ShadowMapJobHeader*> m_Headers;
    Shader* m_CasterShader = nullptr;
    Material* m_CasterMaterial = nullptr;
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
};

// The views' job gives what the same computation gives on the calling thread, with no job system,
// one worker or four. There is no outside reference for the values themselves: the thread-bound
// run is the reference.
TEST_F(ShadowMapDrawTest, ViewsAreTheSameOnAnyNumberOfWorkers)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int cascades;
    };
    const Case cases[] = {{"directional, four cascades", kLightDirectional, 4},
                          {"directional, two cascades", kLightDirectional, 2},
                          {"point", kLightPoint, 1},
                          {"spot", kLightSpot, 1}};
    for (const Case& test : cases)
    {
        ShadowMapJobHeader& reference = MakeHeader(test.type, test.cascades, 300);
        ComputeShadowCascades(reference);
        ASSERT_EQ(reference.parts.size(), 300u) << test.name;
        if (test.cascades == 4)
        {
            int32_t masks = 0;
            for (const ShadowCasterPart& part : reference.parts)
                masks |= part.splitMask;
            EXPECT_EQ(masks, 15) << "casters fall into every cascade";
        }
        for (int workers : {0, 1, 4})
        {
            JobWorkersTestScope scope(workers);
            ShadowMapJobHeader& header = MakeHeader(test.type, test.cascades, 300);
            ScheduleShadowCascades(header);
            SyncShadowMapJob(header);
            EXPECT_FALSE(header.fence.IsSet());
            ExpectSameViews(reference, header, std::string(test.name) + ", workers " + std::to_string(workers));
            Release(header);
        }
        Release(reference);
    }
}

// Releasing a header whose job may still run waits for it (the job owns the header till then).
// A second reference keeps the header alive past the release, so what the release left can be
// read: the job completed (its fence cleared) and its views written in full.
TEST_F(ShadowMapDrawTest, ReleaseWaitsForTheViewsJob)
{
    ShadowMapJobHeader& reference = MakeHeader(kLightDirectional, 4, 300);
    ComputeShadowCascades(reference);
    JobWorkersTestScope scope(4);
    for (int i = 0; i < 8; ++i)
    {
        ShadowMapJobHeader& header = MakeHeader(kLightDirectional, 4, 300);
        header.AddRef();
        ScheduleShadowCascades(header);
        Release(header);
        EXPECT_FALSE(header.fence.IsSet()) << "release " << i << " left the job running";
        ExpectSameViews(reference, header, "release " + std::to_string(i));
        header.Release();
    }
    Release(reference);
}

// Events 0 and 1 run once around the whole map with the light type's whole mask (spot 1024 = bit
// 10, cascades 64..512 = bits 6..9, faces 1..32 = bits 0..5); events 4 and 5 around each cascade or
// face with that pass's bit; event 0 after the first clear.
TEST_F(ShadowMapDrawTest, ShadowMapEventsRunAroundEachPassWithItsMask)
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
        ASSERT_TRUE(Draw(header)) << test.name;
        EXPECT_EQ(m_Device.log, test.expected) << test.name;
        Release(header);
    }
}

// A light without buffers at an event (or none at all) draws its map the same, with no marks.
TEST_F(ShadowMapDrawTest, LightWithoutBuffersRunsNone)
{
    m_Light.light->GetCommandBuffers().ReleaseAll();
    ShadowMapJobHeader& header = MakeHeader(kLightDirectional, 2);
    ASSERT_TRUE(Draw(header));
    EXPECT_EQ(m_Device.log, std::vector<std::string>{"clear"});
}

// The casters' render jobs: per split min(device jobs, parts / 128 rounded up) jobs, the parts cut
// into equal chunks with the rest in the last, each batch between the split's events 4 and 5.
TEST_F(ShadowMapDrawTest, CastersAreSharedOutAmongTheDevicesJobs)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int cascades;
        int casters;
        int deviceJobs;
        std::vector<std::string> expected;
    };
    const std::string j3 = "jobs 100,100,100";
    const std::string j2 = "jobs 100,100";
    const Case cases[] = {
        {"300 parts, 8 jobs, 4 cascades: 3 jobs a cascade, chunks of 100",
         kLightDirectional,
         4,
         300,
         8,
         {"clear", "E0:6,7,8,9", "E4:6", j3, "E5:6", "E4:7", j3, "E5:7", "E4:8", j3, "E5:8", "E4:9", j3, "E5:9",
          "E1:6,7,8,9"}},
        {"point, 200 parts, 8 jobs: 2 jobs a face, 12 in all",
         kLightPoint,
         1,
         200,
         8,
         {"clear", "E0:0,1,2,3,4,5", "E4:0", j2, "E5:0", "clear", "E4:1", j2, "E5:1", "clear", "E4:2", j2, "E5:2",
          "clear", "E4:3", j2, "E5:3", "clear", "E4:4", j2, "E5:4", "clear", "E4:5", j2, "E5:5", "E1:0,1,2,3,4,5"}},
        {"spot, 301 parts, 8 jobs: the last chunk takes the rest",
         kLightSpot,
         1,
         301,
         8,
         {"clear", "E0:10", "E4:10", "jobs 100,100,101", "E5:10", "E1:10"}},
        {"spot, 1000 parts, 2 jobs: the device's count caps them",
         kLightSpot,
         1,
         1000,
         2,
         {"clear", "E0:10", "E4:10", "jobs 500,500", "E5:10", "E1:10"}},
        {"spot, 100 parts, 8 jobs: one job below 128 parts", kLightSpot, 1, 100, 8,
         {"clear", "E0:10", "E4:10", "jobs 100", "E5:10", "E1:10"}},
    };
    for (const Case& test : cases)
    {
        ShadowMapJobHeader& header = MakeHeader(test.type, test.cascades, test.casters);
        ComputeShadowCascades(header);
        m_Device.jobCount = test.deviceJobs;
        ASSERT_TRUE(Draw(header)) << test.name;
        EXPECT_EQ(m_Device.log, test.expected) << test.name;
        Release(header);
    }
}

// However many jobs share them out, every caster of a split is drawn once into it: the casters a
// cascade or face draws do not depend on the device's job count, and each job carries its split
// (cascades 0..3, faces 0..5).
TEST_F(ShadowMapDrawTest, EveryCasterIsDrawnOnceWhateverTheJobCount)
{
    for (int32_t type : {int32_t(kLightDirectional), int32_t(kLightPoint)})
    {
        std::vector<std::vector<uint32_t>> drawnByJobs;
        for (int jobs : {1, 3, 8})
        {
            ShadowMapJobHeader& header = MakeHeader(type, 4, 700);
            ComputeShadowCascades(header);
            m_Device.jobCount = jobs;
            const int64_t countedBefore = m_Device.GetFrameStats().frameCounters[kGfxFrameCounterShadowCasters];
            ASSERT_TRUE(Draw(header));
            std::vector<uint32_t> drawn = s_Drawn;
            // Every draw item is counted in the device's frame statistics.
            EXPECT_EQ(m_Device.GetFrameStats().frameCounters[kGfxFrameCounterShadowCasters] - countedBefore,
                      int64_t(drawn.size()))
                << "type " << type << ", jobs " << jobs;
            std::sort(drawn.begin(), drawn.end());
            drawnByJobs.push_back(drawn);
            const int splits = type == kLightDirectional ? 4 : 6;
            const int perSplit = std::min(jobs, (700 + 127) / 128);
            std::vector<int32_t> expectedSplits;
            for (int split = 0; split < splits; ++split)
                expectedSplits.insert(expectedSplits.end(), size_t(perSplit), split);
            EXPECT_EQ(m_Device.splits, expectedSplits) << "type " << type << ", jobs " << jobs;
            if (type == kLightDirectional)
            {
                size_t expectedDraws = 0;
                for (const ShadowCasterPart& part : header.parts)
                    expectedDraws += size_t(__builtin_popcount(uint32_t(part.splitMask) & 15u));
                EXPECT_EQ(drawn.size(), expectedDraws) << "jobs " << jobs;
            }
            Release(header);
        }
        EXPECT_FALSE(drawnByJobs[0].empty());
        EXPECT_EQ(drawnByJobs[1], drawnByJobs[0]) << "type " << type;
        EXPECT_EQ(drawnByJobs[2], drawnByJobs[0]) << "type " << type;
    }
}
} // namespace

namespace
{
// A map drawn while the device renders single-pass instanced stereo: no stereo output and no stereo
// keyword while the casters draw (the jobs' copies clear both stereo keywords), the device's mode
// and the caller's keywords back afterwards.
TEST_F(ShadowMapDrawTest, CastersDrawWithoutStereo)
{
    PassContext& context = *GetGlobalPassContext();
    const int instancing = GetOrAddShaderKeyword("STEREO_INSTANCING_ON");
    const int multiview = GetOrAddShaderKeyword("STEREO_MULTIVIEW_ON");
    context.keywords.Enable(instancing);
    context.keywords.Enable(multiview);
    m_Device.SetSinglePassStereo(2);
    ShadowMapJobHeader& header = MakeHeader(kLightSpot, 1, 100);
    ComputeShadowCascades(header);
    ASSERT_TRUE(Draw(header));
    EXPECT_EQ(m_Device.log, (std::vector<std::string>{"clear", "E0:10", "E4:10", "jobs 100", "E5:10", "E1:10"}));
    EXPECT_EQ(m_Device.GetBuiltinState().singlePassStereo, 2);
    EXPECT_TRUE(context.keywords.IsEnabled(instancing));
    EXPECT_TRUE(context.keywords.IsEnabled(multiview));
    m_Device.SetSinglePassStereo(0);
    context.keywords.Disable(instancing);
    context.keywords.Disable(multiview);
}

// A point light's map is drawn with the winding inverted and leaves the device's user winding as
// it found it: a cube-map camera rendering its faces inverted keeps them inverted afterwards.
TEST_F(ShadowMapDrawTest, PointLightMapsPutTheWindingBackAsFound)
{
    for (const bool inverted : {false, true})
    {
        m_Device.SetUserInvertWinding(inverted);
        ShadowMapJobHeader& header = MakeHeader(kLightPoint, 1, 20);
        ComputeShadowCascades(header);
        ASSERT_TRUE(Draw(header)) << inverted;
        EXPECT_EQ(m_Device.GetBuiltinState().userInvertWinding != 0, inverted);
        Release(header);
    }
    m_Device.SetUserInvertWinding(false);
}

class ScreenSpaceShadowEventTest : public ShadowMapDrawTest
{
protected:
    void SetUp() override
    {
        ShadowMapDrawTest::SetUp();
        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        m_Collector = MakeDrawableTestShader("Test/Collector", {{{}, {"Always"}}});
        m_Graphics->GetBuiltinShaderSettings(3)->m_Shader = m_Collector;
        m_Graphics->GetBuiltinShaderSettings(3)->m_Mode = 1;
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        m_Camera = NewCameraOnGameObject();
    }
    void TearDown() override
    {
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        Destroy(m_Collector);
        ShadowMapDrawTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        ShadowMapDrawTest::RegisterExtraClasses();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
    }

    GraphicsSettings* m_Graphics = nullptr;
    Shader* m_Collector = nullptr;
    Camera* m_Camera = nullptr;
};

// Events 2 and 3 run every buffer of theirs (mask -1): 2 after the collector's target is cleared,
// 3 at the end; without the light none run.
TEST_F(ScreenSpaceShadowEventTest, CollectionEventsRunAroundTheCollection)
{
    const std::string all = ":0,1,2,3,4,5,6,7,8,9,10";
    struct Case
    {
        const char* name;
        SharedLightData* light;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{"with the light", m_Light.light, {"clear", "E2" + all, "E3" + all}},
                          {"without", nullptr, {"clear"}}};
    for (const Case& test : cases)
    {
        m_Device.log.clear();
        RenderTexture* screen =
            RenderScreenSpaceShadows(*m_Camera, nullptr, 1, 0, *GetGlobalPassContext(), 0, test.light);
        ASSERT_NE(screen, nullptr) << test.name;
        EXPECT_EQ(m_Device.log, test.expected) << test.name;
        RenderTexture::ActivateAsTarget(nullptr);
        GetTemporaryRenderTexturePool().Release(screen);
    }
}
} // namespace
