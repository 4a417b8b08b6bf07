// The kit stand-in's character controllers: moves that stop at obstacles and report them, the
// controller filter and the query filter data, the actor bodies meet, and a scene released first.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StandIns/PhysicsKit/PxController.h"
#include "StandIns/PhysicsKit/Tests/PhysicsKitTestSupport.h"

using namespace physx;

namespace
{
// Stores a copy of each shape and controller hit, so a test can look at them after the move has
// returned.
class RecordingHits : public PxUserControllerHitReport
{
public:
    void onShapeHit(const PxControllerShapeHit& hit) override { m_Shapes.push_back(hit); }
    void onControllerHit(const PxControllersHit& hit) override { m_Controllers.push_back(hit); }
    void onObstacleHit(const PxControllerObstacleHit&) override { ++m_Obstacles; }
    std::vector<PxControllerShapeHit> m_Shapes;
    std::vector<PxControllersHit> m_Controllers;
    int m_Obstacles = 0;
};

// Answers false for each pair of controllers and counts the questions, so a test can check how
// often the filter was asked.
class Refuse : public PxControllerFilterCallback
{
public:
    bool filter(const PxController&, const PxController&) override
    {
        ++m_Asked;
        return false;
    }
    int m_Asked = 0;
};

// Capsules of radius 0.5 and cylinder height 1 (2 tall) on a ground plane, no step offset.
class PhysicsKitControllerTest : public PhysicsKitTest
{
protected:
    void SetUp() override
    {
        PhysicsKitTest::SetUp();
        m_Scene = MakeScene();
        AddGround(*m_Scene);
        m_Manager = PxCreateControllerManager(*m_Scene);
    }
    void TearDown() override
    {
        // The manager goes before the base class tears down the rest. A test that releases the
        // manager itself must set m_Manager to null, or it would be released twice.
        if (m_Manager != nullptr)
            m_Manager->release();
        PhysicsKitTest::TearDown();
    }

    PxController* AddController(double x, PxUserControllerHitReport* report)
    {
        PxCapsuleControllerDesc desc;
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.stepOffset = 0.0f;
        // The position is the capsule's centre. At y = 1.1 a capsule 2 tall ends 0.1 above the
        // ground, so a level move does not run into it.
        desc.position = PxExtendedVec3(x, 1.1, 0.0);
        desc.material = m_Material;
        desc.reportCallback = report;
        return m_Manager->createController(desc);
    }

    // A static box of half extents 0.5, 2, 2 centred at (x, 2, 0).
    PxShape* AddWall(float x, PxU32 queryWord0 = 0)
    {
        PxRigidStatic* wall = m_Physics->createRigidStatic(PxTransform(PxVec3(x, 2.0f, 0.0f)));
        PxShape* shape = m_Physics->createShape(PxBoxGeometry(0.5f, 2.0f, 2.0f), *m_Material);
        // The word goes into the query filter data, which the controller's filter data is matched
        // against. The default 0 serves tests that pass no filter data.
        shape->setQueryFilterData(PxFilterData(queryWord0, 0, 0, 0));
        wall->attachShape(*shape);
        m_Scene->addActor(*wall);
        return shape;
    }

    PxScene* m_Scene = nullptr;
    PxControllerManager* m_Manager = nullptr;
};
} // namespace

TEST_F(PhysicsKitControllerTest, AMoveStopsAtAWallAndReportsIt)
{
    RecordingHits hits;
    PxController* controller = AddController(0.0, &hits);
    ASSERT_NE(controller, nullptr);
    PxShape* wall = AddWall(3.0f);

    // The wall is 3 away with a half extent of 0.5, so the centre could go no farther than 2.5 -
    // 0.5 = 2.0 of the 5 asked for; the contact offset takes up to 0.1 more.
    const PxControllerCollisionFlags flags = controller->move(PxVec3(5, 0, 0), 0.0f, 0.02f, PxControllerFilters());
    EXPECT_EQ(flags, PxControllerCollisionFlag::eCOLLISION_SIDES);
    // The wall's face is at x = 2.5: the capsule stops within its contact offset (0.1) of it.
    EXPECT_LE(controller->getPosition().x, 2.0);
    EXPECT_GE(controller->getPosition().x, 1.9);
    EXPECT_NEAR(controller->getPosition().y, 1.1, 1e-4);
    ASSERT_EQ(hits.m_Shapes.size(), 1u) << "the ground beside a level move is no hit";
    const PxControllerShapeHit& hit = hits.m_Shapes[0];
    EXPECT_EQ(hit.controller, controller);
    EXPECT_EQ(hit.shape, wall);
    EXPECT_EQ(hit.actor, wall->getActor());
    EXPECT_NEAR(hit.worldPos.x, 2.5, 1e-3);
    EXPECT_NEAR(hit.worldNormal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.dir, PxVec3(1, 0, 0));
    // The hit reports the length of the move that was asked for, not the roughly 1.9 the capsule
    // really went.
    EXPECT_EQ(hit.length, 5.0f);
    EXPECT_TRUE(hits.m_Controllers.empty());

    // Down onto the ground; moving away from the wall reports nothing of it.
    hits.m_Shapes.clear();
    // The capsule has about 0.1 of room below it and asks for 0.5, so the ground stops it. The
    // flags hold DOWN alone, which shows that the nearby wall no longer counts as a side hit.
    EXPECT_EQ(controller->move(PxVec3(-0.5f, -0.5f, 0), 0.0f, 0.02f, PxControllerFilters()),
              PxControllerCollisionFlag::eCOLLISION_DOWN);
    ASSERT_EQ(hits.m_Shapes.size(), 1u);
    EXPECT_NE(hits.m_Shapes[0].shape, wall);
    EXPECT_NEAR(hits.m_Shapes[0].worldNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(controller->getFootPosition().y, 0.0, 0.1);
    EXPECT_EQ(hits.m_Obstacles, 0);
}

TEST_F(PhysicsKitControllerTest, ControllersMeetEachOtherUnlessTheFilterRefuses)
{
    RecordingHits movingHits, standingHits;
    PxController* moving = AddController(0.0, &movingHits);
    PxController* standing = AddController(3.0, &standingHits);
    moving->move(PxVec3(5, 0, 0), 0.0f, 0.02f, PxControllerFilters());
    // Radii 0.5 each: the centres stay at least 1 apart.
    EXPECT_LE(moving->getPosition().x, 2.0);
    // The other centre is at 3, so 3 - 1 = 2 is the limit, less the same contact offset of up to
    // 0.1 as at a wall.
    EXPECT_GE(moving->getPosition().x, 1.9);
    ASSERT_EQ(movingHits.m_Controllers.size(), 1u);
    EXPECT_EQ(movingHits.m_Controllers[0].controller, moving);
    EXPECT_EQ(movingHits.m_Controllers[0].other, standing);
    EXPECT_TRUE(movingHits.m_Shapes.empty()) << "a controller is met as a controller, not as its actor";
    EXPECT_TRUE(standingHits.m_Controllers.empty()) << "only the moving controller reports";

    Refuse refuse;
    movingHits.m_Controllers.clear();
    const double before = moving->getPosition().x;
    // The two capsules stand almost in contact here, so a move of the full 5 is possible only if
    // the other controller is left out altogether.
    moving->move(PxVec3(5, 0, 0), 0.0f, 0.02f, PxControllerFilters(nullptr, &refuse));
    EXPECT_NEAR(moving->getPosition().x, before + 5.0, 1e-4) << "it passes through the other";
    EXPECT_TRUE(movingHits.m_Controllers.empty());
    EXPECT_EQ(refuse.m_Asked, 1) << "asked once, for the one other controller";
}

TEST_F(PhysicsKitControllerTest, QueryFilterDataLeavesOutShapesThatShareNoBit)
{
    struct Case
    {
        PxU32 filterWord0;
        bool blocked;
    };
    // The wall's word is 2. Filter word 0 switches the test off and the wall blocks; 2 & 2 and 6 &
    // 2 are both 2, so it blocks again; 1 & 2 is 0, so the move goes through.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{6, true}, Case{1, false}})
    {
        SCOPED_TRACE(c.filterWord0);
        RecordingHits hits;
        PxController* controller = AddController(0.0, &hits);
        PxShape* wall = AddWall(3.0f, 2);
        // The filters take a pointer to this data, so it has to stay alive for the whole move.
        const PxFilterData data(c.filterWord0, 0, 0, 0);
        controller->move(PxVec3(5, 0, 0), 0.0f, 0.02f, PxControllerFilters(&data));
        // A blocked capsule ends at about 1.9 and a free one at 5, so 2.5 tells the two apart
        // without depending on the contact offset.
        EXPECT_EQ(controller->getPosition().x < 2.5, c.blocked);
        EXPECT_EQ(hits.m_Shapes.size(), c.blocked ? 1u : 0u);
        // Each round removes its controller and wall, since leftovers would stand in the way of
        // the next round's move.
        controller->release();
        wall->getActor()->release();
    }
}

TEST_F(PhysicsKitControllerTest, TheActorIsAKinematicCapsuleThatFollowsEachMoveAtTheNextStep)
{
    PxController* controller = AddController(0.0, nullptr);
    PxRigidDynamic* actor = controller->getActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->isKinematic());
    EXPECT_EQ(actor->getScene(), m_Scene);
    // The count is one because the ground is not a dynamic actor and the controller's own body is.
    EXPECT_EQ(m_Scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC), 1u);

    controller->move(PxVec3(2, 0, 0), 0.0f, 0.02f, PxControllerFilters());
    // The move changes the controller's position at once, but its body keeps the old pose until
    // the scene is stepped.
    EXPECT_NEAR(actor->getGlobalPose().p.x, 0.0f, 1e-6f);
    Step(*m_Scene, 1);
    EXPECT_NEAR(actor->getGlobalPose().p.x, 2.0f, 1e-4f);

    // A box dropped on the controller comes to rest on its top (2.1) instead of the ground.
    PxRigidDynamic* box = AddBox(*m_Scene, PxVec3(2, 3.5f, 0));
    Step(*m_Scene, 150);
    // The controller's top is at 1.1 + 1.0 = 2.1 and the box's centre rests 0.5 above it, at 2.6.
    // Had it fallen past the controller, the centre would be far lower.
    EXPECT_NEAR(box->getGlobalPose().p.y, 2.6f, 0.1f);
}

TEST_F(PhysicsKitControllerTest, InvalidDescriptionsAreRefused)
{
    struct Case
    {
        const char* what;
        float radius;
        PxVec3 up;
        bool material;
    };
    // The NaN radius has its own case because a comparison with NaN is false, so a check written
    // as radius <= 0 would let it through.
    const Case cases[] = {
        {"no radius", 0.0f, PxVec3(0, 1, 0), true},
        {"no material", 0.5f, PxVec3(0, 1, 0), false},
        {"not upright", 0.5f, PxVec3(1, 0, 0), true},
        {"no radius", std::nanf(""), PxVec3(0, 1, 0), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PxCapsuleControllerDesc desc;
        desc.radius = c.radius;
        desc.height = 1.0f;
        desc.upDirection = c.up;
        desc.material = c.material ? m_Material : nullptr;
        const size_t errors = m_Errors.m_Codes.size();
        EXPECT_EQ(m_Manager->createController(desc), nullptr);
        // Errors pile up over the cases, so the count is compared with the one taken just before:
        // each refusal must report exactly one.
        EXPECT_EQ(m_Errors.m_Codes.size(), errors + 1);
    }
    EXPECT_EQ(m_Manager->getNbControllers(), 0u);
}

TEST_F(PhysicsKitControllerTest, AManagerOutlivingItsSceneRefusesMovesAndReleasesSafely)
{
    PxController* controller = AddController(0.0, nullptr);
    // The scene goes first on purpose. The manager and the controller must survive it, with their
    // links to the scene and the body cleared rather than left dangling.
    m_Scene->release();
    EXPECT_EQ(m_Manager->getScene(), nullptr);
    EXPECT_EQ(controller->getActor(), nullptr);
    // The refused move returns no collision flags, and the one reported error sets it apart from a
    // move that simply met nothing.
    EXPECT_EQ(controller->move(PxVec3(1, 0, 0), 0.0f, 0.02f, PxControllerFilters()), 0);
    EXPECT_EQ(m_Errors.m_Codes.size(), 1u);
    m_Manager->release();
    // Keeps TearDown from releasing the manager a second time.
    m_Manager = nullptr;
    m_Physics->release();
    m_Physics = nullptr;
    // Checked only after the manager and the physics object are both released, since either could
    // still hold memory from the allocator before that.
    EXPECT_EQ(m_Allocator.m_Live, 0) << "Bullet's controller objects were given back";
}
