// The rigid body's transform side: the pose pushed on load, teleports and kinematic targets from
// transform changes, frozen axes that follow the transform, root motion, the colliders kept over
// actor rebuilds and rebuilt on a kinematic switch, and the scene's transform-change systems.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics/PhysicsKitConversions.h"
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Objects/Messages/MessageData.h"

using namespace physx;

namespace
{
const Quaternionf kQuarterTurnY(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));

void ExpectPose(const PxTransform& pose, const Vector3f& position, const Quaternionf& rotation)
{
    EXPECT_NEAR(pose.p.x, position.x, 1e-5f);
    EXPECT_NEAR(pose.p.y, position.y, 1e-5f);
    EXPECT_NEAR(pose.p.z, position.z, 1e-5f);
    // q and -q are the same rotation.
    const float dot = pose.q.x * rotation.x + pose.q.y * rotation.y + pose.q.z * rotation.z + pose.q.w * rotation.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}
} // namespace

TEST(RigidbodyTransformTest, LoadingPutsTheActorWhereTheTransformIs)
{
    for (bool kinematic : {false, true})
    {
        SCOPED_TRACE(kinematic);
        PhysicsScene scene;
        GameObject* gameObject = scene.NewGameObject("Body", nullptr, Vector3f(1.0f, 2.0f, 3.0f));
        PhysicsScene::TransformOf(gameObject)->SetRotation(kQuarterTurnY);
        Rigidbody* body =
            static_cast<Rigidbody*>(AddComponent(*gameObject, Rigidbody::GetClassTypeRecord(), nullptr, nullptr));
        body->SetIsKinematic(kinematic);
        body->AwakeAfterLoad(0);
        ExpectPose(body->GetActor()->getGlobalPose(), Vector3f(1.0f, 2.0f, 3.0f), kQuarterTurnY);
        EXPECT_EQ(body->IsPosePushed(), kinematic);
        PxTransform target;
        EXPECT_EQ(body->GetActor()->getKinematicTarget(target), kinematic);
        if (kinematic)
            ExpectPose(target, Vector3f(1.0f, 2.0f, 3.0f), kQuarterTurnY);
    }
}

TEST(RigidbodyTransformTest, MovedTransformsTeleportDynamicBodiesAndBecomeKinematicTargets)
{
    PhysicsScene scene;
    Rigidbody* dynamic = scene.NewBody("Dynamic", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody* kinematic = scene.NewBody("Kinematic", Vector3f(3.0f, 5.0f, 0.0f));
    kinematic->SetIsKinematic(true);
    dynamic->SetUseGravity(false);
    PhysicsScene::TransformOf(dynamic)->SetPosition(Vector3f(0.0f, 7.0f, 0.0f));
    PhysicsScene::TransformOf(kinematic)->SetPosition(Vector3f(3.0f, 8.0f, 0.0f));
    scene.Manager().SyncTransforms();
    ExpectPose(dynamic->GetActor()->getGlobalPose(), Vector3f(0.0f, 7.0f, 0.0f), Quaternionf::identity);
    PxTransform target;
    ASSERT_TRUE(kinematic->GetActor()->getKinematicTarget(target));
    ExpectPose(target, Vector3f(3.0f, 8.0f, 0.0f), Quaternionf::identity);
    EXPECT_TRUE(kinematic->IsPosePushed());
    scene.Manager().Simulate(0.02f);
    ExpectPose(kinematic->GetActor()->getGlobalPose(), Vector3f(3.0f, 8.0f, 0.0f), Quaternionf::identity);
    EXPECT_NEAR(PhysicsScene::TransformOf(kinematic)->GetPosition().y, 8.0f, 1e-5f);
}

TEST(RigidbodyTransformTest, PoseReadsApplyPendingTransformChangesWhenTheSettingsSaySo)
{
    for (bool autoSync : {true, false})
    {
        SCOPED_TRACE(autoSync);
        PhysicsScene scene;
        scene.Manager().SetAutoSyncTransforms(autoSync);
        Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
        PhysicsScene::TransformOf(body)->SetPosition(Vector3f(2.0f, 1.0f, 0.0f));
        EXPECT_EQ(body->GetPosition().x, autoSync ? 2.0f : 0.0f);
    }
}

TEST(RigidbodyTransformTest, RebuildingTheActorKeepsTheShapesOfItsColliders)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f), nullptr, PxVec3(0.5f, 1.0f, 2.0f));
    TestBoxCollider* collider = PhysicsScene::ColliderOf(body);
    const PxVec3 tensor = body->GetActor()->getMassSpaceInertiaTensor();
    // Out of the scene and back, and through deactivating and re-activating the game object.
    body->Create(false);
    body->Create(true);
    ASSERT_EQ(body->GetActor()->getNbShapes(), 1u);
    PxShape* shape = nullptr;
    body->GetActor()->getShapes(&shape, 1);
    EXPECT_EQ(shape, collider->GetShape());
    EXPECT_EQ(collider->GetAttachedRigidbody(), body);
    body->GetGameObject().SetActive(false);
    EXPECT_FALSE(body->IsInScene());
    body->GetGameObject().SetActive(true);
    EXPECT_EQ(body->GetActor()->getNbShapes(), 1u);
    EXPECT_TRUE(body->IsInScene());
    // The tensor still comes from the box.
    const PxVec3 rebuilt = body->GetActor()->getMassSpaceInertiaTensor();
    EXPECT_NEAR(rebuilt.x, tensor.x, 1e-5f);
    EXPECT_NEAR(rebuilt.z, tensor.z, 1e-5f);
    EXPECT_NE(rebuilt.x, 1.0f);
}

TEST(RigidbodyTransformTest, AKinematicSwitchRebuildsTheLinkedColliders)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
    TestBoxCollider* collider = PhysicsScene::ColliderOf(body);
    body->SetIsKinematic(true);
    EXPECT_EQ(collider->rebuilds, 1);
    body->SetIsKinematic(true);
    EXPECT_EQ(collider->rebuilds, 1);
    body->SetIsKinematic(false);
    EXPECT_EQ(collider->rebuilds, 2);
}

TEST(RigidbodyTransformTest, ALoadThatAsksForItRecreatesTheCollidersBelowTheBody)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
    GameObject* child = scene.NewGameObject("Child", body->GetGameObjectPtr(), Vector3f(1.0f, 0.0f, 0.0f));
    TestBoxCollider* childCollider =
        static_cast<TestBoxCollider*>(AddComponent(*child, TestBoxCollider::GetClassTypeRecord(), nullptr, nullptr));
    body->AwakeAfterLoad(0);
    EXPECT_EQ(PhysicsScene::ColliderOf(body)->recreateRequests, 0);
    body->AwakeAfterLoad(8);
    EXPECT_EQ(PhysicsScene::ColliderOf(body)->recreateRequests, 1);
    EXPECT_EQ(childCollider->recreateRequests, 1);
}

TEST(RigidbodyTransformTest, AFrozenPositionAxisFollowsTheTransformAfterEachStep)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 5.0f, 0.0f));
    body->SetConstraints(Rigidbody::kFreezePositionX);
    body->SetVelocity(Vector3f(3.0f, 1.0f, 2.0f));
    // The actor pushed off the transform's X behind the body's back.
    body->GetActor()->setGlobalPose(PxTransform(PxVec3(1.0f, 5.0f, 0.0f)));
    body->GetActor()->setLinearVelocity(PxVec3(3.0f, 1.0f, 2.0f));
    scene.Manager().Simulate(0.02f);
    EXPECT_NEAR(body->GetActor()->getGlobalPose().p.x, 0.0f, 1e-5f);
    EXPECT_EQ(body->GetVelocity().x, 0.0f);
    EXPECT_NEAR(PhysicsScene::TransformOf(body)->GetPosition().x, 0.0f, 1e-5f);
    EXPECT_GT(PhysicsScene::TransformOf(body)->GetPosition().z, 0.0f);
}

TEST(RigidbodyTransformTest, RootMotionMovesAKinematicBodyOnce)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
    body->SetIsKinematic(true);
    RootMotionData motion{Vector3f(1.0f, 0.0f, 0.5f), kQuarterTurnY, 1.0f, false};
    MessageData data;
    data.SetData<RootMotionData*>(&motion, &PseudoTypes::RootMotionData);
    body->GetGameObject().SendMessage(kAnimatorMoveBuiltinMessage, data);
    EXPECT_TRUE(motion.didApply);
    ExpectPose(body->GetActor()->getGlobalPose(), Vector3f(1.0f, 1.0f, 0.5f), kQuarterTurnY);
    // Already handled: nothing moves.
    body->GetGameObject().SendMessage(kAnimatorMoveBuiltinMessage, data);
    ExpectPose(body->GetActor()->getGlobalPose(), Vector3f(1.0f, 1.0f, 0.5f), kQuarterTurnY);
}

TEST(RigidbodyTransformTest, TheTransformSystemsLiveWithTheKitScene)
{
    PhysicsScene scene;
    for (int system = 0; system < kPhysicsTransformSystemCount; ++system)
        EXPECT_GE(GetPhysicsTransformSystem(PhysicsTransformSystem(system)), 0) << system;
    const uint64_t registered = GetTransformChangeDispatch()->GetRegisteredSystems();
    const uint32_t hierarchySlots = GetTransformHierarchyChangeDispatch()->GetRegisteredSlots();
    ReleasePhysicsScene();
    for (int system = 0; system < kPhysicsTransformSystemCount; ++system)
        EXPECT_EQ(GetPhysicsTransformSystem(PhysicsTransformSystem(system)), -1) << system;
    EXPECT_EQ(__builtin_popcountll(registered & ~GetTransformChangeDispatch()->GetRegisteredSystems()),
              int(kPhysicsTransformSystemCount));
    EXPECT_EQ(__builtin_popcount(hierarchySlots & ~GetTransformHierarchyChangeDispatch()->GetRegisteredSlots()), 1);
    CreatePhysicsScene(false, true);
    EXPECT_EQ(GetTransformChangeDispatch()->GetRegisteredSystems(), registered);
}

TEST(RigidbodyTransformTest, ChangedTransformsReachTheirColliders)
{
    PhysicsScene scene;
    Rigidbody* body = scene.NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
    GameObject* other = scene.NewGameObject("Other", nullptr, Vector3f(5.0f, 0.0f, 0.0f));
    TestBoxCollider* collider = PhysicsScene::ColliderOf(body);
    Transform* transform = PhysicsScene::TransformOf(body);
    scene.Manager().SyncTransforms();
    const int moves = collider->moves;
    transform->SetLocalScaleAndNotify(Vector3f(2.0f, 2.0f, 2.0f));
    scene.Manager().SyncTransforms();
    EXPECT_EQ(collider->scaleChanges, 1);
    // A move is no scale change.
    transform->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    scene.Manager().SyncTransforms();
    EXPECT_EQ(collider->scaleChanges, 1);
    EXPECT_GT(collider->moves, moves);
    transform->SetParent(PhysicsScene::TransformOf(other));
    EXPECT_EQ(collider->hierarchyChanges, 1);
}
