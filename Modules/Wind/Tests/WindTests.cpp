// Wind: zone forces and their sums, the zone list's life, tree-wind transitions, gusts, phases and
// output block, the manager's update of flagged tree winds and local winds, the property templates.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Wind/TreeWind.h"
#include "Modules/Wind/TreeWindManager.h"
#include "Modules/Wind/WindModule.h"
#include "Modules/Wind/WindZone.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
class WindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World = std::make_unique<GameObjectWorld>(std::initializer_list<MessageDescriptor*>{}, nullptr);
        CreateWindZoneList();
        ResetTreeWindRandom();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject, true);
        DestroyWindZoneList();
        m_World.reset();
    }

    Transform* NewTransform(const Vector3f& position)
    {
        GameObject* gameObject = GameObjectWorld::NewGameObject("Wind");
        m_GameObjects.push_back(gameObject);
        Transform* transform = GameObjectWorld::TransformOf(gameObject);
        transform->SetPosition(position);
        return transform;
    }

    // A zone in the global list.
    WindZone& AddZone(int32_t mode, const Vector3f& position, float radius, float strength)
    {
        m_Zones.emplace_back(new WindZone);
        WindZone& zone = *m_Zones.back();
        zone.transform = NewTransform(position);
        zone.mode = mode;
        zone.radius = radius;
        zone.windMain = strength;
        zone.node.InsertBefore(GetWindZones());
        return zone;
    }

    PropertyNameRegistryTestScope m_Names;
    std::unique_ptr<GameObjectWorld> m_World;
    std::vector<GameObject*> m_GameObjects;
    std::vector<std::unique_ptr<WindZone>> m_Zones;
};

WindBox Box(const Vector3f& center, const Vector3f& extents)
{
    WindBox box;
    box.center = center;
    box.extents = extents;
    return box;
}
} // namespace

TEST_F(WindTest, SphericalZoneActsWithinItsRadiusWithoutFalloff)
{
    WindZone& zone = AddZone(kWindZoneSpherical, Vector3f::zero, 10.0f, 2.5f);
    WindForce force;
    ASSERT_TRUE(ComputeWindZoneForce(zone, Box(Vector3f(5, 0, 0), Vector3f(1, 2, 1)), force));
    const Vector3f expected = Normalize(Vector3f(5.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(force.direction.x, expected.x);
    EXPECT_FLOAT_EQ(force.direction.y, expected.y);
    EXPECT_EQ(force.direction.z, 0.0f);
    EXPECT_EQ(force.strength, 2.5f);
    // Boxes 10 or more away: 1 - d² / r² is not above 0.
    EXPECT_FALSE(ComputeWindZoneForce(zone, Box(Vector3f(11, 0, 0), Vector3f(1, 1, 1)), force));
    EXPECT_FALSE(ComputeWindZoneForce(zone, Box(Vector3f(0, 0, -30), Vector3f(1, 1, 1)), force));
}

TEST_F(WindTest, DirectionalZoneBlowsAlongItsForwardAxisEverywhere)
{
    WindZone& zone = AddZone(kWindZoneDirectional, Vector3f(100, 0, 0), 1.0f, 0.5f);
    // 90° about y: forward (0, 0, 1) becomes (1, 0, 0).
    const float half = std::sqrt(0.5f);
    zone.transform->SetRotation(Quaternionf(0.0f, half, 0.0f, half));
    WindForce force;
    ASSERT_TRUE(ComputeWindZoneForce(zone, Box(Vector3f(-500, 3, 7), Vector3f::zero), force));
    EXPECT_NEAR(force.direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(force.direction.z, 0.0f, 1e-6f);
    EXPECT_EQ(force.strength, 0.5f);
}

TEST_F(WindTest, WindAtSumsTheActingZonesOfOneMode)
{
    EXPECT_EQ(ComputeWindAt(GetWindZones(), WindBox(), kWindZoneDirectional), Vector3f::zero) << "no zones";
    EXPECT_EQ(ComputeWindAt(nullptr, WindBox(), kWindZoneDirectional), Vector3f::zero);
    AddZone(kWindZoneDirectional, Vector3f::zero, 1.0f, 1.0f);
    AddZone(kWindZoneDirectional, Vector3f(5, 5, 5), 1.0f, 2.0f);
    AddZone(kWindZoneSpherical, Vector3f(0, -1, 0), 10.0f, 4.0f);
    AddZone(kWindZoneSpherical, Vector3f(50, 0, 0), 10.0f, 8.0f);
    const Vector3f directional = ComputeWindAt(GetWindZones(), WindBox(), kWindZoneDirectional);
    EXPECT_EQ(directional, Vector3f(0.0f, 0.0f, 3.0f));
    // Only the near sphere, from (0, -1, 0) up to the box's centre.
    const Vector3f spherical = ComputeWindAt(GetWindZones(), WindBox(), kWindZoneSpherical);
    EXPECT_EQ(spherical, Vector3f(0.0f, 4.0f, 0.0f));
}

TEST_F(WindTest, DestroyingTheListUnlinksItsZones)
{
    WindZone& zone = AddZone(kWindZoneDirectional, Vector3f::zero, 1.0f, 1.0f);
    DestroyWindZoneList();
    EXPECT_EQ(GetWindZones(), nullptr);
    EXPECT_FALSE(zone.node.IsInList());
    CreateWindZoneList();
    EXPECT_TRUE(GetWindZones()->IsEmptyHead());
}

TEST(TreeWindTest, StrengthTransitionLastsWithTheChange)
{
    // S = 2: from 0 to 1 it takes 2 s, from 0 to 0.5 it takes 2 × (0.5 + 0.25) = 1.5 s.
    struct Case
    {
        float target;
        double length;
    } cases[] = {{1.0f, 2.0}, {0.5f, 1.5}};
    for (const Case& c : cases)
    {
        TreeWind wind;
        wind.GetParameters().strengthResponse = 2.0f;
        wind.Advance(true, 10.0);
        wind.SetTarget(Vector3f(1, 0, 0), c.target);
        EXPECT_EQ(wind.GetStrengthTransition().start, 10.0);
        EXPECT_DOUBLE_EQ(wind.GetStrengthTransition().end, 10.0 + c.length);
        wind.Advance(true, 10.0 + c.length * 0.5);
        EXPECT_NEAR(wind.GetStrength(), c.target * 0.5f, 1e-6f) << "smoothstep is half way at half time";
        wind.Advance(true, 10.0 + c.length + 1.0);
        EXPECT_EQ(wind.GetStrength(), c.target);
    }
}

TEST(TreeWindTest, ZeroResponseTimeReachesTheTargetAtOnce)
{
    TreeWind wind;
    wind.GetParameters().strengthResponse = 0.0f;
    wind.GetParameters().directionResponse = 0.0f;
    wind.Advance(true, 1.0);
    wind.SetTarget(Vector3f(0, 0, 1), 0.75f);
    wind.Advance(true, 1.5);
    EXPECT_EQ(wind.GetStrength(), 0.75f);
    EXPECT_EQ(wind.GetDirection(), Vector3f(0, 0, 1));
}

TEST(TreeWindTest, DirectionTurnsThroughTheMiddle)
{
    TreeWind wind;
    wind.GetParameters().directionResponse = 2.0f;
    wind.Advance(true, 0.0);
    // From (1, 0, 0) to (0, 0, 1): e = 1 - (0 + 1) × 0.5 = 0.5, length 2 × 0.75 = 1.5 s.
    wind.SetTarget(Vector3f(0, 0, 1), 0.0f);
    EXPECT_DOUBLE_EQ(wind.GetDirectionTransition().end, 1.5);
    wind.Advance(true, 0.75);
    const Vector3f middle = Normalize(Vector3f(0.5f, 0.0f, 0.5f));
    EXPECT_NEAR(wind.GetDirection().x, middle.x, 1e-6f);
    EXPECT_NEAR(wind.GetDirection().z, middle.z, 1e-6f);
    wind.Advance(true, 2.0);
    EXPECT_NEAR(wind.GetDirection().z, 1.0f, 1e-6f);
}

TEST(TreeWindTest, FirstAdvanceDoesNotMoveThePhases)
{
    TreeWind wind;
    for (auto& curve : wind.GetParameters().phaseCurves)
        for (float& sample : curve)
            sample = 3.0f;
    wind.SetTarget(Vector3f(1, 0, 0), 1.0f);
    wind.GetParameters().strengthResponse = 0.0f;
    wind.Advance(true, 5.0);
    for (int m = 0; m < kTreeWindPhaseCount; ++m)
        EXPECT_EQ(wind.GetPhases()[m], 0.0f);
    EXPECT_EQ(wind.GetGlobalOffsetX(), 0.0f);
    wind.Advance(true, 5.5);
    EXPECT_FLOAT_EQ(wind.GetPhases()[0], 1.5f);
}

TEST(TreeWindTest, CurveSamplesInterpolateOverTheCombinedStrength)
{
    TreeWindCurve curve = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    EXPECT_EQ(TreeWind::SampleCurve(curve, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(TreeWind::SampleCurve(curve, 0.5f), 45.0f);
    EXPECT_EQ(TreeWind::SampleCurve(curve, 1.0f), 90.0f);
    EXPECT_EQ(TreeWind::SampleCurve(curve, 2.0f), 90.0f);
    EXPECT_EQ(TreeWind::SampleCurve(curve, -1.0f), 0.0f);
}

TEST(TreeWindTest, OutputBlockAndItsNeutralForm)
{
    TreeWind wind;
    TreeWindParameters& p = wind.GetParameters();
    p.strengthResponse = 0.0f;
    for (int i = 0; i < kTreeWindScalarCount; ++i)
        p.scalars[i] = float(i + 1);
    for (float& sample : p.rCurves[0])
        sample = 7.0f;
    for (float& sample : p.phaseCurves[5])
        sample = 4.0f;
    p.treeScale = 2.0f;
    p.scaleAdherenceY = 1;
    for (float& sample : p.rCurves[3])
        sample = 3.0f;
    wind.Advance(true, 0.0);
    wind.SetTarget(Vector3f(1, 0, 0), 0.5f);
    wind.Advance(true, 1.0);
    const Vector4f* o = wind.GetOutput();
    EXPECT_EQ(o[kTreeWindVector].x, 1.0f);
    EXPECT_EQ(o[kTreeWindVector].w, 0.5f);
    EXPECT_EQ(o[kTreeWindGlobal].y, 7.0f);
    EXPECT_EQ(o[kTreeWindGlobal].z, 1.0f / 1.0f);
    EXPECT_EQ(o[kTreeWindGlobal].w, 2.0f);
    EXPECT_EQ(o[kTreeWindBranchTwitch].x, 4.0f); // s3
    EXPECT_EQ(o[kTreeWindBranchTwitch].z, 7.0f); // s6
    EXPECT_EQ(o[kTreeWindBranchAdherences].y, 6.0f) << "R3 times the tree scale";
    EXPECT_EQ(o[kTreeWindLeaf1Twitch].y, 10.0f * 9.0f / 4.0f) << "10 × s8 / Q5";
    EXPECT_EQ(o[kTreeWindLeaf2Twitch].y, 0.0f) << "Q8 is 0: no quotient";
    // The anchor: the direction (no offset) times the scale, stored normalised with its length.
    EXPECT_EQ(o[kTreeWindBranchAnchor].x, 1.0f);
    EXPECT_EQ(o[kTreeWindBranchAnchor].w, 2.0f);

    wind.Advance(false, 2.0);
    EXPECT_EQ(o[kTreeWindVector].x, 1.0f);
    EXPECT_EQ(o[kTreeWindVector].w, 0.0f);
    EXPECT_EQ(o[kTreeWindGlobal].y, 0.0f);
    EXPECT_EQ(o[kTreeWindGlobal].z, 1.0f);
    EXPECT_EQ(o[kTreeWindGlobal].w, 1.0f);
    EXPECT_EQ(o[kTreeWindLeaf1Ripple].z, 1.0f);
    EXPECT_EQ(o[kTreeWindLeaf2Ripple].z, 1.0f);
    EXPECT_EQ(o[kTreeWindFrondRipple].w, 1.0f);
    EXPECT_EQ(o[kTreeWindBranchAnchor].x, 0.0f);
    EXPECT_EQ(o[kTreeWindBranchAnchor].w, 2.0f) << "the anchor length stays";
    EXPECT_EQ(wind.GetStrength(), 0.5f) << "a disabled advance changes nothing else";
}

TEST(TreeWindTest, GustGeneratorFollowsItsSeed)
{
    // The first two draws of xorshift128 from 0, 1, 1812433254, 1900727103 (worked out by hand from
    // the generator's definition): w = 0x714AC516, then 0x714AC336.
    ResetTreeWindRandom();
    EXPECT_FLOAT_EQ(DrawTreeWindRandom(), float(0x4AC516) * 1.192093e-7f);
    EXPECT_FLOAT_EQ(DrawTreeWindRandom(), float(0x4AC336) * 1.192093e-7f);
    ResetTreeWindRandom();
    EXPECT_FLOAT_EQ(DrawTreeWindRandom(), float(0x4AC516) * 1.192093e-7f);
}

TEST(TreeWindTest, GustFrequencyDecidesWhetherAGustStarts)
{
    struct Case
    {
        float frequency;
        bool starts;
    } cases[] = {{0.0f, false}, {100.0f, true}};
    for (const Case& c : cases)
    {
        ResetTreeWindRandom();
        TreeWind wind;
        wind.GetParameters().gustsEnabled = 1;
        wind.GetParameters().gustFrequency = c.frequency;
        wind.Advance(true, 1.0);
        EXPECT_EQ(wind.GetGustStart(), 0.0) << "dt 0 never starts one";
        wind.Advance(true, 1.25);
        EXPECT_EQ(wind.GetGustStart() == 1.25, c.starts) << c.frequency;
        if (c.starts)
            EXPECT_GT(wind.GetGust(), 0.0f);
        else
            EXPECT_EQ(wind.GetGust(), 0.0f);
    }
}

TEST_F(WindTest, ManagerEasesFlaggedWindsTowardsTheZonesWind)
{
    TreeWindManager manager(nullptr);
    TreeWind flagged;
    TreeWind idle;
    flagged.GetParameters().strengthResponse = 1.0f;
    manager.RegisterTreeWind(flagged);
    manager.RegisterTreeWind(idle);
    manager.RequestUpdate(flagged);
    manager.Update(1.0);
    EXPECT_EQ(manager.GetGlobalWind(), Vector3f::zero) << "no zones";
    EXPECT_EQ(flagged.GetTargetStrength(), 0.0f);
    EXPECT_EQ(flagged.GetTargetDirection(), Vector3f(1, 0, 0)) << "the last direction";
    EXPECT_EQ(idle.GetLastTime(), 1.0) << "passed over: only its time moves";

    // A zone blowing along +z at strength 2. The global wind is recomputed once the manager's time
    // changed since the last computation.
    AddZone(kWindZoneDirectional, Vector3f::zero, 1.0f, 2.0f);
    manager.RequestUpdate(flagged);
    manager.Update(2.0);
    EXPECT_EQ(manager.GetGlobalWind(), Vector3f(0, 0, 2));
    EXPECT_EQ(flagged.GetTargetDirection(), Vector3f(0, 0, 1));
    EXPECT_EQ(flagged.GetTargetStrength(), 2.0f);
    manager.Update(3.0);
    EXPECT_EQ(flagged.GetLastTime(), 3.0);
    EXPECT_EQ(manager.GetTime(), 3.0);

    // Skipped frames do not pile up: the next advance measures dt from the last frame passed over.
    for (auto& curve : flagged.GetParameters().phaseCurves)
        for (float& sample : curve)
            sample = 1.0f;
    const float phase = flagged.GetPhases()[0];
    manager.RequestUpdate(flagged);
    manager.Update(3.5);
    EXPECT_FLOAT_EQ(flagged.GetPhases()[0] - phase, 0.5f);
}

TEST_F(WindTest, LocalWindsAddTheSphericalZonesAtTheirBox)
{
    InitTreeWindModule();
    TreeWindManager* manager = GetTreeWindManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(GetSpeedTreeLocalWindPool()->GetName(), "SpeedTreeLocalWind");
    AddZone(kWindZoneDirectional, Vector3f::zero, 1.0f, 1.0f);
    AddZone(kWindZoneSpherical, Vector3f(0, 0, -5), 10.0f, 3.0f);
    LocalTreeWind* near = manager->AcquireLocalWind(Box(Vector3f::zero, Vector3f::zero));
    LocalTreeWind* far = manager->AcquireLocalWind(Box(Vector3f(100, 0, 0), Vector3f::zero));
    ASSERT_NE(near, nullptr);
    near->updateRequested = 1;
    far->updateRequested = 1;
    manager->Update(1.0);
    EXPECT_EQ(near->wind.GetTargetStrength(), 4.0f) << "1 along +z from the directional zone, 3 from the sphere";
    EXPECT_EQ(far->wind.GetTargetStrength(), 1.0f);
    EXPECT_EQ(near->updateRequested, 0);
    manager->ReleaseLocalWind(far);
    EXPECT_EQ(manager->GetLocalWindCount(), 1u);
    ShutdownTreeWindModule();
    EXPECT_EQ(GetTreeWindManager(), nullptr);
    EXPECT_EQ(GetSpeedTreeLocalWindPool(), nullptr);
}

TEST_F(WindTest, PropertyTemplatesHoldTheirNames)
{
    ShaderPropertySheet full;
    BuildTreeWindPropertyTemplate(full, kTreeWindTemplateFull);
    EXPECT_EQ(full.GetPropertyCount(), 16);
    ShaderPropertySheet reduced;
    BuildTreeWindPropertyTemplate(reduced, kTreeWindTemplateReduced);
    EXPECT_EQ(reduced.GetPropertyCount(), 4);
    EXPECT_NE(full.GetLayoutHash(), reduced.GetLayoutHash());
    InitTreeWindModule();
    EXPECT_EQ(GetTreeWindTemplateLayoutHash(0), full.GetLayoutHash());
    EXPECT_EQ(GetTreeWindTemplateLayoutHash(1), reduced.GetLayoutHash());
    ShutdownTreeWindModule();
    EXPECT_EQ(GetTreeWindTemplateLayoutHash(0), 0u);
    PlayerLoopTreeWind(); // without a manager: nothing to do
}

TEST(WindModuleTest, RegistrationFillsTheWindStepAndTheManagersLife)
{
    ModuleHost host;
    const EngineModule modules[] = {{"Wind", &RegisterWindModule}};
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[59], &PlayerLoopTreeWind);
    ASSERT_EQ(host.StartupSteps().size(), 1u);
    host.StartupSteps()[0]();
    EXPECT_NE(GetTreeWindManager(), nullptr);
    host.ShutdownSteps()[0]();
    EXPECT_EQ(GetTreeWindManager(), nullptr);
    host.Remove();
    EXPECT_EQ(GetPlayerLoopCallbacks().steps[59], nullptr) << "the slot is given back";
}
