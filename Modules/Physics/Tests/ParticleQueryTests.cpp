// The particle queries on hand-built packets: the candidate limit and the height fields it keeps,
// sweeps that start inside a collider, the pushes given to bodies, and the trigger test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Modules/Physics/ParticleQueries.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"
#include "StandIns/PhysicsKit/PxGeometryQuery.h"

namespace
{
// Four particles all moving from start to end (copies of one), indices 0 to 3.
ParticleSweepBlock Packet(const Vector3f& start, const Vector3f& end, float radius)
{
    ParticleSweepBlock p;
    for (int i = 0; i < 4; ++i)
    {
        p.indices[i] = i;
        p.previousX[i] = start.x;
        p.previousY[i] = start.y;
        p.previousZ[i] = start.z;
        p.newX[i] = end.x;
        p.newY[i] = end.y;
        p.newZ[i] = end.z;
        p.radii[i] = radius;
    }
    return p;
}

// The mask -1 has every bit set, so no layer is left out. Of the three force factors only size is
// on, so the expected push is colliderForce times the size factor, with no speed or angle in it.
ParticleCollisionFilter Settings(int32_t maxShapes)
{
    ParticleCollisionFilter s;
    s.collidesWith = -1;
    s.maxCollisionShapes = maxShapes;
    s.colliderForce = 2.0f;
    s.collidesWithDynamic = true;
    s.multiplyColliderForceByParticleSize = true;
    s.multiplyColliderForceByParticleSpeed = false;
    s.multiplyColliderForceByCollisionAngle = false;
    return s;
}
} // namespace

class ParticleQueryTest : public ::testing::Test
{
protected:
    // Declared first, so the scene is built before the other members and destroyed after them.
    PhysicsScene m_Scene;
    PhysXRaycast m_Raycast;
    dynamic_array<ParticleCollisionHit> m_Collisions = dynamic_array<ParticleCollisionHit>(kMemTempAlloc);
    dynamic_array<ParticleColliderForce> m_Forces = dynamic_array<ParticleColliderForce>(kMemTempAlloc);
};

TEST_F(ParticleQueryTest, NoCandidatesMeansNoCollisions)
{
    m_Scene.NewBody("box", Vector3f(0, 0, 0));
    const ParticleSweepBlock packet = Packet(Vector3f(0, 2, 0), Vector3f(0, -2, 0), 0.1f);
    // The count is in particles, not packets: 1 means that only the first of the four copies is
    // tested. With room for no candidates the box in its path is never swept against.
    m_Raycast.CollideParticles(0.02f, &packet, 1, Settings(0), m_Collisions, m_Forces);
    EXPECT_TRUE(m_Collisions.empty());
    m_Raycast.CollideParticles(0.02f, &packet, 1, Settings(4), m_Collisions, m_Forces);
    // In numbers, with r = 0.1: the shrunk sphere has radius 0.0849 and stops at 0.5849, and
    // adding back 0.0151 gives 0.6.
    ASSERT_EQ(1u, m_Collisions.size());
    // The shrunk sphere (r - 0.151 r) touches the top at 0.5 + 0.849 r, 0.151 r further than the full
    // one; taking that back, the hit is where the full sphere touches: 0.5 + r.
    EXPECT_NEAR(0.6f, m_Collisions[0].position.y, 1e-3f);
    // The recorded direction is the movement scaled to unit length; the path itself is 4 long.
    EXPECT_EQ(Vector3f(0, -1, 0), m_Collisions[0].direction);
}

TEST_F(ParticleQueryTest, AHeightFieldIsAlwaysAmongTooManyCandidates)
{
    m_Scene.NewBody("a", Vector3f(0, 0, 0));
    m_Scene.NewBody("b", Vector3f(1, 0, 0));
    // Two rows by two columns need four samples. All are zero, so the terrain is flat at the
    // actor's height of -0.4.
    const physx::PxI16 heights[4] = {0, 0, 0, 0};
    physx::PxHeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 2;
    desc.samples = heights;
    physx::PxHeightField* field = GetPxPhysics()->createHeightField(desc);
    ASSERT_NE(nullptr, field);
    physx::PxRigidStatic* terrain =
        GetPxPhysics()->createRigidStatic(physx::PxTransform(physx::PxVec3(0.5f, -0.4f, 0)));
    terrain->attachShape(
        *GetPxPhysics()->createShape(physx::PxHeightFieldGeometry(field, 1.0f, 4.0f, 4.0f), *GetDefaultPxMaterial()));
    // This drops only the test's own reference; the shape made above keeps the field alive.
    field->release();
    GetPxScene()->addActor(*terrain);
    const CandidateBounds everything{Vector3f(0.5f, 0, 0), Vector3f(3, 3, 3)};
    // Three entries cover the largest limit used below.
    CandidateShape found[3];
    // With room for everything, both boxes and the terrain are found. This proves that the smaller
    // limits below really have to drop something.
    ASSERT_EQ(3, CollectOverlappingShapes(everything, 3, found, -1, true, 0));
    for (int32_t maximum : {1, 2})
    {
        // The result is capped at the limit, and the height field must hold the last kept slot:
        // index 0 for a limit of 1, index 1 for a limit of 2. Which box fills the other slot is
        // left open.
        ASSERT_EQ(maximum, CollectOverlappingShapes(everything, maximum, found, -1, true, 0));
        EXPECT_EQ(physx::PxGeometryType::eHEIGHTFIELD, found[maximum - 1].shape->getGeometryType()) << maximum;
    }
    // Static only: the dynamic boxes are left out.
    EXPECT_EQ(1, CollectOverlappingShapes(everything, 3, found, -1, false, 0));
}

TEST_F(ParticleQueryTest, AParticleStartingInsideReportsTheReversedNormal)
{
    m_Scene.NewBody("box", Vector3f(0, 0, 0));
    // The box reaches y = 0.5, so a start at 0.3 lies inside it and the path ends inside too, at
    // 0.35.
    const Vector3f start(0, 0.3f, 0);
    const float radius = 0.1f;
    const ParticleSweepBlock packet = Packet(start, Vector3f(0, 0.35f, 0), radius);
    m_Raycast.CollideParticles(0.02f, &packet, 1, Settings(4), m_Collisions, m_Forces);
    ASSERT_EQ(1u, m_Collisions.size());
    // What the kit answers for the same sweep.
    physx::PxSweepHit kit;
    // The kit query below has to repeat the engine's sweep exactly: radius reduced by 0.0151 to
    // 0.0849, and the 0.05 path lengthened by the same 0.0151.
    const float shrink = 0.151f * radius;
    ASSERT_TRUE(physx::PxGeometryQuery::sweep(
        physx::PxVec3(0, 1, 0), 0.05f + shrink, physx::PxSphereGeometry(radius - shrink),
        physx::PxTransform(physx::PxVec3(0, 0.3f, 0)), physx::PxBoxGeometry(0.5f, 0.5f, 0.5f), physx::PxTransform(),
        kit, physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eMTD));
    // A negative distance is the penetration depth that the eMTD flag asks for. Without an initial
    // overlap the rest of the test would prove nothing.
    ASSERT_LT(kit.distance, 0.0f);
    const ParticleCollisionHit& record = m_Collisions[0];
    EXPECT_EQ(Vector3f(-kit.normal.x, -kit.normal.y, -kit.normal.z), record.normal);
    const Vector3f n(kit.normal.x, kit.normal.y, kit.normal.z);
    // If the kit's way out is straight up, the depth is 0.5 - 0.3 + 0.0849 = 0.2849. The position
    // is then 0.3 + 0.2849 + 0.0151 = 0.6, where the full sphere rests on the top face.
    const Vector3f expected = start - n * (kit.distance - shrink);
    EXPECT_NEAR(expected.y, record.position.y, 1e-6f);
    // Only the axis is checked here; the sign is covered by the comparison with the kit's normal.
    EXPECT_NEAR(1.0f, std::fabs(record.normal.y), 1e-4f);
}

TEST_F(ParticleQueryTest, KinematicBodiesGetRecordsButNoPushAndTheSizeFactorIsTheSphereVolume)
{
    Rigidbody* kinematic = m_Scene.NewBody("kinematic", Vector3f(0, 0, 0));
    kinematic->SetIsKinematic(true);
    Rigidbody* dynamic = m_Scene.NewBody("dynamic", Vector3f(5, 0, 0));
    const ParticleSweepBlock packets[2] = {Packet(Vector3f(0, 2, 0), Vector3f(0, -2, 0), 0.1f),
                                           Packet(Vector3f(5, 2, 0), Vector3f(5, -2, 0), 0.1f)};
    // Eight particles fill both packets, four above each box. The step length of 0.5 does not
    // enter the expected force.
    m_Raycast.CollideParticles(0.5f, packets, 8, Settings(4), m_Collisions, m_Forces);
    ASSERT_EQ(8u, m_Collisions.size());
    EXPECT_EQ(kinematic->GetInstanceID(), m_Collisions[0].bodyInstanceID);
    EXPECT_EQ(PhysicsScene::ColliderOf(kinematic)->GetInstanceID(), m_Collisions[0].colliderInstanceID);
    // Eight hits but four forces: the kinematic box's hits are recorded without a push.
    ASSERT_EQ(4u, m_Forces.size());
    for (const ParticleColliderForce& force : m_Forces)
    {
        EXPECT_EQ(dynamic, force.body);
        // colliderForce 2 times four thirds of pi times 0.1 cubed, straight down.
        EXPECT_NEAR(-2.0f * 4.1887903f * 0.001f, force.force.y, 1e-7f);
        EXPECT_EQ(0.0f, force.force.x);
    }
    // Nothing is checked afterwards: the call only has to get through while the pushed body still
    // exists.
    m_Raycast.AddForcesAtPositions(m_Forces);
}

TEST_F(ParticleQueryTest, TheTriggerTestMarksParticlesThatTouchActiveColliders)
{
    Rigidbody* near = m_Scene.NewBody("near", Vector3f(0, 0, 0));
    Rigidbody* inactive = m_Scene.NewBody("inactive", Vector3f(10, 0, 0));
    Orvix::Component* colliders[2] = {PhysicsScene::ColliderOf(near), PhysicsScene::ColliderOf(inactive)};
    // The collider stays in the list passed to the test; only its object is switched off.
    inactive->GetGameObject().SetActive(false);
    ParticleTriggerBlock packets[3];
    packets[0].particles = Packet(Vector3f(0, 2, 0), Vector3f(0, -2, 0), 0.1f);
    // The last particle passes at x = 0.7, while the box plus the radius reaches only 0.5 + 0.1 =
    // 0.6. It misses, though its packet is still near the box.
    packets[0].particles.previousX[3] = packets[0].particles.newX[3] = 0.7f;
    packets[1].particles = Packet(Vector3f(10, 2, 0), Vector3f(10, -2, 0), 0.1f);
    packets[2].particles = Packet(Vector3f(30, 2, 0), Vector3f(30, -2, 0), 0.1f);
    // 7 is neither of the two results, so an untouched entry can be told from a written 0.
    for (ParticleTriggerBlock& p : packets)
        std::fill(p.results, p.results + 4, 7);
    m_Raycast.TestParticlesAgainstColliders(packets, 3, colliders, 2);
    // The missing particle gets 0 instead of keeping 7: once a packet is near an active collider,
    // its misses are written as well.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 0}), std::vector<int32_t>(packets[0].results, packets[0].results + 4));
    // Near no active collider: left as they were.
    EXPECT_EQ(7, packets[1].results[0]);
    EXPECT_EQ(7, packets[2].results[0]);
}
