// One scene as a game has it: boxes fall onto the ground and are picked by rays through the engine's
// ray-cast interface, a box dropped through a trigger reports enter, stay and exit in order, and a
// joint too weak to hold its box breaks once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
class PhysicsEndToEndTest : public ::testing::Test
{
protected:
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Scene.Manager().Simulate(0.02f);
    }
    TestMessageRecorder* AddRecorder(Orvix::Component* on, bool stay)
    {
        TestMessageRecorder::s_HandleStay = stay;
        TestMessageRecorder* recorder = static_cast<TestMessageRecorder*>(
            AddComponent(on->GetGameObject(), TestMessageRecorder::GetClassTypeRecord(), nullptr, nullptr));
        TestMessageRecorder::s_HandleStay = false;
        return recorder;
    }
    PhysicsScene m_Scene;
};
} // namespace

TEST_F(PhysicsEndToEndTest, PickingTriggersAndABreakingJointInOneScene)
{
    m_Scene.AddGround();
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(m_Scene.NewBody("box", Vector3f(3.0f * i, 2.0f + i, 0)));

    // A trigger slab to the side with a box above it.
    Rigidbody* trigger = m_Scene.NewBody("trigger", Vector3f(20, 1.5f, 0), nullptr, physx::PxVec3(1.0f, 0.25f, 1.0f));
    trigger->SetIsKinematic(true);
    physx::PxShape* slab = PhysicsScene::ColliderOf(trigger)->GetShape();
    slab->setFlag(physx::PxShapeFlag::eSIMULATION_SHAPE, false);
    slab->setFlag(physx::PxShapeFlag::eTRIGGER_SHAPE, true);
    Rigidbody* dropped = m_Scene.NewBody("dropped", Vector3f(20, 3.0f, 0));
    TestMessageRecorder* script = AddRecorder(dropped, true);

    // A box held to the world by a joint that breaks under a tenth of its weight.
    Rigidbody* hanging = m_Scene.NewBody("hanging", Vector3f(-10, 5, 0));
    TestMessageRecorder* hangingScript = AddRecorder(hanging, false);
    TestJoint* joint = static_cast<TestJoint*>(
        AddComponent(hanging->GetGameObject(), TestJoint::GetClassTypeRecord(), nullptr, nullptr));
    joint->JoinToWorld(*hanging, 0.1f * 9.81f * hanging->GetMass());
    const int32_t jointID = joint->GetInstanceID();

    Step(150);

    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(nullptr, raycast);
    for (Rigidbody* box : boxes)
    {
        const Vector3f at = box->GetPosition();
        // Resting on the ground, centre half a unit up.
        EXPECT_NEAR(0.5f, at.y, 0.05f);
        RaycastHit hit;
        ASSERT_TRUE(raycast->Raycast(Ray3f{Vector3f(at.x, 10, at.z), Vector3f(0, -1, 0)}, -1, 0, hit, 100.0f));
        EXPECT_EQ(box->GetGameObjectPtr(), raycast->GetHitGameObject(hit));
        EXPECT_NEAR(1.0f, hit.point.y, 0.05f);
    }

    const std::vector<std::string> names = script->Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ("OnTriggerEnter", names.front());
    EXPECT_EQ("OnTriggerExit", names.back());
    for (size_t i = 1; i + 1 < names.size(); ++i)
        EXPECT_EQ("OnTriggerStay", names[i]);

    EXPECT_EQ((std::vector<std::string>{"OnJointBreak"}), hangingScript->Names());
    EXPECT_EQ(nullptr, Object::IDToPointer(jointID));
    // Free of its joint, the box fell to the ground.
    EXPECT_NEAR(0.5f, hanging->GetPosition().y, 0.05f);
}
