// Contact tracking and the collision and trigger messages: which pairs collide, when Enter, Stay and
// Exit are delivered and to whom, what IsTouching and the contact points say while they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

// Records the 2D contact messages its game object receives.
class ContactRecorder2D : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(ContactRecorder2D)
public:
    ContactRecorder2D(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo ContactRecorder2D::s_TypeRecord;

namespace
{
std::vector<std::string> s_Events;
// Run after each recorded message, with the message's record: what a script would do in its handler.
std::function<void(const std::string&)> s_AfterEvent;

std::string NameOf(const Orvix::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName()
                                                                            : "?";
}

// "<message> <receiver> <other>"; collisions add what the receiver can ask while the message runs:
// T IsTouching, P the points the entry carries, C the contact points the managed side would get.
void Record(Object* receiver, int32_t messageID, MessageData& data)
{
    const MessageDescriptor& message = MessageDispatchTable::GetDescriptor(messageID);
    std::string event = std::string(message.messageName) + " " + NameOf(static_cast<Orvix::Component*>(receiver));
    if (data.type == &PseudoTypes::Collision2D)
    {
        const PhysicsManager2D::ContactPair& entry = *data.GetData<const PhysicsManager2D::ContactPair*>();
        const bool receiverIsA = entry.receiver == entry.colliderA;
        const Collider2D* own = receiverIsA ? entry.colliderA : entry.colliderB;
        const Collider2D* other = receiverIsA ? entry.colliderB : entry.colliderA;
        int32_t points = 0;
        for (const PhysicsManager2D::ShapeContact& record : entry.shapeContacts)
            points += record.pointCount;
        dynamic_array<ContactPoint2D> contacts(kMemTempAlloc);
        GetPhysicsManager2D()->GetCollisionContacts(other, own, nullptr, nullptr, true, contacts);
        EXPECT_NE(data.extra, 0u) << "the maker of the managed collision travels with the entry";
        event += " " + NameOf(other) + " T" + std::to_string(own->IsTouching(other)) + " P" + std::to_string(points) +
                 " C" + std::to_string(contacts.size());
    }
    else
        event += " " + NameOf(data.GetData<Collider2D*>());
    s_Events.push_back(event);
    if (s_AfterEvent)
        s_AfterEvent(event);
}

void RegisterRecorderCallbacks()
{
    for (const MessageDescriptor* message :
         {&kCollisionEnter2DMessage, &kCollisionStay2DMessage, &kCollisionExit2DMessage, &kTriggerEnter2DMessage,
          &kTriggerStay2DMessage, &kTriggerExit2DMessage})
        GetMessageDispatchTable().RegisterMessageCallback(ContactRecorder2D::GetClassTypeRecord(), *message, &Record,
                                                          nullptr);
}

void RegisterRecorderClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        ContactRecorder2D::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "ContactRecorder2D", "", 91401,
        sizeof(ContactRecorder2D), &ProduceObjectOfClass<ContactRecorder2D>, false);
    desc.initCallback = &RegisterRecorderCallbacks;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// A fresh 2D world per case, with helpers for listening game objects with box colliders.
class ContactWorld
{
public:
    ContactWorld() : m_World(&RegisterRecorderClass) { s_Events.clear(); }

    Physics2DTestWorld& World() { return m_World; }
    PhysicsManager2D& Manager() { return m_World.Manager(); }

    static void Listen(GameObject* gameObject)
    {
        AddComponent(*gameObject, ContactRecorder2D::GetClassTypeRecord(), nullptr, nullptr);
    }
    static BoxCollider2D* AddBox(GameObject* gameObject, const Vector2f& size, bool trigger = false)
    {
        BoxCollider2D* box = static_cast<BoxCollider2D*>(
            AddComponent(*gameObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // A listening 10 x 1 box round the origin without a body (its top at y = 0.5).
    BoxCollider2D* Ground()
    {
        GameObject* ground = Physics2DTestWorld::NewGameObject("Ground");
        Listen(ground);
        return AddBox(ground, Vector2f(10.0f, 1.0f));
    }
    // A listening dynamic body with a unit box; at y = 1 it rests on the ground.
    BoxCollider2D* Box(const char* name, const Vector3f& position, int32_t type = kRigidbodyTypeDynamic,
                       bool trigger = false)
    {
        Rigidbody2D* body = Physics2DTestWorld::NewBody(name, position, type);
        Listen(body->GetGameObjectPtr());
        return AddBox(body->GetGameObjectPtr(), Vector2f(1.0f, 1.0f), trigger);
    }
    void Step(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
            Manager().Simulate(0.02f);
    }

private:
    Physics2DTestWorld m_World;
};

struct ContactCase
{
    const char* name;
    // Builds the scene and brings it to the moment of interest; the events so far are dropped.
    std::function<void(ContactWorld&)> arrange;
    // What happens while the messages are recorded.
    std::function<void(ContactWorld&)> act;
    std::vector<std::string> expected;
};

// The collider of the only body.
BoxCollider2D* RestingBox(ContactWorld& w)
{
    return static_cast<BoxCollider2D*>(
        w.Manager().GetDepthListHead(0)->GetGameObject().FindComponentOfType(BoxCollider2D::GetClassTypeRecord()));
}

// A box that landed on the ground in one step (its Enter delivered).
void LandBox(ContactWorld& w, bool callbacksOnDisable)
{
    w.Ground();
    w.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
    w.Step();
    w.World().Settings().m_CallbacksOnDisable = callbacksOnDisable;
}

void DisableBoxThenStep(ContactWorld& w)
{
    RestingBox(w)->SetEnabled(false);
    s_Events.push_back("-- step");
    w.Step();
}

// The ground and a box of ContactWorld without a listener.
void QuietGround()
{
    ContactWorld::AddBox(Physics2DTestWorld::NewGameObject("Ground"), Vector2f(10.0f, 1.0f));
}

void QuietBox(const char* name, const Vector3f& position)
{
    ContactWorld::AddBox(Physics2DTestWorld::NewBody(name, position)->GetGameObjectPtr(), Vector2f(1.0f, 1.0f));
}

// A body's stored form with the full kinematic contacts flag alone: read into a body as loading
// reads it, it sets the flag and leaves the rest as it was.
struct StoredFullKinematicContacts
{
    bool m_UseFullKinematicContacts = true;

    static const char* GetTypeString() { return "Rigidbody2D"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(Rigidbody2D::kSerializedVersion);
        transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    }
};

// A listening kinematic box whose body makes contacts with static and kinematic bodies too.
void FullKinematicBox(const char* name, const Vector3f& position)
{
    Rigidbody2D* body = Physics2DTestWorld::NewBody(name, position, kRigidbodyTypeKinematic);
    StoredFullKinematicContacts stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    SafeReadObjectBytes(*body, tree, bytes);
    ASSERT_TRUE(body->GetUseFullKinematicContacts());
    ASSERT_EQ(body->GetBodyType(), kRigidbodyTypeKinematic);
    ContactWorld::Listen(body->GetGameObjectPtr());
    ContactWorld::AddBox(body->GetGameObjectPtr(), Vector2f(1.0f, 1.0f));
}

void MoveTo(Orvix::Component* component, const Vector3f& position)
{
    Physics2DTestWorld::TransformOf(component->GetGameObjectPtr())->SetPosition(position);
}
} // namespace

// Pairs are keyed with the smaller instance ID first. Objects made at run time count their IDs
// down, so within one delivery the collider made last hears first (the box before the ground, a
// child collider and then its body before the ground), and the later box's pair comes first.
TEST(PhysicsContacts2DTest, MessagesFollowThePairStates)
{
    const ContactCase cases[] = {
        {"a pair that begins and ends before a delivery: Enter with the step's points, then Exit without",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Box", Vector3f(0.0f, 0.95f, 0.0f));
         },
         [](ContactWorld& w)
         {
             b2World& world = *w.Manager().GetWorld();
             world.Step(0.02f, 8, 3);
             Rigidbody2D* body = w.Manager().GetDepthListHead(0);
             body->GetBody()->SetTransform(b2Vec2(0.0f, 20.0f), 0.0f);
             world.Step(0.02f, 8, 3);
             w.Manager().DispatchContacts(nullptr, true);
         },
         // The pair is gone by the time its messages run: neither touching nor contact points.
         {"OnCollisionEnter2D Box Ground T0 P2 C0", "OnCollisionEnter2D Ground Box T0 P2 C0",
          "OnCollisionExit2D Box Ground T0 P0 C0", "OnCollisionExit2D Ground Box T0 P0 C0"}},
        {"a box landing: Enter, then Stay while it is awake",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
         },
         [](ContactWorld& w) { w.Step(2); },
         {"OnCollisionEnter2D Box Ground T1 P2 C2", "OnCollisionEnter2D Ground Box T1 P2 C2",
          "OnCollisionStay2D Box Ground T1 P2 C2", "OnCollisionStay2D Ground Box T1 P2 C2"}},
        {"no Stay while the body sleeps on a static collider",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
             w.Step(200);
             ASSERT_TRUE(w.Manager().GetDepthListHead(0)->IsSleeping());
         },
         [](ContactWorld& w) { w.Step(3); },
         {}},
        {"a child collider hears first, then its body's game object",
         [](ContactWorld& w)
         {
             w.Ground();
             Rigidbody2D* body = Physics2DTestWorld::NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
             ContactWorld::Listen(body->GetGameObjectPtr());
             GameObject* child = Physics2DTestWorld::NewGameObject("Child", body->GetGameObjectPtr());
             ContactWorld::Listen(child);
             ContactWorld::AddBox(child, Vector2f(1.0f, 1.0f));
         },
         [](ContactWorld& w) { w.Step(); },
         {"OnCollisionEnter2D Child Ground T1 P2 C2", "OnCollisionEnter2D Body Ground T1 P2 C2",
          "OnCollisionEnter2D Ground Child T1 P2 C2"}},
        {"leaving: Exit while no longer touching, without contact points",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
             w.Step();
         },
         [](ContactWorld& w)
         {
             MoveTo(w.Manager().GetDepthListHead(0), Vector3f(0.0f, 20.0f, 0.0f));
             w.Step();
         },
         {"OnCollisionExit2D Box Ground T0 P0 C0", "OnCollisionExit2D Ground Box T0 P0 C0"}},
        {"resizing a resting collider rebuilds in place: neither Exit nor Enter",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
             w.Step(3);
         },
         [](ContactWorld& w)
         {
             RestingBox(w)->SetSize(Vector2f(1.02f, 1.02f));
             w.Step();
         },
         {"OnCollisionStay2D Box Ground T1 P2 C2", "OnCollisionStay2D Ground Box T1 P2 C2"}},
        {"disabling with callbacks on disable: Exit at once",
         [](ContactWorld& w) { LandBox(w, true); },
         &DisableBoxThenStep,
         {"OnCollisionExit2D Box Ground T0 P0 C0", "OnCollisionExit2D Ground Box T0 P0 C0", "-- step"}},
        {"disabling without callbacks on disable: Exit at the next step",
         [](ContactWorld& w) { LandBox(w, false); },
         &DisableBoxThenStep,
         {"-- step", "OnCollisionExit2D Box Ground T0 P0 C0", "OnCollisionExit2D Ground Box T0 P0 C0"}},
        {"two boxes on the ground: pairs in key order",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Left", Vector3f(-2.0f, 1.0f, 0.0f));
             w.Box("Right", Vector3f(2.0f, 1.0f, 0.0f));
         },
         [](ContactWorld& w) { w.Step(); },
         {"OnCollisionEnter2D Right Ground T1 P2 C2", "OnCollisionEnter2D Ground Right T1 P2 C2",
          "OnCollisionEnter2D Left Ground T1 P2 C2", "OnCollisionEnter2D Ground Left T1 P2 C2"}},
        {"a trigger overlapping the ground: trigger messages with the other collider",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Sensor", Vector3f(0.0f, 0.75f, 0.0f), kRigidbodyTypeKinematic, true);
         },
         [](ContactWorld& w) { w.Step(2); },
         {"OnTriggerEnter2D Sensor Ground", "OnTriggerEnter2D Ground Sensor", "OnTriggerStay2D Sensor Ground",
          "OnTriggerStay2D Ground Sensor"}},
        {"static against kinematic without full kinematic contacts or triggers: no contact",
         [](ContactWorld& w)
         {
             w.Ground();
             w.Box("Kinematic", Vector3f(0.0f, 0.75f, 0.0f), kRigidbodyTypeKinematic);
         },
         [](ContactWorld& w) { w.Step(2); },
         {}},
        {"static against kinematic with full kinematic contacts: collision messages",
         [](ContactWorld& w)
         {
             w.Ground();
             FullKinematicBox("Kinematic", Vector3f(0.0f, 0.75f, 0.0f));
         },
         [](ContactWorld& w) { w.Step(2); },
         {"OnCollisionEnter2D Kinematic Ground T1 P2 C2", "OnCollisionEnter2D Ground Kinematic T1 P2 C2",
          "OnCollisionStay2D Kinematic Ground T1 P2 C2", "OnCollisionStay2D Ground Kinematic T1 P2 C2"}},
        {"kinematic against kinematic, one with full kinematic contacts: collision messages",
         [](ContactWorld& w)
         {
             w.Box("Plain", Vector3f(0.0f, 0.0f, 0.0f), kRigidbodyTypeKinematic);
             FullKinematicBox("Full", Vector3f(0.0f, 0.75f, 0.0f));
         },
         [](ContactWorld& w) { w.Step(2); },
         {"OnCollisionEnter2D Full Plain T1 P2 C2", "OnCollisionEnter2D Plain Full T1 P2 C2",
          "OnCollisionStay2D Full Plain T1 P2 C2", "OnCollisionStay2D Plain Full T1 P2 C2"}},
        {"layers that ignore each other never collide",
         [](ContactWorld& w)
         {
             w.Ground()->GetGameObject().SetLayer(8);
             w.Box("Box", Vector3f(0.0f, 1.0f, 0.0f))->GetGameObject().SetLayer(9);
             dynamic_array<uint32_t>& matrix = w.World().Settings().m_LayerCollisionMatrix;
             ASSERT_GT(matrix.size(), 9u);
             matrix[8] &= ~(1u << 9);
             matrix[9] &= ~(1u << 8);
         },
         [](ContactWorld& w) { w.Step(2); },
         {}},
        // Most game objects have no receiver: their pairs are passed over, and must not take the
        // listeners' messages with them.
        {"only the listening box hears, with quiet pairs before and after its own",
         [](ContactWorld& w)
         {
             QuietGround();
             QuietBox("Quiet1", Vector3f(-3.0f, 1.0f, 0.0f));
             w.Box("Heard", Vector3f(0.0f, 1.0f, 0.0f));
             QuietBox("Quiet2", Vector3f(3.0f, 1.0f, 0.0f));
         },
         [](ContactWorld& w) { w.Step(2); },
         {"OnCollisionEnter2D Heard Ground T1 P2 C2", "OnCollisionStay2D Heard Ground T1 P2 C2"}},
        {"a pair that begins and ends before a delivery, heard on one side: Enter, then Exit",
         [](ContactWorld& w)
         {
             QuietGround();
             w.Box("Box", Vector3f(0.0f, 0.95f, 0.0f));
         },
         [](ContactWorld& w)
         {
             b2World& world = *w.Manager().GetWorld();
             world.Step(0.02f, 8, 3);
             w.Manager().GetDepthListHead(0)->GetBody()->SetTransform(b2Vec2(0.0f, 20.0f), 0.0f);
             world.Step(0.02f, 8, 3);
             w.Manager().DispatchContacts(nullptr, true);
         },
         {"OnCollisionEnter2D Box Ground T0 P2 C0", "OnCollisionExit2D Box Ground T0 P0 C0"}},
        {"a listening body hears for its quiet child collider",
         [](ContactWorld&)
         {
             QuietGround();
             Rigidbody2D* body = Physics2DTestWorld::NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
             ContactWorld::Listen(body->GetGameObjectPtr());
             GameObject* child = Physics2DTestWorld::NewGameObject("Child", body->GetGameObjectPtr());
             ContactWorld::AddBox(child, Vector2f(1.0f, 1.0f));
         },
         [](ContactWorld& w) { w.Step(); },
         {"OnCollisionEnter2D Body Ground T1 P2 C2"}},
        // "Late" was made first, so its pair comes after "Early"'s in the delivery.
        {"a listener added by a handler hears the later pairs of the same delivery",
         [](ContactWorld& w)
         {
             QuietGround();
             QuietBox("Late", Vector3f(3.0f, 1.0f, 0.0f));
             w.Box("Early", Vector3f(0.0f, 1.0f, 0.0f));
         },
         [](ContactWorld& w)
         {
             GameObject* late = &w.Manager().GetDepthListHead(0)->GetGameObject();
             if (std::string(late->GetName()) != "Late")
                 late = &w.Manager().GetDepthListHead(0)->m_DepthNext->GetGameObject();
             s_AfterEvent = [late](const std::string& event)
             {
                 if (event.rfind("OnCollisionEnter2D Early", 0) == 0)
                     ContactWorld::Listen(late);
             };
             w.Step();
             s_AfterEvent = nullptr;
         },
         {"OnCollisionEnter2D Early Ground T1 P2 C2", "OnCollisionEnter2D Late Ground T1 P2 C2"}},
    };
    for (const ContactCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ContactWorld world;
        c.arrange(world);
        s_Events.clear();
        c.act(world);
        EXPECT_EQ(s_Events, c.expected);
    }
}

// The same scene twice: the same messages in the same order.
TEST(PhysicsContacts2DTest, DeliveryOrderRepeatsFromRunToRun)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs)
    {
        ContactWorld world;
        world.Ground();
        for (int32_t i = 0; i < 5; ++i)
            world.Box(("Box" + std::to_string(i)).c_str(),
                      Vector3f(float(i) * 1.5f - 3.0f, 1.0f + float(i) * 0.5f, 0.0f));
        world.Step(60);
        run = s_Events;
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

// The values a script's Collision2D and contact points get, seen from either collider.
TEST(PhysicsContacts2DTest, CollisionValuesAreSeenFromTheReceiver)
{
    ContactWorld world;
    BoxCollider2D* ground = world.Ground();
    BoxCollider2D* box = world.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
    world.Step();
    ASSERT_LT(box->GetInstanceID(), ground->GetInstanceID());
    const PhysicsManager2D::ContactPair& pair = world.Manager().GetContactPairs().begin()->second;
    ASSERT_EQ(pair.colliderA, box);
    Rigidbody2D* body = box->GetAttachedRigidbody(false);

    PhysicsManager2D::ContactPair entry = pair;
    entry.receiver = box;
    Collision2DData seenByBox = PhysicsManager2D::GetCollision2DData(entry);
    EXPECT_EQ(seenByBox.collider, box->GetInstanceID());
    EXPECT_EQ(seenByBox.otherCollider, ground->GetInstanceID());
    EXPECT_EQ(seenByBox.rigidbody, body->GetInstanceID());
    EXPECT_EQ(seenByBox.otherRigidbody, 0);
    EXPECT_EQ(seenByBox.enabled, 1);
    entry.receiver = ground;
    Collision2DData seenByGround = PhysicsManager2D::GetCollision2DData(entry);
    EXPECT_EQ(seenByGround.collider, ground->GetInstanceID());
    EXPECT_EQ(seenByGround.rigidbody, 0);
    EXPECT_EQ(seenByGround.otherRigidbody, body->GetInstanceID());
    EXPECT_EQ(seenByGround.relativeVelocity, -seenByBox.relativeVelocity);

    // Normals point at the receiver: up into the box, down into the ground.
    dynamic_array<ContactPoint2D> points(kMemTempAlloc);
    world.Manager().GetCollisionContacts(ground, box, nullptr, body, true, points);
    ASSERT_EQ(points.size(), 2u);
    for (const ContactPoint2D& point : points)
    {
        EXPECT_NEAR(point.normal.x, 0.0f, 1e-6f);
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-6f);
        EXPECT_NEAR(point.point.y, 0.5f, 0.01f);
        EXPECT_EQ(point.collider, box->GetInstanceID());
        EXPECT_EQ(point.otherCollider, ground->GetInstanceID());
        EXPECT_EQ(point.rigidbody, body->GetInstanceID());
        EXPECT_EQ(point.otherRigidbody, 0);
        EXPECT_EQ(point.enabled, 1);
        EXPECT_GT(point.normalImpulse, 0.0f);
    }
    world.Manager().GetCollisionContacts(box, ground, body, nullptr, false, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].normal.y, -1.0f, 1e-6f);
    EXPECT_EQ(points[0].enabled, 0);

    // Null, identical or unrelated colliders: no points, not touching.
    world.Manager().GetCollisionContacts(box, box, nullptr, nullptr, true, points);
    EXPECT_TRUE(points.empty());
    world.Manager().GetCollisionContacts(nullptr, box, nullptr, nullptr, true, points);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(box->IsTouching(ground));
    EXPECT_TRUE(ground->IsTouching(box));
    EXPECT_FALSE(box->IsTouching(nullptr));
    EXPECT_FALSE(box->IsTouching(box));
}

// A collider destroyed while its pair is alive takes the pair with it.
TEST(PhysicsContacts2DTest, DestroyedColliderLeavesNoPair)
{
    ContactWorld world;
    world.Ground();
    BoxCollider2D* box = world.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
    world.Step();
    ASSERT_EQ(world.Manager().GetContactPairs().size(), 1u);
    DestroyObjectImmediate(box, false);
    EXPECT_TRUE(world.Manager().GetContactPairs().empty());
    s_Events.clear();
    world.Step();
    EXPECT_TRUE(s_Events.empty());
}

namespace
{
// Every contact the world keeps points at a live pair record or at none, and each pair counts the
// touching contacts between its two colliders.
void ExpectContactRecordsConsistent(ContactWorld& w, const std::string& label)
{
    std::vector<const void*> live;
    for (const auto& entry : w.Manager().GetContactPairs())
        live.push_back(&entry.second);
    for (b2Contact* contact = w.Manager().GetWorld()->GetContactList(); contact != nullptr;
         contact = contact->GetNext())
    {
        // The kept pointer's lowest bit tells the contact's order of the pair's colliders.
        const void* kept =
            reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(contact->GetListenerData()) & ~uintptr_t(1));
        EXPECT_TRUE(kept == nullptr || std::find(live.begin(), live.end(), kept) != live.end()) << label;
    }
    for (const auto& entry : w.Manager().GetContactPairs())
    {
        const PhysicsManager2D::ContactPair& pair = entry.second;
        int32_t touching = 0;
        for (b2Contact* contact = w.Manager().GetWorld()->GetContactList(); contact != nullptr;
             contact = contact->GetNext())
        {
            const void* a = contact->GetFixtureA()->GetUserData();
            const void* b = contact->GetFixtureB()->GetUserData();
            if (contact->IsTouching() &&
                ((a == pair.colliderA && b == pair.colliderB) || (a == pair.colliderB && b == pair.colliderA)))
                ++touching;
        }
        EXPECT_EQ(pair.touchingCount, touching) << label;
    }
}
} // namespace

// A stack of two boxes on the ground, one of the three colliders destroyed while all touch: what
// is left keeps colliding and nothing refers to the destroyed collider's pairs afterwards.
TEST(PhysicsContacts2DTest, ColliderDestroyedMidContactLeavesNoStaleRecord)
{
    struct Case
    {
        const char* destroyed;
        // A message that must follow, from the colliders left.
        const char* expected;
    };
    const Case cases[] = {
        {"Low", "OnCollisionEnter2D High Ground T1 P2 C2"},
        {"High", "OnCollisionStay2D Low Ground T1 P2 C2"},
        {"Ground", "OnCollisionStay2D High Low T1 P2 C2"},
    };
    for (const Case& c : cases)
    {
        ContactWorld world;
        BoxCollider2D* ground = world.Ground();
        BoxCollider2D* low = world.Box("Low", Vector3f(0.0f, 1.0f, 0.0f));
        BoxCollider2D* high = world.Box("High", Vector3f(0.0f, 2.0f, 0.0f));
        world.Step(3);
        ASSERT_EQ(world.Manager().GetContactPairs().size(), 2u) << c.destroyed;
        ExpectContactRecordsConsistent(world, c.destroyed);

        BoxCollider2D* victim = std::string(c.destroyed) == "Low"    ? low
                                : std::string(c.destroyed) == "High" ? high
                                                                     : ground;
        DestroyObjectImmediate(victim, false);
        ExpectContactRecordsConsistent(world, c.destroyed);
        s_Events.clear();
        for (int32_t i = 0; i < 30; ++i)
        {
            world.Step();
            ExpectContactRecordsConsistent(world, c.destroyed);
        }
        EXPECT_NE(std::find(s_Events.begin(), s_Events.end(), c.expected), s_Events.end()) << c.destroyed;
        for (const std::string& event : s_Events)
        {
            EXPECT_EQ(event.find("?"), std::string::npos) << c.destroyed << ": " << event;
            EXPECT_EQ(event.find(std::string(" ") + c.destroyed), std::string::npos) << c.destroyed << ": " << event;
        }
    }
}

// Pairs forgotten while their shapes still touch: the world's later reports for those contacts find
// no record (no message, nothing written), and ending them later is harmless.
TEST(PhysicsContacts2DTest, PairsForgottenWhileTouchingAreNotReachedAgain)
{
    ContactWorld world;
    world.Ground();
    BoxCollider2D* low = world.Box("Low", Vector3f(0.0f, 1.0f, 0.0f));
    world.Box("High", Vector3f(0.0f, 2.0f, 0.0f));
    world.Step(3);
    ASSERT_EQ(world.Manager().GetContactPairs().size(), 2u);

    world.Manager().RemoveColliderContacts(*low);
    EXPECT_TRUE(world.Manager().GetContactPairs().empty());
    ExpectContactRecordsConsistent(world, "forgotten");
    s_Events.clear();
    for (int32_t i = 0; i < 5; ++i)
    {
        world.Step();
        ExpectContactRecordsConsistent(world, "forgotten");
    }
    EXPECT_TRUE(s_Events.empty());
    EXPECT_TRUE(world.Manager().GetContactPairs().empty());

    DestroyObjectImmediate(low, false);
    ExpectContactRecordsConsistent(world, "destroyed");
    for (int32_t i = 0; i < 30; ++i)
        world.Step();
    EXPECT_NE(std::find(s_Events.begin(), s_Events.end(), "OnCollisionEnter2D High Ground T1 P2 C2"), s_Events.end());
    ExpectContactRecordsConsistent(world, "landed");
}

// A handler that disables a collider, with callbacks on disable: that collider's Exit messages go
// out from inside the running delivery, which then goes on with the entries it had queued.
TEST(PhysicsContacts2DTest, DeliveryStartedFromAHandlerLeavesTheRunningOneIntact)
{
    ContactWorld world;
    world.World().Settings().m_CallbacksOnDisable = true;
    world.Ground();
    BoxCollider2D* box = world.Box("Box", Vector3f(0.0f, 1.0f, 0.0f));
    bool disabled = false;
    s_AfterEvent = [&](const std::string& event)
    {
        if (!disabled && event.rfind("OnCollisionEnter2D Box", 0) == 0)
        {
            disabled = true;
            box->SetEnabled(false);
        }
    };
    world.Step();
    s_AfterEvent = nullptr;
    EXPECT_EQ(s_Events, (std::vector<std::string>{
                            "OnCollisionEnter2D Box Ground T1 P2 C2", "OnCollisionExit2D Box Ground T0 P0 C0",
                            "OnCollisionExit2D Ground Box T0 P0 C0", "OnCollisionEnter2D Ground Box T0 P2 C0"}));
    EXPECT_TRUE(world.Manager().GetContactPairs().empty());
    s_Events.clear();
    world.Step(2);
    EXPECT_TRUE(s_Events.empty());
}

// A body destroyed under a child collider that touches: its collider moves to the ground body, the
// pair ends with an Exit at once (callbacks on disable), and nothing refers to the body afterwards.
TEST(PhysicsContacts2DTest, DestroyedBodyEndsItsCollidersPairs)
{
    ContactWorld world;
    world.Ground();
    Rigidbody2D* body = Physics2DTestWorld::NewBody("Body", Vector3f(0.0f, 1.0f, 0.0f));
    GameObject* child = Physics2DTestWorld::NewGameObject("Child", body->GetGameObjectPtr());
    ContactWorld::Listen(child);
    ContactWorld::AddBox(child, Vector2f(1.0f, 1.0f));
    world.World().Settings().m_CallbacksOnDisable = true;
    world.Step();
    s_Events.clear();
    DestroyObjectImmediate(body, false);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"OnCollisionExit2D Child Ground T0 P0 C0",
                                                  "OnCollisionExit2D Ground Child T0 P0 C0"}));
    for (const auto& entry : world.Manager().GetContactPairs())
    {
        EXPECT_NE(entry.second.rigidbodyA, body);
        EXPECT_NE(entry.second.rigidbodyB, body);
    }
    // Now on the ground body, the collider and the ground are both static: no new pair.
    s_Events.clear();
    world.Step(2);
    EXPECT_TRUE(s_Events.empty());
}

// Boxes landing at different steps (pairs made out of key order), a box lifted away part-way
// (pairs ending between others) and one dropped back: every delivery walks the pairs in key order,
// smaller instance ID first, and reaches every pair with an awake body.
TEST(PhysicsContacts2DTest, DeliveriesWalkThePairsInKeyOrderAsTheyComeAndGo)
{
    ContactWorld world;
    std::map<std::string, const Collider2D*> byName;
    byName["Ground"] = world.Ground();
    const float heights[] = {3.0f, 1.0f, 4.5f, 1.5f, 2.5f, 1.0f};
    for (int32_t i = 0; i < 6; ++i)
    {
        const std::string name = "Box" + std::to_string(i);
        byName[name] = world.Box(name.c_str(), Vector3f(float(i) * 1.2f - 3.0f, heights[i], 0.0f));
    }
    typedef std::pair<int32_t, int32_t> Key;
    auto keyOf = [&](const std::string& event)
    {
        // "<message> <receiver> <other> ..."
        const size_t first = event.find(' ') + 1;
        const size_t second = event.find(' ', first);
        const size_t third = event.find(' ', second + 1);
        const int32_t a = byName.at(event.substr(first, second - first))->GetInstanceID();
        const int32_t b = byName.at(event.substr(second + 1, third - second - 1))->GetInstanceID();
        return a < b ? Key(a, b) : Key(b, a);
    };
    Orvix::Component* lifted = const_cast<Collider2D*>(byName["Box1"]);
    size_t checkedPairs = 0;
    for (int32_t step = 0; step < 90; ++step)
    {
        if (step == 30)
            MoveTo(lifted, Vector3f(20.0f, 1.0f, 0.0f));
        if (step == 50)
            MoveTo(lifted, Vector3f(-1.8f, 3.0f, 0.0f));
        s_Events.clear();
        world.Step();
        std::vector<Key> delivered;
        for (const std::string& event : s_Events)
        {
            const Key key = keyOf(event);
            // An entry goes to both colliders, and a pair that began and ended in the step sends two.
            if (delivered.empty() || delivered.back() != key)
                delivered.push_back(key);
        }
        EXPECT_TRUE(std::is_sorted(delivered.begin(), delivered.end())) << "step " << step;
        for (const auto& entry : world.Manager().GetContactPairs())
        {
            const PhysicsManager2D::ContactPair& pair = entry.second;
            const bool awake = (pair.rigidbodyA != nullptr && !pair.rigidbodyA->IsSleeping()) ||
                               (pair.rigidbodyB != nullptr && !pair.rigidbodyB->IsSleeping());
            if (!awake)
                continue;
            ++checkedPairs;
            EXPECT_NE(std::find(delivered.begin(), delivered.end(), entry.first), delivered.end())
                << "step " << step << ": pair " << entry.first.first << "," << entry.first.second;
        }
    }
    EXPECT_GT(checkedPairs, 0u);
}
