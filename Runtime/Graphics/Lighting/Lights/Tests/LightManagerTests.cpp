// The light manager: which lights count for realtime culling, which directional light is the sun,
// lights following their transforms, and its array of lights in list order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Graphics/Lighting/Lights/Tests/LightTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Walks the linked nodes from First() up to End(), which serves as the stop marker and is not
// asked for its owner. An empty manager, where First() equals End(), gives an empty vector.
std::vector<Light*> ListOrder(LightManager& manager)
{
    std::vector<Light*> lights;
    for (LightListNode* node = manager.First(); node != manager.End(); node = node->GetNext())
        lights.push_back(node->GetOwner());
    return lights;
}

// Copies the array into a vector, so the result compares directly with ListOrder and stays as it
// was when the manager changes later.
std::vector<Light*> ArrayOrder(LightManager& manager)
{
    const dynamic_array<Light*>& lights = manager.GetLights();
    return std::vector<Light*>(lights.begin(), lights.end());
}
} // namespace

TEST_F(LightTest, RelevanceForRealtimeCulling)
{
    struct Case
    {
        const char* name;
        LightType type;
        float range;
        float spotAngle;
        float intensity;
        // 0x20002 makes the light count as baked and refuses it, while 0x40004 marks it mixed and
        // lets it through.
        int32_t lightmappingMask;
        uint32_t lightMask;
        bool relevant;
    };
    // The smallest accepted range depends on the type: a point light still counts at 1e-7 and
    // drops out at 1e-9, while a spot is already refused at 0.0009. The directional row has range
    // and angle 0, so neither may be tested for that type.
    const Case cases[] = {
        {"point", kLightPoint, 10.0f, 30.0f, 1.0f, 0, ~0u, true},
        {"point of range 1e-7", kLightPoint, 1e-7f, 30.0f, 1.0f, 0, ~0u, true},
        {"point of range 1e-9", kLightPoint, 1e-9f, 30.0f, 1.0f, 0, ~0u, false},
        {"spot", kLightSpot, 10.0f, 30.0f, 1.0f, 0, ~0u, true},
        {"spot of range below 0.001", kLightSpot, 0.0009f, 30.0f, 1.0f, 0, ~0u, false},
        {"spot of angle below 0.001", kLightSpot, 10.0f, 0.0009f, 1.0f, 0, ~0u, false},
        {"directional", kLightDirectional, 0.0f, 0.0f, 1.0f, 0, ~0u, true},
        {"dim", kLightPoint, 10.0f, 30.0f, 0.0009f, 0, ~0u, false},
        {"baked", kLightPoint, 10.0f, 30.0f, 1.0f, 0x20002, ~0u, false},
        {"mixed", kLightPoint, 10.0f, 30.0f, 1.0f, 0x40004, ~0u, true},
        {"area", kLightArea, 10.0f, 30.0f, 1.0f, 0, ~0u, false},
        {"outside the mask", kLightPoint, 10.0f, 30.0f, 1.0f, 0, 0x2u, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light* light = NewLight(c.type);
        // The raw values, past the clamping of the setters' consistency checks.
        SharedLightData& data = light->GetWritableData();
        data.m_Range = c.range;
        data.m_SpotAngle = c.spotAngle;
        data.m_Intensity = c.intensity;
        data.m_BakingOutput.m_LightmappingMask = c.lightmappingMask;
        data.m_CullingMask = c.lightMask;
        // The camera side of the mask is bit 0. A light mask of ~0u shares that bit, while 0x2 &
        // 0x1 is 0, so the last row fails on the mask alone.
        EXPECT_EQ(IsLightRelevant(light->GetSharedLightData(), 0x1u), c.relevant);
    }
}

// The expected winners fit a shadowed light counting 16 times its intensity. At 0.5 with shadows
// it weighs 8, so a plain light of 8.0 ties and the earlier one stays, while 8.5 wins. A shadowed
// 1.0 weighs 16 and beats 15.
TEST_F(LightTest, MainLightChoice)
{
    struct LightSpec
    {
        float intensity;
        int32_t shadows;
        // A value of 2 marks the light as not important, which excludes it even when it is the
        // brightest or the sole directional light.
        int32_t renderMode;
    };
    struct Case
    {
        const char* name;
        std::vector<LightSpec> lights;
        int main; // index, -1 for none
    };
    const Case cases[] = {
        {"equal: the earlier", {{1.0f, 0, 0}, {1.0f, 0, 0}}, 0},
        {"brighter wins", {{1.0f, 0, 0}, {2.0f, 0, 0}}, 1},
        {"not important never", {{1.0f, 0, 0}, {8.0f, 0, 2}}, 0},
        {"only not important", {{8.0f, 0, 2}}, -1},
        {"shadows beat 15 times brighter", {{1.0f, 1, 0}, {15.0f, 0, 0}}, 0},
        {"exactly 16 times: the earlier", {{0.5f, 1, 0}, {8.0f, 0, 0}}, 0},
        {"more than 16 times beats shadows", {{0.5f, 1, 0}, {8.5f, 0, 0}}, 1},
        {"none", {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs an empty manager, or the directional lights of earlier cases would still
        // compete.
        CleanupLightManager();
        InitializeLightManager();
        std::vector<Light*> lights;
        for (const LightSpec& spec : c.lights)
        {
            Light* light = NewLight(kLightDirectional);
            light->SetIntensity(spec.intensity);
            light->SetShadowType(spec.shadows);
            light->SetRenderMode(spec.renderMode);
            lights.push_back(light);
        }
        // A brighter point light never counts: only directional lights can be the sun.
        NewLight(kLightPoint)->SetIntensity(100.0f);
        // The cast to size_t is reached just for indices of 0 or more; -1 becomes a null
        // expectation.
        Light* expected = c.main >= 0 ? lights[size_t(c.main)] : nullptr;
        EXPECT_EQ(GetLightManager()->FindMainLight(false), expected);
        // The flag must make no difference to the choice in these cases, so both values are held
        // to the same answer.
        EXPECT_EQ(GetLightManager()->FindMainLight(true), expected);
    }
}

TEST_F(LightTest, FollowsItsTransform)
{
    Light* light = NewLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    light->GetTransformPtr()->SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    // Nothing polls: the record moves when the changes are processed, or when someone needs it now.
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // Brings this one light up to date without the manager's pass over the changes.
    light->EnsureTransformUpToDate();
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));

    // A third position is used so that the pass is what moves the record, not the value left by
    // the direct update above.
    light->GetTransformPtr()->SetPosition(Vector3f(7.0f, 8.0f, 9.0f));
    GetLightManager()->ProcessTransformChanges();
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(7.0f, 8.0f, 9.0f));

    // An unlisted light no longer follows.
    light->SetEnabled(false);
    // The light keeps its transform while disabled, so this is a real change that the next pass
    // must not bring into the record.
    light->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    GetLightManager()->ProcessTransformChanges();
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(7.0f, 8.0f, 9.0f));
}

TEST_F(LightTest, LightsMovedTogetherEachTakeTheirOwnTransform)
{
    // One pass over many changed transforms, every other record held as a culling job holds it:
    // each light ends at its own new place, and a held record keeps the place it had.
    std::vector<Light*> lights;
    std::vector<SharedLightData*> held;
    // Every light starts at its own x, so a record that received a neighbour's transform would
    // show up. Spots and points are mixed to cover both types in one pass.
    for (int i = 0; i < 40; ++i)
        lights.push_back(NewLight(i % 3 == 0 ? kLightSpot : kLightPoint, Vector3f(float(i), 0.0f, 0.0f)));
    for (size_t i = 0; i < lights.size(); ++i)
    {
        if (i % 2 == 0)
        {
            SharedLightData* record = lights[i]->GetSharedLightDataPtr();
            // The extra reference must be taken before the move is processed, since it is what
            // forces the manager to write into a copy.
            record->Retain();
            held.push_back(record);
        }
        // The new y is odd and so differs from the old 0 for every light: light 3 goes from (3, 0,
        // 0) to (3, 7, 0).
        lights[i]->GetTransformPtr()->SetPosition(Vector3f(float(i), float(2 * i + 1), 0.0f));
    }
    GetLightManager()->ProcessTransformChanges();
    for (size_t i = 0; i < lights.size(); ++i)
        EXPECT_EQ(lights[i]->GetSharedLightData().m_LocalToWorld.GetPosition(),
                  Vector3f(float(i), float(2 * i + 1), 0.0f))
            << i;
    for (size_t i = 0; i < held.size(); ++i)
    {
        // Even lights were held, so held[i] came from light 2 * i. For example held[5] still shows
        // (10, 0, 0), while light 10 has moved to (10, 21, 0).
        EXPECT_EQ(held[i]->m_LocalToWorld.GetPosition(), Vector3f(float(2 * i), 0.0f, 0.0f)) << i;
        EXPECT_NE(held[i], lights[2 * i]->GetSharedLightDataPtr()) << i;
        // The light has switched to another record by now, so this can be the last reference; the
        // pointer must not be used afterwards.
        held[i]->Release();
    }
}

TEST_F(LightTest, ManagerFollowsTheTransformDispatchWithAllThreeKinds)
{
    const int32_t system = GetLightManager()->GetTransformChangeSystem();
    // This has to stop the test on failure, because the shift below is undefined for a negative
    // system index.
    ASSERT_GE(system, 0);
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    // Each system owns one bit of the 64-bit masks, so the checks look at this bit and ignore
    // other registered systems.
    const uint64_t bit = uint64_t(1) << system;
    EXPECT_EQ(dispatch.GetInterestMask(kTransformChangePositionBit) & bit, bit);
    EXPECT_EQ(dispatch.GetInterestMask(kTransformChangeRotationBit) & bit, bit);
    EXPECT_EQ(dispatch.GetInterestMask(kTransformChangeScaleBit) & bit, bit);
    EXPECT_EQ(dispatch.GetInterestMask(kTransformChangeParentBit) & bit, 0u);
    CleanupLightManager();
    // The dispatch outlives the manager, which has to give its system back on cleanup.
    EXPECT_EQ(dispatch.GetRegisteredSystems() & bit, 0u);
}

// The array of listed lights walks like the list: registration order, a light added again at the end,
// leavers gone, through enough removals that the gaps are closed while lights are still added.
TEST_F(LightTest, ArrayOfLightsKeepsTheListOrder)
{
    LightManager& manager = *GetLightManager();
    std::vector<Light*> l;
    for (int i = 0; i < 6; ++i)
        l.push_back(NewLight(kLightPoint));
    // The steps build on each other: each order is what remains after all the changes before it,
    // so steps cannot be reordered or dropped alone.
    struct Step
    {
        const char* name;
        std::function<void()> change;
        std::vector<int> order; // indices into l
    };
    const Step steps[] = {
        {"registered", [] {}, {0, 1, 2, 3, 4, 5}},
        {"disabled", [&] { l[1]->SetEnabled(false); }, {0, 2, 3, 4, 5}},
        {"enabled again: at the end", [&] { l[1]->SetEnabled(true); }, {0, 2, 3, 4, 5, 1}},
        {"added again: moved to the end", [&] { manager.AddLight(*l[0]); }, {2, 3, 4, 5, 1, 0}},
        {"removed twice",
         [&]
         {
             manager.RemoveLight(*l[4]);
             // Removing an unlisted light must change nothing, neither the order nor the count.
             manager.RemoveLight(*l[4]);
         },
         {2, 3, 5, 1, 0}},
        {"game object deactivated", [&] { l[3]->GetGameObject().Deactivate(0); }, {2, 5, 1, 0}},
        {"destroyed",
         [&]
         {
             DestroyAndFreeObject(l[5]);
             // The slot is cleared because the object is freed; no later order uses index 5.
             l[5] = nullptr;
         },
         {2, 1, 0}},
        {"most leave, then one comes",
         [&]
         {
             l[2]->SetEnabled(false);
             l[1]->SetEnabled(false);
             // Light 4 was taken out through the manager and not disabled. It joins behind light
             // 0, the one light left after 2 and 1 go.
             manager.AddLight(*l[4]);
         },
         {0, 4}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change();
        std::vector<Light*> expected;
        for (int i : step.order)
            expected.push_back(l[size_t(i)]);
        EXPECT_EQ(ListOrder(manager), expected);
        EXPECT_EQ(ArrayOrder(manager), expected);
        EXPECT_EQ(manager.Count(), expected.size());
    }

    // Many leave without a read in between: the gaps close as lights come, and the order holds.
    std::vector<Light*> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(NewLight(kLightSpot));
    // Three of every four leave, so 30 of the 40 go and 10 stay, at indices 0, 4, 8 and so on.
    for (int i = 0; i < 40; ++i)
        if (i % 4 != 0)
            many[size_t(i)]->SetEnabled(false);
    // Comes after 30 removals with no GetLights() call in between, so adding must cope with the
    // gaps and still put this light last.
    Light* last = NewLight(kLightPoint);
    std::vector<Light*> expected = {l[0], l[4]};
    for (int i = 0; i < 40; i += 4)
        expected.push_back(many[size_t(i)]);
    expected.push_back(last);
    EXPECT_EQ(ListOrder(manager), expected);
    EXPECT_EQ(ArrayOrder(manager), expected);

    // A new manager starts empty, and the lights of the old one may join it.
    CleanupLightManager();
    InitializeLightManager();
    // The manager is fetched again here, since the reference taken at the top belongs to the one
    // just cleaned up.
    EXPECT_TRUE(ArrayOrder(*GetLightManager()).empty());
    GetLightManager()->AddLight(*last);
    EXPECT_EQ(ArrayOrder(*GetLightManager()), std::vector<Light*>{last});
}
