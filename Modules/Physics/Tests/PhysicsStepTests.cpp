// The fixed step: its guards, the skip of scenes without dynamic bodies, the completion wait with
// and without a job system, the same poses on any number of workers, and the ordering buckets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Modules/Physics/PhysicsCompletionTask.h"
#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

using namespace physx;

namespace
{
// Both texts are compared with the captured log word for word, so a change to the manager's
// wording has to be made here too.
const char kNegativeTime[] = "Physics.Simulate(...) was called with a negative time. This is not supported therefore "
                             "the simulation was not run.";
const char kReentered[] = "Physics.Simulate(...) was called from a physics callback. This is not supported as it can "
                          "cause many side effects therefore the simulation was not run.";

// Steps the manager again from inside the kit's event delivery.
class ReenteringCallback : public PxSimulationEventCallback
{
public:
    explicit ReenteringCallback(PhysicsManager& manager) : m_Manager(manager) {}
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    // Runs while the manager is still inside its own step, which is the situation the guard has to
    // recognise.
    void onContact(const PxContactPairHeader&, const PxContactPair*, PxU32) override { m_Manager.Simulate(0.02f); }
    void onTrigger(PxTriggerPair*, PxU32) override {}
    PhysicsManager& m_Manager;
};

class PhysicsStepTest : public PhysicsManagerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the tests then find the manager and the kit scene
        // ready.
        PhysicsManagerFixture::SetUp();
        StartWithManager();
    }

    // A unit box of mass 1. The shape is attached before the mass is set, because the inertia is
    // computed from the attached shapes.
    PxRigidDynamic* AddBox(const PxVec3& position)
    {
        PxRigidDynamic* body = GetPxPhysics()->createRigidDynamic(PxTransform(position));
        body->attachShape(*GetPxPhysics()->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial()));
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        GetPxScene()->addActor(*body);
        return body;
    }

    // Centre at -0.5 plus half height 0.5 puts the top face at y = 0, so a box from AddBox rests
    // with its centre at 0.5.
    void AddGround()
    {
        PxRigidStatic* ground = GetPxPhysics()->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        ground->attachShape(*GetPxPhysics()->createShape(PxBoxGeometry(20, 0.5f, 20), *GetDefaultPxMaterial()));
        GetPxScene()->addActor(*ground);
    }
};

// The bits of every pose after the steps, for comparing runs exactly.
std::vector<uint32_t> PoseBits(const std::vector<PxRigidDynamic*>& bodies)
{
    std::vector<uint32_t> bits;
    for (PxRigidDynamic* body : bodies)
    {
        const PxTransform pose = body->getGlobalPose();
        // Seven values per body, in the order of the list, so two runs compare only when their
        // bodies were added in the same order.
        AppendPoseBits(bits, {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w});
    }
    return bits;
}
} // namespace

TEST_F(PhysicsStepTest, LengthsThatAreNotPositiveAreRefusedWithTheWarning)
{
    // A dynamic body is present, so a refusal cannot be mistaken for the skip of a scene with
    // nothing to move.
    AddBox(PxVec3(0, 3, 0));
    // NaN is neither below, equal to nor above zero, so a guard written as step <= 0 would let it
    // through.
    for (float step : {0.0f, -0.02f, std::nanf("")})
    {
        // A new capture per length shows that each refusal logs exactly one message.
        LogCapture log;
        m_Manager->Simulate(step);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{kNegativeTime}));
    }
    EXPECT_EQ(m_Manager->GetLastStepLength(), 0.0f);
}

TEST_F(PhysicsStepTest, AStepFromTheStepsOwnCallbacksIsRefused)
{
    AddGround();
    // The bottom face is at 0.5 - 0.5 = 0, already on the ground, so the touch comes without a
    // long fall.
    PxRigidDynamic* box = AddBox(PxVec3(0, 0.5f, 0));
    // The extra pair flags of word0 ask for touch-found reports.
    PxShape* shape = nullptr;
    box->getShapes(&shape, 1);
    // The extra pair flags start at bit 8 of word0, hence the shift. Without this request the
    // contact callback would not be called for the touch.
    shape->setSimulationFilterData(PxFilterData(PxPairFlag::eNOTIFY_TOUCH_FOUND << 8, 0, 0, 0));
    ReenteringCallback callback(*m_Manager);
    GetPxScene()->setSimulationEventCallback(&callback);
    LogCapture log;
    m_Manager->Simulate(0.02f);
    m_Manager->Simulate(0.02f);
    // Stops the test here if no touch was reported, since the next line reads the first message.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0], kReentered);
    // The refused inner call must not leave the manager marked as stepping, or later steps would
    // be refused too.
    EXPECT_FALSE(m_Manager->IsInSimulation());
}

TEST_F(PhysicsStepTest, ASceneWithoutDynamicBodiesIsNotStepped)
{
    AddGround();
    PxRigidDynamic* kinematic = AddBox(PxVec3(0, 3, 0));
    // A kinematic body is still a PxRigidDynamic, but it is moved by its user and not by the
    // simulation, so it must not count as a reason to step.
    kinematic->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    m_Manager->Simulate(0.02f);
    // The last step length serves as the evidence: it stays 0 when the step is skipped and becomes
    // 0.02 once one real dynamic body exists.
    EXPECT_EQ(m_Manager->GetLastStepLength(), 0.0f);
    AddBox(PxVec3(2, 3, 0));
    m_Manager->Simulate(0.02f);
    EXPECT_EQ(m_Manager->GetLastStepLength(), 0.02f);
}

TEST_F(PhysicsStepTest, StackedBoxesSettleTheSameOnAnyNumberOfWorkers)
{
    std::vector<std::vector<uint32_t>> runs;
    // The closing 0 repeats the first run, so a difference left behind by the runs with workers
    // would show as well.
    for (int workers : {0, 1, 3, 0})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
            CreateJobSystem("Orvix Job System", "Worker Thread", workers);
        // The kit is restarted after the job system is made, so every run begins with a new, empty
        // scene and the same history.
        CleanupPhysics();
        InitializePhysics();
        AddGround();
        std::vector<PxRigidDynamic*> boxes;
        for (int i = 0; i < 4; ++i)
            boxes.push_back(AddBox(PxVec3(0.1f * i, 0.6f + 1.1f * i, 0)));
        // 300 steps of 0.02 make 6 seconds, time for the stack to come to rest.
        for (int step = 0; step < 300; ++step)
            m_Manager->Simulate(0.02f);
        EXPECT_NEAR(boxes[0]->getGlobalPose().p.y, 0.5f, 0.05f);
        EXPECT_NEAR(boxes[3]->getGlobalPose().p.y, 3.5f, 0.2f);
        EXPECT_LT(boxes[3]->getLinearVelocity().magnitude(), 0.05f);
        runs.push_back(PoseBits(boxes));
        // Taken down before the next pass, which makes its own with another worker count or runs
        // without one.
        if (workers > 0)
            DestroyJobSystem();
    }
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], runs[0]) << "run " << i;
}

TEST_F(PhysicsStepTest, TheKitAllocatesThroughTheEnginesAllocator)
{
    // The kit's own tests show that Bullet allocates through the foundation's callback; this one is
    // the allocator under the "Physics" label.
    ASSERT_NE(PxGetFoundation(), nullptr);
    // Addresses are compared, so the foundation must use these very objects and not others of the
    // same kind.
    EXPECT_EQ(&PxGetFoundation()->getAllocatorCallback(), &GetNovodexAllocator());
    EXPECT_EQ(&PxGetFoundation()->getErrorCallback(), &GetPhysicsErrorStream());
}

TEST(PhysicsCompletionTask, TheWaitSpinsWithoutAJobSystem)
{
    // With a job system present the wait could take its other path, and this test would prove
    // nothing about spinning.
    ASSERT_FALSE(IsJobSystemCreated());
    CompletionTask task;
    std::thread finisher(
        [&task]
        {
            // The delay makes it likely that the main thread is already waiting when the task
            // finishes.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // As the kit's task manager runs a task: run, then release.
            task.run();
            task.release();
        });
    task.WaitUntilDone();
    EXPECT_TRUE(task.IsDone());
    // The thread uses the task by reference and may still be in release when the wait ends, so it
    // is joined before the task goes out of scope.
    finisher.join();
}

TEST(PhysicsCompletionTask, TheWaitRunsQueuedJobs)
{
    // No workers: only the waiting thread can run the job that finishes the task.
    SetJobWorkerCountRequest(0);
    InitializeJobSystem();
    CompletionTask task;
    JobFence fence;
    ScheduleJob(
        fence,
        [](void* data)
        {
            CompletionTask* completion = static_cast<CompletionTask*>(data);
            completion->run();
            completion->release();
        },
        &task);
    // If the wait only blocked, this would hang: nobody else is there to take the job from the
    // queue.
    task.WaitUntilDone();
    EXPECT_TRUE(task.IsDone());
    CleanupJobSystem();
    // Replaces the request for zero workers, which would otherwise still stand for later tests.
    SetJobWorkerCountRequest(-1);
}

TEST_F(PhysicsStepTest, OrderBucketsKeepDepthOrderAndShareTheLastFromDepth63)
{
    RigidbodyOrderNode root, child, deep, deeper;
    // The child goes in before the root to show that the bucket follows from the depth given, not
    // from the order of insertion.
    m_Manager->InsertRigidbodyOrderNode(1, child);
    m_Manager->InsertRigidbodyOrderNode(0, root);
    {
        LogCapture log;
        // Depth 62 is the deepest that gets a bucket without the warning. Depth 70 is put in
        // bucket 63 and logs it.
        m_Manager->InsertRigidbodyOrderNode(62, deep);
        EXPECT_TRUE(log.Messages().empty());
        m_Manager->InsertRigidbodyOrderNode(70, deeper);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                      "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look "
                                      "strange"}));
    }
    EXPECT_EQ(m_Manager->GetOrderBucket(0).GetNext(), &root);
    EXPECT_EQ(m_Manager->GetOrderBucket(1).GetNext(), &child);
    EXPECT_EQ(m_Manager->GetOrderBucket(62).GetNext(), &deep);
    EXPECT_EQ(m_Manager->GetOrderBucket(63).GetNext(), &deeper);
    // Moving a node takes it out of its old bucket.
    m_Manager->InsertRigidbodyOrderNode(63, child);
    EXPECT_TRUE(m_Manager->GetOrderBucket(1).IsEmptyHead());
    // The head's previous node is the last in the list, so the moved node was added behind the one
    // already there.
    EXPECT_EQ(m_Manager->GetOrderBucket(63).GetPrev(), &child);
}
