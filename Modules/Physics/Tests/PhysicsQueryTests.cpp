// The front end's ray casts and overlap against bodies with box colliders: the filter's rules
// (shapes the ray starts in, triggers, layers), all-hit collection past one buffer, mesh faces.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Modules/Physics/ColliderShapeDescriptions.h"
#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/PhysicsQueries.h"
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"

namespace
{
// A ray from the z = 0 plane towards +Z, moved sideways by x.
Ray3f AlongZ(float x = 0.0f)
{
    return Ray3f{Vector3f(x, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
}

struct CountingOverlap : public PhysicsOverlapCallback
{
    // Each call is kept, repeats included, so the size of the list is the number of reports and
    // not the number of distinct colliders.
    void OnOverlap(Orvix::Component* collider, const void*) override { colliders.push_back(collider); }
    std::vector<Orvix::Component*> colliders;
};
} // namespace

class PhysicsQueryTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so bodies and changed query settings do not
    // carry over to the next one.
    PhysicsScene m_Scene;
};

TEST_F(PhysicsQueryTest, ARayStartingInsideABoxGetsNoHitFromIt)
{
    Rigidbody* inside = m_Scene.NewBody("inside", Vector3f(0, 0, 0));
    Rigidbody* ahead = m_Scene.NewBody("ahead", Vector3f(0, 0, 5));
    RaycastHit hit{};
    // A mask of -1 has every bit set and so admits every layer. The ray starts at the centre of
    // the first box, which must not be reported as a hit at distance 0.
    ASSERT_TRUE(Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, 100.0f, -1, 0));
    EXPECT_EQ(PhysicsScene::ColliderOf(ahead), hit.m_Collider);
    // The default box reaches 0.5 from its centre, so its near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(4.5f, hit.distance, 1e-4f);
    // A box has no triangles to name, so the face is -1. The mesh test below covers real face
    // numbers.
    EXPECT_EQ(-1, hit.faceID);
    const dynamic_array<RaycastHit>& all = RaycastAll(AlongZ(), 100.0f, -1, 0);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(PhysicsScene::ColliderOf(ahead), all[0].m_Collider);
    EXPECT_NE(PhysicsScene::ColliderOf(inside), all[0].m_Collider);
}

TEST_F(PhysicsQueryTest, TriggerInteractionAgainstTheProjectSetting)
{
    Rigidbody* body = m_Scene.NewBody("trigger", Vector3f(0, 0, 5));
    physx::PxShape* shape = PhysicsScene::ColliderOf(body)->GetShape();
    // The kit does not allow a shape to be a simulation shape and a trigger at once, so the first
    // flag has to be cleared before the second is set.
    shape->setFlag(physx::PxShapeFlag::eSIMULATION_SHAPE, false);
    shape->setFlag(physx::PxShapeFlag::eTRIGGER_SHAPE, true);
    struct Case
    {
        // 0 follows the project setting, 1 skips triggers and 2 hits them, the last two whatever
        // the setting says. Each value is tried with the setting on and off.
        int32_t interaction;
        bool queriesHitTriggers;
        bool hits;
    } cases[] = {{0, true, true},   {0, false, false}, {1, true, false},
                 {1, false, false}, {2, true, true},   {2, false, true}};
    for (const Case& c : cases)
    {
        m_Scene.Manager().SetQueriesHitTriggers(c.queriesHitTriggers);
        RaycastHit hit;
        EXPECT_EQ(c.hits, Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, 100.0f, -1, c.interaction))
            << c.interaction << " " << c.queriesHitTriggers;
        // The yes-or-no query must apply the same filter rules as the one that fills in a hit.
        EXPECT_EQ(c.hits, RaycastTest(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100.0f, -1, c.interaction));
    }
}

TEST_F(PhysicsQueryTest, AShapeOnALayerOutsideTheMaskIsSkipped)
{
    Rigidbody* body = m_Scene.NewBody("layer8", Vector3f(0, 0, 5));
    // The first word of the query filter data is the shape's layer, here 8. The masks below are
    // every layer but 8, and then layer 8 alone.
    PhysicsScene::ColliderOf(body)->GetShape()->setQueryFilterData(physx::PxFilterData(8, 0, 0, 0));
    RaycastHit hit;
    EXPECT_FALSE(Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, 100.0f, ~(1 << 8), 0));
    EXPECT_TRUE(Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), hit, 100.0f, 1 << 8, 0));
}

TEST_F(PhysicsQueryTest, RaycastAllReturnsEveryHitPastOneBuffer)
{
    // The centres run from z = 2 to z = 201 in steps of 1, and each box reaches 0.25 to either
    // side. The boxes stand apart, all in the ray's path, so each gives one hit of its own.
    for (int i = 0; i < 200; ++i)
        m_Scene.NewBody("box", Vector3f(0, 0, 2.0f + i), nullptr, physx::PxVec3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(200u, RaycastAll(AlongZ(), std::numeric_limits<float>::infinity(), -1, 0).size());
    // An infinite distance reaches the kit as the largest float.
    EXPECT_EQ(3.4028235e38f, GetPxScene()->GetLastRaycastDistance());
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    PhysXRaycast raycast;
    // The interface's version fills the caller's array and takes a finite distance; 1000 is well
    // past the last box at 201.
    raycast.RaycastAll(AlongZ(), -1, 0, hits, 1000.0f);
    EXPECT_EQ(200u, hits.size());
}

TEST_F(PhysicsQueryTest, AMeshHitReportsTheSourceTriangle)
{
    // The first source triangle is degenerate: cooking drops it, so cooked triangle 0 is source 1.
    const physx::PxVec3 points[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Triangle 0 names point 0 twice and has no area. Triangles 1 and 2 are the halves of the
    // square below and above the diagonal from point 0 to point 2.
    const uint16_t triangles[9] = {0, 0, 1, 0, 2, 1, 0, 3, 2};
    physx::PxTriangleMeshDesc desc;
    desc.points = {points, sizeof(physx::PxVec3), 4};
    // The stride of 6 bytes is three 16-bit indices, which the flag below has to announce, as the
    // kit otherwise reads 32-bit ones.
    desc.triangles = {triangles, 6, 3};
    desc.flags = physx::PxMeshFlag::e16_BIT_INDICES;
    MemoryStream stream;
    ASSERT_TRUE(GetPxCooking()->cookTriangleMesh(desc, stream));
    physx::PxTriangleMesh* mesh = GetPxPhysics()->createTriangleMesh(stream);
    ASSERT_NE(nullptr, mesh);
    physx::PxRigidStatic* actor = GetPxPhysics()->createRigidStatic(physx::PxTransform(physx::PxVec3(0, 0, 5)));
    actor->attachShape(*GetPxPhysics()->createShape(physx::PxTriangleMeshGeometry(mesh), *GetDefaultPxMaterial()));
    // The shape holds its own reference to the mesh, so the one from creation can be given up here
    // and the mesh goes with the actor.
    mesh->release();
    GetPxScene()->addActor(*actor);
    RaycastHit hit;
    // The triangles face -Z, towards a ray coming from the origin.
    ASSERT_TRUE(Raycast(Vector3f(0.5f, -0.5f, 0), Vector3f(0, 0, 1), hit, 100.0f, -1, 0));
    // The point (0.5, -0.5) lies below the diagonal, in source triangle 1. Reporting the cooked
    // number would give 0 here and 1 for the next ray.
    EXPECT_EQ(1, hit.faceID);
    ASSERT_TRUE(Raycast(Vector3f(-0.5f, 0.5f, 0), Vector3f(0, 0, 1), hit, 100.0f, -1, 0));
    EXPECT_EQ(2, hit.faceID);
    // The actor was made straight through the kit and belongs to no collider component, so a hit
    // can come back with a null collider. Code that uses hits must allow for that.
    EXPECT_EQ(nullptr, hit.m_Collider);
    // Seen from behind, only when the project asks for backfaces.
    EXPECT_FALSE(Raycast(Vector3f(0.5f, -0.5f, 10), Vector3f(0, 0, -1), hit, 100.0f, -1, 0));
    m_Scene.Manager().SetQueriesHitBackfaces(true);
    EXPECT_TRUE(Raycast(Vector3f(0.5f, -0.5f, 10), Vector3f(0, 0, -1), hit, 100.0f, -1, 0));
}

TEST_F(PhysicsQueryTest, HitGameObjectIsTheBodysAndOverlapReportsEveryShape)
{
    Rigidbody* body = m_Scene.NewBody("body", Vector3f(0, 0, 5));
    PhysXRaycast raycast;
    RaycastHit hit;
    ASSERT_TRUE(raycast.Raycast(AlongZ(), -1, 0, hit, 100.0f));
    EXPECT_EQ(body->GetGameObjectPtr(), raycast.GetHitGameObject(hit));
    // The game object is found through the hit's collider, so a hit without one answers null
    // instead of failing.
    hit.m_Collider = nullptr;
    EXPECT_EQ(nullptr, raycast.GetHitGameObject(hit));
    // The query box covers x from 0.2 to 0.6. The first body reaches 0.5 and this one begins at
    // 0.3, so both are touched, while the one at x = 10 is far outside.
    m_Scene.NewBody("other", Vector3f(0.8f, 0, 5));
    m_Scene.NewBody("far", Vector3f(10, 0, 5));
    CountingOverlap overlap;
    // The mask is not applied to overlaps with a callback.
    OverlapBoxWithCallback(Vector3f(0.4f, 0, 5), Vector3f(0.2f, 0.2f, 0.2f), Quaternionf::identity, 0, 0, overlap);
    EXPECT_EQ(2u, overlap.colliders.size());
}

TEST_F(PhysicsQueryTest, CollidersInChildrenFollowTheActiveAndEnabledRules)
{
    Rigidbody* root = m_Scene.NewBody("root", Vector3f(0, 0, 0));
    Rigidbody* child = m_Scene.NewBody("child", Vector3f(0, 2, 0), root->GetGameObjectPtr());
    Rigidbody* hidden = m_Scene.NewBody("hidden", Vector3f(0, 4, 0), child->GetGameObjectPtr());
    // The deactivated object is the last of the chain, so root and child stay active and just one
    // collider is affected.
    hidden->GetGameObject().SetActive(false);
    PhysicsModule module;
    struct Case
    {
        // The hidden collider is returned when both flags are set. With inactive objects included
        // but disabled colliders dropped, it still falls out, because a collider on an inactive
        // object does not count as enabled.
        bool includeInactive, keepDisabled;
        size_t count;
    } cases[] = {{false, false, 2}, {false, true, 2}, {true, true, 3}, {true, false, 2}};
    for (const Case& c : cases)
    {
        std::vector<Orvix::Component*> colliders;
        module.GetCollidersInChildren(root->GetGameObject(), c.includeInactive, c.keepDisabled, colliders);
        EXPECT_EQ(c.count, colliders.size()) << c.includeInactive << c.keepDisabled;
        // The search starts with the object itself, so the root's own collider comes before those
        // of its children.
        EXPECT_EQ(PhysicsScene::ColliderOf(root), colliders.front());
    }
}

TEST_F(PhysicsQueryTest, ShapeDescriptionsTakeTheTransformsScale)
{
    // Expected sizes follow the description rules: twice |size x scale / 2| for boxes, 2 |r| times the
    // largest |scale| for spheres, 2r and l + 2r along the axis for capsules.
    GameObject* holder = m_Scene.NewGameObject("holder", nullptr, Vector3f(1, 2, 3));
    Transform& transform = *PhysicsScene::TransformOf(holder);
    transform.SetLocalScale(Vector3f(2, -1, 1));
    ColliderShapeDescription d;
    EXPECT_TRUE(DescribeBoxCollider(nullptr, transform, Vector3f(0, 0, 0), Vector3f(1, 2, 3), d));
    EXPECT_EQ(1, d.kind);
    // The local centre is zero, so the world centre is the holder's position.
    EXPECT_EQ(Vector3f(1, 2, 3), d.centre);
    // Worked through: 2 x |1 x 2 / 2| = 2, 2 x |2 x -1 / 2| = 2 and 2 x |3 x 1 / 2| = 3. The
    // negative scale leaves no sign in the size.
    EXPECT_EQ(2.0f, d.size[0]);
    EXPECT_EQ(2.0f, d.size[1]);
    EXPECT_EQ(3.0f, d.size[2]);
    // A size of 0 along Z makes the call return false, yet the record is still filled in: the half
    // size is raised to the float epsilon, so the full size is twice that and not zero.
    EXPECT_FALSE(DescribeBoxCollider(nullptr, transform, Vector3f(0, 0, 0), Vector3f(1, -2, 0), d));
    EXPECT_EQ(2.0f * 1.1920929e-7f, d.size[2]);
    transform.SetLocalScale(Vector3f(1, 3, -2));
    DescribeSphereCollider(nullptr, transform, Vector3f(0, 0, 0), 0.5f, d);
    EXPECT_EQ(2, d.kind);
    // The largest |scale| is 3, from Y, so the size is 2 x 0.5 x 3 = 3.
    EXPECT_EQ(3.0f, d.size[0]);
    transform.SetLocalScale(Vector3f(1, 2, 1));
    // Axis 1 is Y. The radius stays 0.5 because X and Z have scale 1, and the height becomes 4 x 2
    // = 8. The straight part is then 8 - 1 = 7, and adding 2r gives 8 again.
    DescribeCapsuleCollider(nullptr, transform, Vector3f(0, 0, 0), 0.5f, 4.0f, 1, d);
    EXPECT_EQ(3, d.kind);
    EXPECT_EQ(1.0f, d.size[0]);
    EXPECT_EQ(8.0f, d.size[1]);
    EXPECT_EQ(1.0f, d.size[2]);
    // Along X the radius takes the Y and Z scales: r = 0.5 x 2, l = 4 - 2.
    DescribeCapsuleCollider(nullptr, transform, Vector3f(0, 0, 0), 0.5f, 4.0f, 0, d);
    EXPECT_EQ(2.0f, d.size[0]);
    EXPECT_EQ(4.0f, d.size[1]);
}
