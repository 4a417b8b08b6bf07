// The kit stand-in on its own: foundation rules, Bullet's memory through the allocator callback, the
// filter shader deciding pairs, tasks through the dispatcher, kinematic targets and pair events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StandIns/PhysicsKit/PxPhysics.h"
#include "StandIns/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physx;

namespace
{
// A completion task for simulate that counts its runs. It runs when its last reference is removed,
// not when it is handed over.
class DoneTask : public PxLightCpuTask
{
public:
    void run() override { ++m_Runs; }
    const char* getName() const override { return "Done"; }
    int m_Runs = 0;
};

// Pairs whose word0 differ never touch.
PxFilterFlags SameWordOnly(PxFilterObjectAttributes, PxFilterData a, PxFilterObjectAttributes, PxFilterData b,
                           PxPairFlags& flags, const void*, PxU32)
{
    // No notify flags are asked for, so this shader is for tests that look at poses and not at
    // events.
    flags = PxPairFlag::eCONTACT_DEFAULT;
    return a.word0 == b.word0 ? PxFilterFlag::eDEFAULT : PxFilterFlag::eSUPPRESS;
}

class RecordingEvents : public PxSimulationEventCallback
{
public:
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    // Adds one entry for each pair, in order of arrival, and sums the contact points over all
    // calls, so front and back give the first and the latest event.
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
        {
            m_Events.push_back(pairs[i].events);
            m_Points += static_cast<int>(pairs[i].points.size());
        }
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            m_Triggers.push_back(pairs[i].status);
    }
    std::vector<int> m_Events;
    std::vector<int> m_Triggers;
    int m_Points = 0;
};
} // namespace

TEST_F(PhysicsKitTest, FoundationIsOnePerProcessAndOfOneVersion)
{
    // A callback of its own shows that a refused creation reports to the callback passed in that
    // call, not to the fixture's.
    RecordingErrors errors;
    // SetUp has already made the foundation, so even the right version is refused here.
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, m_Allocator, errors), nullptr);
    EXPECT_EQ(PxCreateFoundation(0x03040000u, m_Allocator, errors), nullptr);
    EXPECT_EQ(errors.m_Codes.size(), 2u);
    // The same foundation takes no second physics object while the first one lives.
    EXPECT_EQ(PxCreatePhysics(PX_PHYSICS_VERSION, *m_Foundation, PxTolerancesScale()), nullptr);
}

TEST_F(PhysicsKitTest, ErrorLevelKeepsMaskedCodesFromTheCallback)
{
    // The level works as a mask of error codes, and this value still lets eINVALID_PARAMETER
    // through.
    m_Foundation->setErrorLevel(static_cast<PxErrorCode::Enum>(-131));
    // Neither a filter shader nor a dispatcher is set, which is enough for createScene to refuse
    // it.
    PxSceneDesc invalid(m_Physics->getTolerancesScale());
    EXPECT_EQ(m_Physics->createScene(invalid), nullptr);
    ASSERT_EQ(m_Errors.m_Codes.size(), 1u);
    EXPECT_EQ(m_Errors.m_Codes[0], PxErrorCode::eINVALID_PARAMETER);

    // Now only eDEBUG_INFO passes. The scene is still refused, but the count of reports stays at
    // 1: the mask silences the report, not the check.
    m_Foundation->setErrorLevel(static_cast<PxErrorCode::Enum>(PxErrorCode::eDEBUG_INFO));
    EXPECT_EQ(m_Physics->createScene(invalid), nullptr);
    EXPECT_EQ(m_Errors.m_Codes.size(), 1u);
}

TEST_F(PhysicsKitTest, BulletAllocatesThroughTheFoundationsAllocatorAndGivesEverythingBack)
{
    // Taken after SetUp, so any growth over it comes from the scene and its bodies.
    const int before = m_Allocator.m_Live;
    PxScene* scene = MakeScene();
    AddGround(*scene);
    AddBox(*scene, PxVec3(0, 2, 0));
    Step(*scene, 5);
    EXPECT_GT(m_Allocator.m_Live, before);
    // The scene and its bodies are not released one by one; releasing the physics object has to
    // take them along.
    m_Physics->release();
    m_Physics = nullptr;
    // The foundation is still alive at this point, so the count reaches 0 only if it holds no
    // memory from this allocator itself.
    EXPECT_EQ(m_Allocator.m_Live, 0);
    EXPECT_GT(m_Allocator.m_Total, 0);
}

TEST_F(PhysicsKitTest, StackedBoxesFallAndSettleOnTheGround)
{
    PxScene* scene = MakeScene();
    AddGround(*scene);
    PxRigidDynamic* lower = AddBox(*scene, PxVec3(0, 0.6f, 0));
    PxRigidDynamic* upper = AddBox(*scene, PxVec3(0, 1.8f, 0));
    // 250 steps are 5 seconds. The lower box starts 0.1 above the ground and the upper one 0.2
    // above the lower, so both have ample time to come to rest.
    Step(*scene, 250);
    // Unit boxes resting on each other: centres at 0.5 and 1.5, within Bullet's collision margin.
    EXPECT_NEAR(lower->getGlobalPose().p.y, 0.5f, 0.05f);
    // The tolerance is wider than for the lower box because the errors of two contacts can add up.
    EXPECT_NEAR(upper->getGlobalPose().p.y, 1.5f, 0.1f);
    EXPECT_LT(upper->getLinearVelocity().magnitude(), 0.05f);
}

TEST_F(PhysicsKitTest, TheShadersSuppressLetsBodiesPassThrough)
{
    PxScene* scene = MakeScene(&SameWordOnly);
    // Ground and first box share word 1 and collide; the second box has word 2, so its pair with
    // the ground is suppressed.
    AddGround(*scene, 1);
    PxRigidDynamic* kept = AddBox(*scene, PxVec3(0, 0.6f, 0), 1);
    PxRigidDynamic* passing = AddBox(*scene, PxVec3(3, 0.6f, 0), 2);
    // One second of free fall is about 4.9 units, which takes the passing box from 0.6 to far
    // below -1.
    Step(*scene, 50);
    EXPECT_NEAR(kept->getGlobalPose().p.y, 0.5f, 0.05f);
    EXPECT_LT(passing->getGlobalPose().p.y, -1.0f);

    // A new word takes effect for pairs already found.
    kept->getGlobalPose();
    PxShape* shape = nullptr;
    kept->getShapes(&shape, 1);
    // The box is resting on the ground by now, so its pair must be filtered again with the new
    // word for it to fall.
    shape->setSimulationFilterData(PxFilterData(2, 0, 0, 0));
    Step(*scene, 50);
    EXPECT_LT(kept->getGlobalPose().p.y, -1.0f);
}

TEST_F(PhysicsKitTest, SimulateRunsOneStepTaskThenTheCompletionTaskThroughTheDispatcher)
{
    PxScene* scene = MakeScene();
    AddBox(*scene, PxVec3(0, 5, 0));
    DoneTask done;
    // This leaves the test holding one reference, which keeps the task from running until
    // removeReference below.
    done.setContinuation(*scene->getTaskManager(), nullptr);
    // The dispatcher runs the step inside this call, so the step is already over when simulate
    // returns, though its results still have to be fetched.
    ASSERT_TRUE(scene->simulate(0.02f, &done));
    EXPECT_EQ(done.m_Runs, 0) << "the caller still holds its reference";
    EXPECT_FALSE(scene->simulate(0.02f)) << "a second step before the results";
    // The last reference goes here, so the task is submitted and has run before this call returns.
    done.removeReference();
    EXPECT_EQ(done.m_Runs, 1);
    EXPECT_TRUE(scene->fetchResults(true));
    // The refused second simulate submitted nothing, or a further step would be listed.
    EXPECT_EQ(m_Dispatcher.m_Names, (std::vector<std::string>{"Bullet Step", "Done"}));
    EXPECT_FALSE(scene->fetchResults(true)) << "nothing left to fetch";
}

TEST_F(PhysicsKitTest, SimulateRefusesLengthsThatAreNotPositive)
{
    PxScene* scene = MakeScene();
    // NaN needs its own case: every ordered comparison with it is false, so a test for length <= 0
    // would let it pass.
    for (float length : {0.0f, -0.02f, std::nanf("")})
        EXPECT_FALSE(scene->simulate(length)) << length;
    EXPECT_EQ(m_Errors.m_Codes.size(), 3u);
    // The refusal comes before any task is submitted.
    EXPECT_TRUE(m_Dispatcher.m_Names.empty());
}

TEST_F(PhysicsKitTest, AKinematicBodyReachesItsTargetAndIgnoresGravity)
{
    PxScene* scene = MakeScene();
    PxRigidDynamic* body = AddBox(*scene, PxVec3(0, 1, 0));
    // AddBox makes a dynamic body, so the flag has to be set before a target is given.
    body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    PxTransform target(PxVec3(2, 1, 0));
    body->setKinematicTarget(target);
    PxTransform pending;
    EXPECT_TRUE(body->getKinematicTarget(pending));
    // The body covers the whole 2 units in this single step.
    Step(*scene, 1);
    EXPECT_NEAR(body->getGlobalPose().p.x, 2.0f, 1e-5f);
    EXPECT_FALSE(body->getKinematicTarget(pending)) << "a target lasts one step";
    Step(*scene, 10);
    // Under gravity, ten steps would have lowered the body by about 0.2.
    EXPECT_NEAR(body->getGlobalPose().p.y, 1.0f, 1e-5f);
    PxSimulationStatistics stats;
    scene->getSimulationStatistics(stats);
    EXPECT_EQ(stats.nbDynamicBodies, 0u);
    EXPECT_EQ(stats.nbKinematicBodies, 1u);
}

TEST_F(PhysicsKitTest, PairEventsFollowTheManifoldsAndTriggersReportFoundAndLost)
{
    PxScene* scene = MakeScene();
    RecordingEvents events;
    scene->setSimulationEventCallback(&events);
    AddGround(*scene);
    // The box's underside starts 0.05 above the ground, so the first touch falls within the five
    // steps.
    PxRigidDynamic* box = AddBox(*scene, PxVec3(0, 0.55f, 0));
    Step(*scene, 5);
    ASSERT_FALSE(events.m_Events.empty());
    EXPECT_EQ(events.m_Events.front(), PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_GT(events.m_Points, 0);

    // Moving the box away by hand must end the touch too, and the next step reports it.
    box->setGlobalPose(PxTransform(PxVec3(0, 10, 0)));
    Step(*scene, 1);
    EXPECT_EQ(events.m_Events.back(), PxPairFlag::eNOTIFY_TOUCH_LOST);

    // The zone spans y = 8 to 12 around the box's new place. In one step the box falls only some
    // 0.004, so it is still well inside.
    PxRigidStatic* zone = m_Physics->createRigidStatic(PxTransform(PxVec3(0, 10, 0)));
    PxShape* trigger = m_Physics->createShape(PxBoxGeometry(2, 2, 2), *m_Material, false, PxShapeFlag::eTRIGGER_SHAPE);
    zone->attachShape(*trigger);
    scene->addActor(*zone);
    Step(*scene, 1);
    // Exactly one entry: the zone is far from the ground and meets only the box.
    ASSERT_EQ(events.m_Triggers.size(), 1u);
    EXPECT_EQ(events.m_Triggers[0], PxPairFlag::eNOTIFY_TOUCH_FOUND);
}

// A scene's pools of contact manifolds and collision algorithms are smaller than a busy scene needs;
// the pairs beyond them must touch, report and settle like the rest, and their records go back to
// the allocator with the scene.
TEST_F(PhysicsKitTest, MoreTouchingPairsThanTheScenesPoolsHoldAllTouchReportAndSettle)
{
    PxScene* scene = MakeScene();
    RecordingEvents events;
    scene->setSimulationEventCallback(&events);
    AddGround(*scene);
    const int side = 20; // 400 boxes, each touching the ground: one manifold per pair
    std::vector<PxRigidDynamic*> boxes;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            boxes.push_back(AddBox(*scene, PxVec3(2.0f * float(x), 0.55f, 2.0f * float(z))));
    Step(*scene, 60);
    int found = 0;
    for (int event : events.m_Events)
        found += event == PxPairFlag::eNOTIFY_TOUCH_FOUND ? 1 : 0;
    // The count is exact, so a pair left out fails the test, and so does one reported as found
    // twice.
    EXPECT_EQ(found, side * side);
    // Resting on the ground, a unit box's centre is at 0.5 within Bullet's collision margin.
    int unsettled = 0;
    // Misplaced boxes are counted instead of checked one by one, so a failure gives one number and
    // not up to 400 messages.
    for (const PxRigidDynamic* box : boxes)
        unsettled += std::fabs(box->getGlobalPose().p.y - 0.5f) > 0.05f ? 1 : 0;
    EXPECT_EQ(unsettled, 0);
    // Released here and not in TearDown so that the allocator can be checked afterwards.
    m_Physics->release();
    m_Physics = nullptr;
    EXPECT_EQ(m_Allocator.m_Live, 0) << "records beyond the pools were not given back";
}

TEST_F(PhysicsKitTest, SetMassAndUpdateInertiaUsesSimulationShapesOnly)
{
    // The body is never added to a scene, so the test releases it itself at the end.
    PxRigidDynamic* body = m_Physics->createRigidDynamic(PxTransform());
    PxShape* box = m_Physics->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *m_Material);
    box->setLocalPose(PxTransform(PxVec3(1, 0, 0)));
    body->attachShape(*box);
    // The trigger sits at the actor's origin and is far larger than the box. If it counted, it
    // would pull the centre of mass away from x = 1 and raise the inertia.
    PxShape* trigger = m_Physics->createShape(PxSphereGeometry(3.0f), *m_Material, false, PxShapeFlag::eTRIGGER_SHAPE);
    body->attachShape(*trigger);
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*body, 6.0f));
    EXPECT_EQ(body->getMass(), 6.0f);
    EXPECT_NEAR(body->getCMassLocalPose().p.x, 1.0f, 1e-6f);
    // A solid cube of side 1 and mass 6: m (a^2 + a^2) / 12 = 1 about every axis.
    EXPECT_NEAR(body->getMassSpaceInertiaTensor().x, 1.0f, 1e-5f);
    // The inertia is taken about the centre of mass; about the actor's origin, y would be 1 + 6 *
    // 1 * 1 = 7.
    EXPECT_NEAR(body->getMassSpaceInertiaTensor().y, 1.0f, 1e-5f);
    body->release();
}
