// The module interface's fixed slot order, its refusal of non-colliders, and the interfaces being
// there exactly while the module (IPhysics) and the kit (IRaycast) run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// The table slot of a virtual member (the Itanium pointer to a virtual member holds 1 + its byte offset).
template <class Member> int SlotOf(Member member)
{
    uintptr_t word;
    // The copy below reads a whole word from the member pointer, so a representation shorter than
    // that must fail to compile.
    static_assert(sizeof(member) >= sizeof(word), "a member pointer starts with its function word");
    // A member pointer cannot be cast to an integer, so its first bytes are copied out instead.
    std::memcpy(&word, &member, sizeof(word));
    // With 8-byte pointers the third virtual member lies at byte 16 and its word is 17: (17 - 1) /
    // 8 gives slot 2.
    return static_cast<int>((word - 1) / sizeof(void*));
}
} // namespace

// A call through the interface goes by slot number, so adding, removing or moving a virtual member
// shifts the ones after it for callers built against the old order. The list below is that order;
// a change to it is a change of the binary interface.
TEST(PhysicsModuleInterface, OperationsKeepTheirSlots)
{
    const int slots[] = {
        SlotOf(&IPhysics::OverlapBoxWithCallback),
        SlotOf(&IPhysics::GetColliderShapeDescription),
        SlotOf(&IPhysics::GetCollidersInChildren),
        SlotOf(&IPhysics::SetRigidbodyState),
        SlotOf(&IPhysics::GetRigidbodyState),
        SlotOf(&IPhysics::GetRigidbodyVelocity),
        SlotOf(&IPhysics::GetGravity),
        SlotOf(&IPhysics::IsRigidbodyKinematic),
        SlotOf(&IPhysics::SetCapsuleHeight),
        SlotOf(&IPhysics::CreateCollisionObject),
        SlotOf(&IPhysics::GetColliderValue),
        SlotOf(&IPhysics::GetMeshColliderMesh),
        SlotOf(&IPhysics::CookMeshToKitMesh),
        SlotOf(&IPhysics::CookMeshToBytes),
        SlotOf(&IPhysics::ReleaseKitObject),
        SlotOf(&IPhysics::CreateHeightField),
        SlotOf(&IPhysics::ReleaseTriangleMesh),
        SlotOf(&IPhysics::ReleaseConvexMesh),
        SlotOf(&IPhysics::CreateKitMeshFromBytes),
        SlotOf(&IPhysics::FreeBlock),
        SlotOf(&IPhysics::AutoSyncTransforms),
        SlotOf(&IPhysics::GetAutoSyncTransforms),
        SlotOf(&IPhysics::SetAutoSyncTransforms),
    };
    // Stops the test if the list and the loop's bound drift apart, before the loop could read past
    // the array.
    ASSERT_EQ(23u, sizeof(slots) / sizeof(slots[0]));
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(i, slots[i]) << "operation " << i;
}

TEST_F(PhysicsManagerFixture, ANonColliderHasNoShapeDescriptionAndTheRecordStaysAlone)
{
    StartWithManager();
    // A rigid body is a component but not a collider, so it passes for an argument of the right
    // general kind and still has to be refused.
    Rigidbody* body = NewRigidbody();
    PhysicsModule module;
    ColliderShapeDescription description;
    // A recognisable byte pattern, so that a write of any field shows.
    std::memset(static_cast<void*>(&description), 0xA5, sizeof(description));
    ColliderShapeDescription untouched;
    // The whole record is copied as bytes, padding included, so the comparison at the end does not
    // depend on which fields the record has.
    std::memcpy(&untouched, &description, sizeof(untouched));
    EXPECT_FALSE(module.GetColliderShapeDescription(body, description));
    EXPECT_FALSE(module.GetColliderShapeDescription(nullptr, description));
    EXPECT_EQ(0, std::memcmp(&untouched, &description, sizeof(description)));
}

TEST_F(PhysicsManagerFixture, TheInterfacesExistWhileTheirPartsRun)
{
    // The two interfaces have separate lives. IRaycast comes with the kit's start-up and goes with
    // CleanupPhysics, while IPhysics waits for the module's own initialize call and goes with the
    // module's cleanup.
    EXPECT_EQ(nullptr, GetIPhysics());
    EXPECT_EQ(nullptr, GetIRaycast());
    StartWithManager();
    EXPECT_NE(nullptr, GetIRaycast());
    InitializePhysicsModuleInterface();
    ASSERT_NE(nullptr, GetIPhysics());
    // Reading the gravity through the interface shows that it reaches the running manager and is
    // more than a non-null pointer.
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), GetIPhysics()->GetGravity());
    // The module goes first and the kit second, the reverse of the way they were started.
    CleanupPhysicsModuleInterface();
    EXPECT_EQ(nullptr, GetIPhysics());
    CleanupPhysics();
    EXPECT_EQ(nullptr, GetIRaycast());
}

TEST_F(PhysicsManagerFixture, TheManagerKeepsAFastCookerWithItsOwnParameters)
{
    PhysicsManager* manager = StartWithManager();
    ASSERT_NE(nullptr, manager->GetFastCooker());
    // The fast cooker must be an object of its own: with a shared one, its parameters would also
    // apply to the meshes cooked through GetPxCooking.
    EXPECT_NE(GetPxCooking(), manager->GetFastCooker());
    const physx::PxCookingParams& params = manager->GetFastCooker()->getParams();
    EXPECT_EQ(physx::PxPlatform::eARM, params.targetPlatform);
    // Exact comparison holds because the parameters are stored as given, with no arithmetic on the
    // way.
    EXPECT_EQ(0.025f, params.skinWidth);
    EXPECT_EQ(0.06f, params.areaTestEpsilon);
    EXPECT_FALSE(params.suppressTriangleMeshRemapTable);
    EXPECT_FALSE(params.buildTriangleAdjacencies);
    EXPECT_EQ(1000.0f, params.scale.mass);
    EXPECT_EQ(10.0f, params.scale.speed);
    EXPECT_EQ(1u, params.meshCookingHint);
    EXPECT_EQ(0.55f, params.meshSizePerformanceTradeoff);
}
