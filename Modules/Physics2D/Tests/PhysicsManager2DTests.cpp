// The 2D physics manager: the module's interface slot, the world's life across scene unloads, the
// refused steps, the write-back order and its rules, transform syncing and interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
class PhysicsManager2DTest : public ::testing::Test
{
protected:
    void SetUp() override { m_World = new Physics2DTestWorld(); }
    void TearDown() override { delete m_World; }

    PhysicsManager2D& Manager() { return m_World->Manager(); }
    b2World& World() { return *Manager().GetWorld(); }

    Physics2DTestWorld* m_World = nullptr;
};
} // namespace

TEST(Physics2DModuleTest, InitializePublishesTheManagerAndCleanupClearsIt)
{
    ASSERT_EQ(GetIPhysics2D(), nullptr);
    Physics2DModule::Initialize();
    ASSERT_NE(GetPhysicsManager2D(), nullptr);
    EXPECT_EQ(GetIPhysics2D(), static_cast<IPhysics2D*>(GetPhysicsManager2D()));
    Physics2DModule::Cleanup();
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    EXPECT_EQ(GetPhysicsManager2D(), nullptr);
}

TEST_F(PhysicsManager2DTest, EmptyWorldStepsNothingAndIsRecreatedWithTheGravityAfterAnUnload)
{
    EXPECT_TRUE(Manager().IsWorldEmpty());
    EXPECT_TRUE(Manager().Simulate(0.02f));
    EXPECT_EQ(Manager().GetLastStepLength(), 0.0f);

    m_World->Settings().m_Gravity = Vector2f(0.0f, -3.0f);
    GetGlobalCallbackRegistry().afterSceneUnload.Invoke();
    ASSERT_NE(Manager().GetWorld(), nullptr);
    // The loaded settings gave the old world -9.81; only a new world has the current gravity.
    EXPECT_FLOAT_EQ(World().GetGravity().y, -3.0f);
    EXPECT_TRUE(Manager().IsWorldEmpty());

    // A world that holds a body is kept.
    Rigidbody2D* body = m_World->NewBody("body", Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(Manager().IsWorldEmpty());
    b2World* kept = Manager().GetWorld();
    GetGlobalCallbackRegistry().afterSceneUnload.Invoke();
    EXPECT_EQ(Manager().GetWorld(), kept);
}

TEST_F(PhysicsManager2DTest, NegativeAndReentrantStepsAreRefused)
{
    m_World->NewBody("body", Vector3f(0.0f, 0.0f, 0.0f));
    {
        LogCapture log;
        EXPECT_FALSE(Manager().Simulate(-0.01f));
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Physics2D.Simulate(...) was called with a negative time.  This is not "
                                     "supported therefore the simulation was not run.");
    }
    EXPECT_EQ(Manager().GetLastStepLength(), 0.0f);

    // A step of length 0 runs.
    EXPECT_TRUE(Manager().Simulate(0.0f));

    // A contact callback of a running step asks for another one.
    struct Reentering : b2ContactListener
    {
        PhysicsManager2D* manager = nullptr;
        int calls = 0;
        bool answered = true;
        void OnContactStart(b2Contact*) override
        {
            ++calls;
            answered = manager->Simulate(0.02f);
        }
    } listener;
    listener.manager = &Manager();
    Rigidbody2D* a = m_World->NewBody("a", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D* b = m_World->NewBody("b", Vector3f(0.5f, 0.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*a, 0.5f, 0.5f);
    Physics2DTestWorld::AddBoxShape(*b, 0.5f, 0.5f);
    World().SetContactListener(&listener);
    {
        LogCapture log;
        EXPECT_TRUE(Manager().Simulate(0.02f));
        EXPECT_EQ(listener.calls, 1);
        EXPECT_FALSE(listener.answered);
        EXPECT_TRUE(log.Contains("Physics2D.Simulate(...) was called from a physics callback.  This is not supported "
                                 "as it can cause many side effects therefore the simulation was not run."));
    }
    World().SetContactListener(&Manager());
    EXPECT_FALSE(Manager().IsSimulating());
}

TEST_F(PhysicsManager2DTest, StepWritesTheFallingBodyBackToItsTransform)
{
    Rigidbody2D* body = m_World->NewBody("body", Vector3f(1.0f, 5.0f, 3.0f));
    Physics2DTestWorld::AddBoxShape(*body, 0.5f, 0.5f);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Manager().Simulate(0.02f));
    Transform* transform = Physics2DTestWorld::TransformOf(body->GetGameObjectPtr());
    const Vector3f position = transform->GetPosition();
    EXPECT_EQ(position.x, body->GetBody()->GetPosition().x);
    EXPECT_EQ(position.y, body->GetBody()->GetPosition().y);
    EXPECT_LT(position.y, 5.0f);
    // z is the transform's own.
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(Manager().GetLastStepLength(), 0.02f);
}

TEST_F(PhysicsManager2DTest, SleepingRootIsNotWrittenBack)
{
    Rigidbody2D* body = m_World->NewBody("body", Vector3f(0.0f, 0.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*body, 0.5f, 0.5f);
    body->SetAwake(true);
    // The solver body moves while asleep (as a script might move it); the transform must not follow.
    body->GetBody()->SetTransform(b2Vec2(4.0f, 0.0f), 0.0f);
    Manager().Simulate(0.02f);
    EXPECT_EQ(Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->GetPosition().x, 0.0f);
    body->SetAwake(false);
    Manager().Simulate(0.02f);
    EXPECT_EQ(Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->GetPosition().x, 4.0f);
}

TEST_F(PhysicsManager2DTest, KinematicChildOfAnAwakeBodyFollowsItsTransform)
{
    Rigidbody2D* parent = m_World->NewBody("parent", Vector3f(0.0f, 10.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*parent, 0.5f, 0.5f);
    Rigidbody2D* child =
        m_World->NewBody("child", Vector3f(2.0f, 0.0f, 0.0f), kRigidbodyTypeKinematic, parent->GetGameObjectPtr());
    ASSERT_EQ(child->GetParentBody(), parent);
    EXPECT_EQ(Manager().GetDepthListHead(1), child);
    for (int i = 0; i < 5; ++i)
        Manager().Simulate(0.02f);
    // The parent fell and carried the child's transform; the child's solver body was put there.
    const Vector3f childPosition = Physics2DTestWorld::TransformOf(child->GetGameObjectPtr())->GetPosition();
    EXPECT_LT(childPosition.y, 10.0f);
    EXPECT_FLOAT_EQ(child->GetBody()->GetPosition().y,
                    Physics2DTestWorld::TransformOf(parent->GetGameObjectPtr())->GetPosition().y);
    EXPECT_FLOAT_EQ(childPosition.x, 2.0f);
}

TEST_F(PhysicsManager2DTest, BodiesDeeperThanTheLastListShareIt)
{
    GameObject* parent = nullptr;
    for (int depth = 0; depth < 66; ++depth)
        parent = Physics2DTestWorld::NewGameObject("link", parent);
    // 66 ancestors: below the 63 the lists hold.
    Rigidbody2D* deep = m_World->NewBody("deep", Vector3f(0.0f, 0.0f, 0.0f), kRigidbodyTypeDynamic, parent);
    Rigidbody2D* at63 = nullptr;
    GameObject* walker = parent;
    for (int up = 0; up < 3; ++up)
        walker = Physics2DTestWorld::TransformOf(walker)->GetParent()->GetGameObjectPtr();
    at63 = m_World->NewBody("at63", Vector3f(0.0f, 0.0f, 0.0f), kRigidbodyTypeDynamic, walker);
    EXPECT_EQ(deep->m_DepthListIndex, 63);
    EXPECT_EQ(at63->m_DepthListIndex, 63);
    EXPECT_EQ(Manager().GetDepthListHead(63), deep);
    EXPECT_EQ(deep->m_DepthNext, at63);
}

// The transform is moved in steps each below the threshold; compared with the pose the solver holds,
// they reach it once they add up, so the body never lags by more than the threshold.
TEST_F(PhysicsManager2DTest, SmallMovesAddUpInsteadOfDrifting)
{
    Rigidbody2D* body = m_World->NewBody("body", Vector3f(0.0f, 0.0f, 0.0f), kRigidbodyTypeKinematic);
    Transform* transform = Physics2DTestWorld::TransformOf(body->GetGameObjectPtr());
    float x = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        x += 0.00005f;
        transform->SetPosition(Vector3f(x, 0.0f, 0.0f));
        Manager().SyncTransforms();
        EXPECT_LE(std::fabs(transform->GetPosition().x - body->GetBody()->GetPosition().x), 0.0001f) << i;
    }
    // A move above the threshold reaches the body at once.
    transform->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Manager().SyncTransforms();
    EXPECT_EQ(body->GetBody()->GetPosition().x, 1.0f);
}

TEST_F(PhysicsManager2DTest, NonFiniteBodyIsPutBackAtTheOriginAtRest)
{
    Rigidbody2D* body = m_World->NewBody("body", Vector3f(3.0f, 3.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*body, 0.5f, 0.5f);
    Manager().Simulate(0.02f);
    // The solver refuses non-finite input, so the pose is broken behind its back, as a blown-up
    // solve would leave it.
    const_cast<b2Transform&>(body->GetBody()->GetTransform()).p.x = std::numeric_limits<float>::quiet_NaN();
    body->GetBody()->SetLinearVelocity(b2Vec2(1.0f, 1.0f));
    const_cast<b2Sweep&>(body->GetBody()->GetSweep()).c.x = std::numeric_limits<float>::quiet_NaN();
    Manager().Simulate(0.0f);
    const Vector3f position = Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->GetPosition();
    EXPECT_TRUE(std::isfinite(position.x));
    EXPECT_EQ(body->GetBody()->GetPosition().x, 0.0f);
    EXPECT_EQ(body->GetBody()->GetLinearVelocity().x, 0.0f);
}

// The world goes at class cleanup while components may live on: they must not touch its freed
// bodies and fixtures afterwards.
TEST_F(PhysicsManager2DTest, ComponentsOutlivingTheWorldForgetItsObjects)
{
    Rigidbody2D* body = m_World->NewBody("body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D* box = static_cast<BoxCollider2D*>(
        AddComponent(*body->GetGameObjectPtr(), BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    GameObject* ground = Physics2DTestWorld::NewGameObject("ground");
    BoxCollider2D* groundBox =
        static_cast<BoxCollider2D*>(AddComponent(*ground, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    ASSERT_FALSE(box->GetFixtures().empty());
    ASSERT_FALSE(groundBox->GetFixtures().empty());
    Manager().DestroyWorld();
    EXPECT_EQ(body->GetBody(), nullptr);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_TRUE(groundBox->GetFixtures().empty());
    EXPECT_EQ(Manager().GetDepthListHead(0), nullptr);
    DestroyObjectImmediate(body->GetGameObjectPtr(), false);
    DestroyObjectImmediate(ground, false);
    Manager().RecreateWorldIfEmpty();
    EXPECT_TRUE(Manager().IsWorldEmpty());
}
