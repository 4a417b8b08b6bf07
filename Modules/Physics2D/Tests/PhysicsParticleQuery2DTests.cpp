// Particle queries against 2D colliders, on packets made by hand: the records of particles that hit
// (where, which way, pushed out of the shape), the pushes given to dynamic bodies, the filters that
// leave shapes out, and the trigger test's results. No published figures exist for these scenes:
// the expected values follow from the geometry (a 10 x 1 floor with its top at y = 0.5) and the
// solver's own tuning values, within the time-of-impact's tolerance where a sweep decides.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/PhysicsParticleQuery2D.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"
#include "Modules/Physics2D/Solver/Common/b2Settings.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
// With the 3D ray casts' interface beside the 2D queries: the particle packets and records have one
// definition that both use (two would not compile here).
#include "Runtime/Player/Modules/IRaycast.h"

namespace
{
const float kStep[4] = {0.02f, 0.0f, 0.0f, 0.0f};

struct Particle
{
    int32_t index;
    Vector3f from, to;
    float radius;
};

// Entries past the given particles get an index no query accepts.
ParticleSweepBlock Packet(std::initializer_list<Particle> particles)
{
    ParticleSweepBlock packet = {};
    int32_t e = 0;
    for (const Particle& p : particles)
    {
        packet.indices[e] = p.index;
        packet.previousX[e] = p.from.x, packet.previousY[e] = p.from.y, packet.previousZ[e] = p.from.z;
        packet.newX[e] = p.to.x, packet.newY[e] = p.to.y, packet.newZ[e] = p.to.z;
        packet.radii[e] = p.radius;
        ++e;
    }
    for (; e < 4; ++e)
    {
        packet.indices[e] = 1000;
        packet.radii[e] = 0.1f;
    }
    return packet;
}

ParticleCollisionFilter Parameters()
{
    ParticleCollisionFilter parameters = {};
    parameters.collidesWith = -1;
    parameters.maxCollisionShapes = 16;
    return parameters;
}

class PhysicsParticleQuery2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameObject* floor = Physics2DTestWorld::NewGameObject("Floor");
        m_Floor =
            static_cast<BoxCollider2D*>(AddComponent(*floor, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
        m_Floor->SetSize(Vector2f(10, 1));
    }
    void Find(const ParticleSweepBlock& packet, int32_t count, const ParticleCollisionFilter& parameters)
    {
        collisions.clear();
        forces.clear();
        PhysicsQuery2D::FindParticleCollisions(kStep, &packet, count, parameters, collisions, forces);
    }

    Physics2DTestWorld m_World;
    BoxCollider2D* m_Floor = nullptr;
    dynamic_array<ParticleCollisionHit> collisions{kMemTempAlloc};
    dynamic_array<ParticleColliderForce> forces{kMemTempAlloc};
};
} // namespace

TEST_F(PhysicsParticleQuery2DTest, FallingParticleHitsTheFloorOnItsTop)
{
    Find(Packet({{0, Vector3f(0, 2, 3), Vector3f(0, 0, 3), 0.1f}}), 1, Parameters());
    ASSERT_EQ(collisions.size(), 1u);
    const ParticleCollisionHit& hit = collisions[0];
    EXPECT_EQ(hit.particleIndex, 0);
    EXPECT_EQ(hit.previousPosition, Vector3f(0, 2, 3));
    EXPECT_EQ(hit.direction, Vector3f(0, -1, 0));
    EXPECT_NEAR(hit.normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
    // The sweep stops where the circle sinks three slops into the floor's skin (the time of
    // impact's target), then the position correction's rule lifts it by part of that depth.
    const float skin = m_Floor->GetFixtures()[0]->GetShape()->m_Radius;
    const float separation = -3.0f * b2_linearSlop;
    const float correction =
        std::max(std::min((separation + 0.005f) * b2_baumgarteScale, 0.0f), -b2_maxLinearCorrection);
    EXPECT_NEAR(hit.position.y, 0.5f + 0.1f + skin + separation - correction, 0.25f * b2_linearSlop);
    EXPECT_EQ(hit.position.z, 3.0f);
    EXPECT_EQ(hit.colliderInstanceID, m_Floor->GetInstanceID());
    EXPECT_EQ(hit.bodyInstanceID, m_Floor->GetInstanceID()) << "no body: the collider stands for it";
    EXPECT_TRUE(forces.empty());
}

TEST_F(PhysicsParticleQuery2DTest, ParticleThatBarelyMovesInsideIsPushedOutWithoutDirection)
{
    Find(Packet({{0, Vector3f(1, 0.55f, 0), Vector3f(1.000005f, 0.55f, 0), 0.1f}}), 1, Parameters());
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].direction, Vector3f(0, 0, 0));
    // Separation of the circle from the skinned top face, then the position correction's rule.
    const float separation = 0.55f - 0.5f - 0.1f - m_Floor->GetFixtures()[0]->GetShape()->m_Radius;
    const float correction =
        std::max(std::min((separation + 0.005f) * b2_baumgarteScale, 0.0f), -b2_maxLinearCorrection);
    EXPECT_NEAR(collisions[0].position.y, 0.55f - correction, 1e-4f);
    EXPECT_NEAR(collisions[0].position.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsParticleQuery2DTest, FiltersLeaveShapesAndParticlesOut)
{
    const ParticleSweepBlock falling = Packet({{0, Vector3f(0, 2, 0), Vector3f(0, 0, 0), 0.1f}});
    ParticleCollisionFilter noShapes = Parameters();
    noShapes.maxCollisionShapes = 0;
    Find(falling, 1, noShapes);
    EXPECT_TRUE(collisions.empty());

    m_Floor->GetGameObject().SetLayer(4);
    ParticleCollisionFilter otherLayers = Parameters();
    otherLayers.collidesWith = ~(1 << 4);
    Find(falling, 1, otherLayers);
    EXPECT_TRUE(collisions.empty());

    // A radius of 0.0001 or less, or an index at or past the count, is no particle.
    Find(Packet({{0, Vector3f(0, 2, 0), Vector3f(0, 0, 0), 0.0001f}}), 1, Parameters());
    EXPECT_TRUE(collisions.empty());
    Find(falling, 0, Parameters());
    EXPECT_TRUE(collisions.empty());
}

TEST_F(PhysicsParticleQuery2DTest, DynamicBodiesAreHitOnlyWhenAskedAndArePushed)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody("Crate", Vector3f(20, 5, 0));
    AddComponent(*body->GetGameObjectPtr(), BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr);
    const ParticleSweepBlock falling = Packet({{2, Vector3f(20, 7, 0), Vector3f(20, 5, 0), 0.1f}});
    Find(falling, 3, Parameters());
    EXPECT_TRUE(collisions.empty());

    ParticleCollisionFilter dynamic = Parameters();
    dynamic.collidesWithDynamic = true;
    dynamic.colliderForce = 2.0f;
    Find(falling, 3, dynamic);
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].bodyInstanceID, body->GetInstanceID());
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0].body, body);
    EXPECT_NEAR(forces[0].force.y, -2.0f, 1e-5f);
    EXPECT_NEAR(forces[0].point.y, collisions[0].position.y - 0.1f, 1e-5f);

    // Moving 2 in 0.02 s: speed 100; head-on, so the angle keeps the whole force; size: pi r^2.
    const struct
    {
        bool angle, speed, size;
        float magnitude;
    } cases[] = {
        {true, false, false, 2.0f},
        {false, true, false, 200.0f},
        {false, true, true, 200.0f * 3.14159265f * 0.01f},
    };
    for (const auto& c : cases)
    {
        ParticleCollisionFilter scaled = dynamic;
        scaled.multiplyColliderForceByCollisionAngle = c.angle;
        scaled.multiplyColliderForceByParticleSpeed = c.speed;
        scaled.multiplyColliderForceByParticleSize = c.size;
        Find(falling, 3, scaled);
        ASSERT_EQ(forces.size(), 1u);
        EXPECT_NEAR(forces[0].force.y, -c.magnitude, c.magnitude * 1e-4f);
    }
}

TEST_F(PhysicsParticleQuery2DTest, TriggerTestSetsResultsOfHeldOrCrossingParticles)
{
    ParticleTriggerBlock packet = {};
    packet.particles = Packet({{0, Vector3f(1, 0, 0), Vector3f(1, 0, 0), 0.1f},
                               {1, Vector3f(0, 2, 0), Vector3f(0, -2, 0), 0.1f},
                               {2, Vector3f(0, 2, 0), Vector3f(0, 3, 0), 0.1f},
                               {3, Vector3f(0, 2, 0), Vector3f(0, 3, 0), 0.1f}});
    packet.results[3] = 1;
    Collider2D* colliders[] = {nullptr, m_Floor};
    PhysicsQuery2D::TestParticlesAgainstColliders(&packet, 1, colliders, 2);
    EXPECT_EQ(packet.results[0], 1) << "held";
    EXPECT_EQ(packet.results[1], 1) << "crossing";
    EXPECT_EQ(packet.results[2], 0) << "away";
    EXPECT_EQ(packet.results[3], 1) << "results are only ever set";
}

// A particle system's sweep window need not start at its first particle: the blocks of [8, 10) are
// one block whose lanes carry 8 and 9, and whose padding lanes repeat lane 0 under the window end
// 10. The query reads that one block (not as many as the indices would need from 0) and ignores the
// padding.
TEST_F(PhysicsParticleQuery2DTest, AWindowPastTheFirstParticlesReadsOnlyItsOwnBlocks)
{
    ParticleSweepBlock packet =
        Packet({{8, Vector3f(0, 2, 0), Vector3f(0, 0, 0), 0.1f}, {9, Vector3f(1, 2, 0), Vector3f(1, 0, 0), 0.1f}});
    for (int e : {2, 3})
    {
        packet.indices[e] = 10;
        packet.previousX[e] = packet.previousX[0], packet.previousY[e] = packet.previousY[0];
        packet.newX[e] = packet.newX[0], packet.newY[e] = packet.newY[0];
        packet.radii[e] = packet.radii[0];
    }
    PhysicsQuery2D::FindParticleCollisions(kStep, &packet, 1, 10, Parameters(), collisions, forces);
    ASSERT_EQ(collisions.size(), 2u);
    EXPECT_EQ(collisions[0].particleIndex, 8);
    EXPECT_EQ(collisions[1].particleIndex, 9);
}
