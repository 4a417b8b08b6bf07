// The rigid body against its actor: defaults, mass bounds, explicit tensors, unit rotations,
// frozen axes, force modes, contact-report bits, refused non-finite values and the rebuild that
// keeps the actor's state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

using namespace physx;

namespace
{
class RigidbodyTest : public PhysicsManagerFixture
{
protected:
    void SetUp() override
    {
        PhysicsManagerFixture::SetUp();
        StartWithManager();
        GetPxScene()->setGravity(PxVec3());
    }

    static void ExpectVector(const Vector3f& actual, float x, float y, float z)
    {
        EXPECT_NEAR(actual.x, x, 1e-5f);
        EXPECT_NEAR(actual.y, y, 1e-5f);
        EXPECT_NEAR(actual.z, z, 1e-5f);
    }
};

const float kPlusInfinity = std::numeric_limits<float>::infinity();
} // namespace

TEST_F(RigidbodyTest, ANewBodyHasTheDefaultSettings)
{
    Rigidbody* body = NewRigidbody();
    EXPECT_EQ(body->GetMass(), 1.0f);
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FALSE(body->GetIsKinematic());
    EXPECT_EQ(body->GetConstraints(), 0);
    EXPECT_TRUE(body->GetDetectCollisions());
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_EQ(body->GetActor()->userData, body);
    EXPECT_EQ(body->GetActor()->getAngularDamping(), 0.05f);
    EXPECT_EQ(body->GetActor()->getLinearDamping(), 0.0f);
    PxU32 position = 0, velocity = 0;
    body->GetActor()->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(velocity, 1u);
    EXPECT_TRUE(body->IsInScene());
}

TEST_F(RigidbodyTest, MassIsKeptWithinItsBounds)
{
    Rigidbody* body = NewRigidbody();
    const struct
    {
        float set, stored;
    } cases[] = {{0.0f, 1e-7f}, {-3.0f, 1e-7f}, {2e9f, 1e9f}, {4.0f, 4.0f}};
    for (const auto& c : cases)
    {
        body->SetMass(c.set);
        EXPECT_EQ(body->GetMass(), c.stored) << c.set;
        EXPECT_EQ(body->GetActor()->getMass(), c.stored) << c.set;
    }
}

TEST_F(RigidbodyTest, AFlatInertiaTensorIsRefusedYetCountsAsExplicit)
{
    Rigidbody* body = NewRigidbody();
    body->SetInertiaTensor(Vector3f(2.0f, 3.0f, 4.0f));
    LogCapture log;
    body->SetInertiaTensor(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Inertia tensor must be larger then zero in all coordinates."}));
    EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor(), PxVec3(2.0f, 3.0f, 4.0f));
    EXPECT_FALSE(body->HasImplicitTensor());
    // With an explicit tensor a new mass leaves the tensor alone.
    body->SetMass(8.0f);
    EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor(), PxVec3(2.0f, 3.0f, 4.0f));
}

TEST_F(RigidbodyTest, RotationsMustBeUnitQuaternions)
{
    Rigidbody* body = NewRigidbody();
    {
        LogCapture log;
        body->MoveRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
        body->SetRotation(Quaternionf(0.0f, std::nanf(""), 0.0f, 1.0f));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Rotation quaternions must be unit length.",
                                                            "Rotation quaternions must be unit length."}));
        EXPECT_EQ(body->GetRotation(), Quaternionf::identity);
    }
    LogCapture log;
    // A turn about Y, 0.5 % too long: taken (the kit keeps it normalised).
    body->MoveRotation(Quaternionf(0.0f, 0.6f * 1.005f, 0.0f, 0.8f * 1.005f));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_NEAR(body->GetRotation().y, 0.6f, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenAxesLoseTheirVelocity)
{
    Rigidbody* body = NewRigidbody();
    body->SetConstraints(Rigidbody::kFreezePositionX);
    body->SetVelocity(Vector3f(3.0f, 1.0f, 2.0f));
    ExpectVector(body->GetVelocity(), 0.0f, 1.0f, 2.0f);
    body->SetConstraints(Rigidbody::kFreezeRotationY | Rigidbody::kFreezePositionZ);
    body->SetAngularVelocity(Vector3f(1.0f, 5.0f, 1.0f));
    ExpectVector(body->GetAngularVelocity(), 1.0f, 0.0f, 1.0f);
    body->SetVelocity(Vector3f(3.0f, 1.0f, 2.0f));
    ExpectVector(body->GetVelocity(), 3.0f, 1.0f, 0.0f);
}

TEST_F(RigidbodyTest, VelocityChangeAndAccelerationScaleByTheMass)
{
    Rigidbody* body = NewRigidbody();
    body->SetMass(4.0f);
    // Velocity change: an impulse of four times the vector on mass 4 adds the vector.
    body->AddForce(Vector3f(1.0f, 0.0f, 0.0f), Rigidbody::kForceModeVelocityChange);
    ExpectVector(body->GetVelocity(), 1.0f, 0.0f, 0.0f);
    // A plain impulse of the same vector adds a quarter.
    body->AddForce(Vector3f(1.0f, 0.0f, 0.0f), Rigidbody::kForceModeImpulse);
    ExpectVector(body->GetVelocity(), 1.25f, 0.0f, 0.0f);
    // Acceleration: a force of four times the vector acts for one step.
    body->AddForce(Vector3f(0.0f, 10.0f, 0.0f), Rigidbody::kForceModeAcceleration);
    m_Manager->Simulate(0.02f);
    EXPECT_NEAR(body->GetVelocity().y, 0.2f, 1e-5f);
    // A kinematic body takes no force.
    body->SetIsKinematic(true);
    body->AddForce(Vector3f(0.0f, 10.0f, 0.0f), Rigidbody::kForceModeVelocityChange);
    ExpectVector(body->GetVelocity(), 0.0f, 0.0f, 0.0f);
}

TEST_F(RigidbodyTest, CollisionMessagesSetTheContactReportBitsAndKeepTheLayer)
{
    AssignMessageIDs();
    Rigidbody* body = NewRigidbody();
    PxShape* shape = GetPxPhysics()->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial());
    shape->setSimulationFilterData(PxFilterData(0xFFFF0005u, 0, 0, 0));
    body->GetActor()->attachShape(*shape);
    const uint32_t exit = 1u << kCollisionExitMessage.messageID;
    const uint32_t stay = 1u << kCollisionStayMessage.messageID;
    const struct
    {
        uint32_t mask, word0;
    } cases[] = {{exit, 0x21405}, {exit | stay, 0x21C05}, {0, 0x5}};
    for (const auto& c : cases)
    {
        body->ApplyMessageMask(c.mask);
        EXPECT_EQ(shape->getSimulationFilterData().word0, c.word0) << c.mask;
    }
}

TEST_F(RigidbodyTest, NonFiniteValuesAreRefusedBeforeTheKitSeesThem)
{
    Rigidbody* body = NewRigidbody();
    body->SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    LogCapture log;
    body->SetVelocity(Vector3f(std::nanf(""), 0.0f, 0.0f));
    body->SetAngularVelocity(Vector3f(0.0f, kPlusInfinity, 0.0f));
    body->AddForce(Vector3f(0.0f, 0.0f, kPlusInfinity), Rigidbody::kForceModeImpulse);
    body->AddForceAtPosition(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(std::nanf(""), 0.0f, 0.0f), 0);
    body->SetPosition(Vector3f(kPlusInfinity, 0.0f, 0.0f));
    body->MovePosition(Vector3f(0.0f, std::nanf(""), 0.0f));
    body->SetCenterOfMass(Vector3f(0.0f, 0.0f, std::nanf("")));
    EXPECT_EQ(log.Messages().size(), 7u);
    ExpectVector(body->GetVelocity(), 1.0f, 2.0f, 3.0f);
    ExpectVector(body->GetPosition(), 0.0f, 0.0f, 0.0f);
    m_Manager->Simulate(0.02f);
    EXPECT_TRUE(IsFinite(body->GetPosition()));
}

TEST_F(RigidbodyTest, RebuildingTheActorKeepsItsState)
{
    Rigidbody* body = NewRigidbody();
    body->SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body->SetAngularVelocity(Vector3f(0.5f, 0.0f, 0.0f));
    body->SetInertiaTensor(Vector3f(2.0f, 3.0f, 4.0f));
    body->SetCenterOfMass(Vector3f(0.0f, 0.25f, 0.0f));
    body->GetActor()->setSolverIterationCounts(20, 7);
    body->GetActor()->setSleepThreshold(0.5f);
    body->Deactivate(0);
    EXPECT_FALSE(body->IsInScene());
    EXPECT_EQ(GetPxScene()->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC), 0u);
    ExpectVector(body->GetVelocity(), 1.0f, 2.0f, 3.0f);
    ExpectVector(body->GetAngularVelocity(), 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor(), PxVec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(body->GetActor()->getCMassLocalPose().p, PxVec3(0.0f, 0.25f, 0.0f));
    PxU32 position = 0, velocity = 0;
    body->GetActor()->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 20u);
    EXPECT_EQ(velocity, 7u);
    EXPECT_EQ(body->GetActor()->getSleepThreshold(), 0.5f);
    body->Create(true);
    EXPECT_EQ(GetPxScene()->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC), 1u);
}

TEST_F(RigidbodyTest, DetectCollisionsAndContinuousModesWriteTheShapeWord)
{
    Rigidbody* body = NewRigidbody();
    PxShape* shape = GetPxPhysics()->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial());
    shape->setSimulationFilterData(PxFilterData(0, 0, 0x100, 0));
    body->GetActor()->attachShape(*shape);
    body->SetCollisionDetectionMode(2);
    EXPECT_EQ(shape->getSimulationFilterData().word2, 0x10Cu);
    EXPECT_NE(body->GetActor()->getRigidBodyFlags() & PxRigidBodyFlag::eENABLE_CCD, 0u);
    body->SetCollisionDetectionMode(1);
    EXPECT_EQ(shape->getSimulationFilterData().word2, 0x104u);
    body->SetDetectCollisions(false);
    EXPECT_EQ(shape->getSimulationFilterData().word2, 0x114u);
    body->SetCollisionDetectionMode(0);
    body->SetDetectCollisions(true);
    EXPECT_EQ(shape->getSimulationFilterData().word2, 0x100u);
}
