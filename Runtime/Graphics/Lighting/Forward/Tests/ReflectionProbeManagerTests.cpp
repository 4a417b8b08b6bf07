// The reflection probe manager on the null device: culling into the two arrays, the per-renderer
// blend of at most two probes, refresh requests and their steps over frames, the probe render
// targets and their pool, and the texture a probe gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeHooks.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
std::vector<uint32_t>* s_RenderedMasks = nullptr;
bool s_GIReady = true;
ReflectionProbe* s_RequestDuringUpdate = nullptr;

bool RecordFaces(Camera&, RenderTexture&, uint32_t mask)
{
    s_RenderedMasks->push_back(mask);
    return true;
}

struct CardView
{
    bool orthographic;
    float size, aspect;
    Vector3f position, forward, up;
    int targetWidth;
};
std::vector<CardView>* s_CardViews = nullptr;

bool RecordCardView(Camera& camera)
{
    const Transform& transform = *static_cast<Transform*>(camera.GetGameObject().GetTransformComponent());
    const Quaternionf rotation = transform.GetRotation();
    s_CardViews->push_back({camera.GetOrthographic(), camera.GetOrthographicSize(), camera.GetAspect(),
                            transform.GetPosition(), RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f)),
                            RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)),
                            camera.GetTargetTexture() != nullptr ? camera.GetTargetTexture()->GetDataWidth() : -1});
    return true;
}

bool GIReady()
{
    // A request made while the manager runs its steps, as a probe render calling back would.
    if (s_RequestDuringUpdate != nullptr)
        GetReflectionProbeManager()->RequestRefresh(*s_RequestDuringUpdate, kReflectionProbeNoTimeSlicing, nullptr,
                                                    true);
    return s_GIReady;
}

// A culled probe for the blend: its box and importance, the rest as culling would leave it.
struct TestProbe
{
    Vector3f center;
    Vector3f extents;
    int32_t importance;
    bool boxProjection;
};

ReflectionProbeCullResults MakeSnapshot(std::initializer_list<TestProbe> probes)
{
    ReflectionProbeCullResults snapshot;
    int32_t id = 100;
    for (const TestProbe& probe : probes)
    {
        snapshot.bounds.push_back({probe.center, probe.extents});
        ProbeCullData data;
        data.textureID = id++;
        data.decodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        data.localToWorld.SetTranslate(probe.center);
        data.importance = probe.importance;
        data.boxProjection = probe.boxProjection ? 1 : 0;
        snapshot.data.push_back(data);
    }
    const float infinity = std::numeric_limits<float>::infinity();
    for (ProbeBlendEntry& entry : snapshot.defaultBlend.entries)
    {
        entry.extents = Vector3f(infinity, infinity, infinity);
        entry.textureID = 7;
    }
    return snapshot;
}

class ReflectionProbeManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        StartDrawing(m_Device);
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(64, 64);
        m_Quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                                  QualitySettings::GetClassTypeRecord(), 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
        m_Quality->SetDefaultValues();
        for (QualitySetting& level : m_Quality->m_QualitySettings)
            level.realtimeReflectionProbes = true;
        SetManagerInTable(kQualitySettingsSlot, m_Quality);
        m_PreviousClock = SetFrameClock(&m_Clock);
        s_RenderedMasks = &m_RenderedMasks;
        s_CardViews = &m_CardViews;
        GetReflectionProbeManagerHooks().renderCardView = &RecordCardView;
        s_GIReady = true;
        s_RequestDuringUpdate = nullptr;
        GetReflectionProbeManagerHooks().renderCubeFaces = &RecordFaces;
        GetReflectionProbeManagerHooks().areGIOutputsReady = &GIReady;
        InitializeReflectionProbeManager();
    }
    void TearDown() override
    {
        for (ReflectionProbe* probe : m_Probes)
            Destroy(probe->GetGameObjectPtr());
        CleanupReflectionProbeManager();
        GetReflectionProbeManagerHooks() = ReflectionProbeManagerHooks();
        s_RenderedMasks = nullptr;
        s_CardViews = nullptr;
        SetFrameClock(m_PreviousClock);
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        DestroyAndFreeObject(m_Quality);
        m_Textures.reset();
        // The world's render textures give their surfaces back to the device they came from.
        CameraTest::TearDown();
        StopDrawing();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterCubemapClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterQualitySettingsClass();
        RegisterReflectionProbeClass();
    }

    ReflectionProbeManager& Manager() { return *GetReflectionProbeManager(); }

    // An enabled probe on an active game object at the position.
    ReflectionProbe* NewProbe(const Vector3f& position, int32_t mode = kReflectionProbeRealtime)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetName("Probe");
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        ReflectionProbe* probe = static_cast<ReflectionProbe*>(Object::Produce(ReflectionProbe::GetClassTypeRecord(),
                                                                               ReflectionProbe::GetClassTypeRecord(), 0,
                                                                               kMemBaseObject, kCreateObjectDefault));
        probe->m_Mode = mode;
        gameObject->AddComponentInternal(probe);
        gameObject->Activate();
        transform->SetPosition(position);
        m_Probes.push_back(probe);
        return probe;
    }
    void NextFrame()
    {
        ++m_Clock.frame;
        Manager().Update();
    }

    GfxDeviceNull m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    QualitySettings* m_Quality = nullptr;
    SettableFrameClock m_Clock;
    const FrameClock* m_PreviousClock = nullptr;
    std::vector<uint32_t> m_RenderedMasks;
    std::vector<CardView> m_CardViews;
    std::vector<ReflectionProbe*> m_Probes;
};
} // namespace

// Cube probes take consecutive indices and a slot in each array (box at the position plus the
// offset, half the absolute size; the data with the default cube for a probe without texture, the
// decode values of its intensity, its importance, box projection, matrix and instance ID); a card
// probe takes index 0 and no slot, another type none. The default blend spans everything with
// weight 0 and the reflection intensity in its decode values.
// A camera's copy of the probes gets each probe's visible flag: a bit shared by the probe's and the
// camera's scene masks, and the stored box inside every plane after the plane (n, d) is carried into
// the probe's frame as (k n', k (d + n.t - n'.t)), n' = (n.c0, n.c1, n.c2), k = 1 / |n'|.
TEST(ReflectionProbeVisibility, MaskThenBoxAgainstThePlanesCarriedIntoTheProbesFrame)
{
    // x >= 0 and y >= -5 in the world.
    const Plane planes[] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 5)};
    // Column-major: the rotation columns c0, c1, c2, then the translation t.
    const auto matrix = [](Vector3f c0, Vector3f c1, Vector3f c2, Vector3f t)
    {
        const float data[16] = {c0.x, c0.y, c0.z, 0, c1.x, c1.y, c1.z, 0, c2.x, c2.y, c2.z, 0, t.x, t.y, t.z, 1};
        return Matrix4x4f(data);
    };
    const Matrix4x4f identity = matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    // Half a turn about z: x >= 0 becomes -x + (n.t - n'.t) >= 0 in the probe's frame.
    const Matrix4x4f turned = matrix({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 0});
    const Matrix4x4f turnedAt10 = matrix({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {10, 0, 0});
    // Twice as long along x: k halves the carried plane again.
    const Matrix4x4f stretched = matrix({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    struct Case
    {
        const char* what;
        uint64_t probeMask;
        uint64_t sceneMask;
        const Matrix4x4f* probeMatrix;
        Vector3f center;
        uint8_t visible;
    };
    const uint64_t kDefault = kSceneNodeDefaultSceneMask;
    const Case cases[] = {
        {"inside both planes", kDefault, kDefault, &identity, {2, 0, 0}, 1},
        {"wholly behind x >= 0", kDefault, kDefault, &identity, {-3, 0, 0}, 0},
        {"touching x >= 0", kDefault, kDefault, &identity, {-1, 0, 0}, 1},
        {"no shared mask bit: no plane is tested", 1, 2, &identity, {2, 0, 0}, 0},
        {"a shared bit among others", 3, 2, &identity, {2, 0, 0}, 1},
        {"turned: the carried plane is x <= 0", kDefault, kDefault, &turned, {-3, 0, 0}, 1},
        {"turned: behind the carried plane", kDefault, kDefault, &turned, {3, 0, 0}, 0},
        {"turned at t = 10: the carried plane is x <= 20", kDefault, kDefault, &turnedAt10, {15, 0, 0}, 1},
        {"turned at t = 10: past x = 20", kDefault, kDefault, &turnedAt10, {25, 0, 0}, 0},
        {"stretched: k normalises the carried plane", kDefault, kDefault, &stretched, {-0.5f, 0, 0}, 1},
        {"stretched: behind the normalised plane", kDefault, kDefault, &stretched, {-1.5f, 0, 0}, 0},
    };
    for (const Case& c : cases)
    {
        ReflectionProbeCullResults results;
        results.bounds.push_back({c.center, Vector3f(1, 1, 1)});
        ProbeCullData data;
        data.sceneMask = c.probeMask;
        data.localToWorld = *c.probeMatrix;
        data.visible = 7;
        results.data.push_back(data);
        ComputeProbeVisibility(results, planes, 2, c.sceneMask);
        EXPECT_EQ(results.data[0].visible, c.visible) << c.what;
    }
}

TEST_F(ReflectionProbeManagerTest, CullGivesCubeProbesSlotsInListOrder)
{
    ReflectionProbe* first = NewProbe(Vector3f(1.0f, 2.0f, 3.0f), kReflectionProbeBaked);
    first->m_BoxSize = Vector3f(-4.0f, 2.0f, 6.0f);
    first->m_BoxOffset = Vector3f(0.5f, 0.0f, 0.0f);
    first->m_Importance = 3;
    first->m_IntensityMultiplier = 0.5f;
    first->m_BoxProjection = 1;
    ReflectionProbe* card = NewProbe(Vector3f::zero, kReflectionProbeBaked);
    card->m_Type = kReflectionProbeCard;
    ReflectionProbe* odd = NewProbe(Vector3f::zero, kReflectionProbeBaked);
    odd->m_Type = 5;
    ReflectionProbe* second = NewProbe(Vector3f(-5.0f, 0.0f, 0.0f), kReflectionProbeBaked);

    Manager().SetDefaultReflection(nullptr, 0.25f);
    EXPECT_EQ(first->m_CulledIndex, 0);
    EXPECT_EQ(card->m_CulledIndex, 0);
    EXPECT_EQ(odd->m_CulledIndex, -1);
    EXPECT_EQ(second->m_CulledIndex, 1);
    ASSERT_EQ(Manager().GetCulledBounds().size(), 2u);
    ASSERT_EQ(Manager().GetCulledData().size(), 2u);
    EXPECT_EQ(Manager().GetCulledBounds()[0].center, Vector3f(1.5f, 2.0f, 3.0f));
    EXPECT_EQ(Manager().GetCulledBounds()[0].extents, Vector3f(2.0f, 1.0f, 3.0f));
    const ProbeCullData& data = Manager().GetCulledData()[0];
    EXPECT_EQ(data.textureID, GetBuiltinBlackCubeTextureID());
    EXPECT_EQ(data.decodeValues, Vector4f(0.5f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(data.importance, 3);
    EXPECT_EQ(data.boxProjection, 1);
    EXPECT_EQ(data.textureInstanceID, 0);
    EXPECT_EQ(data.probeInstanceID, first->GetInstanceID());
    EXPECT_EQ(data.localToWorld.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(data.valid, 1);

    const ReflectionProbeBlend& fallback = Manager().GetDefaultBlend();
    EXPECT_EQ(fallback.weight, 0.0f);
    for (const ProbeBlendEntry& entry : fallback.entries)
    {
        EXPECT_TRUE(std::isinf(entry.extents.x) && std::isinf(entry.extents.y) && std::isinf(entry.extents.z));
        EXPECT_EQ(entry.decodeValues, Vector4f(0.25f, 1.0f, 0.0f, 0.0f));
        EXPECT_EQ(entry.textureID, GetBuiltinBlackCubeTextureID());
    }
    // Disabling a probe takes it out of the next cull.
    first->SetEnabled(false);
    Manager().Cull();
    EXPECT_EQ(first->m_CulledIndex, -1);
    EXPECT_EQ(second->m_CulledIndex, 0);
    EXPECT_EQ(Manager().GetCulledBounds().size(), 1u);
}

// The weight of the first probe for the cases the blend distinguishes. The renderer is the unit
// cube around the origin (volume 8) unless a case moves it.
TEST_F(ReflectionProbeManagerTest, BlendWeightsFollowImportanceOverlapAndUsage)
{
    const AABB renderer(Vector3f::zero, Vector3f(1.0f, 1.0f, 1.0f));
    const struct
    {
        const char* what;
        std::initializer_list<TestProbe> probes;
        uint32_t usage;
        float weight;
        int32_t firstTexture; // 100 + the index of the probe in entry 0
    } cases[] = {
        {"one probe, blend probes", {{Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 1, false}}, 1, 1.0f, 100},
        // The probe covers x from 0.5 to 1 of the renderer's -1 to 1: a quarter of its volume.
        {"one probe, blend with the sky",
         {{Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.5f, 5.0f, 5.0f), 1, false}},
         2,
         0.25f,
         100},
        {"one probe, simple", {{Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.5f, 5.0f, 5.0f), 1, false}}, 3, 1.0f, 100},
        // Overlaps 2 (x 0.5..1) and 6 (x -1..0.5), neither box inside the other: the larger one
        // first, weighted by its share of both overlaps, 6 / (6 + 2).
        {"two probes, equal importance",
         {{Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.5f, 5.0f, 5.0f), 1, false},
          {Vector3f(-2.0f, 0.0f, 0.0f), Vector3f(2.5f, 5.0f, 5.0f), 1, false}},
         1,
         0.75f,
         101},
        // The more important probe comes first whatever its overlap: its overlap over the renderer's volume.
        {"two probes, the first more important",
         {{Vector3f(-2.0f, 0.0f, 0.0f), Vector3f(2.5f, 5.0f, 5.0f), 1, false},
          {Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.5f, 5.0f, 5.0f), 2, false}},
         1,
         0.25f,
         101},
        // Equal overlaps (8 each): the nearer box goes first, and it lies inside the second: its
        // overlap over the renderer's volume.
        {"a box inside the other",
         {{Vector3f(5.0f, 0.0f, 0.0f), Vector3f(6.0f, 6.0f, 6.0f), 1, false},
          {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 1, false}},
         1,
         1.0f,
         101},
        // The second box lies inside the first: one minus the second's overlap over the volume.
        {"the other box inside the first",
         {{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1, false},
          {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f), 1, false}},
         1,
         1.0f - 1.0f / 8.0f,
         101},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ReflectionProbeCullResults snapshot = MakeSnapshot(c.probes);
        ReflectionProbeBlend blend;
        ReflectionProbeManager::ComputeBlend(snapshot, renderer, -1, -1, c.usage, blend);
        EXPECT_NEAR(blend.weight, c.weight, 1e-6f);
        EXPECT_EQ(blend.entries[0].textureID, c.firstTexture);
    }
}

// Equal importance and equal overlap: the probe whose centre is nearer the renderer's comes first;
// a missing second candidate leaves entry 1 the default blend's. An anchor index makes that probe
// entry 0 with weight 1 whatever the overlaps; without an overlapping probe the default blend is
// copied.
TEST_F(ReflectionProbeManagerTest, BlendOrderAnchorAndFallback)
{
    const AABB renderer(Vector3f(0.2f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const ReflectionProbeCullResults two =
        MakeSnapshot({{Vector3f(-3.0f, 0.0f, 0.0f), Vector3f(3.0f, 9.0f, 9.0f), 1, false},
                      {Vector3f(3.0f, 0.0f, 0.0f), Vector3f(3.0f, 9.0f, 9.0f), 1, false}});
    ReflectionProbeBlend blend;
    // Overlaps 0.8 x 4 and 1.2 x 4 differ by more than the tolerance: the larger goes first.
    ReflectionProbeManager::ComputeBlend(two, renderer, -1, -1, 1, blend);
    EXPECT_EQ(blend.entries[0].textureID, 101);
    EXPECT_EQ(blend.entries[1].textureID, 100);
    // Centred: both overlap 4; the nearer centre wins.
    const AABB centred(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const ReflectionProbeCullResults near =
        MakeSnapshot({{Vector3f(-3.0f, 0.0f, 0.0f), Vector3f(3.0f, 9.0f, 9.0f), 1, false},
                      {Vector3f(2.5f, 0.0f, 0.0f), Vector3f(2.5f, 9.0f, 9.0f), 1, false}});
    ReflectionProbeManager::ComputeBlend(near, centred, -1, -1, 1, blend);
    EXPECT_EQ(blend.entries[0].textureID, 101);
    EXPECT_EQ(blend.entries[0].position, Vector3f(2.5f, 0.0f, 0.0f));

    const ReflectionProbeCullResults four =
        MakeSnapshot({{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f), 5, false},
                      {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f), 5, false},
                      {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f), 5, false},
                      {Vector3f(50.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 0, false}});
    ReflectionProbeManager::ComputeBlend(four, centred, 3, 0, 1, blend);
    EXPECT_EQ(blend.entries[0].textureID, 103);
    EXPECT_EQ(blend.weight, 1.0f);
    EXPECT_EQ(blend.entries[1].textureID, 7);

    const ReflectionProbeCullResults far =
        MakeSnapshot({{Vector3f(50.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 0, false}});
    ReflectionProbeManager::ComputeBlend(far, centred, -1, -1, 2, blend);
    EXPECT_EQ(blend.entries[0].textureID, 7);
    EXPECT_EQ(blend.weight, 0.0f);
    // A stale anchor past the culled probes blends like none.
    ReflectionProbeManager::ComputeBlend(far, centred, 9, 0, 1, blend);
    EXPECT_EQ(blend.entries[0].textureID, 7);
}

// A box-projected entry's box grows to hold the renderer's box; the other entry's does not.
TEST_F(ReflectionProbeManagerTest, BoxProjectedEntriesGrowAroundTheRenderer)
{
    const AABB renderer(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const ReflectionProbeCullResults snapshot =
        MakeSnapshot({{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f), 2, true},
                      {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.5f, 2.0f, 2.0f), 1, false}});
    ReflectionProbeBlend blend;
    ReflectionProbeManager::ComputeBlend(snapshot, renderer, -1, -1, 1, blend);
    EXPECT_EQ(blend.entries[0].boxProjection, 1.0f);
    EXPECT_EQ(blend.entries[0].center, Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(blend.entries[0].extents, Vector3f(2.5f, 2.0f, 2.0f));
    EXPECT_EQ(blend.entries[1].extents, Vector3f(1.5f, 2.0f, 2.0f));
    // As the loops get it: the box, the cubemap, the decode values and the projection flag in w.
    const ReflectionProbePair pair = ToReflectionProbePair(blend);
    EXPECT_EQ(pair.probes[0].box.GetMax(), Vector3f(3.0f, 2.0f, 2.0f));
    EXPECT_EQ(pair.probes[0].cubemap, 100);
    EXPECT_EQ(pair.probes[0].position.w, 1.0f);
    EXPECT_EQ(pair.probes[1].position.w, 0.0f);
    EXPECT_EQ(pair.blendWeight, blend.weight);
}

// A renderer node without probe usage gets the default blend; with usage its anchor word picks
// the probe (0xFFFF: none).
TEST_F(ReflectionProbeManagerTest, RendererBlendReadsTheNodesUsageAndAnchor)
{
    const ReflectionProbeCullResults snapshot =
        MakeSnapshot({{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f), 1, false},
                      {Vector3f(40.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 1, false}});
    RenderNode node;
    node.m_WorldBounds = AABB(Vector3f::zero, Vector3f(1.0f, 1.0f, 1.0f));
    ReflectionProbeBlend blend;
    node.m_RendererFlags = 0;
    ReflectionProbeManager::GetRendererBlend(snapshot, node, snapshot.defaultBlend, blend);
    EXPECT_EQ(blend.entries[0].textureID, 7);
    node.m_RendererFlags = 1u << 14;
    ReflectionProbeManager::GetRendererBlend(snapshot, node, snapshot.defaultBlend, blend);
    EXPECT_EQ(blend.entries[0].textureID, 100);
    node.m_ReflectionProbeIndex = 1;
    ReflectionProbeManager::GetRendererBlend(snapshot, node, snapshot.defaultBlend, blend);
    EXPECT_EQ(blend.entries[0].textureID, 101);
    EXPECT_EQ(blend.weight, 1.0f);
}

// The loops skip the blend for a node that GivesDefaultBlend names: that is every node without
// probe usage and every node of a snapshot without culled probes, and each of them blends exactly
// the default (as the loops pass it, the snapshot's own). Nodes that may blend a probe are not named,
// even when their bounds miss every probe.
TEST_F(ReflectionProbeManagerTest, DefaultBlendNodesAreNamedAndBlendTheDefault)
{
    const ReflectionProbeCullResults none = MakeSnapshot({});
    const ReflectionProbeCullResults near = MakeSnapshot({{Vector3f::zero, Vector3f(9.0f, 9.0f, 9.0f), 1, true}});
    const ReflectionProbeCullResults far =
        MakeSnapshot({{Vector3f(50.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 1, false}});
    struct Case
    {
        const ReflectionProbeCullResults* snapshot;
        uint32_t usage;
        uint16_t anchor;
        bool named;
    };
    const Case cases[] = {
        {&none, 0, 0xFFFF, true}, {&none, 1, 0xFFFF, true}, {&none, 3, 0, true},
        {&near, 0, 0xFFFF, true}, {&near, 0, 0, true},      {&near, 1, 0xFFFF, false},
        {&near, 2, 0, false},     {&far, 3, 0xFFFF, false}, {&far, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << ", anchor " << c.anchor << ", probes "
                                        << c.snapshot->bounds.size());
        RenderNode node;
        node.m_WorldBounds = AABB(Vector3f::zero, Vector3f(1.0f, 1.0f, 1.0f));
        node.m_RendererFlags = c.usage << 14;
        node.m_ReflectionProbeIndex = c.anchor;
        EXPECT_EQ(ReflectionProbeManager::GivesDefaultBlend(*c.snapshot, node), c.named);
        if (!c.named)
            continue;
        ReflectionProbeBlend blend;
        ReflectionProbeManager::GetRendererBlend(*c.snapshot, node, c.snapshot->defaultBlend, blend);
        // As the loop's values: the pair it would have made from the blend.
        EXPECT_TRUE(ToReflectionProbePair(blend) == ToReflectionProbePair(c.snapshot->defaultBlend));
        EXPECT_EQ(blend.entries[0].textureID, 7);
    }
}

// A renderer's probe anchor names a probe when the anchor's game object carries a culled cube
// probe: the node then holds that probe's culled index. A card probe, or no probe, names none.
TEST_F(ReflectionProbeManagerTest, AnAnchorCarryingACubeProbeNamesItsCulledIndex)
{
    const RendererProbeHooks original = SetRendererProbeHooks(RendererProbeHooks());
    SetRendererProbeHooks(original);
    InstallReflectionProbeHooks();
    const RendererProbeHooks hooks = SetRendererProbeHooks(original);
    SetRendererProbeHooks(hooks);
    ASSERT_NE(nullptr, hooks.getAnchorProbeIndex);
    auto anchorOf = [](const ReflectionProbe* probe) -> const Transform&
    {
        return *static_cast<const Transform*>(
            probe->GetGameObjectPtr()->FindComponentOfType(Transform::GetClassTypeRecord()));
    };

    NewProbe(Vector3f(0.0f, 0.0f, 0.0f));
    ReflectionProbe* second = NewProbe(Vector3f(5.0f, 0.0f, 0.0f));
    ReflectionProbe* card = NewProbe(Vector3f(9.0f, 0.0f, 0.0f));
    card->m_Type = kReflectionProbeCard;
    ReflectionProbe* unculled = NewProbe(Vector3f(12.0f, 0.0f, 0.0f));
    Manager().RemoveProbe(*unculled);
    Manager().Cull();
    // Neither a probe nor culled: a plain game object's transform.
    unculled->m_CulledIndex = -1;

    EXPECT_EQ(1, hooks.getAnchorProbeIndex(anchorOf(second)));
    EXPECT_EQ(0xFFFF, hooks.getAnchorProbeIndex(anchorOf(card)));
    EXPECT_EQ(0xFFFF, hooks.getAnchorProbeIndex(anchorOf(unculled)));
    RemoveReflectionProbeHooks();
    EXPECT_EQ(nullptr, SetRendererProbeHooks(original).getAnchorProbeIndex);
}

// One face per frame: eight requests, the first face on the next update, the finish with the
// eighth, one step per frame; a second request meanwhile returns the first one's frame.
TEST_F(ReflectionProbeManagerTest, IndividualFacesSpreadOverEightFrames)
{
    ReflectionProbe* probe = NewProbe(Vector3f(0.0f, 1.0f, 0.0f));
    m_Clock.frame = 40;
    EXPECT_EQ(Manager().RequestRefresh(*probe, kReflectionProbeIndividualFaces, nullptr, false), 40);
    ASSERT_EQ(Manager().GetFrameSpreadRequests().size(), 8u);
    EXPECT_TRUE(probe->m_RefreshPending);
    EXPECT_TRUE(probe->m_InProgress);
    m_Clock.frame = 41;
    EXPECT_EQ(Manager().RequestRefresh(*probe, kReflectionProbeIndividualFaces, nullptr, false), 40);
    EXPECT_EQ(Manager().GetFrameSpreadRequests().size(), 8u);

    for (int frame = 1; frame <= 7; ++frame)
    {
        NextFrame();
        EXPECT_FALSE(probe->m_RenderedOnce) << frame;
    }
    EXPECT_EQ(m_RenderedMasks, (std::vector<uint32_t>{1, 2, 4, 8, 16, 32}));
    NextFrame();
    EXPECT_TRUE(probe->m_RenderedOnce);
    EXPECT_FALSE(probe->m_RefreshPending);
    EXPECT_FALSE(probe->m_InProgress);
    EXPECT_EQ(probe->m_LastRefreshFrame, 49);
    EXPECT_TRUE(Manager().GetFrameSpreadRequests().empty());
    // The probe now gives its own texture, a cube of its resolution, and its render data is free.
    ASSERT_NE(probe->m_RealtimeTexture, nullptr);
    EXPECT_EQ(GetProbeTexture(*probe), probe->m_RealtimeTexture);
    EXPECT_EQ(probe->m_RealtimeTexture->GetTextureDimension(), kRTDimensionCube);
    EXPECT_EQ(probe->m_RealtimeTexture->GetDataWidth(), 128);
    EXPECT_EQ(probe->m_RenderData, nullptr);
    ASSERT_EQ(Manager().GetRenderDataPool().size(), 1u);
    EXPECT_TRUE(Manager().GetRenderDataPool()[0]->free);
}

// All faces at once is three steps over three frames; without time slicing one request runs
// everything on the next update, a repeated one is not queued twice; a probe refreshed on awake
// waits for the GI outputs; with realtime probes off in the quality level nothing runs.
TEST_F(ReflectionProbeManagerTest, RequestsRunByTheirKindAndTheQualityLevel)
{
    ReflectionProbe* probe = NewProbe(Vector3f::zero);
    Manager().RequestRefresh(*probe, kReflectionProbeAllFacesAtOnce, nullptr, false);
    EXPECT_EQ(Manager().GetFrameSpreadRequests().size(), 3u);
    NextFrame();
    EXPECT_EQ(m_RenderedMasks, std::vector<uint32_t>{63});
    NextFrame();
    NextFrame();
    EXPECT_TRUE(probe->m_RenderedOnce);

    m_RenderedMasks.clear();
    probe->m_RefreshMode = kReflectionProbeRefreshViaScripting;
    Manager().RequestRefresh(*probe, kReflectionProbeNoTimeSlicing, nullptr, true);
    Manager().RequestRefresh(*probe, kReflectionProbeNoTimeSlicing, nullptr, true);
    EXPECT_EQ(Manager().GetImmediateRequests().size(), 1u);
    EXPECT_TRUE(probe->m_RefreshPending);
    NextFrame();
    EXPECT_EQ(m_RenderedMasks, std::vector<uint32_t>{63}); // one bounce
    EXPECT_TRUE(Manager().GetImmediateRequests().empty());

    m_RenderedMasks.clear();
    probe->m_RefreshMode = kReflectionProbeRefreshOnAwake;
    s_GIReady = false;
    Manager().RequestRefresh(*probe, kReflectionProbeNoTimeSlicing, nullptr, true);
    NextFrame();
    EXPECT_TRUE(m_RenderedMasks.empty());
    EXPECT_EQ(Manager().GetImmediateRequests().size(), 1u);
    s_GIReady = true;
    for (QualitySetting& level : m_Quality->m_QualitySettings)
        level.realtimeReflectionProbes = false;
    NextFrame();
    EXPECT_TRUE(m_RenderedMasks.empty());
    EXPECT_EQ(Manager().GetImmediateRequests().size(), 1u);
    for (QualitySetting& level : m_Quality->m_QualitySettings)
        level.realtimeReflectionProbes = true;
    NextFrame();
    EXPECT_EQ(m_RenderedMasks, std::vector<uint32_t>{63});
}

// A request for a probe that is not enabled, or one made while the manager runs its steps, is
// refused with its warning and queues nothing.
TEST_F(ReflectionProbeManagerTest, RefusedRequestsWarnAndQueueNothing)
{
    ReflectionProbe* probe = NewProbe(Vector3f::zero);
    probe->SetEnabled(false);
    {
        GfxLogCapture log;
        EXPECT_EQ(Manager().RequestRefresh(*probe, kReflectionProbeAllFacesAtOnce, nullptr, false), -1);
        EXPECT_TRUE(log.Contains("Attempting to update a disabled Reflection Probe. Action will be ignored."));
    }
    EXPECT_TRUE(Manager().GetFrameSpreadRequests().empty());
    probe->SetEnabled(true);
    ReflectionProbe* other = NewProbe(Vector3f::zero);
    Manager().RequestRefresh(*probe, kReflectionProbeNoTimeSlicing, nullptr, false);
    s_RequestDuringUpdate = other;
    {
        GfxLogCapture log;
        NextFrame();
        EXPECT_TRUE(log.Contains("Reflection Probe 'Probe' cannot schedule a refresh at this point. Recursive "
                                 "rendering has been detected."));
    }
    s_RequestDuringUpdate = nullptr;
    EXPECT_TRUE(Manager().GetImmediateRequests().empty());
    EXPECT_TRUE(Manager().IsSchedulingAllowed());
}

// Every-frame realtime probes are requested with their own time slicing, others are not; the
// refresh of everything is forced and without time slicing.
TEST_F(ReflectionProbeManagerTest, EveryFrameProbesAndRefreshAll)
{
    ReflectionProbe* everyFrame = NewProbe(Vector3f::zero);
    everyFrame->m_RefreshMode = kReflectionProbeRefreshEveryFrame;
    everyFrame->m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    ReflectionProbe* baked = NewProbe(Vector3f::zero, kReflectionProbeBaked);
    baked->m_RefreshMode = kReflectionProbeRefreshEveryFrame;
    Manager().ScheduleEveryFrameProbes();
    EXPECT_EQ(Manager().GetFrameSpreadRequests().size(), 3u);
    EXPECT_FALSE(baked->m_InProgress);
    Manager().RefreshAllNow();
    EXPECT_EQ(Manager().GetImmediateRequests().size(), 2u);
}

// A card probe renders one orthographic view into its 2D target: from its position moved by the
// near plane along its forward axis, looking back along it upside down, as high as its scale's y
// and as wide as its x (at least 0.01 each).
TEST_F(ReflectionProbeManagerTest, CardProbeRendersOneOrthographicView)
{
    ReflectionProbe* card = NewProbe(Vector3f(1.0f, 2.0f, 3.0f));
    card->m_Type = kReflectionProbeCard;
    card->m_NearClip = 0.5f;
    card->m_Resolution = 32;
    Transform* transform = card->GetTransformPtr();
    transform->SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f)); // forward +x
    transform->SetLocalScale(Vector3f(4.0f, 2.0f, 1.0f));
    Manager().RequestRefresh(*card, kReflectionProbeAllFacesAtOnce, nullptr, false);
    NextFrame();
    ASSERT_EQ(m_CardViews.size(), 1u);
    EXPECT_TRUE(m_RenderedMasks.empty());
    const CardView& view = m_CardViews[0];
    EXPECT_TRUE(view.orthographic);
    EXPECT_FLOAT_EQ(view.size, 2.0f);
    EXPECT_FLOAT_EQ(view.aspect, 2.0f);
    EXPECT_NEAR(view.position.x, 1.5f, 1e-5f);
    EXPECT_NEAR(view.position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(view.forward.x, -1.0f, 1e-5f);
    EXPECT_NEAR(view.up.y, -1.0f, 1e-5f);
    EXPECT_EQ(view.targetWidth, 32);
    EXPECT_EQ(Manager().GetRenderDataPool()[0]->textureA->GetTextureDimension(), kRTDimension2D);
    NextFrame();
    NextFrame();
    EXPECT_TRUE(card->m_RenderedOnce);
    // A flat scale keeps its 0.01.
    transform->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    Manager().RequestRefresh(*card, kReflectionProbeAllFacesAtOnce, nullptr, true);
    NextFrame();
    ASSERT_EQ(m_CardViews.size(), 2u);
    EXPECT_FLOAT_EQ(m_CardViews[1].size, 0.01f);
    EXPECT_FLOAT_EQ(m_CardViews[1].aspect, 1.0f);
}

// Resolutions outside 16 to 2048 are clamped with their warning.
TEST_F(ReflectionProbeManagerTest, ResolutionIsClampedWithAWarning)
{
    ReflectionProbe* probe = NewProbe(Vector3f::zero);
    const struct
    {
        int32_t resolution;
        int32_t used;
        const char* warning;
    } cases[] = {
        {8, 16,
         "The minimum cubemap resolution is 16. The reflection probe 'Probe' will use this resolution instead "
         "when baking the cubemap."},
        {4096, 2048,
         "The maximum cubemap resolution is 2048. The reflection probe 'Probe' will use this resolution "
         "instead when baking the cubemap."},
        {64, 64, nullptr},
    };
    for (const auto& c : cases)
    {
        probe->m_Resolution = c.resolution;
        GfxLogCapture log;
        RenderTexture* texture = Manager().CreateProbeTexture(*probe);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), c.used);
        EXPECT_EQ(texture->GetHideFlags(), 61u);
        if (c.warning != nullptr)
        {
            EXPECT_EQ(log.Messages().size(), 1u);
            EXPECT_TRUE(log.Contains(c.warning));
        }
        else
            EXPECT_TRUE(log.Messages().empty());
        DestroyObjectImmediate(texture, true);
    }
}

// Render data of equal keys is shared once free; a busy entry is not handed out twice; releasing
// the unused entries removes the free ones.
TEST_F(ReflectionProbeManagerTest, RenderDataIsPooledByKey)
{
    ReflectionProbe* probe = NewProbe(Vector3f::zero);
    ReflectionProbe* bigger = NewProbe(Vector3f::zero);
    bigger->m_Resolution = 256;
    ProbeRenderData* a = Manager().AcquireRenderData(*probe);
    ProbeRenderData* b = Manager().AcquireRenderData(*probe);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->key, b->key);
    ProbeRenderData* c = Manager().AcquireRenderData(*bigger);
    EXPECT_FALSE(c->key == a->key);
    Manager().ReleaseRenderData(a);
    EXPECT_EQ(Manager().AcquireRenderData(*probe), a);
    Manager().ReleaseRenderData(b);
    Manager().ReleaseRenderData(c);
    ASSERT_EQ(Manager().GetRenderDataPool().size(), 3u);
    Manager().ReleaseUnusedRenderData(true);
    ASSERT_EQ(Manager().GetRenderDataPool().size(), 1u);
    EXPECT_EQ(Manager().GetRenderDataPool()[0], a);
    EXPECT_FALSE(a->free);
    Manager().ReleaseRenderData(a);
}

// The texture a probe gives by mode; an unknown mode logs its error and gives none.
TEST_F(ReflectionProbeManagerTest, ProbeTextureFollowsTheMode)
{
    ReflectionProbe* probe = NewProbe(Vector3f::zero, kReflectionProbeBaked);
    Cubemap* baked = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassTypeRecord(), Cubemap::GetClassTypeRecord(),
                                                           0, kMemBaseObject, kCreateObjectDefault));
    Cubemap* custom = static_cast<Cubemap*>(Object::Produce(
        Cubemap::GetClassTypeRecord(), Cubemap::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    probe->m_BakedTexture = PPtr<Object>(baked->GetInstanceID());
    probe->m_CustomBakedTexture = PPtr<Object>(custom->GetInstanceID());
    EXPECT_EQ(GetProbeTexture(*probe), baked);
    probe->m_Mode = kReflectionProbeCustom;
    EXPECT_EQ(GetProbeTexture(*probe), custom);
    probe->m_Mode = kReflectionProbeRealtime;
    EXPECT_EQ(GetProbeTexture(*probe), baked); // not rendered yet
    probe->m_TargetTexture = PPtr<Object>(custom->GetInstanceID());
    EXPECT_EQ(GetProbeTexture(*probe), custom);
    probe->m_Mode = 7;
    {
        GfxLogCapture log;
        EXPECT_EQ(GetProbeTexture(*probe), nullptr);
        EXPECT_TRUE(log.Contains("Unknown probe mode: 7"));
    }
    probe->m_Mode = kReflectionProbeBaked;
    Destroy(baked);
    Destroy(custom);
}

// A node uses light probes when its probe usage bits (with probes on) or its proxy bit (with proxies
// on) are set and neither of its lightmap indices names a lightmap.
TEST(NodeUsesLightProbesTest, NeedsUsageAndNoLightmap)
{
    const struct
    {
        uint32_t flags;
        uint32_t lightmaps;
        bool probes, proxy, uses;
    } cases[] = {
        {1u << 16, 0xFFFFFFFFu, true, false, true},  {1u << 17, 0xFFFEFFFEu, true, false, true},
        {1u << 16, 0xFFFFFFFFu, false, true, false}, {1u << 13, 0xFFFFFFFFu, false, true, true},
        {1u << 13, 0xFFFFFFFFu, true, false, false}, {1u << 16, 0xFFFF0003u, true, false, false},
        {1u << 16, 0x0002FFFFu, true, false, false}, {0, 0xFFFFFFFFu, true, true, false},
    };
    for (const auto& c : cases)
    {
        RenderNode node;
        node.m_RendererFlags = c.flags;
        node.m_LightmapIndices = c.lightmaps;
        EXPECT_EQ(NodeUsesLightProbes(node, c.probes, c.proxy), c.uses) << std::hex << c.flags << " " << c.lightmaps;
    }
}
