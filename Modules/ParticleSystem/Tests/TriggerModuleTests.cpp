// The trigger module: kills and lists by the inside flags a physics service reports, the tracking
// bits of entering and leaving, and the property table.
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/TriggerModule.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// A 3D service whose only collider is the half space below y = 0.
class HalfSpaceRaycast : public IRaycast
{
public:
    void CollideParticles(float, const ParticleSweepBlock*, int32_t, const ParticleCollisionFilter&,
                          dynamic_array<ParticleCollisionHit>&, dynamic_array<ParticleColliderForce>&) override
    {
    }
    void AddForcesAtPositions(const dynamic_array<ParticleColliderForce>&) override {}
    // Writes only ones, so a lane at or above y = 0 keeps what the caller left in results. All
    // four lanes of a block are tested, including those past the last particle.
    void TestParticlesAgainstColliders(ParticleTriggerBlock* blocks, int32_t count, Orvix::Component* const*,
                                       int32_t) override
    {
        for (int32_t b = 0; b < count; ++b)
            for (int k = 0; k < 4; ++k)
                if (blocks[b].particles.newY[k] < 0.0f)
                    blocks[b].results[k] = 1;
    }
    bool Raycast(const Ray3f&, int32_t, int32_t, RaycastHit&, float) override { return false; }
    void RaycastAll(const Ray3f&, int32_t, int32_t, dynamic_array<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
};

// Runs a trigger module against the half space with hand-made particles and update data, so that
// each test decides which shapes exist and whether they were prepared.
class TriggerModuleTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        SetIRaycast(&m_Raycast);
        m_System = NewSystem();
        // In world simulation the heights given to Place are world heights, which is what the
        // service compares with 0.
        m_System->GetSettings().moveWithTransform = kParticleSimulationWorld;
    }
    void TearDown() override
    {
        Destroy(m_System);
        // The service is a member of the fixture, so the slot must not keep pointing to it after
        // the test; the system goes first, while the service is still installed.
        SetIRaycast(nullptr);
        ParticleSystemTest::TearDown();
    }

    // Particles at the given heights, at rest.
    ParticleBuffer& Place(const std::vector<float>& heights)
    {
        ParticleBuffer& buffer = m_System->GetParticleBuffer();
        buffer.Reserve(32);
        buffer.Resize(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
        {
            buffer.position.x[i] = buffer.position.z[i] = 0.0f;
            buffer.position.y[i] = heights[i];
            buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
            buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
            // An age of 10 marks an untouched particle: a kill shows as 100, and everything else
            // must leave it at 10.
            buffer.agePercent[i] = 10.0f;
            buffer.size.x[i] = 0.1f;
        }
        return buffer;
    }

    void Update(TriggerModule& module, bool withCollider = true)
    {
        // The data is new on each call, so what one update knows of the one before comes from the
        // tracking bits in the buffer.
        ParticleSystemUpdateData data(m_System, &m_System->GetSettings(), &m_System->GetState());
        // Any component stands for the collider: the service above ignores which.
        data.triggerColliders[0] = m_System;
        data.triggerCount3D = withCollider ? 1 : 0;
        // Prepared with a count of 0 means that the shapes are really gone, which is not the same
        // as data that was never prepared.
        data.triggerPrepared = true;
        const float step[4] = {0.02f, 0.02f, 0.02f, 0.02f};
        module.Update(data, m_System->GetParticleBuffer(), 0, step);
    }

    HalfSpaceRaycast m_Raycast;
    ParticleSystem* m_System = nullptr;
};
} // namespace

TEST_F(TriggerModuleTest, ByDefaultParticlesInsideAShapeAreKilledAndNothingIsListed)
{
    TriggerModule module;
    // Inside and outside alternate over six particles, so both a full block of four and a
    // half-filled one hold some of each.
    ParticleBuffer& buffer = Place({-1.0f, 1.0f, -2.0f, 3.0f, -0.5f, 2.0f});
    Update(module);
    const float expected[6] = {100.0f, 10.0f, 100.0f, 10.0f, 100.0f, 10.0f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(buffer.agePercent[i], expected[i]) << i;
    EXPECT_TRUE(buffer.triggerInside.empty());
    // Killing needs no memory of the previous update, so the tracking bits are not switched on
    // while enter and exit are ignored.
    EXPECT_FALSE(buffer.hasTriggerFlags);
}

TEST_F(TriggerModuleTest, EnteringAndLeavingFollowTheTrackingBits)
{
    TriggerModule module;
    // The default inside action kills, which would end the particle before it could be seen to
    // stay or leave.
    module.inside = kTriggerIgnore;
    module.enter = kTriggerCallback;
    module.exit = kTriggerCallback;
    ParticleBuffer& buffer = Place({-1.0f, 1.0f});
    // Born inside: its bit starts clear, so it enters in its first update.
    Update(module);
    ASSERT_EQ(buffer.triggerEnter.size(), 1u);
    EXPECT_EQ(buffer.triggerEnter[0], 0);
    // Emptied by hand, so that an entry found after the next update can only come from that
    // update. The particle is still inside, but its bit is now set.
    buffer.triggerEnter.clear();
    Update(module);
    EXPECT_TRUE(buffer.triggerEnter.empty());
    // Every shape cleared: the particle inside leaves once, then its bit is clear.
    Update(module, false);
    ASSERT_EQ(buffer.triggerExit.size(), 1u);
    EXPECT_EQ(buffer.triggerExit[0], 0);
    buffer.triggerExit.clear();
    Update(module, false);
    EXPECT_TRUE(buffer.triggerExit.empty());
}

TEST_F(TriggerModuleTest, AllActionsIgnoredOnlyEmptiesTheInsideAndOutsideLists)
{
    TriggerModule module;
    module.inside = kTriggerIgnore;
    ParticleBuffer& buffer = Place({-1.0f});
    // Stale entries, as if left by an earlier update: they must go even when no action is active,
    // or they would be taken for current ones. The particle is inside the shape and still keeps
    // its age.
    buffer.triggerInside.push_back(3);
    buffer.triggerOutside.push_back(4);
    Update(module);
    EXPECT_TRUE(buffer.triggerInside.empty());
    EXPECT_TRUE(buffer.triggerOutside.empty());
    EXPECT_EQ(buffer.agePercent[0], 10.0f);
}

TEST_F(TriggerModuleTest, ThePropertyTableHasTwoPathsAndStoresUnclamped)
{
    TriggerModulePropertyBindings bindings;
    dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
    bindings.EnumerateProperties(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].valueKind, kParticlePropertyBool);
    EXPECT_EQ(entries[1].valueKind, kParticlePropertyFloat);
    // Index 1 is the float entry of the table. The setter stores -3 as it is; only Validate raises
    // it to the minimum of 0.01.
    bindings.SetFloatValue(*m_System, 1, -3.0f);
    EXPECT_EQ(m_System->GetModules().trigger.radiusScale, -3.0f);
    m_System->GetModules().trigger.Validate();
    EXPECT_EQ(m_System->GetModules().trigger.radiusScale, 0.01f);
}

TEST_F(TriggerModuleTest, AnUnpreparedUpdateLeavesTheTrackingAlone)
{
    TriggerModule module;
    module.inside = kTriggerIgnore;
    // Makes a wrongly detected exit visible: the particle would die.
    module.exit = kTriggerKill;
    ParticleBuffer& buffer = Place({-1.0f});
    // Sets the particle's inside bit, which the unprepared update must neither clear nor read as
    // an exit.
    Update(module);
    // A child's spawn-time pre-simulation has no resolved shapes: it must not take them as gone.
    ParticleSystemUpdateData unprepared(m_System, &m_System->GetSettings(), &m_System->GetState());
    const float step[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    module.Update(unprepared, buffer, 0, step);
    EXPECT_EQ(buffer.agePercent[0], 10.0f);
    EXPECT_TRUE(buffer.triggerInsideFlags.Test(0));
    // Every shape gone for real: the particle inside leaves and is killed.
    Update(module, false);
    EXPECT_EQ(buffer.agePercent[0], 100.0f);
}
