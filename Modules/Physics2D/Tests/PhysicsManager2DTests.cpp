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
