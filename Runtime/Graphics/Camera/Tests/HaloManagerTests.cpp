// Light halos without a device: handles, the culling into job blocks of 64, the fade by view
// depth, the 21-vertex fan a job writes, and the hooks the manager installs for lights and the
// scene loop. Drawing for real is in the GLES device's golden tests.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/HaloManager.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/Managers/GameManager.h"

namespace
{
// A halo straight ahead of a camera at the origin looking down -z (the identity view).
HaloEntry HaloAt(float depth, float size, uint32_t layerMask = 1,
                 PackedColorRGBA color = PackedColorRGBA(200, 100, 50, 255))
{
    HaloEntry entry;
    entry.worldPosition = Vector3f(0.0f, 0.0f, depth);
    entry.size = size;
    entry.layerMask = layerMask;
    entry.color = color;
    return entry;
}

struct PreparedHalos
{
    HaloJobSet* set = nullptr;
    ~PreparedHalos()
    {
        if (set != nullptr)
            ReleaseHaloJobs(set->jobs);
    }
};
} // namespace

// Handles count up from the last entry's; deleting the last of 1, 2, 3 gives 3 again, deleting the
// middle one keeps the others' order.
TEST(HaloManagerTest, HandlesCountUpFromTheLastEntry)
{
    HaloManager manager;
    EXPECT_EQ(1, manager.AddHalo());
    EXPECT_EQ(2, manager.AddHalo());
    EXPECT_EQ(3, manager.AddHalo());
    manager.DeleteHalo(3);
    EXPECT_EQ(3, manager.AddHalo());
    manager.DeleteHalo(2);
    ASSERT_EQ(2u, manager.GetEntries().size());
    EXPECT_EQ(1, manager.GetEntries()[0].handle);
    EXPECT_EQ(3, manager.GetEntries()[1].handle);
    EXPECT_EQ(4, manager.AddHalo());
}

TEST(HaloManagerTest, NewEntriesStartAtTheDefaultsAndUpdatesReachOnlyTheirHandle)
{
    HaloManager manager;
    const int32_t first = manager.AddHalo();
    manager.AddHalo();
    const HaloEntry& fresh = manager.GetEntries()[0];
    EXPECT_EQ(nullptr, fresh.transform);
    EXPECT_EQ(PackedColorRGBA(0, 0, 0, 255), fresh.color);
    EXPECT_EQ(1.0f, fresh.size);
    EXPECT_EQ(1u, fresh.layerMask);

    manager.UpdateHalo(first, nullptr, PackedColorRGBA(1, 2, 3, 4), 1u << 8, 2.5f);
    manager.UpdateHalo(99, nullptr, PackedColorRGBA(9, 9, 9, 9), 0, 9.0f); // unknown: nothing
    EXPECT_EQ(PackedColorRGBA(1, 2, 3, 4), manager.GetEntries()[0].color);
    EXPECT_EQ(1u << 8, manager.GetEntries()[0].layerMask);
    EXPECT_EQ(2.5f, manager.GetEntries()[0].size);
    EXPECT_EQ(PackedColorRGBA(0, 0, 0, 255), manager.GetEntries()[1].color);
    EXPECT_EQ(1.0f, manager.GetEntries()[1].size);
}

TEST(HaloManagerTest, NoHalosWithoutEntriesOrUnderAReplacementShader)
{
    HaloManager manager;
    CullResults results;
    EXPECT_FALSE(manager.HasHalos(nullptr));
    manager.AddHalo();
    EXPECT_TRUE(manager.HasHalos(nullptr));
    EXPECT_TRUE(manager.HasHalos(&results));
    results.m_ReplacementShader = reinterpret_cast<Shader*>(&results); // any shader: only its presence counts
    EXPECT_FALSE(manager.HasHalos(&results));
    results.m_ReplacementShader = nullptr;
}

// The fade, for a colour of (200, 100, 50, 255) and size 1: full from -2 size on, 129/256 at
// -1.5 size (f = floor(255 x 0.5 + 0.5) + 1), 1/256 just beyond -size. Channels are
// multiplied by f and shifted right by 8.
TEST(HaloManagerTest, ColourFadesBetweenOnceAndTwiceTheSizeInFront)
{
    const PackedColorRGBA color(200, 100, 50, 255);
    const struct
    {
        float depth;
        uint32_t factor;
    } cases[] = {{-2.0f, 256}, {-3.0f, 256}, {-1.5f, 129}, {-1.0001f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        const PackedColorRGBA faded = GetHaloColor(color, c.depth, 1.0f, false);
        const uint32_t f = c.factor;
        EXPECT_EQ(
            PackedColorRGBA(uint8_t(200 * f >> 8), uint8_t(100 * f >> 8), uint8_t(50 * f >> 8), uint8_t(255 * f >> 8)),
            faded);
    }
    // Size scales the distances: at -3 a halo of size 2 is at -1.5 sizes.
    EXPECT_EQ(GetHaloColor(color, -1.5f, 1.0f, false), GetHaloColor(color, -3.0f, 2.0f, false));
}

// Linear colour space: red, green and blue through the sRGB curve (published sRGB values: 255
// stays 255, 188 -> 0.5029 -> 128, 10 -> 0.00304 -> 1), alpha kept.
TEST(HaloManagerTest, LinearColourSpaceConvertsTheColourChannelsOnly)
{
    EXPECT_EQ(PackedColorRGBA(255, 128, 1, 77), GetHaloColor(PackedColorRGBA(255, 188, 10, 77), -5.0f, 1.0f, true));
}

// The strip of one halo at view position (1, 2, -10), size 3: centre moved a third of the size
// toward the camera, the eight ring points at the halo's depth, the repeated centres between.
TEST(HaloManagerTest, TwentyOneStripVerticesAroundTheCentre)
{
    HaloVertex out[kHaloVertexCount];
    const PackedColorRGBA color(10, 20, 30, 40);
    WriteHaloVertices(Vector3f(1.0f, 2.0f, -10.0f), 3.0f, color, out);
    const Vector3f centre(1.0f, 2.0f, -10.0f + 0.333f * 3.0f);
    const struct
    {
        int vertex;
        float x, y, u, v;
    } ring[] = {{2, -2, 2, 0, 0.5f}, {4, -2, -1, 0, 0},   {6, 1, -1, 0.5f, 0}, {8, 4, -1, 1, 0},    {10, 4, 2, 1, 0.5f},
                {12, 4, 5, 1, 1},    {14, 1, 5, 0.5f, 1}, {16, -2, 5, 0, 1},   {18, -2, 2, 0, 0.5f}};
    for (int vertex : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        SCOPED_TRACE(vertex);
        EXPECT_EQ(centre, out[vertex].position);
        EXPECT_EQ(Vector2f(0.5f, 0.5f), out[vertex].uv);
    }
    for (const auto& point : ring)
    {
        SCOPED_TRACE(point.vertex);
        EXPECT_EQ(Vector3f(point.x, point.y, -10.0f), out[point.vertex].position);
        EXPECT_EQ(Vector2f(point.u, point.v), out[point.vertex].uv);
    }
    for (const HaloVertex& vertex : out)
        EXPECT_EQ(color, vertex.color);
}

// 65 visible halos make two jobs of 64 x 21 = 1344 and 21 vertices, stride 24; the job blocks
// carry the camera position and a clear stereo flag.
TEST(HaloManagerTest, SixtyFiveHalosMakeTwoJobs)
{
    dynamic_array<HaloEntry> entries(kMemTempAlloc);
    for (int i = 0; i < 65; ++i)
        entries.push_back(HaloAt(-5.0f - float(i), 1.0f));
    PreparedHalos prepared;
    prepared.set = PrepareHaloJobs(entries, Matrix4x4f::identity, ~0u, Vector3f(1.0f, 2.0f, 3.0f), false);
    ASSERT_NE(nullptr, prepared.set);
    ASSERT_EQ(2, prepared.set->jobCount);
    EXPECT_EQ(1344u, prepared.set->jobs[0].vertexCount);
    EXPECT_EQ(21u, prepared.set->jobs[1].vertexCount);
    EXPECT_EQ(1365u, prepared.set->vertexCount);
    for (int job = 0; job < 2; ++job)
    {
        EXPECT_EQ(24u, prepared.set->jobs[job].vertexStride);
        const HaloJobBlock& block = *static_cast<const HaloJobBlock*>(prepared.set->jobs[job].userData);
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), block.cameraPosition);
        EXPECT_EQ(0, block.stereo);
    }
    EXPECT_EQ(64u, prepared.set->blocks[0].count);
    EXPECT_EQ(1u, prepared.set->blocks[1].count);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -69.0f), prepared.set->blocks[1].halos[0].viewPosition);
}

// Halos behind the camera, at or within their size, off the camera's layers or at a NaN depth are
// left out; with none left there is no job at all.
TEST(HaloManagerTest, HalosTheCameraCannotSeeAreSkipped)
{
    const struct
    {
        const char* what;
        HaloEntry entry;
        uint32_t cullingMask;
        bool drawn;
    } cases[] = {
        {"in front", HaloAt(-5.0f, 1.0f), ~0u, true},
        {"behind", HaloAt(5.0f, 1.0f), ~0u, false},
        {"at its size", HaloAt(-2.0f, 2.0f), ~0u, false},
        {"within its size", HaloAt(-1.0f, 2.0f), ~0u, false},
        {"layer 8 seen by a mask with bit 8", HaloAt(-5.0f, 1.0f, 1u << 8), 1u << 8, true},
        {"layer 8 seen by a mask without it", HaloAt(-5.0f, 1.0f, 1u << 8), ~(1u << 8), false},
        {"NaN depth", HaloAt(NAN, 1.0f), ~0u, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<HaloEntry> entries(kMemTempAlloc);
        entries.push_back(c.entry);
        PreparedHalos prepared;
        prepared.set = PrepareHaloJobs(entries, Matrix4x4f::identity, c.cullingMask, Vector3f::zero, false);
        EXPECT_EQ(c.drawn, prepared.set != nullptr);
    }
}

// A job writes each halo's fan, faded by its own depth, one after the other.
TEST(HaloManagerTest, AJobWritesEveryHaloOfItsBlock)
{
    dynamic_array<HaloEntry> entries(kMemTempAlloc);
    entries.push_back(HaloAt(-1.5f, 1.0f, 1, PackedColorRGBA(255, 255, 255, 255)));
    entries.push_back(HaloAt(-10.0f, 2.0f, 1, PackedColorRGBA(255, 255, 255, 255)));
    PreparedHalos prepared;
    prepared.set = PrepareHaloJobs(entries, Matrix4x4f::identity, ~0u, Vector3f::zero, false);
    ASSERT_NE(nullptr, prepared.set);
    std::vector<HaloVertex> vertices(2 * kHaloVertexCount);
    prepared.set->jobs[0].vertices = vertices.data();
    RunHaloJob(&prepared.set->jobs[0]);
    EXPECT_EQ(PackedColorRGBA(128, 128, 128, 128), vertices[0].color); // 255 x 129 >> 8
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, -1.5f), vertices[2].position);
    EXPECT_EQ(PackedColorRGBA(255, 255, 255, 255), vertices[kHaloVertexCount].color);
    EXPECT_EQ(Vector3f(-2.0f, 0.0f, -10.0f), vertices[kHaloVertexCount + 2].position);

    // Without memory for the chunk the job writes nothing.
    prepared.set->jobs[0].vertices = nullptr;
    RunHaloJob(&prepared.set->jobs[0]);
}

// The entries follow their lights' transforms at each draw, through the view matrix.
class HaloManagerSceneTest : public CameraTest
{
};

TEST_F(HaloManagerSceneTest, PositionsFollowTheTransformAndTheView)
{
    Camera* holder = NewCameraOnGameObject(Vector3f(3.0f, 4.0f, 5.0f));
    Transform* transform = TransformOf(*holder);
    dynamic_array<HaloEntry> entries(kMemTempAlloc);
    HaloEntry entry = HaloAt(0.0f, 1.0f);
    entry.transform = transform;
    entries.push_back(entry);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -20.0f));
    PreparedHalos prepared;
    prepared.set = PrepareHaloJobs(entries, view, ~0u, Vector3f::zero, false);
    ASSERT_NE(nullptr, prepared.set);
    EXPECT_EQ(Vector3f(3.0f, 4.0f, 5.0f), entries[0].worldPosition);
    EXPECT_EQ(Vector3f(3.0f, 4.0f, -15.0f), entries[0].viewPosition);
    Destroy(holder->GetGameObjectPtr());
}

// The manager's life installs the lights' halo hooks and the scene loop's halo steps, and takes
// them away again; a light's halo goes through the hooks into the list.
TEST_F(HaloManagerSceneTest, CreatingTheManagerInstallsTheLightAndSceneHooks)
{
    DestroyHaloManager();
    EXPECT_EQ(nullptr, GetHaloManager());
    EXPECT_EQ(nullptr, GetLightEffectHooks().addHalo);
    EXPECT_EQ(nullptr, GetSceneRenderLoopSteps().renderHalos);

    CreateHaloManager();
    ASSERT_NE(nullptr, GetHaloManager());
    LightEffectHooks& hooks = GetLightEffectHooks();
    ASSERT_NE(nullptr, hooks.addHalo);
    const int32_t handle = hooks.addHalo();
    EXPECT_EQ(1, handle);
    hooks.updateHalo(handle, nullptr, PackedColorRGBA(1, 2, 3, 4), 4u, nullptr, 6.0f);
    EXPECT_EQ(6.0f, GetHaloManager()->GetEntries()[0].size);
    CullResults results;
    ASSERT_NE(nullptr, GetSceneRenderLoopSteps().hasHalos);
    EXPECT_TRUE(GetSceneRenderLoopSteps().hasHalos(results));
    hooks.removeHalo(handle);
    EXPECT_FALSE(GetSceneRenderLoopSteps().hasHalos(results));

    DestroyHaloManager();
    EXPECT_EQ(nullptr, GetLightEffectHooks().addHalo);
    EXPECT_EQ(nullptr, GetSceneRenderLoopSteps().hasHalos);
}

// The graphics settings' class start-up brings the manager up with its hooks.
class HaloManagerSettingsClassTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
    }
};

TEST_F(HaloManagerSettingsClassTest, TheSettingsClassStartMakesTheManager)
{
    ASSERT_NE(nullptr, GetHaloManager());
    EXPECT_NE(nullptr, GetLightEffectHooks().addHalo);
    EXPECT_NE(nullptr, GetSceneRenderLoopSteps().renderHalos);
}
