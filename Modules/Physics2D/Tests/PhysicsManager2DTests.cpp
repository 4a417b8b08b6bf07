// The 2D physics manager: the module's interface slot, the world's life across scene unloads, the
// refused steps, the write-back order and its rules, transform syncing and interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "Modules/Physics2D/Physics2DTransformPose.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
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

// The clock a step records its time from and interpolation measures from, set by the test.
class TestFrameClock : public FrameClock
{
public:
    TestFrameClock() : m_Previous(SetFrameClock(this)) {}
    ~TestFrameClock() override { SetFrameClock(m_Previous); }
    TestFrameClock(const TestFrameClock&) = delete;
    TestFrameClock& operator=(const TestFrameClock&) = delete;

    double GetCurTime() const override { return current; }
    double GetFrameTime() const override { return current; }
    double GetFixedTime() const override { return fixed; }
    int32_t GetFrameCount() const override { return 0; }

    double current = 0.0;
    double fixed = 0.0;

private:
    const FrameClock* m_Previous;
};

Rigidbody2D::Pose PoseOf(Rigidbody2D* body)
{
    Rigidbody2D::Pose pose;
    Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->GetPositionAndRotation(pose.position, pose.rotation);
    return pose;
}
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

// Between steps a body goes, one is made under a falling body and a root body is moved under it.
// The next write-back reaches every body left, each child after its parent: written first, a
// child would be carried off its solver pose by the parent's write. A body still walked after it
// went is a use after free (the sanitizer build).
TEST_F(PhysicsManager2DTest, WriteBackFollowsBodiesMadeDestroyedAndReparentedBetweenSteps)
{
    Rigidbody2D* parent = m_World->NewBody("parent", Vector3f(0.0f, 10.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*parent, 0.5f, 0.5f);
    Rigidbody2D* doomed = m_World->NewBody("doomed", Vector3f(5.0f, 10.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*doomed, 0.5f, 0.5f);
    Rigidbody2D* moved = m_World->NewBody("moved", Vector3f(-5.0f, 10.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*moved, 0.5f, 0.5f);
    Manager().Simulate(0.02f);

    DestroyObjectImmediate(doomed->GetGameObjectPtr(), false);
    Rigidbody2D* child = m_World->NewBody("child", Vector3f(2.0f, 0.0f, 0.0f), kRigidbodyTypeDynamic,
                                          parent->GetGameObjectPtr());
    Physics2DTestWorld::AddBoxShape(*child, 0.25f, 0.25f);
    // Given a spin of its own, so that its pose is not the parent's carried along.
    child->GetBody()->SetAngularVelocity(3.0f);
    Physics2DTestWorld::TransformOf(moved->GetGameObjectPtr())
        ->SetParent(Physics2DTestWorld::TransformOf(parent->GetGameObjectPtr()));
    for (int i = 0; i < 3; ++i)
        Manager().Simulate(0.02f);

    ASSERT_EQ(child->GetParentBody(), parent);
    ASSERT_EQ(moved->GetParentBody(), parent);
    for (Rigidbody2D* body : {parent, child, moved})
    {
        Vector3f position;
        Quaternionf rotation;
        Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->GetPositionAndRotation(position, rotation);
        const b2Body& solverBody = *body->GetBody();
        EXPECT_NEAR(position.x, solverBody.GetPosition().x, 1e-4f) << body->GetGameObjectPtr()->GetName();
        EXPECT_NEAR(position.y, solverBody.GetPosition().y, 1e-4f) << body->GetGameObjectPtr()->GetName();
        EXPECT_NEAR(ZAngleOfRotation(rotation), solverBody.GetAngle(), 1e-4f) << body->GetGameObjectPtr()->GetName();
    }
    EXPECT_LT(Physics2DTestWorld::TransformOf(parent->GetGameObjectPtr())->GetPosition().y, 10.0f);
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

// Two steps give an interpolated body a previous and a next pose; a frame between them blends the
// two by the fraction of the step that has passed, one outside the step lands on either end.
TEST_F(PhysicsManager2DTest, InterpolationBlendsThePosesByTheClampedFractionOfTheStep)
{
    TestFrameClock clock;
    Rigidbody2D* interpolated = m_World->NewBody("interpolated", Vector3f(0.0f, 5.0f, 2.0f));
    Rigidbody2D* extrapolated = m_World->NewBody("extrapolated", Vector3f(10.0f, 5.0f, -1.0f));
    Rigidbody2D* plain = m_World->NewBody("plain", Vector3f(20.0f, 5.0f, 0.0f));
    for (Rigidbody2D* body : {interpolated, extrapolated, plain})
    {
        Physics2DTestWorld::AddBoxShape(*body, 0.5f, 0.5f);
        body->SetVelocity(Vector2f(3.0f, 1.0f));
        body->SetAngularVelocity(90.0f);
    }
    interpolated->SetInterpolation(kInterpolationInterpolate);
    extrapolated->SetInterpolation(kInterpolationExtrapolate);

    // No step yet: nothing to interpolate.
    clock.current = 0.5;
    m_World->Manager().Interpolate();
    EXPECT_EQ(PoseOf(interpolated).position.x, 0.0f);

    clock.fixed = 1.0;
    Manager().Simulate(0.02f);
    const Rigidbody2D::Pose previous = PoseOf(interpolated);
    clock.fixed = 1.02;
    Manager().Simulate(0.02f);
    const Rigidbody2D::Pose next = PoseOf(interpolated);
    const Rigidbody2D::Pose extrapolatedNext = PoseOf(extrapolated);
    const Rigidbody2D::Pose plainNext = PoseOf(plain);
    ASSERT_TRUE(interpolated->GetMotionState().posesValid);
    ASSERT_NE(previous.position.x, next.position.x);

    struct Case
    {
        const char* name;
        double current;
        float alpha;
    };
    const Case cases[] = {
        {"halfway", 1.03, 0.5f},
        {"long after the step", 6.0, 1.0f},
        {"before the step", 0.9, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clock.current = c.current;
        Manager().Interpolate();
        const Rigidbody2D::Pose pose = PoseOf(interpolated);
        EXPECT_FLOAT_EQ(pose.position.x, c.alpha * next.position.x + (1.0f - c.alpha) * previous.position.x);
        EXPECT_FLOAT_EQ(pose.position.y, c.alpha * next.position.y + (1.0f - c.alpha) * previous.position.y);
        EXPECT_EQ(pose.position.z, 2.0f);
        const float previousAngle = ZAngleOfRotation(previous.rotation);
        const float nextAngle = ZAngleOfRotation(next.rotation);
        EXPECT_NEAR(ZAngleOfRotation(pose.rotation), previousAngle + c.alpha * (nextAngle - previousAngle), 1e-5f);
        EXPECT_EQ(interpolated->GetMotionState().currentPose.position.x, pose.position.x);
    }

    // Extrapolation runs on from the next pose with the body's velocities, for the whole elapsed time.
    clock.current = 1.03;
    Manager().Interpolate();
    const Rigidbody2D::Pose ahead = PoseOf(extrapolated);
    const Vector2f velocity = extrapolated->GetVelocity();
    const float omega = extrapolated->GetBody()->GetAngularVelocity();
    EXPECT_FLOAT_EQ(ahead.position.x, extrapolatedNext.position.x + velocity.x * 0.01f);
    EXPECT_FLOAT_EQ(ahead.position.y, extrapolatedNext.position.y + velocity.y * 0.01f);
    EXPECT_EQ(ahead.position.z, -1.0f);
    EXPECT_NEAR(ZAngleOfRotation(ahead.rotation), ZAngleOfRotation(extrapolatedNext.rotation) + omega * 0.01f, 1e-5f);

    // A body without interpolation is left where the step put it, and the blended transforms do not
    // reach the solver bodies.
    EXPECT_EQ(PoseOf(plain).position.x, plainNext.position.x);
    Manager().SyncTransforms();
    EXPECT_EQ(interpolated->GetBody()->GetPosition().x, next.position.x);
    EXPECT_EQ(extrapolated->GetBody()->GetPosition().x, extrapolatedNext.position.x);
}

namespace
{
// A body's solver state and its transform's world pose, for exact comparison.
void AppendState(Rigidbody2D* body, std::vector<float>& state)
{
    const b2Body& solver = *body->GetBody();
    const Vector3f position = Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->GetPosition();
    for (float value : {solver.GetPosition().x, solver.GetPosition().y, solver.GetAngle(), solver.GetLinearVelocity().x,
                        solver.GetLinearVelocity().y, solver.GetAngularVelocity(), position.x, position.y, position.z})
        state.push_back(value);
}

// The bodies (their index, -1 for the ground) of the world's joints and contacts, in list order.
void AppendListOrders(const b2World& world, const std::vector<Rigidbody2D*>& bodies, std::vector<float>& state)
{
    auto indexOf = [&bodies](const b2Body* solverBody)
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            if (bodies[i]->GetBody() == solverBody)
                return float(i);
        }
        return -1.0f;
    };
    for (const b2Joint* joint = world.GetJointList(); joint != nullptr; joint = joint->GetNext())
        state.push_back(indexOf(joint->GetBodyB()));
    for (const b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
    {
        state.push_back(indexOf(contact->GetFixtureA()->GetBody()));
        state.push_back(indexOf(contact->GetFixtureB()->GetBody()));
    }
}

// The collection jobs call it from their workers at once.
struct JobIndices
{
    std::mutex mutex;
    std::set<uint32_t> indices;
};

void CountJobIndex(void* userData, uint32_t jobIndex, const TransformElement*, const uint64_t*, uint32_t)
{
    JobIndices& seen = *static_cast<JobIndices*>(userData);
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.indices.insert(jobIndex);
}

struct SceneRun
{
    std::vector<float> state;
    size_t collectionJobs = 0;
};

// Eight boxes falling side by side onto a ground box. Each has a collider on a child game object
// and every other one a kinematic child body; some are frozen along X, so applying their sync
// records re-creates joints in the world's list. Every step moves each root a little (most below the
// thresholds) and some by more, and shifts a child collider, so the syncs carry records in several
// hierarchies. Bare transforms under each root make the changed hierarchies large enough to be
// collected in several jobs when there are workers.
SceneRun RunSyncScene(int workers)
{
    JobWorkersTestScope scope(workers);
    Physics2DTestWorld world;
    const int kRoots = 8, kPadding = 4200, kSteps = 30;
    GameObject* ground = Physics2DTestWorld::NewGameObject("ground", nullptr, Vector3f(0.0f, -1.0f, 0.0f));
    static_cast<BoxCollider2D*>(AddComponent(*ground, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr))
        ->SetSize(Vector2f(40.0f, 1.0f));
    std::vector<Rigidbody2D*> roots, bodies;
    std::vector<Transform*> childColliders;
    for (int i = 0; i < kRoots; ++i)
    {
        Rigidbody2D* root =
            Physics2DTestWorld::NewBody("root", Vector3f(float(i) * 1.0f - 4.0f, 1.0f + 0.4f * float(i), 0.0f));
        GameObject* rootObject = root->GetGameObjectPtr();
        AddComponent(*rootObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr);
        if (i % 3 == 0)
            root->SetConstraints(kFreezePositionX);
        roots.push_back(root);
        bodies.push_back(root);
        GameObject* colliderChild =
            Physics2DTestWorld::NewGameObject("collider", rootObject, Vector3f(0.3f, 0.5f, 0.0f));
        AddComponent(*colliderChild, CircleCollider2D::GetClassTypeRecord(), nullptr, nullptr);
        childColliders.push_back(Physics2DTestWorld::TransformOf(colliderChild));
        if (i % 2 == 1)
        {
            Rigidbody2D* child = Physics2DTestWorld::NewBody("kinematic", Vector3f(-0.4f, 0.2f, 0.0f),
                                                             kRigidbodyTypeKinematic, rootObject);
            AddComponent(*child->GetGameObjectPtr(), BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr);
            bodies.push_back(child);
        }
        Transform* rootTransform = Physics2DTestWorld::TransformOf(rootObject);
        for (int p = 0; p < kPadding; ++p)
        {
            Transform* bare = NewObject<Transform>();
            bare->SetDefaultValues();
            bare->EnsureHierarchy();
            bare->SetParent(rootTransform, Transform::kLocalPositionStays);
        }
    }
    SceneRun run;
    // How many jobs collect the first step's changes: an extra system watching the roots sees the
    // same split as the manager's.
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    TransformChangeDispatch::System probe = dispatch.RegisterSystem(7);
    for (Rigidbody2D* root : roots)
    {
        Transform* transform = Physics2DTestWorld::TransformOf(root->GetGameObjectPtr());
        dispatch.SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), probe, true);
    }
    for (int step = 0; step < kSteps; ++step)
    {
        for (int i = 0; i < kRoots; ++i)
        {
            Transform* transform = Physics2DTestWorld::TransformOf(roots[size_t(i)]->GetGameObjectPtr());
            const bool large = (i + step) % 3 == 0;
            const Vector3f position = transform->GetPosition();
            transform->SetPosition(position + Vector3f(large ? 0.02f : 0.000001f, large ? 0.01f : 0.0f, 0.0f));
            if ((i + step) % 4 == 1)
                transform->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.05f * float(step)));
            if ((i + step) % 5 == 2)
                childColliders[size_t(i)]->SetLocalPosition(Vector3f(0.3f + 0.01f * float(step), 0.5f, 0.0f));
        }
        if (step == 0)
        {
            JobIndices jobIndices;
            dispatch.ProcessChangedTransforms(uint64_t(1) << probe, &CountJobIndex, &jobIndices);
            run.collectionJobs = jobIndices.indices.size();
            dispatch.UnregisterSystem(&probe);
        }
        world.Manager().Simulate(0.02f);
        // The order each sync left the world's joints and contacts in counts too: the solver visits
        // them in it.
        AppendListOrders(*world.Manager().GetWorld(), bodies, run.state);
    }
    for (Rigidbody2D* body : bodies)
        AppendState(body, run.state);
    return run;
}
} // namespace

// The records of a transform sync are applied in the order of the change queue whatever the number
// of job workers that collected them, so the same scene gives the same state bit for bit.
TEST(PhysicsManager2DWorkersTest, SyncRecordsApplyInTheSameOrderWithAnyNumberOfWorkers)
{
    const SceneRun reference = RunSyncScene(0);
    EXPECT_EQ(reference.collectionJobs, 1u);
    for (int workers : {1, 3})
    {
        SCOPED_TRACE(workers);
        const SceneRun run = RunSyncScene(workers);
        // Otherwise the scene would not show what the order of the jobs does.
        EXPECT_GT(run.collectionJobs, 1u);
        ASSERT_EQ(run.state.size(), reference.state.size());
        for (size_t i = 0; i < run.state.size(); ++i)
            ASSERT_EQ(run.state[i], reference.state[i]) << "value " << i;
    }
}

// Forces from particle collisions act at their points: the force on the body and its moment about
// the centre of mass, (point - centre) x force, as torque. Only dynamic bodies take them.
TEST_F(PhysicsManager2DTest, ParticleForcesPushDynamicBodiesAtTheirPoints)
{
    Rigidbody2D* dynamic = m_World->NewBody("dynamic", Vector3f(1.0f, 2.0f, 0.0f));
    Physics2DTestWorld::AddBoxShape(*dynamic, 0.5f, 0.5f);
    dynamic->SetAwake(true);
    Rigidbody2D* kinematic = m_World->NewBody("kinematic", Vector3f(5.0f, 0.0f, 0.0f), kRigidbodyTypeKinematic);
    Rigidbody2D* fixed = m_World->NewBody("static", Vector3f(8.0f, 0.0f, 0.0f), kRigidbodyTypeStatic);
    Orvix::Component* notABody = Physics2DTestWorld::TransformOf(dynamic->GetGameObjectPtr());
    const ParticleColliderForce forces[] = {
        // Above the centre, pushing +x: torque (0, 1) x (2, 0) = -2.
        {Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 3.0f, 0.0f), dynamic},
        // Right of the centre, pushing +y: torque (0.5, 0) x (0, 4) = 2.
        {Vector3f(0.0f, 4.0f, 7.0f), Vector3f(1.5f, 2.0f, 9.0f), dynamic},
        {Vector3f(1.0f, 1.0f, 0.0f), Vector3f(5.0f, 1.0f, 0.0f), kinematic},
        {Vector3f(1.0f, 1.0f, 0.0f), Vector3f(8.0f, 1.0f, 0.0f), fixed},
        {Vector3f(1.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), notABody},
        {Vector3f(1.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), nullptr},
    };
    IPhysics2D* physics = GetIPhysics2D();
    ASSERT_NE(physics, nullptr);
    physics->ApplyParticleForces(forces, sizeof(forces) / sizeof(forces[0]));

    const b2Body& body = *dynamic->GetBody();
    EXPECT_FALSE(dynamic->IsSleeping());
    EXPECT_EQ(body.GetForce().x, 2.0f);
    EXPECT_EQ(body.GetForce().y, 4.0f);
    EXPECT_FLOAT_EQ(body.GetTorque(), 0.0f);
    for (Rigidbody2D* other : {kinematic, fixed})
    {
        EXPECT_EQ(other->GetBody()->GetForce().x, 0.0f);
        EXPECT_EQ(other->GetBody()->GetTorque(), 0.0f);
    }

    // One off-centre push alone turns the body.
    physics->ApplyParticleForces(forces, 1);
    EXPECT_EQ(body.GetForce().x, 4.0f);
    EXPECT_FLOAT_EQ(body.GetTorque(), -2.0f);
}
