// Character controller callbacks through real kit moves: which hits are recorded and what a record
// holds, the controller filter's layer and ignore-list verdicts, and the step's completion wait
// when only the waiting thread can run the step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Modules/Physics/ControllerFilterCallback.h"
#include "Modules/Physics/ControllerHitReport.h"
#include "Modules/Physics/PhysicsControllerManager.h"
#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/PhysicsKit/PxController.h"

using namespace physx;

// A component that handles the controller hit message natively.
class HitHandler : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(HitHandler)
public:
    HitHandler(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo HitHandler::s_TypeRecord;

// Any other component: a stand-in for colliders and for controllers whose objects do not listen.
class Bystander : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(Bystander)
public:
    Bystander(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo Bystander::s_TypeRecord;

namespace
{
// A registered callback is what makes HitHandler count as a listener. The body stays empty because
// the tests read the report's list of hits and never look at delivered messages.
void OnControllerColliderHit(Object*, int32_t, MessageData&) {}

// Registers a callback for HitHandler and none for Bystander. That difference decides which moving
// controllers leave a record.
void RegisterHitCallback()
{
    GetMessageDispatchTable().RegisterMessageCallback(HitHandler::GetClassTypeRecord(), kControllerColliderHitMessage,
                                                      &OnControllerColliderHit, nullptr);
}

// Produces a component by T's own type record, so T must already be registered, which SetUp does
// for both test classes. With a null game object the component stays loose, as the case of a
// component without an object needs.
template <class T> T* AddComponent(GameObject* gameObject)
{
    T* component = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject != nullptr)
        gameObject->AddComponentInternal(component);
    return component;
}

// The kit started with a manager in its slot, game objects with handlers or bystanders, and capsule
// controllers (radius 0.5, cylinder 1) that are handed the engine's report and filter.
class ControllerCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world comes first: it registers both test classes and starts the kit, and the steps
        // after it need both.
        m_World = std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{&kControllerColliderHitMessage}, &RegisterHitCallback,
            &RegisterPhysicsManagerClass,
            []
            {
                RegisterTestObjectClass<HitHandler>("HitHandler", Orvix::Component::GetClassTypeRecord(), 91301);
                RegisterTestObjectClass<Bystander>("Bystander", Orvix::Component::GetClassTypeRecord(), 91302);
            });
        // The world's class initialisation started the kit.
        InitializeManagerTypeTable();
        // A fatal failure here keeps the test body from running, so the tests can use the scene
        // without checking it again. TearDown still runs.
        ASSERT_NE(GetPxScene(), nullptr);
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassTypeRecord(),
                                                                 PhysicsManager::GetClassTypeRecord(), 0, kMemPhysics,
                                                                 kCreateObjectDefault));
        SetManagerInTable(kPhysicsManagerSlot, m_Manager);
        // The report is one shared object behind an accessor, so hits left by an earlier test
        // would spoil the exact counts checked here.
        GetControllerHitReport().GetHits().clear();
    }
    void TearDown() override
    {
        // Records refer to components of this world, so they are dropped before the world goes.
        GetControllerHitReport().GetHits().clear();
        // The slot is emptied before the world is reset, so the kit's shutdown runs with no
        // manager in the table.
        SetManagerInTable(kPhysicsManagerSlot, nullptr);
        // The world's class cleanup shuts the kit down.
        m_World.reset();
    }

    // A controller at (x, 1.1, 0) whose user data is the component (which may be null).
    static PxController* AddController(double x, Orvix::Component* component)
    {
        PxCapsuleControllerDesc desc;
        desc.radius = 0.5f;
        desc.height = 1.0f;
        // With no step height the kit does not lift the capsule to climb an obstacle, so a
        // sideways move meets the wall or the other capsule head on.
        desc.stepOffset = 0.0f;
        // The capsule reaches 0.5 (half the cylinder) + 0.5 (radius) = 1.0 above and below its
        // centre, so it spans y = 0.1 to 2.1. That lies within the wall's 0 to 4.
        desc.position = PxExtendedVec3(x, 1.1, 0.0);
        desc.material = GetDefaultPxMaterial();
        // The report is fixed once at creation, while the filter is passed to each move through
        // EngineFilters.
        desc.reportCallback = &GetControllerHitReport();
        desc.userData = component;
        return GetControllerManager()->createController(desc);
    }

    // A static box whose face is at x = 2.5, owned by the component.
    static void AddWall(Orvix::Component* owner)
    {
        // The face is at 3.0 - 0.5 = 2.5. A capsule of radius 0.5 therefore cannot bring its
        // centre past x = 2.0.
        PxRigidStatic* wall = GetPxPhysics()->createRigidStatic(PxTransform(PxVec3(3.0f, 2.0f, 0.0f)));
        PxShape* shape = GetPxPhysics()->createShape(PxBoxGeometry(0.5f, 2.0f, 2.0f), *GetDefaultPxMaterial());
        // The owner goes on the shape, not on the actor, and the tests expect a shape hit to name
        // this component in its record.
        shape->userData = owner;
        wall->attachShape(*shape);
        GetPxScene()->addActor(*wall);
    }

    static void SetQueryFilter(PxController& controller, const PxFilterData& data)
    {
        PxShape* shape = nullptr;
        // A failed assertion leaves only this helper; the calling test carries on with the old
        // filter data.
        ASSERT_EQ(controller.getActor()->getShapes(&shape, 1), 1u);
        shape->setQueryFilterData(data);
    }

    static PxControllerFilters EngineFilters() { return PxControllerFilters(nullptr, &GetControllerFilterCallback()); }

    std::unique_ptr<GameObjectWorld> m_World;
    PhysicsManager* m_Manager = nullptr;
};
} // namespace

TEST_F(ControllerCallbackTest, TheManagerComesWithTheSceneAndFollowsARebuild)
{
    ASSERT_NE(GetControllerManager(), nullptr);
    EXPECT_EQ(GetControllerManager()->getScene(), GetPxScene());
    // A scene load leaves the kit scene empty: the scene and its controller manager are made anew.
    // The new scene may take the old one's address: the old one is marked instead.
    GetPxScene()->setGravity(PxVec3(0.0f, 1.0f, 0.0f));
    // The rebuild replaces the scene while the manager object stays, so anything created in the
    // old scene must not be used after this.
    m_Manager->RecreateScene();
    ASSERT_NE(GetPxScene(), nullptr);
    // The marked scene had gravity +1, so reading -9.81 shows that this is a new one even if the
    // address is the same.
    EXPECT_EQ(-9.81f, GetPxScene()->getGravity().y);
    ASSERT_NE(GetControllerManager(), nullptr);
    EXPECT_EQ(GetControllerManager()->getScene(), GetPxScene());
    // Creating a controller shows that the new controller manager works, not just that the pointer
    // is set.
    EXPECT_NE(AddController(0.0, nullptr), nullptr);
    // TearDown resets the world after this, so the kit's shutdown must also cope with a kit that
    // is already down.
    CleanupPhysics();
    EXPECT_EQ(GetControllerManager(), nullptr);
}

TEST_F(ControllerCallbackTest, HitsAreRecordedOnlyForObjectsThatHandleTheMessage)
{
    GameObject* wallObject = GameObjectWorld::NewGameObject("wall");
    Bystander* collider = AddComponent<Bystander>(wallObject);
    AddWall(collider);

    // The flags nest: handler is read only when component is true, and without a game object the
    // component is left loose. Without a component the controller's user data is null.
    struct Case
    {
        const char* what;
        bool gameObject;
        bool handler;
        bool component;
        size_t records;
    };
    const Case cases[] = {
        {"a handler on the controller's object", true, true, true, 1},
        {"no handler on the controller's object", true, false, true, 0},
        {"a component without a game object", false, false, true, 0},
        {"no component", false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GetControllerHitReport().GetHits().clear();
        GameObject* gameObject = c.gameObject ? GameObjectWorld::NewGameObject("player") : nullptr;
        Orvix::Component* self = nullptr;
        // HitHandler and Bystander pointers have no common type of their own, so one arm is cast
        // to the base for the conditional to compile.
        if (c.component)
            self = c.handler ? static_cast<Orvix::Component*>(AddComponent<HitHandler>(gameObject))
                             : AddComponent<Bystander>(gameObject);
        PxController* controller = AddController(0.0, self);
        ASSERT_NE(controller, nullptr);
        // Unhindered, this move would end at x = 5, far beyond the wall.
        controller->move(PxVec3(5, 0, 0), 0.0f, 0.02f, EngineFilters());
        // Checked in every case, because a missing listener must only suppress the record and
        // never the collision.
        EXPECT_LT(controller->getPosition().x, 2.0) << "the wall stopped it either way";
        // Fatal on a mismatch, so the first record is not read from an empty list.
        ASSERT_EQ(GetControllerHitReport().GetHits().size(), c.records);
        if (c.records == 1)
        {
            const ControllerHitRecord& hit = GetControllerHitReport().GetHits()[0];
            EXPECT_EQ(hit.other, collider);
            EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
            EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
            // Direction and length describe the requested move (5, 0, 0), split into a unit vector
            // and 5. The length stays 5 although the wall stopped the capsule after about 2.
            EXPECT_EQ(hit.moveDirection, Vector3f(1, 0, 0));
            EXPECT_EQ(hit.moveLength, 5.0f);
        }
        // The next case creates its controller at the same place, so this one has to be gone by
        // then.
        controller->release();
    }
}

TEST_F(ControllerCallbackTest, AControllerHitRecordsTheOtherControllersComponent)
{
    HitHandler* moving = AddComponent<HitHandler>(GameObjectWorld::NewGameObject("moving"));
    Bystander* standing = AddComponent<Bystander>(GameObjectWorld::NewGameObject("standing"));
    PxController* mover = AddController(0.0, moving);
    // Two radii of 0.5 make the capsules touch when the centres are 1.0 apart, so the mover is
    // stopped near x = 2.
    PxController* other = AddController(3.0, standing);
    // The other's actor shape is owned by something else: the record must name the controller.
    PxShape* actorShape = nullptr;
    other->getActor()->getShapes(&actorShape, 1);
    Bystander* colliderOfOther = AddComponent<Bystander>(nullptr);
    actorShape->userData = colliderOfOther;

    mover->move(PxVec3(5, 0, 0), 0.0f, 0.02f, EngineFilters());
    // The standing object has no handler and the hit is still recorded: it is the moving
    // controller's object that has to listen.
    ASSERT_EQ(GetControllerHitReport().GetHits().size(), 1u);
    EXPECT_EQ(GetControllerHitReport().GetHits()[0].other, standing);
    EXPECT_NEAR(GetControllerHitReport().GetHits()[0].normal.x, -1.0f, 1e-3f);
}

TEST_F(ControllerCallbackTest, RecordedPositionsKeepOnlyFloatPrecision)
{
    HitHandler* self = AddComponent<HitHandler>(GameObjectWorld::NewGameObject("player"));
    PxController* controller = AddController(0.0, self);
    // The hit is filled by hand and passed straight to the report, so no sweep alters the
    // position. Its shape is never set, which is why the record names no other component.
    PxControllerShapeHit hit;
    hit.controller = controller;
    // 2^24 + 1 and 1 + 2^-40 have no float of their own: round to nearest gives 2^24 and 1.
    hit.worldPos = PxExtendedVec3(16777217.0, 1.0 + 0x1p-40, -0.1);
    hit.worldNormal = PxVec3(0, 1, 0);
    hit.dir = PxVec3(0, -1, 0);
    hit.length = 0.25f;
    GetControllerHitReport().onShapeHit(hit);
    ASSERT_EQ(GetControllerHitReport().GetHits().size(), 1u);
    const ControllerHitRecord& record = GetControllerHitReport().GetHits()[0];
    EXPECT_EQ(record.other, nullptr) << "a shape without an owner";
    // 16777217 lies halfway between the floats 16777216 and 16777218, and the tie goes to the even
    // one, 16777216. The double -0.1 rounds to the same float as the literal.
    EXPECT_EQ(record.point, Vector3f(16777216.0f, 1.0f, -0.1f));
    EXPECT_EQ(record.moveLength, 0.25f);
}

TEST_F(ControllerCallbackTest, ClearedLayerBitsOrIgnoredPairsKeepControllersApart)
{
    PhysicsIgnoreList listOfFirst, listOfSecond;
    // A controller's identity is the address of its own ignore list. Two locals have different
    // addresses, so the keys differ.
    const uint64_t firstKey = reinterpret_cast<uintptr_t>(&listOfFirst);
    const uint64_t secondKey = reinterpret_cast<uintptr_t>(&listOfSecond);
    // The layer goes in the first word, the low half of the key in the second and the high half in
    // the fourth. A key of 0x100000002 gives 2 in the second word and 1 in the fourth.
    const auto words = [](uint32_t layer, uint64_t key)
    { return PxFilterData(layer, static_cast<PxU32>(key), 0, static_cast<PxU32>(key >> 32)); };

    struct Case
    {
        const char* what;
        uint32_t objectLayerA, objectLayerB;
        PxFilterData filterA, filterB;
        bool secondListsFirst; // the second's list holds the first, not the other way round
        bool collide;
        size_t errors;
    };
    // Each row isolates one check: where object layers decide, the shape words are zero, and where
    // shape words or lists decide, both objects are on layer 0.
    const Case cases[] = {
        {"layers that collide", 8, 9, words(0, 0), words(0, 0), false, true, 0},
        {"objects on layers whose bit is clear", 8, 10, words(0, 0), words(0, 0), false, false, 0},
        {"shape layers whose bit is clear", 0, 0, words(8, 0), words(10, 0), false, false, 0},
        {"a shape layer outside 0..31 counts as not ignored", 0, 0, words(40, 0), words(0, 0), false, true, 1},
        {"the first's ignore list holds the second", 0, 0, words(0, firstKey), words(0, secondKey), false, false, 0},
        {"only the first's list is asked", 0, 0, words(0, firstKey), words(0, secondKey), true, true, 0},
        {"no identity on the second", 0, 0, words(0, firstKey), words(0, 0), false, true, 0},
    };
    // This is the one pair switched off, so 8 with 9 and 0 with 0 still collide.
    m_Manager->SetIgnoreLayerCollision(8, 10, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lists outlive the cases, so both are emptied before one gets its single key. Where
        // the second filter carries key 0, the first's list still holds the second's key but finds
        // nothing to match.
        listOfFirst.keys.clear();
        listOfSecond.keys.clear();
        (c.secondListsFirst ? listOfSecond : listOfFirst).keys.push_back(c.secondListsFirst ? firstKey : secondKey);
        GetControllerHitReport().GetHits().clear();

        GameObject* objectA = GameObjectWorld::NewGameObject("a");
        GameObject* objectB = GameObjectWorld::NewGameObject("b");
        objectA->SetLayer(c.objectLayerA);
        objectB->SetLayer(c.objectLayerB);
        PxController* a = AddController(0.0, AddComponent<HitHandler>(objectA));
        PxController* b = AddController(3.0, AddComponent<Bystander>(objectB));
        SetQueryFilter(*a, c.filterA);
        SetQueryFilter(*b, c.filterB);

        // Capture starts after the set-up, and the count is read before the move, so only messages
        // from the direct filter call are counted.
        LogCapture log;
        EXPECT_EQ(GetControllerFilterCallback().filter(*a, *b), c.collide);
        EXPECT_EQ(log.Messages().size(), c.errors);
        // The same verdict is now tested through the kit, which asks the filter during the move.
        a->move(PxVec3(5, 0, 0), 0.0f, 0.02f, EngineFilters());
        // A blocked mover stops near 3.0 - 1.0 = 2.0 and an unblocked one reaches 5, so 2.5
        // separates the two.
        EXPECT_EQ(a->getPosition().x < 2.5, c.collide);
        EXPECT_EQ(GetControllerHitReport().GetHits().size(), c.collide ? 1u : 0u);
        a->release();
        b->release();
    }
}

TEST_F(ControllerCallbackTest, AStepWithoutWorkersIsFinishedByTheWaitingThread)
{
    // No workers: the kit's step task sits in the job queue until the wait runs it.
    SetJobWorkerCountRequest(0);
    InitializeJobSystem();
    bool ran = false;
    JobFence fence;
    // The job writes through a pointer to a local, so the fence has to be completed before the
    // test returns.
    ScheduleJob(
        fence, [](void* flag) { *static_cast<bool*>(flag) = true; }, &ran);
    EXPECT_FALSE(ran) << "a job with no workers waits in the queue";
    fence.Complete();
    EXPECT_TRUE(ran);

    PxRigidDynamic* box = GetPxPhysics()->createRigidDynamic(PxTransform(PxVec3(0, 3, 0)));
    box->attachShape(*GetPxPhysics()->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *GetDefaultPxMaterial()));
    PxRigidBodyExt::setMassAndUpdateInertia(*box, 1.0f);
    GetPxScene()->addActor(*box);
    m_Manager->Simulate(0.02f);
    EXPECT_EQ(m_Manager->GetLastStepLength(), 0.02f);
    // Simulate must not return with the step still pending, even though no worker could have run
    // it.
    EXPECT_FALSE(m_Manager->IsInSimulation());
    // There is no ground. One step from rest lowers the box by about 9.81 * 0.02 * 0.02 = 0.004,
    // enough to tell a finished step from a skipped one.
    EXPECT_LT(box->getGlobalPose().p.y, 3.0f) << "the step ran";
    CleanupJobSystem();
    // The request outlasts the job system, so the zero must not be left for later tests.
    SetJobWorkerCountRequest(-1);
}
