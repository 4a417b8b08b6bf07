// The forward loop's light hooks over a lighting frame: an object of the frame's cull gets its
// listed lights, another cull's object and an object without a frame get the plain ambient block,
// and an object no light reaches gets the harmonics alone.
#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Forward/ObjectLightLists.h"
#include "Runtime/Graphics/Lighting/Forward/Tests/LightSelectionTestSupport.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

namespace
{
class ForwardLightingHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousHooks = GetForwardLightHooks();
        InstallForwardLightHooks();
    }
    void TearDown() override
    {
        SetForwardLightingFrame(nullptr);
        SetForwardLightHooks(m_PreviousHooks);
    }
    ForwardLightHooks m_PreviousHooks;
};

// A node of a unit cube at the origin.
void AddUnitNode(RenderNodeQueue& queue)
{
    RenderNode& node = queue.GetNode(queue.AddNode());
    node.m_WorldBounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    node.m_LocalBounds = node.m_WorldBounds;
    node.m_WorldMatrix = Matrix4x4f::identity;
}

ForwardLightingFrame MakeFrame(const CullResults& results, const RenderNodeQueue& queue, const ActiveLights& active,
                               const ObjectLightLists& lists)
{
    ForwardLightingFrame frame;
    frame.results = &results;
    frame.queue = &queue;
    frame.lights = &active;
    frame.lists = &lists;
    return frame;
}

TEST_F(ForwardLightingHooksTest, FrameLightsReachTheObjectsOfItsCull)
{
    RenderNodeQueue queue(kMemRenderer);
    AddUnitNode(queue);
    ActiveLights active;
    std::vector<LightScoreEntry> unused;
    MakeTestLights(active, unused, {{kLightPoint, 0, 1.0f, false}, {kLightPoint, 0, 1.0f, false}});
    active.lights[0].position = Vector3f(1.0f, 0.0f, 0.0f);
    active.lights[1].position = Vector3f(50.0f, 0.0f, 0.0f); // out of range
    for (ActiveLight& light : active.lights)
    {
        light.boundsCenter = light.position;
        light.boundsExtents = Vector3f(10.0f, 10.0f, 10.0f);
    }
    active.visiblePointCount = 2;
    ObjectLightLists lists;
    WaitForJobFence(ComputePerObjectLightLists(1, queue, active, lists));

    CullResults results;
    CullResults other;
    const ForwardLightingFrame frame = MakeFrame(results, queue, active, lists);
    LightingEnvironment environment;
    environment.ambient.sh[0] = 0.5f;

    ForwardLightAssignment input;
    input.node = &queue.GetNode(0);
    input.environment = &environment;
    input.pixelLightCount = 2;
    ForwardLightData data(kMemTempAlloc);

    // Without a frame: the ambient block, as with unset hooks.
    input.results = &results;
    AssignForwardLights(input, data);
    ASSERT_EQ(data.size(), ForwardLightsBlock::GetSize(0));
    EXPECT_EQ(reinterpret_cast<const ForwardLightsBlock*>(data.data())->GetLightCount(), 0);

    SetForwardLightingFrame(&frame);
    data.clear();
    AssignForwardLights(input, data);
    const ForwardLightsBlock* block = reinterpret_cast<const ForwardLightsBlock*>(data.data());
    ASSERT_EQ(block->addLightCount, 1);
    EXPECT_EQ(block->GetLights()[0], &active.lights[0]);
    EXPECT_EQ(block->sh.sh[0], 0.5f);

    // Another camera's cull draws unlit.
    input.results = &other;
    data.clear();
    AssignForwardLights(input, data);
    EXPECT_EQ(reinterpret_cast<const ForwardLightsBlock*>(data.data())->GetLightCount(), 0);
}

// No list entries: the harmonics alone unless the frame has a main light, which every object gets.
TEST_F(ForwardLightingHooksTest, ObjectsNoLightReachesGetTheHarmonicsAlone)
{
    SphericalHarmonicsL2 ambient{};
    ambient.AddAmbientLight(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    struct Case
    {
        const char* name;
        uint32_t lightingFlags;
        bool mainLight;
        const SphericalHarmonicsL2* expectedSH; // null: all zero
    };
    const Case cases[] = {
        {"plain", 0, false, &ambient},
        {"vertex lit", kForwardObjectVertexLit, false, &ambient},
        // The object's probe lighting is not the hook's to give: the probes' harmonics start at zero.
        {"light probes", kForwardObjectBakedProbeLit, false, nullptr},
        {"vertex lit ignores probes", kForwardObjectVertexLit | kForwardObjectBakedProbeLit, false, &ambient},
        {"a main light", 0, true, &ambient},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderNodeQueue queue(kMemRenderer);
        AddUnitNode(queue);
        ActiveLights active;
        std::vector<LightScoreEntry> unused;
        if (c.mainLight)
            MakeTestLights(active, unused, {{kLightDirectional, 0, 1.0f, false}}, true);
        ObjectLightLists lists;
        WaitForJobFence(ComputePerObjectLightLists(1, queue, active, lists));
        CullResults results;
        const ForwardLightingFrame frame = MakeFrame(results, queue, active, lists);
        SetForwardLightingFrame(&frame);
        LightingEnvironment environment;
        environment.ambient = ambient;

        ForwardLightAssignment input;
        input.results = &results;
        input.node = &queue.GetNode(0);
        input.lightingFlags = c.lightingFlags;
        input.environment = &environment;
        input.pixelLightCount = 2;
        ForwardLightData data(kMemTempAlloc);
        AssignForwardLights(input, data);
        SetForwardLightingFrame(nullptr);

        ASSERT_EQ(data.size(), ForwardLightsBlock::GetSize(0));
        const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(data.data());
        EXPECT_EQ(block.mainLight, c.mainLight ? &active.lights[0] : nullptr);
        EXPECT_EQ(block.GetLightCount(), 0);
        EXPECT_EQ(block.mainLightFade, 1.0f);
        EXPECT_EQ(block.lastAddLightFade, 1.0f);
        EXPECT_EQ(block.lastVertexLightFade, 1.0f);
        EXPECT_EQ(block.sh, c.expectedSH != nullptr ? *c.expectedSH : SphericalHarmonicsL2{});
    }
}
} // namespace

// The frame's answer for all its objects at once is each object's answer when they all agree on
// no light, and no otherwise: lights that reach one of two nodes, a main light (which reaches
// every object), another camera's cull or no frame. Lights out of every node's range reach none.
TEST_F(ForwardLightingHooksTest, AFrameReachesNoObjectExactlyWhenNoLightReachesAnyOfItsNodes)
{
    struct Case
    {
        const char* name;
        std::vector<TestLightSetup> lights;
        bool mainLight;
        float lightX; // where the point lights stand: the nodes are at x 0 and x 20
        bool otherCull;
        bool frame;
        bool reachesNone; // from the rules above
    };
    const Case cases[] = {
        {"no lights", {}, false, 0.0f, false, true, true},
        {"a point light by one node", {{kLightPoint, 0, 1.0f, false}}, false, 1.0f, false, true, false},
        {"a point light out of range", {{kLightPoint, 0, 1.0f, false}}, false, 100.0f, false, true, true},
        {"a main light", {{kLightDirectional, 0, 1.0f, false}}, true, 0.0f, false, true, false},
        {"another camera's cull", {}, false, 0.0f, true, true, false},
        {"no frame", {}, false, 0.0f, false, false, false},
    };
    const ForwardLightHooks& hooks = GetForwardLightHooks();
    ASSERT_NE(nullptr, hooks.reachesNoObject);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderNodeQueue queue(kMemRenderer);
        AddUnitNode(queue);
        AddUnitNode(queue);
        RenderNode& far = queue.GetNode(1);
        far.m_WorldBounds = AABB(Vector3f(20.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        far.m_LocalBounds = far.m_WorldBounds;
        ActiveLights active;
        std::vector<LightScoreEntry> unused;
        if (!c.lights.empty())
            MakeTestLights(active, unused, c.lights, c.mainLight);
        for (ActiveLight& light : active.lights)
            if (light.type == kLightPoint)
            {
                light.position = Vector3f(c.lightX, 0.0f, 0.0f);
                light.boundsCenter = light.position;
                light.boundsExtents = Vector3f(5.0f, 5.0f, 5.0f);
                ++active.visiblePointCount;
            }
        ObjectLightLists lists;
        WaitForJobFence(ComputePerObjectLightLists(1, queue, active, lists));
        CullResults results;
        CullResults other;
        const ForwardLightingFrame frame = MakeFrame(results, queue, active, lists);
        if (c.frame)
            SetForwardLightingFrame(&frame);
        const CullResults* asked = c.otherCull ? &other : &results;
        bool everyNodeUnlit = true;
        for (int32_t node = 0; node < queue.GetNodeCount(); ++node)
        {
            ForwardLightAssignment input;
            input.results = asked;
            input.node = &queue.GetNode(node);
            everyNodeUnlit = everyNodeUnlit && hooks.reachedByNoLight(input);
        }
        EXPECT_EQ(c.reachesNone, everyNodeUnlit);
        EXPECT_EQ(c.reachesNone, hooks.reachesNoObject(asked));
        SetForwardLightingFrame(nullptr);
    }
}
