// The 2D joints: which bodies a solver joint joins and when it is made, the anchors with scale and
// automatic configuration, the refusals (a joint on itself, a joint without a body, a type without
// a connected body), the stored form's bounds and older versions, breaking by force and torque with
// the "OnJointBreak2D" delivery, the hinge's limits and kept reference angle, and the spring's
// automatic distance and setters on a live solver joint.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The default for both break thresholds. A joint whose force and torque thresholds are both
// infinite stays off the manager's breakable list.
const float kInf = std::numeric_limits<float>::infinity();
// Radians per degree, kept as a float. The hinge tests compare limits and motor speed with exact
// equality against products of this constant, so turning it into a double would make those
// comparisons fail on rounding alone.
const float kDegrees = 0.017453292f;

// A component that records the "OnJointBreak2D" messages its game object receives and may act on them.
class BreakRecorder : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(BreakRecorder)
public:
    BreakRecorder(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

    // Static because the message callback is a free function and the tests read the results
    // without holding a recorder. Every recorder in a test appends to the same lists, so the
    // entries are in order of delivery, and a test that loops over cases has to clear them between
    // rounds.
    static inline std::vector<int32_t> s_Broken;
    static inline std::vector<uint32_t> s_RestrictedFlags;
    // Runs inside the delivery, while the manager is still in Simulate. Some tests store lambdas
    // that capture their own locals by reference, so an action must not be called after those
    // locals are gone; SetUp and TearDown both drop it so that none reaches the next test.
    static inline std::function<void(Joint2D&)> s_Action;

protected:
    ~BreakRecorder() override = default;
};
ObjectTypeInfo BreakRecorder::s_TypeRecord;

void OnJointBreak(Object* receiver, int32_t messageID, MessageData& data)
{
    (void)receiver;
    (void)messageID;
    // The payload is held as an Object pointer, so it is fetched under that type and cast down
    // afterwards. The unchecked cast relies on the callback being registered with Joint2D as its
    // parameter type.
    Joint2D* joint = static_cast<Joint2D*>(data.GetData<Object*>());
    // Both records are taken before the action runs. The action may destroy the joint, which is
    // why the instance ID is kept and not the pointer, and it may change the restriction flags,
    // which would hide the state the message was delivered in.
    BreakRecorder::s_Broken.push_back(joint->GetInstanceID());
    BreakRecorder::s_RestrictedFlags.push_back(GetRestrictedOperationFlags());
    if (BreakRecorder::s_Action)
        BreakRecorder::s_Action(*joint);
}

void RegisterBreakRecorderClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(BreakRecorder::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "BreakRecorder",
                                  "", 9301, sizeof(BreakRecorder), &ProduceObjectOfClass<BreakRecorder>, false);
    // The handler is not registered here but handed over as the type's init callback. Without that
    // callback the recorder would be an ordinary component that ignores the break message, and
    // s_Broken would stay empty in each test.
    desc.initCallback = []
    {
        GetMessageDispatchTable().RegisterMessageCallback(BreakRecorder::GetClassTypeRecord(), kJointBreak2DMessage,
                                                          &OnJointBreak, Joint2D::GetClassTypeRecord());
    };
    GetObjectTypeRegistry()->RegisterType(desc);
}

// A joint kind that has no connected body, for the refusal of SetConnectedBody.
class UnconnectedJoint2D : public SpringJoint2D
{
    DECLARE_OBJECT_CLASS(UnconnectedJoint2D)
public:
    UnconnectedJoint2D(MemoryLabel label, ObjectCreationMode mode) : SpringJoint2D(label, mode) {}
    // The only behaviour that differs from a spring. With false here SetConnectedBody warns,
    // leaves the reference empty and keeps the joint to the ground, where a plain spring would be
    // joined to the given body.
    bool HasConnectedBody() const override { return false; }

protected:
    ~UnconnectedJoint2D() override = default;
};
ObjectTypeInfo UnconnectedJoint2D::s_TypeRecord;

void RegisterUnconnectedJoint2DClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        UnconnectedJoint2D::s_TypeRecord, SpringJoint2D::GetClassTypeRecord(), "UnconnectedJoint2D", "", 9302,
        sizeof(UnconnectedJoint2D), &ProduceObjectOfClass<UnconnectedJoint2D>, false));
}

// A joint as stored data has it: the named fields at a class version.
struct StoredJoint
{
    // Version 4 keeps the two automatic flags as stored. At version 3 the spring comes back with
    // both flags off, even when the data says true.
    int32_t version = 4;
    // Written under its former name on purpose: the reader has to map it to the value that
    // GetEnableCollision returns.
    bool m_CollideConnected = false;
    float m_BreakForce = kInf;
    float m_BreakTorque = kInf;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector2f m_Anchor = Vector2f(0.0f, 0.0f);
    Vector2f m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
    bool m_AutoConfigureDistance = true;
    float m_Distance = 1.0f;

    static const char* GetTypeString() { return "SpringJoint2D"; }
    // One walk serves both the type tree and the bytes, so the described layout and the written
    // one cannot drift apart. Align follows each bool to pad it before the wider field after it; a
    // field added here needs the same care, and its name string is what the stored data calls it.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_CollideConnected, "m_CollideConnected");
        transfer.Align();
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
        transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
        transfer.Align();
        transfer.Transfer(m_Distance, "m_Distance");
    }
};

// The same fields under the hinge's type name. GetTypeString is static and merely hides the base
// one, so it takes effect only where the stored type is known at compile time, as in ReadStored,
// which is a template on it. The hinge's motor and limits are not part of this form.
struct StoredHinge : StoredJoint
{
    static const char* GetTypeString() { return "HingeJoint2D"; }
};

class Joint2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder's state is static and outlives a fixture, so whatever the previous test
        // left is cleared before the new world exists.
        BreakRecorder::s_Broken.clear();
        BreakRecorder::s_RestrictedFlags.clear();
        BreakRecorder::s_Action = nullptr;
        // The two test classes are registered by functions passed to the world, so they are known
        // before a test adds a component of either kind.
        m_World = std::make_unique<Physics2DTestWorld>(&RegisterBreakRecorderClass, &RegisterUnconnectedJoint2DClass);
    }
    void TearDown() override
    {
        m_World.reset();
        BreakRecorder::s_Action = nullptr;
    }

    PhysicsManager2D& Manager() { return m_World->Manager(); }
    // Set on the solver world itself, so it lasts only as long as that world. Tests that depend on
    // an exact reaction choose their gravity here; the others that break a joint by weight use the
    // world's default.
    void SetGravity(const Vector2f& gravity) { Manager().GetWorld()->SetGravity(b2Vec2(gravity.x, gravity.y)); }

    static Rigidbody2D* NewBody(const char* name, const Vector3f& position, int32_t type = kRigidbodyTypeDynamic)
    {
        return Physics2DTestWorld::NewBody(name, position, type);
    }
    template <class T> static T* Add(Orvix::Component& on)
    {
        return static_cast<T*>(AddComponentUnchecked(on.GetGameObject(), T::GetClassTypeRecord()));
    }
    // For a game object that has no body, as the refusal of a joint without a Rigidbody2D needs;
    // the overload above starts from a component that is already there.
    template <class T> static T* Add(GameObject* on)
    {
        return static_cast<T*>(AddComponentUnchecked(*on, T::GetClassTypeRecord()));
    }
    // A disc of radius 0.5 and mass 1 (so it has rotational inertia) on the body.
    static void GiveInertia(Rigidbody2D& body)
    {
        // A solid disc has inertia m * r * r / 2, here 1 * 0.25 / 2 = 0.125, the figure the torque
        // test counts on. Automatic mass is switched off before the mass is set, so that the value
        // is the one given and not one worked out from the collider.
        Add<CircleCollider2D>(body);
        body.SetUseAutoMass(false);
        body.SetMass(1.0f);
    }
    // Reads the stored form into a new joint the way older or foreign data arrives: the type tree
    // describes the bytes, so fields are matched by description and not by assuming the current
    // layout. The result belongs to no game object, so the caller has to destroy it.
    template <class T, class Stored> static T* ReadStored(Stored& stored)
    {
        T* joint = NewObject<T>();
        // Defaults come first, so that a member the stored form does not mention still has a
        // defined value after the read.
        joint->SetDefaultValues();
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        SafeReadObjectBytes(*joint, tree, bytes);
        joint->CheckConsistency();
        return joint;
    }
    // A null solver joint stays null through the cast, so the result can be tested directly. It
    // should be fetched again after anything that re-makes the joint, such as a new connected body
    // or a disable and enable, because the old solver joint is destroyed then.
    static b2RevoluteJoint* Revolute(const HingeJoint2D& hinge)
    {
        return static_cast<b2RevoluteJoint*>(hinge.GetSolverJoint());
    }
    static b2DistanceJoint* Distance(const SpringJoint2D& spring)
    {
        return static_cast<b2DistanceJoint*>(spring.GetSolverJoint());
    }

    std::unique_ptr<Physics2DTestWorld> m_World;
};
} // namespace

TEST_F(Joint2DTest, ClassesCarryTheirIDsAndOnlyTheConcreteJointsAreMade)
{
    struct Case
    {
        const ObjectTypeInfo* type;
        int32_t classID;
        const ObjectTypeInfo* base;
        bool isAbstract;
    };
    const Case cases[] = {
        {Joint2D::GetClassTypeRecord(), 230, Behaviour::GetClassTypeRecord(), true},
        {AnchoredJoint2D::GetClassTypeRecord(), 229, Joint2D::GetClassTypeRecord(), true},
        {SpringJoint2D::GetClassTypeRecord(), 231, AnchoredJoint2D::GetClassTypeRecord(), false},
        {HingeJoint2D::GetClassTypeRecord(), 233, AnchoredJoint2D::GetClassTypeRecord(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type->classID, c.classID) << c.type->className;
        // Base types are compared by the address of their records, so this checks the very record
        // the base class hands out, not just an equal name or ID.
        EXPECT_EQ(c.type->base, c.base) << c.type->className;
        EXPECT_EQ(c.type->isAbstract != 0, c.isAbstract) << c.type->className;
    }
    EXPECT_STREQ(kJointBreak2DMessage.messageName, "OnJointBreak2D");
    EXPECT_EQ(kJointBreak2DMessage.parameterType, Joint2D::GetClassTypeRecord());
}

TEST_F(Joint2DTest, DefaultsOfEachJointKind)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    EXPECT_EQ(hinge->GetBreakForce(), kInf);
    EXPECT_EQ(hinge->GetBreakTorque(), kInf);
    EXPECT_FALSE(hinge->GetEnableCollision());
    // Hinges place their connected anchor automatically by default and springs do not. Many tests
    // below lean on this: a fresh hinge holds a body where it is, while a fresh spring without a
    // connected body runs to the world's origin.
    EXPECT_TRUE(hinge->GetAutoConfigureConnectedAnchor());
    EXPECT_FALSE(hinge->GetUseMotor());
    EXPECT_FALSE(hinge->GetUseLimits());
    EXPECT_EQ(hinge->GetMotor().m_MotorSpeed, 0.0f);
    EXPECT_EQ(hinge->GetMotor().m_MaximumMotorForce, 10000.0f);
    EXPECT_EQ(hinge->GetLimits().m_LowerAngle, 0.0f);
    // These limits are stored but idle, since use of limits is off by default. SetLimits switches
    // it on.
    EXPECT_EQ(hinge->GetLimits().m_UpperAngle, 359.0f);

    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    EXPECT_FALSE(spring->GetAutoConfigureConnectedAnchor());
    EXPECT_TRUE(spring->GetAutoConfigureDistance());
    EXPECT_EQ(spring->GetDampingRatio(), 0.0f);
    EXPECT_EQ(spring->GetFrequency(), 1.0f);
    // Not in the breakable list until a threshold is finite.
    EXPECT_EQ(Manager().GetBreakableJointsHead(), nullptr);
}

TEST_F(Joint2DTest, WithoutConnectedBodyTheJointHoldsToTheGroundAtTheAnchorsWorldPosition)
{
    Rigidbody2D* body = NewBody("body", Vector3f(1.0f, 2.0f, 0.0f));
    Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())
        ->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 90.0f * kDegrees));
    // Carries the new rotation from the transform to the solver body. The hinge is added
    // afterwards, so its automatic anchor is worked out from the turned pose.
    Manager().SyncTransforms();
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    hinge->SetAnchor(Vector2f(1.0f, 0.0f));
    ASSERT_NE(Revolute(*hinge), nullptr);
    // The joint's own body is the solver's body A, and the connected body or the ground is body B.
    // The signs of the reactions and of the reference angle in later tests follow from this order.
    EXPECT_EQ(Revolute(*hinge)->GetBodyA(), body->GetBody());
    EXPECT_EQ(Revolute(*hinge)->GetBodyB(), Manager().GetGroundBody());
    // (1, 0) turned a quarter about (1, 2) lies at (1, 3).
    EXPECT_NEAR(hinge->GetConnectedAnchor().x, 1.0f, 1e-5f);
    EXPECT_NEAR(hinge->GetConnectedAnchor().y, 3.0f, 1e-5f);
    // The ground body's local space is the world's, so its local anchor equals the world position
    // with no conversion.
    EXPECT_NEAR(Revolute(*hinge)->GetLocalAnchorB().x, 1.0f, 1e-5f);
    EXPECT_NEAR(Revolute(*hinge)->GetLocalAnchorB().y, 3.0f, 1e-5f);
}

TEST_F(Joint2DTest, AnchorsTakeEachSidesWorldScale)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    // The two bodies have different, uneven scales, so using the wrong side's scale or swapping
    // the axes would give a different result.
    Physics2DTestWorld::TransformOf(body->GetGameObjectPtr())->SetLocalScale(Vector3f(2.0f, 3.0f, 1.0f));
    Rigidbody2D* other = NewBody("other", Vector3f(5.0f, 0.0f, 0.0f));
    Physics2DTestWorld::TransformOf(other->GetGameObjectPtr())->SetLocalScale(Vector3f(4.0f, 0.5f, 1.0f));
    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    spring->SetConnectedBody(PPtr<Rigidbody2D>(other));
    spring->SetConnectedAnchor(Vector2f(1.0f, 2.0f));
    spring->SetAnchor(Vector2f(1.0f, 1.0f));
    ASSERT_NE(Distance(*spring), nullptr);
    // Each anchor is multiplied by its own body's scale: (1, 1) by (2, 3) gives (2, 3), and (1, 2)
    // by (4, 0.5) gives (4, 1). These products are exact in float, so equality can be tested
    // without a tolerance.
    EXPECT_EQ(Distance(*spring)->GetLocalAnchorA(), b2Vec2(2.0f, 3.0f));
    EXPECT_EQ(Distance(*spring)->GetLocalAnchorB(), b2Vec2(4.0f, 1.0f));
    EXPECT_EQ(Distance(*spring)->GetBodyB(), other->GetBody());
    // The stored anchors stay unscaled.
    EXPECT_EQ(spring->GetAnchor(), Vector2f(1.0f, 1.0f));
}

TEST_F(Joint2DTest, AutomaticConnectedAnchorIsStoredInTheConnectedBodysUnscaledSpace)
{
    Rigidbody2D* body = NewBody("body", Vector3f(1.0f, 1.0f, 0.0f));
    Rigidbody2D* other = NewBody("other", Vector3f(3.0f, 1.0f, 0.0f));
    Physics2DTestWorld::TransformOf(other->GetGameObjectPtr())->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    hinge->SetAnchor(Vector2f(0.0f, 1.0f));
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(other));
    // World (1, 2) is (-2, 1) from the other body, (-1, 0.5) before its scale.
    EXPECT_NEAR(Revolute(*hinge)->GetLocalAnchorB().x, -2.0f, 1e-5f);
    EXPECT_NEAR(Revolute(*hinge)->GetLocalAnchorB().y, 1.0f, 1e-5f);
    // The getter returns the value that gives the solver's anchor once the scale is applied: (-1,
    // 0.5) times 2 is (-2, 1). If the scaled value were stored instead, the next creation would
    // apply the scale twice.
    EXPECT_NEAR(hinge->GetConnectedAnchor().x, -1.0f, 1e-5f);
    EXPECT_NEAR(hinge->GetConnectedAnchor().y, 0.5f, 1e-5f);
}

TEST_F(Joint2DTest, RefusalsLeaveNoSolverJointAndWarnWithTheJoint)
{
    struct Case
    {
        const char* what;
        // Plain function pointers, so the lambdas capture nothing and build their whole scene
        // themselves. A maker returns the refused joint for the shared checks below, or null when
        // it has made its own, as in the case where the solver joint must survive.
        Joint2D* (*make)();
        const char* message;
    };
    const Case cases[] = {
        {"connected to its own body",
         []() -> Joint2D*
         {
             Rigidbody2D* body = NewBody("self", Vector3f::zero);
             SpringJoint2D* spring = Add<SpringJoint2D>(*body);
             // Adding the spring had already joined the body to the ground. The refusal must
             // therefore also remove that joint and not just decline to make a new one.
             spring->SetConnectedBody(PPtr<Rigidbody2D>(body));
             return spring;
         },
         "Cannot create 2D joint on 'self' as it connects to itself.\n"},
        {"no body on its game object",
         []() -> Joint2D* { return Add<HingeJoint2D>(Physics2DTestWorld::NewGameObject("bodiless")); },
         "Cannot create 2D joint on 'bodiless' as it has no Rigidbody2D.\n"},
        {"a kind without connected body",
         []() -> Joint2D*
         {
             Rigidbody2D* body = NewBody("unconnected", Vector3f::zero);
             UnconnectedJoint2D* joint = Add<UnconnectedJoint2D>(*body);
             joint->SetConnectedBody(PPtr<Rigidbody2D>(NewBody("other", Vector3f(1.0f, 0.0f, 0.0f))));
             // Instance ID 0 is the empty reference, so the rejected body was not even stored.
             EXPECT_EQ(joint->GetConnectedBody().GetInstanceID(), 0);
             // It keeps the ground joint it had.
             EXPECT_NE(joint->GetSolverJoint(), nullptr);
             return nullptr;
         },
         "The connected body for the 'UnconnectedJoint2D' type cannot be set."},
    };
    for (const Case& c : cases)
    {
        // Capturing starts before the joint is made, because the warning is given during creation,
        // and each case has its own capture so that a message from an earlier case cannot satisfy
        // a later one.
        LogCapture log;
        Joint2D* joint = c.make();
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
        if (joint != nullptr)
        {
            EXPECT_EQ(joint->GetSolverJoint(), nullptr) << c.what;
            // A refusal does not disable the component, so it can still get a solver joint later
            // once the cause is gone.
            EXPECT_TRUE(joint->GetEnabled()) << c.what;
        }
    }
}

TEST_F(Joint2DTest, InactiveConnectedBodyOrDisabledJointMakesNoSolverJoint)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    Rigidbody2D* other = NewBody("other", Vector3f(2.0f, 0.0f, 0.0f));
    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    spring->SetConnectedBody(PPtr<Rigidbody2D>(other));
    ASSERT_NE(spring->GetSolverJoint(), nullptr);
    // The spring first held to the ground. A count of 1 shows that joint was removed when the
    // connected body was set, not left beside the new one.
    EXPECT_EQ(Manager().GetWorld()->GetJointCount(), 1);

    other->GetGameObject().Deactivate(kNormalDeactivate);
    // The connected body's removal took the solver joint, and re-making finds it inactive.
    EXPECT_EQ(spring->GetSolverJoint(), nullptr);
    // An inactive connected body is not replaced by the ground. The reference still names a living
    // object, so the joint waits for it; the ground stands in only when the reference is empty or
    // its object is destroyed.
    spring->RecreateJoint(false);
    EXPECT_EQ(spring->GetSolverJoint(), nullptr);
    EXPECT_EQ(Manager().GetWorld()->GetJointCount(), 0);
    other->GetGameObject().Activate();
    spring->RecreateJoint(false);
    ASSERT_NE(spring->GetSolverJoint(), nullptr);

    spring->SetEnabled(false);
    EXPECT_EQ(spring->GetSolverJoint(), nullptr);
    spring->RecreateJoint(false);
    EXPECT_EQ(spring->GetSolverJoint(), nullptr);
    // Anchors are only stored while there is no solver joint.
    spring->SetAnchor(Vector2f(0.5f, 0.5f));
    spring->SetConnectedAnchor(Vector2f(1.0f, 0.0f));
    EXPECT_EQ(spring->GetSolverJoint(), nullptr);
    EXPECT_EQ(spring->GetAnchor(), Vector2f(0.5f, 0.5f));
    // Enabling makes the solver joint by itself, with no RecreateJoint call, and from the anchors
    // stored while it was disabled.
    spring->SetEnabled(true);
    EXPECT_NE(spring->GetSolverJoint(), nullptr);
}

TEST_F(Joint2DTest, OwnBodyRemovalTakesTheSolverJointFirst)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    Rigidbody2D* other = NewBody("other", Vector3f(2.0f, 0.0f, 0.0f));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(other));
    // A joint that sits on the doomed body, held to the ground, next to the hinge that only names
    // that body as its connected one. Destroying the body has to take both.
    SpringJoint2D* spring = Add<SpringJoint2D>(*other);
    ASSERT_NE(hinge->GetSolverJoint(), nullptr);
    ASSERT_NE(spring->GetSolverJoint(), nullptr);
    // The solver frees every joint attached to a body it destroys, so a component still holding
    // such a pointer would be left with a dangling one. The hinge must let go before the body
    // does.
    DestroyObjectImmediate(other->GetGameObjectPtr(), true);
    EXPECT_EQ(hinge->GetSolverJoint(), nullptr);
    // The spring died with its game object and can no longer be asked, so the world's joint count
    // speaks for it.
    EXPECT_EQ(Manager().GetWorld()->GetJointCount(), 0);
    // Re-made without its connected body, which is gone: the ground stands in.
    hinge->RecreateJoint(false);
    ASSERT_NE(hinge->GetSolverJoint(), nullptr);
    EXPECT_EQ(Revolute(*hinge)->GetBodyB(), Manager().GetGroundBody());
}

TEST_F(Joint2DTest, StoredValuesAreRepairedAndOlderVersionsPlaceAnchorsAndDistancesByHand)
{
    struct Case
    {
        const char* what;
        int32_t version;
        float breakForce, breakTorque;
        Vector2f anchor;
        float expectedForce, expectedTorque;
        Vector2f expectedAnchor;
        bool expectedAutoAnchor, expectedAutoDistance;
    };
    // A negative threshold becomes 0 and a NaN one becomes infinity, while 0 and infinity are
    // kept. Anchors are repaired as a whole: one bad component resets both, so (NaN, 1) and (2,
    // -infinity) each give (0, 0).
    const Case cases[] = {
        {"negative force", 4, -3.0f, 5.0f, Vector2f(1.0f, 2.0f), 0.0f, 5.0f, Vector2f(1.0f, 2.0f), true, true},
        {"zero torque, NaN anchor", 4, 7.0f, 0.0f, Vector2f(kNaN, 1.0f), 7.0f, 0.0f, Vector2f(0.0f, 0.0f), true, true},
        {"infinite anchor, NaN force", 4, kNaN, kInf, Vector2f(2.0f, -kInf), kInf, kInf, Vector2f(0.0f, 0.0f), true,
         true},
        {"version 3", 3, kInf, kInf, Vector2f(1.0f, 1.0f), kInf, kInf, Vector2f(1.0f, 1.0f), false, false},
    };
    for (const Case& c : cases)
    {
        StoredJoint stored;
        stored.version = c.version;
        stored.m_BreakForce = c.breakForce;
        stored.m_BreakTorque = c.breakTorque;
        stored.m_Anchor = c.anchor;
        stored.m_ConnectedAnchor = c.anchor;
        // Both flags are stored as true in each case, so the false expected for version 3 can only
        // come from the version handling.
        stored.m_AutoConfigureConnectedAnchor = true;
        stored.m_AutoConfigureDistance = true;
        SpringJoint2D* spring = ReadStored<SpringJoint2D>(stored);
        EXPECT_EQ(spring->GetBreakForce(), c.expectedForce) << c.what;
        EXPECT_EQ(spring->GetBreakTorque(), c.expectedTorque) << c.what;
        EXPECT_EQ(spring->GetAnchor(), c.expectedAnchor) << c.what;
        EXPECT_EQ(spring->GetConnectedAnchor(), c.expectedAnchor) << c.what;
        EXPECT_EQ(spring->GetAutoConfigureConnectedAnchor(), c.expectedAutoAnchor) << c.what;
        EXPECT_EQ(spring->GetAutoConfigureDistance(), c.expectedAutoDistance) << c.what;
        DestroyObjectImmediate(spring, true);
    }
}

TEST_F(Joint2DTest, FormerCollideFlagNameIsReadIntoEnableCollision)
{
    StoredHinge stored;
    stored.m_CollideConnected = true;
    HingeJoint2D* hinge = ReadStored<HingeJoint2D>(stored);
    // The flag is off by default, so true here can only have come from the stored field under its
    // old name.
    EXPECT_TRUE(hinge->GetEnableCollision());
    DestroyObjectImmediate(hinge, true);
}

TEST_F(Joint2DTest, StoredFormRoundTripsThroughTheBinaryWriterAndReader)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    hinge->SetBreakForce(12.5f);
    hinge->SetEnableCollision(true);
    hinge->SetAnchor(Vector2f(0.25f, -1.0f));
    JointMotor2D motor;
    motor.m_MotorSpeed = 90.0f;
    motor.m_MaximumMotorForce = 40.0f;
    hinge->SetMotor(motor);
    JointAngleLimits2D limits;
    limits.m_LowerAngle = -20.0f;
    limits.m_UpperAngle = 45.0f;
    hinge->SetLimits(limits);
    // Has to follow SetLimits, which switches the limits on. It gives the copy a state that
    // differs from what the setter leaves, so the flag and the angles are shown to be stored
    // separately. SetMotor likewise switched the motor on, which is why the copy is expected to
    // use it.
    hinge->SetUseLimits(false);
    ByteArray bytes = WriteObjectBytes(*hinge);
    HingeJoint2D* copy = NewObject<HingeJoint2D>();
    ReadObjectBytes(*copy, bytes);
    // The stored game object reference names the original's, which does not list the copy.
    copy->SetGameObjectInternal(nullptr);
    EXPECT_EQ(copy->GetBreakForce(), 12.5f);
    EXPECT_EQ(copy->GetBreakTorque(), kInf);
    EXPECT_TRUE(copy->GetEnableCollision());
    EXPECT_EQ(copy->GetAnchor(), Vector2f(0.25f, -1.0f));
    EXPECT_TRUE(copy->GetUseMotor());
    EXPECT_EQ(copy->GetMotor().m_MotorSpeed, 90.0f);
    EXPECT_EQ(copy->GetMotor().m_MaximumMotorForce, 40.0f);
    EXPECT_FALSE(copy->GetUseLimits());
    EXPECT_EQ(copy->GetLimits().m_LowerAngle, -20.0f);
    EXPECT_EQ(copy->GetLimits().m_UpperAngle, 45.0f);
    DestroyObjectImmediate(copy, true);
}

// A hinge at the centre of a unit mass under gravity g, stepped 0.5 s: the point constraint's impulse
// stops the fall the step gave, so the reaction force is exactly -g (0.5 and its inverse 2 are exact).
TEST_F(Joint2DTest, BreakForceComparesTheReactionsLengthStrictly)
{
    // With a 0.5 s step, gravity (-6, -8) gives the unit mass a velocity of (-3, -4). Stopping it
    // takes an impulse of length 5, and 5 / 0.5 is a force of 10, exactly the threshold. With -8.1
    // the length is the root of 101.61, about 10.08, and the joint breaks.
    struct Case
    {
        Vector2f gravity;
        bool breaks;
    };
    // Reaction (6, 8) has length 10, which holds at a break force of 10; (6, 8.1) exceeds it.
    for (const Case& c : {Case{Vector2f(-6.0f, -8.0f), false}, Case{Vector2f(-6.0f, -8.1f), true}})
    {
        SetGravity(c.gravity);
        Rigidbody2D* body = NewBody("hanging", Vector3f::zero);
        // The message goes to the joint's game object, so the recorder must sit on the same one.
        Add<BreakRecorder>(*body);
        HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
        hinge->SetBreakForce(10.0f);
        ASSERT_EQ(Manager().GetBreakableJointsHead(), hinge);
        // Taken before the step, since the joint may be destroyed in it and its pointer must not
        // be used afterwards. Looking the ID up is the way to ask whether it still lives.
        const int32_t id = hinge->GetInstanceID();
        ASSERT_TRUE(Manager().Simulate(0.5f));
        if (!c.breaks)
        {
            // The force on the ground, which holds the body up against gravity.
            const Vector2f reaction = hinge->GetReactionForce(0.5f);
            EXPECT_EQ(reaction, Vector2f(-6.0f, -8.0f));
            EXPECT_TRUE(BreakRecorder::s_Broken.empty());
            EXPECT_EQ(Object::IDToPointer(id), hinge);
        }
        else
        {
            ASSERT_EQ(BreakRecorder::s_Broken.size(), 1u);
            EXPECT_EQ(BreakRecorder::s_Broken[0], id);
            // Delivered while immediate destruction is forbidden, then the joint is gone.
            EXPECT_EQ(BreakRecorder::s_RestrictedFlags[0] & kDisallowImmediateDestroy, kDisallowImmediateDestroy);
            EXPECT_EQ(GetRestrictedOperationFlags() & kDisallowImmediateDestroy, 0u);
            EXPECT_EQ(Object::IDToPointer(id), nullptr);
            EXPECT_EQ(Manager().GetBreakableJointsHead(), nullptr);
            EXPECT_EQ(Manager().GetWorld()->GetJointCount(), 0);
        }
        // The world is shared by both rounds, so the body, with a hinge that held, has to go
        // before the next case looks at the list head and the joint count.
        DestroyObjectImmediate(body->GetGameObjectPtr(), true);
        BreakRecorder::s_Broken.clear();
    }
}

// A hinge locked by equal limits on a disc (inertia 0.125) given a torque of 50 for a 0.5 s step: the
// limit's impulse takes back the whole turn, so the reaction torque (on the ground) is the torque. Either way round, a
// break torque of 5 is exceeded; one of 60 is not.
TEST_F(Joint2DTest, BreakTorqueComparesTheReactionTorquesMagnitude)
{
    struct Case
    {
        float torque, breakTorque;
        bool breaks;
    };
    // A torque of 50 over 0.5 s is an angular impulse of 25, which would spin the disc at 25 /
    // 0.125 = 200 radians per second. The lock takes back 25, and 25 / 0.5 is 50 again. The
    // negative rows show that the size is compared, not the signed value: -50 still exceeds 5.
    const Case cases[] = {
        {50.0f, 5.0f, true},
        {-50.0f, 5.0f, true},
        {-50.0f, 60.0f, false},
        {50.0f, 60.0f, false},
    };
    SetGravity(Vector2f(0.0f, 0.0f));
    for (const Case& c : cases)
    {
        Rigidbody2D* body = NewBody("turning", Vector3f::zero);
        GiveInertia(*body);
        // Drag would slow the spin before the limit acts, and the reaction would then fall short
        // of the applied torque.
        body->SetAngularDrag(0.0f);
        Add<BreakRecorder>(*body);
        HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
        JointAngleLimits2D locked;
        // Equal limits leave the hinge no room to turn, so the limit acts in the very first step,
        // whichever way the torque points.
        locked.m_LowerAngle = locked.m_UpperAngle = 0.0f;
        hinge->SetLimits(locked);
        hinge->SetBreakTorque(c.breakTorque);
        body->AddTorque(c.torque, kForceModeForce);
        float reaction = 0.0f;
        // A breaking joint is gone once Simulate returns, so its reaction has to be read during
        // the delivery, when its solver joint still exists. A joint that holds is read after the
        // step instead. Both pass the 0.5 s that was simulated, because the solver keeps an
        // impulse and needs the step's length to turn it into a torque.
        BreakRecorder::s_Action = [&](Joint2D& joint) { reaction = joint.GetReactionTorque(0.5f); };
        ASSERT_TRUE(Manager().Simulate(0.5f));
        EXPECT_EQ(BreakRecorder::s_Broken.size(), c.breaks ? 1u : 0u) << c.torque << " " << c.breakTorque;
        if (!c.breaks)
            reaction = hinge->GetReactionTorque(0.5f);
        EXPECT_FLOAT_EQ(reaction, c.torque) << c.torque << " " << c.breakTorque;
        DestroyObjectImmediate(body->GetGameObjectPtr(), true);
        BreakRecorder::s_Broken.clear();
    }
}

TEST_F(Joint2DTest, ZeroThresholdsBreakAtTheFirstReactionAndTinyStepsReportNone)
{
    Rigidbody2D* body = NewBody("hanging", Vector3f::zero);
    Add<BreakRecorder>(*body);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    // A negative threshold is stored as 0, not refused. As a reaction must strictly exceed the
    // threshold, 0 still holds while there is no reaction and gives way to the first one.
    hinge->SetBreakForce(-1.0f);
    EXPECT_EQ(hinge->GetBreakForce(), 0.0f);
    // Under 0.0001 s the joint reports no reaction and so holds.
    EXPECT_EQ(hinge->GetReactionForce(0.00005f), Vector2f(0.0f, 0.0f));
    ASSERT_TRUE(Manager().Simulate(0.00005f));
    EXPECT_TRUE(BreakRecorder::s_Broken.empty());
    // The same joint and the same weight as before. Only the longer step makes the reaction count.
    ASSERT_TRUE(Manager().Simulate(0.02f));
    EXPECT_EQ(BreakRecorder::s_Broken.size(), 1u);
}

TEST_F(Joint2DTest, AJointDestroyedByItsOwnBreakHandlerIsNotDestroyedAgain)
{
    // Two bodies, so each joint carries its own body's weight.
    Rigidbody2D* body = NewBody("hanging", Vector3f::zero);
    Add<BreakRecorder>(*body);
    HingeJoint2D* first = Add<HingeJoint2D>(*body);
    first->SetBreakForce(0.0f);
    Rigidbody2D* other = NewBody("hanging too", Vector3f(3.0f, 0.0f, 0.0f));
    Add<BreakRecorder>(*other);
    HingeJoint2D* second = Add<HingeJoint2D>(*other);
    second->SetBreakForce(0.0f);
    const int32_t firstID = first->GetInstanceID();
    const int32_t secondID = second->GetInstanceID();
    // The handler lifts the restriction to stand for a destruction that went through anyway.
    BreakRecorder::s_Action = [](Joint2D& joint)
    {
        // The earlier flags are put back after the destruction, because the manager is still
        // delivering breaks and the next handler must find the restriction as the manager set it.
        const uint32_t flags = SetRestrictedOperationFlags(0);
        DestroyObjectImmediate(&joint, true);
        SetRestrictedOperationFlags(flags);
    };
    LogCapture log;
    ASSERT_TRUE(Manager().Simulate(0.02f));
    // Breaks arrive in the order in which the joints entered the breakable list. The second entry
    // also shows that the manager goes on correctly after the first joint has vanished during its
    // own delivery, so its walk must not read the next link from a joint that may be destroyed.
    EXPECT_EQ(BreakRecorder::s_Broken, (std::vector<int32_t>{firstID, secondID}));
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr);
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    // A second attempt to destroy either joint must not show up in the log.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(Joint2DTest, AnImmediateDestroyFromTheBreakHandlerIsRefusedAndTheManagerDestroysTheJoint)
{
    Rigidbody2D* body = NewBody("hanging", Vector3f::zero);
    Add<BreakRecorder>(*body);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    hinge->SetBreakForce(0.0f);
    const int32_t id = hinge->GetInstanceID();
    BreakRecorder::s_Action = [](Joint2D& joint) { DestroyObjectImmediate(&joint, true); };
    LogCapture log;
    ASSERT_TRUE(Manager().Simulate(0.02f));
    EXPECT_TRUE(log.Contains("Destroying components immediately is not permitted"));
    // The refusal lasts only for the handler. Once the delivery is over the manager destroys the
    // broken joint itself, so the handler's failed call changes nothing in the outcome.
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(Joint2DTest, SimulateCalledFromTheBreakHandlerIsRefused)
{
    Rigidbody2D* body = NewBody("hanging", Vector3f::zero);
    Add<BreakRecorder>(*body);
    Add<HingeJoint2D>(*body)->SetBreakForce(0.0f);
    // Starts as true, so the test also fails if the handler never runs. The outer Simulate still
    // succeeds; only the nested call is turned away.
    bool result = true;
    BreakRecorder::s_Action = [&](Joint2D&) { result = GetPhysicsManager2D()->Simulate(0.02f); };
    LogCapture log;
    ASSERT_TRUE(Manager().Simulate(0.02f));
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains("Physics2D.Simulate(...) was called from a physics callback."));
}

TEST_F(Joint2DTest, BreakableListFollowsTheThresholdsInOrderOfRegistration)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    HingeJoint2D* a = Add<HingeJoint2D>(*body);
    SpringJoint2D* b = Add<SpringJoint2D>(*body);
    a->SetBreakForce(100.0f);
    b->SetBreakTorque(100.0f);
    ASSERT_EQ(Manager().GetBreakableJointsHead(), a);
    // The list is linked through the joints themselves, so a joint can be in it only once. One
    // finite threshold, of force or of torque, is enough to enter.
    EXPECT_EQ(a->m_BreakableNext, b);
    // Re-registering moves a joint to the end.
    a->SetBreakTorque(50.0f);
    ASSERT_EQ(Manager().GetBreakableJointsHead(), b);
    EXPECT_EQ(b->m_BreakableNext, a);
    // The spring's break force was never set, so with this both thresholds are infinite and it
    // leaves the list. The hinge stays, with two finite ones.
    b->SetBreakTorque(kInf);
    EXPECT_EQ(Manager().GetBreakableJointsHead(), a);
    EXPECT_EQ(a->m_BreakableNext, nullptr);
    // Destruction has to unlink the joint, or the head would point at freed memory.
    DestroyObjectImmediate(a, true);
    EXPECT_EQ(Manager().GetBreakableJointsHead(), nullptr);
}

TEST_F(Joint2DTest, HingeLimitsAreSortedIntoRadiansAndTheMotorIsApplied)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    ASSERT_NE(Revolute(*hinge), nullptr);
    EXPECT_FALSE(Revolute(*hinge)->IsLimitEnabled());
    JointAngleLimits2D limits;
    // Given the wrong way round on purpose. The solver asserts that the lower limit does not
    // exceed the upper, so the joint has to sort them before passing them on.
    limits.m_LowerAngle = 30.0f;
    limits.m_UpperAngle = -30.0f;
    hinge->SetLimits(limits);
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_TRUE(Revolute(*hinge)->IsLimitEnabled());
    EXPECT_EQ(Revolute(*hinge)->GetLowerLimit(), -30.0f * kDegrees);
    EXPECT_EQ(Revolute(*hinge)->GetUpperLimit(), 30.0f * kDegrees);
    // A re-made joint swaps them the same way.
    hinge->RecreateJoint(false);
    EXPECT_EQ(Revolute(*hinge)->GetLowerLimit(), -30.0f * kDegrees);
    EXPECT_EQ(Revolute(*hinge)->GetUpperLimit(), 30.0f * kDegrees);

    JointMotor2D motor;
    // Both values lie outside their bounds: the speed is cut to 1000000 degrees per second and the
    // negative force is raised to 0. The bounded values are what is stored, and the solver
    // receives the speed in radians.
    motor.m_MotorSpeed = 2000000.0f;
    motor.m_MaximumMotorForce = -5.0f;
    hinge->SetMotor(motor);
    EXPECT_EQ(hinge->GetMotor().m_MotorSpeed, 1000000.0f);
    EXPECT_EQ(hinge->GetMotor().m_MaximumMotorForce, 0.0f);
    EXPECT_TRUE(Revolute(*hinge)->IsMotorEnabled());
    EXPECT_EQ(Revolute(*hinge)->GetMotorSpeed(), 1000000.0f * kDegrees);
    EXPECT_EQ(Revolute(*hinge)->GetMaxMotorTorque(), 0.0f);
}

TEST_F(Joint2DTest, HingeKeepsItsReferenceAngleAcrossADisableButMeasuresANewConnectedBody)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    Rigidbody2D* other = NewBody("other", Vector3f(2.0f, 0.0f, 0.0f));
    Rigidbody2D* third = NewBody("third", Vector3f(0.0f, 2.0f, 0.0f));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(other));
    EXPECT_EQ(Revolute(*hinge)->GetReferenceAngle(), 0.0f);

    // The bodies turn apart in the solver.
    other->GetBody()->SetTransform(other->GetBody()->GetPosition(), 0.5f);
    body->GetBody()->SetTransform(body->GetBody()->GetPosition(), 0.125f);
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    ASSERT_NE(Revolute(*hinge), nullptr);
    EXPECT_EQ(Revolute(*hinge)->GetReferenceAngle(), 0.0f);
    hinge->SetAnchor(Vector2f(0.5f, 0.0f));
    EXPECT_EQ(Revolute(*hinge)->GetReferenceAngle(), 0.0f);

    third->GetBody()->SetTransform(third->GetBody()->GetPosition(), 0.75f);
    hinge->SetConnectedBody(PPtr<Rigidbody2D>(third));
    // The reference is the connected body's angle less the own body's, measured when the connected
    // body changes: 0.75 - 0.125 = 0.625.
    EXPECT_FLOAT_EQ(Revolute(*hinge)->GetReferenceAngle(), 0.75f - 0.125f);
    // The ground counts as angle 0.
    hinge->SetConnectedBody(PPtr<Rigidbody2D>());
    EXPECT_FLOAT_EQ(Revolute(*hinge)->GetReferenceAngle(), -0.125f);
}

TEST_F(Joint2DTest, AScriptMoveRebuildsTheBodysJointsAtTheNewPoses)
{
    // The player is always playing: the rebuild that follows a synced move keeps the hinge's angle
    // relation but places the automatic anchor and measures the spring at the new poses.
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    Rigidbody2D* other = NewBody("other", Vector3f(2.0f, 0.0f, 0.0f));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*body);
    SpringJoint2D* spring = Add<SpringJoint2D>(*other);
    // The spring sits on the other body and only names the moved one as connected, so the move has
    // to rebuild joints attached from either side.
    spring->SetConnectedBody(PPtr<Rigidbody2D>(body));
    EXPECT_FLOAT_EQ(spring->GetDistance(), 2.0f);
    Transform* transform = Physics2DTestWorld::TransformOf(body->GetGameObjectPtr());
    transform->SetPosition(Vector3f(-1.0f, 0.0f, 0.0f));
    transform->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.5f));
    Manager().SyncTransforms();
    ASSERT_NE(Revolute(*hinge), nullptr);
    // The body has turned by 0.5, yet the reference stays 0. Measuring again would accept the
    // turned pose as the hinge's rest position.
    EXPECT_EQ(Revolute(*hinge)->GetReferenceAngle(), 0.0f);
    EXPECT_NEAR(Revolute(*hinge)->GetLocalAnchorB().x, -1.0f, 1e-5f);
    ASSERT_NE(Distance(*spring), nullptr);
    // The moved body is at x = -1 and the other one still at x = 2, so the automatic distance
    // grows from 2 to 3.
    EXPECT_FLOAT_EQ(spring->GetDistance(), 3.0f);
}

TEST_F(Joint2DTest, TheWorldsEndLeavesJointsWithoutSolverJointsOrBreakableEntries)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    spring->SetBreakForce(5.0f);
    ASSERT_NE(spring->GetSolverJoint(), nullptr);
    // The component outlives the solver world, so it has to drop its solver joint and leave the
    // breakable list here. Its break force of 5 remains stored, which is why re-making the joint
    // in a later world lists it again.
    Manager().DestroyWorld();
    EXPECT_EQ(spring->GetSolverJoint(), nullptr);
    EXPECT_EQ(Manager().GetBreakableJointsHead(), nullptr);
    EXPECT_FALSE(spring->m_InBreakableList);
    // A later world takes the joint again.
    Manager().RecreateWorldIfEmpty();
    spring->RecreateJoint(true);
    EXPECT_NE(spring->GetSolverJoint(), nullptr);
    EXPECT_EQ(Manager().GetBreakableJointsHead(), spring);
}

TEST_F(Joint2DTest, SpringMeasuresItsDistanceAtEachCreation)
{
    struct Case
    {
        Vector3f otherPosition;
        float expected;
    };
    // Two bodies at the same place would measure 0, which is raised to the smallest distance of
    // 0.005, the same lower bound SetDistance applies.
    for (const Case& c : {Case{Vector3f(3.0f, 0.0f, 0.0f), 3.0f}, Case{Vector3f(0.0f, 0.0f, 0.0f), 0.005f}})
    {
        Rigidbody2D* body = NewBody("body", Vector3f::zero);
        Rigidbody2D* other = NewBody("other", c.otherPosition);
        SpringJoint2D* spring = Add<SpringJoint2D>(*body);
        spring->SetConnectedBody(PPtr<Rigidbody2D>(other));
        EXPECT_FLOAT_EQ(spring->GetDistance(), c.expected);
        ASSERT_NE(Distance(*spring), nullptr);
        EXPECT_FLOAT_EQ(Distance(*spring)->GetLength(), c.expected);
        DestroyObjectImmediate(body->GetGameObjectPtr(), true);
        DestroyObjectImmediate(other->GetGameObjectPtr(), true);
    }
    // Without automatic distance the stored one is used.
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    spring->SetAutoConfigureDistance(false);
    spring->SetDistance(2.5f);
    // The anchors are now 10 apart, so a measured distance would show up as 10 instead of the
    // stored 2.5.
    spring->SetConnectedAnchor(Vector2f(0.0f, 10.0f));
    EXPECT_EQ(Distance(*spring)->GetLength(), 2.5f);
}

TEST_F(Joint2DTest, SpringSettersStoreWithinBoundsAndReachTheLiveSolverJoint)
{
    Rigidbody2D* body = NewBody("body", Vector3f::zero);
    SpringJoint2D* spring = Add<SpringJoint2D>(*body);
    // Kept across all the cases below, which is valid only because these setters write to the
    // existing solver joint. A setter that re-made the joint would leave this pointer dangling.
    b2DistanceJoint* joint = Distance(*spring);
    ASSERT_NE(joint, nullptr);
    struct Case
    {
        void (SpringJoint2D::*set)(float);
        float (SpringJoint2D::*get)() const;
        float (b2DistanceJoint::*solver)() const;
        float value, expected;
    };
    // Each row sets one value and expects the same result from the component and from the solver.
    // Distance is held between 0.005 and 1000000, the damping ratio is cut at 1 and a negative
    // frequency becomes 0; each setter also has a row inside its bounds, which must pass
    // unchanged.
    const Case cases[] = {
        {&SpringJoint2D::SetDistance, &SpringJoint2D::GetDistance, &b2DistanceJoint::GetLength, 0.0f, 0.005f},
        {&SpringJoint2D::SetDistance, &SpringJoint2D::GetDistance, &b2DistanceJoint::GetLength, 2e6f, 1000000.0f},
        {&SpringJoint2D::SetDistance, &SpringJoint2D::GetDistance, &b2DistanceJoint::GetLength, 4.0f, 4.0f},
        {&SpringJoint2D::SetDampingRatio, &SpringJoint2D::GetDampingRatio, &b2DistanceJoint::GetDampingRatio, 2.0f,
         1.0f},
        {&SpringJoint2D::SetDampingRatio, &SpringJoint2D::GetDampingRatio, &b2DistanceJoint::GetDampingRatio, 0.25f,
         0.25f},
        {&SpringJoint2D::SetFrequency, &SpringJoint2D::GetFrequency, &b2DistanceJoint::GetFrequency, -1.0f, 0.0f},
        {&SpringJoint2D::SetFrequency, &SpringJoint2D::GetFrequency, &b2DistanceJoint::GetFrequency, 3.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        (spring->*c.set)(c.value);
        EXPECT_EQ((spring->*c.get)(), c.expected) << c.value;
        EXPECT_EQ((joint->*c.solver)(), c.expected) << c.value;
        // Written in place: the same solver joint.
        EXPECT_EQ(Distance(*spring), joint);
    }
}

TEST_F(Joint2DTest, ARopeOfSpringsHangsFromTheWorld)
{
    // Three links a unit apart below a fixed point, each a spring to the link above (the first to
    // the world), frequency 0 so they act as rods.
    Rigidbody2D* previous = nullptr;
    std::vector<Rigidbody2D*> links;
    for (int i = 0; i < 3; ++i)
    {
        Rigidbody2D* link = NewBody("link", Vector3f(0.0f, -1.0f - float(i), 0.0f));
        // Links are a unit apart, so discs of radius 0.2 leave a gap of 0.6 between neighbours and
        // the springs alone hold the rope.
        Add<CircleCollider2D>(*link)->SetRadius(0.2f);
        SpringJoint2D* spring = Add<SpringJoint2D>(*link);
        spring->SetFrequency(0.0f);
        if (previous != nullptr)
            spring->SetConnectedBody(PPtr<Rigidbody2D>(previous));
        else
            spring->SetConnectedAnchor(Vector2f(0.0f, 0.0f));
        // Measured after the connection is set, for each link in turn: link i starts at y = -1 -
        // i, one unit below the link above it or, for the first, below the origin.
        EXPECT_FLOAT_EQ(spring->GetDistance(), 1.0f);
        links.push_back(link);
        previous = link;
    }
    // A sideways push on the lowest link makes the rope swing, so the rods have to hold their
    // length in motion and not just at rest. The loop then covers 300 * 0.02 = 6 seconds.
    links[2]->SetVelocity(Vector2f(2.0f, 0.0f));
    for (int step = 0; step < 300; ++step)
        ASSERT_TRUE(Manager().Simulate(0.02f));
    // Each link stays a unit from the one above, and the rope hangs below the fixed point.
    Vector2f above(0.0f, 0.0f);
    for (Rigidbody2D* link : links)
    {
        const Vector3f p = Physics2DTestWorld::TransformOf(link->GetGameObjectPtr())->GetPosition();
        // The length is checked from the transforms, so the step must also have written the
        // solver's poses back. The tolerance allows for the small error an iterative solver
        // leaves.
        EXPECT_NEAR(std::hypot(p.x - above.x, p.y - above.y), 1.0f, 0.01f);
        EXPECT_LT(p.y, above.y);
        above = Vector2f(p.x, p.y);
    }
}
