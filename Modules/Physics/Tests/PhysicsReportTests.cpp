// Trigger, contact and joint-break reports turned into messages: pairs that end with a removed
// shape, enter and exit in one step, stay pairs made by a handler added later, breaks of inactive
// joints, and a box falling through a trigger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"
#include "StandIns/PhysicsKit/PxJoint.h"

namespace
{
typedef std::vector<std::string> Names;
}

class PhysicsReportTest : public ::testing::Test
{
protected:
    // The flag is static and outlives the fixture, so a test that turned it on must not pass it on
    // to the next one.
    void TearDown() override { TestMessageRecorder::s_HandleStay = false; }
    static TestMessageRecorder* AddRecorder(Orvix::Component* onObjectOf, bool handleStay = false)
    {
        // Set before the component is added, because adding is when the object's handled messages
        // are worked out. Each call overwrites the flag, but a recorder added earlier keeps the
        // stay handling it was added with.
        TestMessageRecorder::s_HandleStay = handleStay;
        return static_cast<TestMessageRecorder*>(
            AddComponent(onObjectOf->GetGameObject(), TestMessageRecorder::GetClassTypeRecord(), nullptr, nullptr));
    }
    // A kinematic body whose box is a trigger, at the position.
    Rigidbody* NewTrigger(const Vector3f& position)
    {
        Rigidbody* body = m_Scene.NewBody("trigger", position, nullptr, physx::PxVec3(1.0f, 0.25f, 1.0f));
        // Kinematic, so gravity does not pull the trigger away while the other body moves.
        body->SetIsKinematic(true);
        physx::PxShape* shape = PhysicsScene::ColliderOf(body)->GetShape();
        shape->setFlag(physx::PxShapeFlag::eSIMULATION_SHAPE, false);
        shape->setFlag(physx::PxShapeFlag::eTRIGGER_SHAPE, true);
        return body;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Scene.Manager().Simulate(0.02f);
    }
    // Steps until the recorder has the message, at most the count.
    bool StepUntil(const TestMessageRecorder& recorder, const char* name, int count)
    {
        // The entries are looked at before each step, so a message that is already there costs no
        // further step.
        for (int i = 0; i < count; ++i)
        {
            for (const TestMessageRecorder::Entry& e : recorder.entries)
                if (e.name == name)
                    return true;
            Step(1);
        }
        return false;
    }
    PhysicsScene m_Scene;
};

TEST_F(PhysicsReportTest, ABoxFallingThroughATriggerGetsEnterStayExitInOrder)
{
    Rigidbody* trigger = NewTrigger(Vector3f(0, 0, 0));
    // The box's lower side starts at 1.0 and the trigger's upper side is at 0.25, so the two are
    // apart at first and the enter has to come from the fall.
    Rigidbody* box = m_Scene.NewBody("box", Vector3f(0, 1.5f, 0));
    TestMessageRecorder* boxRecorder = AddRecorder(box, true);
    TestMessageRecorder* triggerRecorder = AddRecorder(trigger);
    ASSERT_TRUE(StepUntil(*boxRecorder, "OnTriggerExit", 200));
    Names names = boxRecorder->Names();
    // Needed before the loop below means anything: with fewer than three messages there would be
    // no stay between enter and exit to check.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ("OnTriggerEnter", names.front());
    EXPECT_EQ("OnTriggerExit", names.back());
    for (size_t i = 1; i + 1 < names.size(); ++i)
        EXPECT_EQ("OnTriggerStay", names[i]);
    // Each side gets the other collider.
    EXPECT_EQ(PhysicsScene::ColliderOf(trigger), boxRecorder->entries.front().argument);
    ASSERT_FALSE(triggerRecorder->entries.empty());
    EXPECT_EQ("OnTriggerEnter", triggerRecorder->entries.front().name);
    EXPECT_EQ(PhysicsScene::ColliderOf(box), triggerRecorder->entries.front().argument);
    // The exit must also drop the remembered pair, or stay messages would go on after the box has
    // left.
    EXPECT_TRUE(m_Scene.Manager().GetReports().GetStayPairs().empty());
}

TEST_F(PhysicsReportTest, APairWhoseShapeGoesWhileTouchingExitsWithTheRememberedColliders)
{
    Rigidbody* trigger = NewTrigger(Vector3f(0, 0, 0));
    Rigidbody* box = m_Scene.NewBody("box", Vector3f(0, 0.5f, 0));
    // The box covers y from 0 to 1 and overlaps the trigger from the start. Without gravity it
    // stays there, so an exit can come just from the removed shape.
    box->SetUseGravity(false);
    TestMessageRecorder* recorder = AddRecorder(box);
    ASSERT_TRUE(StepUntil(*recorder, "OnTriggerEnter", 5));
    ASSERT_EQ(1u, m_Scene.Manager().GetReports().GetPlainPairs().size());
    // The shape disappears while the pair still touches. The kit's report then names a removed
    // shape, so the colliders for the exit have to come from the pair recorded at the enter.
    PhysicsScene::ColliderOf(trigger)->DetachFromRigidbody();
    Step(1);
    ASSERT_EQ((Names{"OnTriggerEnter", "OnTriggerExit"}), recorder->Names());
    EXPECT_EQ(PhysicsScene::ColliderOf(trigger), recorder->entries.back().argument);
    EXPECT_TRUE(m_Scene.Manager().GetReports().GetPlainPairs().empty());

    // A removed pair that was never recorded says nothing.
    physx::PxTriggerPair unknown;
    unknown.triggerShape = PhysicsScene::ColliderOf(trigger)->GetShape();
    // A made-up address that stands for a shape no longer there. It may be compared with recorded
    // pairs but must not be followed.
    unknown.otherShape = reinterpret_cast<physx::PxShape*>(0x10);
    unknown.status = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    unknown.flags = 2;
    m_Scene.Manager().onTrigger(&unknown, 1);
    // onTrigger collects the report and ProcessReports sends the messages, so the check is worth
    // something only after this call.
    m_Scene.Manager().GetReports().ProcessReports();
    EXPECT_EQ(2u, recorder->entries.size());
}

TEST_F(PhysicsReportTest, AContactFoundAndLostInOneStepSendsEnterThenExitToBothSides)
{
    Rigidbody* first = m_Scene.NewBody("first", Vector3f(0, 0, 0));
    // The bodies are 5 apart and no step is run, so the hand-made report is the one source of
    // messages.
    Rigidbody* second = m_Scene.NewBody("second", Vector3f(5, 0, 0));
    TestMessageRecorder* firstRecorder = AddRecorder(first);
    TestMessageRecorder* secondRecorder = AddRecorder(second);
    physx::PxContactPairHeader header;
    header.actors[0] = first->GetActor();
    header.actors[1] = second->GetActor();
    header.flags = 0;
    physx::PxContactPair pair;
    pair.shapes[0] = PhysicsScene::ColliderOf(first)->GetShape();
    pair.shapes[1] = PhysicsScene::ColliderOf(second)->GetShape();
    pair.flags = 0;
    // Both events arrive in a single report. Enter has to be sent before exit, or a handler would
    // see a collision end that never began.
    pair.events = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND | physx::PxPairFlag::eNOTIFY_TOUCH_LOST;
    m_Scene.Manager().onContact(header, &pair, 1);
    m_Scene.Manager().GetReports().ProcessReports();
    EXPECT_EQ((Names{"OnCollisionEnter", "OnCollisionExit"}), firstRecorder->Names());
    EXPECT_EQ((Names{"OnCollisionEnter", "OnCollisionExit"}), secondRecorder->Names());
    EXPECT_EQ(0, firstRecorder->entries[0].flipped);
    // The two sides share one collision, and the flipped mark tells the second body that it sees
    // the pair from the other side.
    EXPECT_EQ(1, secondRecorder->entries[0].flipped);
    // Pairs whose actor was removed report nothing.
    header.flags = 1;
    // The same pair and events as before; the changed header flag alone must silence them, so the
    // count stays at 2.
    m_Scene.Manager().onContact(header, &pair, 1);
    m_Scene.Manager().GetReports().ProcessReports();
    EXPECT_EQ(2u, firstRecorder->entries.size());
}

TEST_F(PhysicsReportTest, APlainPairGetsStayOnceAHandlerIsAddedAndTheMaskApplied)
{
    Rigidbody* trigger = NewTrigger(Vector3f(0, 0, 0));
    Rigidbody* box = m_Scene.NewBody("box", Vector3f(0, 0.5f, 0));
    box->SetUseGravity(false);
    TestMessageRecorder* plain = AddRecorder(trigger);
    ASSERT_TRUE(StepUntil(*plain, "OnTriggerEnter", 5));
    // Two more steps with the pair touching bring nothing, because neither object handles stay.
    // The pair is kept in the plain list so that it can still end with an exit.
    Step(2);
    EXPECT_EQ((Names{"OnTriggerEnter"}), plain->Names());
    ASSERT_EQ(1u, m_Scene.Manager().GetReports().GetPlainPairs().size());
    // Adding the handler applies the box's game object's new mask to its body.
    TestMessageRecorder* staying = AddRecorder(box, true);
    // The pair has changed lists before any further step: adding the component is enough, with no
    // new enter from the kit.
    EXPECT_EQ(1u, m_Scene.Manager().GetReports().GetStayPairs().size());
    Step(1);
    // A stay pair reports to both sides, so the trigger's recorder hears it too although it was
    // added without stay handling.
    EXPECT_EQ((Names{"OnTriggerEnter", "OnTriggerStay"}), plain->Names());
    EXPECT_EQ((Names{"OnTriggerStay"}), staying->Names());
}

TEST_F(PhysicsReportTest, ABrokenJointOnAnInactiveGameObjectIsNeitherToldNorDestroyed)
{
    Rigidbody* body = m_Scene.NewBody("jointed", Vector3f(0, 0, 0));
    TestMessageRecorder* recorder = AddRecorder(body);
    TestJoint* joint =
        static_cast<TestJoint*>(AddComponent(body->GetGameObject(), TestJoint::GetClassTypeRecord(), nullptr, nullptr));
    // The number is taken while the joint is alive, because the pointer must not be used once the
    // joint may be destroyed. Looking up the number tells whether it still exists.
    const int32_t id = joint->GetInstanceID();
    // A kit joint that only names the component; the component keeps its fixed force.
    physx::PxJoint* kitJoint = physx::PxFixedJointCreate(*GetPxPhysics(), body->GetActor(), physx::PxTransform(),
                                                         nullptr, physx::PxTransform());
    ASSERT_NE(nullptr, kitJoint);
    // userData is a void pointer and keeps no type, so the joint is converted to PhysicsJoint
    // first and that address is stored.
    kitJoint->userData = static_cast<PhysicsJoint*>(joint);
    physx::PxConstraintInfo info{kitJoint};
    body->GetGameObject().SetActive(false);
    // On an inactive object the break is dropped whole: no message is sent and the component
    // stays, so the same break can be reported again below.
    m_Scene.Manager().onConstraintBreak(&info, 1);
    m_Scene.Manager().GetReports().ProcessReports();
    EXPECT_TRUE(recorder->entries.empty());
    EXPECT_NE(nullptr, Object::IDToPointer(id));
    // Active, it hears the break force (the joint's force (3, 4, 0) has length 5) and goes.
    body->GetGameObject().SetActive(true);
    m_Scene.Manager().onConstraintBreak(&info, 1);
    m_Scene.Manager().GetReports().ProcessReports();
    ASSERT_EQ((Names{"OnJointBreak"}), recorder->Names());
    EXPECT_EQ(5.0f, recorder->entries[0].value);
    // The joint component is destroyed along with the message, so its instance number no longer
    // finds an object.
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    // The test created the kit joint itself, and the component does not own it, so it is released
    // here by hand.
    kitJoint->release();
}
