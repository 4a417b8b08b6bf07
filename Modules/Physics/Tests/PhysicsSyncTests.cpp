// Transforms and bodies kept in step: write-back in hierarchy order with the velocity message,
// the deepest bucket, teleports that stop interpolation, the fixed-step slot with and without
// automatic simulation, stacked boxes that settle the same on any number of workers, and the
// module's three frame steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Modules/Physics/PhysicsKitConversions.h"
#include "Modules/Physics/PhysicsLoopSteps.h"
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"
#include "Modules/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

using namespace physx;

namespace
{
const char kTooDeep[] = "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange";

class TestClock : public FrameClock
{
public:
    double GetCurTime() const override { return curTime; }
    double GetFrameTime() const override { return curTime; }
    double GetFixedTime() const override { return fixedTime; }
    int32_t GetFrameCount() const override { return 0; }
    double curTime = 0.0, fixedTime = 0.0;
};

class PhysicsSyncTest : public ::testing::Test
{
protected:
    void SetUp() override { m_PreviousClock = SetFrameClock(&m_Clock); }
    void TearDown() override { SetFrameClock(m_PreviousClock); }

    // One fixed step at the clock's next fixed time.
    void Step(PhysicsManager& manager)
    {
        manager.Simulate(0.02f);
        m_Clock.fixedTime += 0.02;
    }

    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    TestClock m_Clock;
    const FrameClock* m_PreviousClock = nullptr;
};

Vector3f ActorPosition(const Rigidbody& body)
{
    return FromKit(body.GetActor()->getGlobalPose().p);
}

// The bits of every transform's world pose, for comparing runs exactly.
std::vector<uint32_t> TransformBits(const std::vector<Rigidbody*>& bodies)
{
    std::vector<uint32_t> bits;
    for (Rigidbody* body : bodies)
    {
        Vector3f p;
        Quaternionf q;
        PhysicsScene::TransformOf(body)->GetPositionAndRotation(p, q);
        AppendPoseBits(bits, {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return bits;
}
} // namespace

TEST_F(PhysicsSyncTest, AChildBodyIsWrittenBackAfterItsParent)
{
    PhysicsScene scene;
    // The child is made first, so only the depth order puts the parent ahead of it.
    Rigidbody* parent = scene.NewBody("Parent", Vector3f(0.0f, 10.0f, 0.0f), nullptr, PxVec3(0.0f, 0.0f, 0.0f));
    Rigidbody* child = scene.NewBody("Child", Vector3f(3.0f, 0.0f, 0.0f), parent->GetGameObjectPtr());
    scene.ColliderOf(parent, true)->AttachBox(PxVec3(0.5f, 0.5f, 0.5f));
    parent->SetVelocity(Vector3f(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(scene.Manager().GetOrderBucket(0).GetNext(), &parent->GetOrderNode());
    EXPECT_EQ(scene.Manager().GetOrderBucket(1).GetNext(), &child->GetOrderNode());
    for (int i = 0; i < 10; ++i)
        Step(scene.Manager());
    // Written in the other order, the parent's move would carry the child off its actor's pose.
    ExpectNear(PhysicsScene::TransformOf(parent)->GetPosition(), ActorPosition(*parent), 1e-5f);
    ExpectNear(PhysicsScene::TransformOf(child)->GetPosition(), ActorPosition(*child), 1e-5f);
    EXPECT_LT(ActorPosition(*child).y, 9.9f);
}

TEST_F(PhysicsSyncTest, ABodyPutUnderAnotherBodyIsWrittenBackAfterIt)
{
    PhysicsScene scene;
    // Both start as roots, the future child first in the root bucket.
    Rigidbody* child = scene.NewBody("Child", Vector3f(3.0f, 10.0f, 0.0f));
    Rigidbody* parent = scene.NewBody("Parent", Vector3f(0.0f, 10.0f, 0.0f));
    parent->SetVelocity(Vector3f(0.0f, 0.0f, 2.0f));
    PhysicsScene::TransformOf(child)->SetParent(PhysicsScene::TransformOf(parent));
    EXPECT_EQ(scene.Manager().GetOrderBucket(1).GetNext(), &child->GetOrderNode());
    for (int i = 0; i < 10; ++i)
        Step(scene.Manager());
    ExpectNear(PhysicsScene::TransformOf(child)->GetPosition(), ActorPosition(*child), 1e-5f);
}

TEST_F(PhysicsSyncTest, TheWriteBackSendsTheVelocityToGameObjectsThatHandleIt)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    ASSERT_NE(body->GetGameObject().GetSupportedMessages(), 0u);
    Step(scene.Manager());
    const std::vector<Vector3f>& messages = PhysicsScene::ColliderOf(body)->velocityMessages;
    ASSERT_EQ(messages.size(), 1u);
    ExpectNear(messages[0], body->GetVelocity(), 0.0f);
    EXPECT_LT(messages[0].y, 0.0f);
}

TEST_F(PhysicsSyncTest, BodiesFromDepth63ShareTheLastBucketAndAreReported)
{
    struct Case
    {
        int depth;
        int bucket;
        bool reported;
    };
    for (const Case& c : {Case{62, 62, false}, Case{63, 63, true}, Case{66, 63, true}})
    {
        SCOPED_TRACE(c.depth);
        PhysicsScene scene;
        GameObject* parent = scene.NewGameObject("Root", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
        for (int i = 1; i < c.depth; ++i)
            parent = scene.NewGameObject("Link", parent, Vector3f(0.0f, 0.0f, 0.0f));
        LogCapture log;
        Rigidbody* body = scene.NewBody("Deep", Vector3f(0.0f, 0.0f, 0.0f), parent, PxVec3(0.0f, 0.0f, 0.0f));
        ASSERT_EQ(int(PhysicsScene::TransformOf(body)->GetDepth()), c.depth);
        EXPECT_EQ(log.Messages(), c.reported ? std::vector<std::string>{kTooDeep} : std::vector<std::string>{});
        EXPECT_EQ(scene.Manager().GetOrderBucket(c.bucket).GetNext(), &body->GetOrderNode());
    }
}

TEST_F(PhysicsSyncTest, AnInterpolatedBodyBlendsItsLastTwoPoses)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    body->SetInterpolation(Rigidbody::kInterpolate);
    Step(scene.Manager());
    const Vector3f before = ActorPosition(*body);
    Step(scene.Manager());
    const Vector3f after = ActorPosition(*body);
    // A quarter of the way from the last step's start to the next one: alpha 0.25.
    m_Clock.curTime = scene.Manager().GetLastStepTime() + 0.005;
    scene.Manager().InterpolateRigidbodies();
    ExpectNear(PhysicsScene::TransformOf(body)->GetPosition(), after * 0.25f + before * 0.75f, 1e-5f);
}

TEST_F(PhysicsSyncTest, ABodyTeleportedBetweenStepsIsNotInterpolated)
{
    // Moved through its transform (synchronised as a teleport) or through the body itself.
    for (bool throughTransform : {true, false})
    {
        SCOPED_TRACE(throughTransform);
        PhysicsScene scene;
        Rigidbody* body = scene.NewBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
        body->SetInterpolation(Rigidbody::kInterpolate);
        Transform* transform = PhysicsScene::TransformOf(body);
        Step(scene.Manager());
        Step(scene.Manager());
        m_Clock.curTime = scene.Manager().GetLastStepTime() + 0.01;
        const Vector3f target(5.0f, 3.0f, 0.0f);
        if (throughTransform)
            transform->SetPosition(target);
        else
            body->SetPosition(target);
        const Vector3f held = transform->GetPosition();
        scene.Manager().InterpolateRigidbodies();
        ExpectNear(transform->GetPosition(), held, 0.0f);
        ExpectNear(ActorPosition(*body), target, 1e-6f);
        // The next step records a pose to blend from again.
        Step(scene.Manager());
        m_Clock.curTime = scene.Manager().GetLastStepTime() + 0.01;
        scene.Manager().InterpolateRigidbodies();
        EXPECT_NE(transform->GetPosition().y, ActorPosition(*body).y);
        EXPECT_LT(transform->GetPosition().y, target.y);
    }
}

TEST_F(PhysicsSyncTest, TheFixedStepSimulatesOnlyWhilePlayingWithAutomaticSimulation)
{
    struct Case
    {
        bool playing;
        bool autoSimulation;
        bool stepped;
        bool synchronised;
    };
    for (const Case& c : {Case{true, true, true, true}, Case{true, false, false, false}, Case{false, true, false, true},
                          Case{false, false, false, true}})
    {
        SCOPED_TRACE(std::to_string(c.playing) + " " + std::to_string(c.autoSimulation));
        PlayerRuntimeState run;
        GetPlayerLoopFlags().playingThisFrame = c.playing;
        PhysicsScene scene;
        scene.Manager().SetAutoSimulation(c.autoSimulation);
        Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 10.0f, 0.0f));
        body->SetUseGravity(false);
        const Vector3f moved(4.0f, 10.0f, 0.0f);
        PhysicsScene::TransformOf(body)->SetPosition(moved);
        PhysicsFixedUpdate();
        EXPECT_EQ(scene.Manager().GetLastStepLength() != 0.0f, c.stepped);
        EXPECT_EQ(ActorPosition(*body).x == moved.x, c.synchronised);
    }
}

TEST_F(PhysicsSyncTest, StackedBodiesSettleTheSameOnAnyNumberOfWorkers)
{
    std::vector<std::vector<uint32_t>> runs;
    for (int workers : {0, 1, 3, 0})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
            CreateJobSystem("Orvix Job System", "Worker Thread", workers);
        m_Clock = TestClock();
        {
            PhysicsScene scene;
            scene.AddGround();
            std::vector<Rigidbody*> bodies;
            for (int i = 0; i < 3; ++i)
                bodies.push_back(scene.NewBody("Stacked", Vector3f(0.05f * i, 0.6f + 1.1f * i, 0.0f)));
            bodies[1]->SetInterpolation(Rigidbody::kInterpolate);
            Rigidbody* platform = scene.NewBody("Platform", Vector3f(4.0f, 0.5f, 0.0f));
            platform->SetIsKinematic(true);
            bodies.push_back(platform);
            bodies.push_back(scene.NewBody("OnPlatform", Vector3f(4.0f, 2.0f, 0.0f)));
            for (int frame = 0; frame < 300; ++frame)
            {
                scene.Manager().ResetInterpolatedPoses();
                Step(scene.Manager());
                m_Clock.curTime = m_Clock.fixedTime - 0.01;
                scene.Manager().InterpolateRigidbodies();
            }
            // Boxes of height 1 resting on each other.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(PhysicsScene::TransformOf(bodies[i])->GetPosition().y, 0.5f + i, 0.05f) << i;
            ExpectNear(PhysicsScene::TransformOf(platform)->GetPosition(), Vector3f(4.0f, 0.5f, 0.0f), 0.0f);
            EXPECT_NEAR(PhysicsScene::TransformOf(bodies[4])->GetPosition().y, 1.5f, 0.05f);
            for (Rigidbody* body : bodies)
                EXPECT_LT(Magnitude(body->GetVelocity()), 0.05f);
            runs.push_back(TransformBits(bodies));
        }
        if (workers > 0)
            DestroyJobSystem();
    }
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], runs[0]) << "run " << i;
}

void RegisterPhysicsModule(ModuleRegistrar& registrar);

TEST_F(PhysicsSyncTest, TheModuleFillsTheThreeSlotsAndTheEmptySceneIsNeverStepped)
{
    ModuleHost host;
    static const EngineModule kModules[] = {{"Physics", &RegisterPhysicsModule}};
    ASSERT_TRUE(host.Install({kModules, 1}));
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepPhysicsPreStep), &PhysicsPreFixedUpdate);
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepPhysicsSimulate), &PhysicsFixedUpdate);
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepPhysicsAfterStep), &PhysicsAfterFixedUpdate);
    {
        PlayerRuntimeState run;
        GetPlayerLoopFlags().playingThisFrame = true;
        PhysicsScene scene;
        LogCapture log;
        for (int frame = 0; frame < 10; ++frame)
        {
            GetPlayerLoopStep(kPlayerLoopStepPhysicsPreStep)();
            GetPlayerLoopStep(kPlayerLoopStepPhysicsSimulate)();
            GetPlayerLoopStep(kPlayerLoopStepPhysicsAfterStep)();
        }
        EXPECT_EQ(scene.Manager().GetLastStepLength(), 0.0f);
        EXPECT_TRUE(log.Messages().empty());
    }
    host.Remove();
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepPhysicsSimulate), nullptr);
}
