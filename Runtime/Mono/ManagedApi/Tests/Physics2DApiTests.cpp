// The managed 2D physics API over recording internal calls: filters built and normalised on the
// managed side, the shorter query forms passing their defaults, the members computed from other
// calls (isKinematic, a hit's body and transform) and the collision record's lookups and contacts.
// Expected values are the documented ones of the managed API; the queries themselves are the
// engine's and are tested with it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using namespace OrvixEngine;

// Drives the managed 2D physics API with recording functions registered as its internal calls. A
// test puts the answers it wants into s_Seen, calls the managed method, and reads back from s_Seen
// what arrived on the engine's side. The functions are registered once for the suite, while s_Seen
// is replaced before each test so nothing carries over. The objects are bare heap records with a
// made-up native pointer, and no physics is simulated.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// What the recording calls saw and answer.
struct Recorded
{
    // Fields here run in both directions: some are answers a test sets beforehand, others are
    // arguments the recording functions store.
    bool queriesHitTriggers = true;
    ContactFilter2D filter{};
    float distance = 0.0f;
    // A null collider in the answer stands for a miss.
    RaycastHit2D answer{};
    int32_t bodyType = 0;
    // Keyed by instance ID; an ID without an entry is answered with null, like an object that no
    // longer exists.
    std::map<int32_t, Collider2D*> colliders;
    std::map<int32_t, Rigidbody2D*> bodies;
    std::map<Component*, GameObject*> gameObjects;
    std::map<Component*, Transform*> transforms;
    std::map<Collider2D*, Rigidbody2D*> attached;
    Ray ray{};
    KestromArray* buffer = nullptr;
    int32_t layerMask = 0;
    int contactCalls = 0;
    // Kept in call order: collider, other collider, body, other body.
    std::vector<KestromObject*> contactArguments;
    bool contactsEnabled = true;
};
// Internal calls are plain functions with no context argument, so they share this one record.
Recorded s_Seen;

bool QueriesHitTriggers()
{
    return s_Seen.queriesHitTriggers;
}
void Raycast(const Vector2*, const Vector2*, float distance, const ContactFilter2D* filter, RaycastHit2D* hit)
{
    s_Seen.filter = *filter;
    s_Seen.distance = distance;
    // On a miss the caller's hit is left unwritten, so what the test then reads is what the
    // managed side put there before the call.
    if (s_Seen.answer.m_Collider != nullptr)
        *hit = s_Seen.answer;
}
KestromArray* RaycastAll(const Vector2*, const Vector2*, float distance, const ContactFilter2D* filter)
{
    s_Seen.filter = *filter;
    s_Seen.distance = distance;
    // The null result is enough here, as the tests look only at the arguments of this call.
    return nullptr;
}
int32_t RaycastNonAlloc(const Vector2*, const Vector2*, float distance, const ContactFilter2D* filter, KestromArray*)
{
    s_Seen.filter = *filter;
    s_Seen.distance = distance;
    // A fixed count that no argument could produce, so seeing 2 in a test shows that the engine's
    // return value came through.
    return 2;
}
int32_t RayIntersectionNonAlloc(const Ray* ray, KestromArray* buffer, float distance, int32_t layerMask)
{
    s_Seen.ray = *ray;
    // The pointer itself is kept, so a test can check that the caller's array arrived and not a
    // copy.
    s_Seen.buffer = buffer;
    s_Seen.distance = distance;
    s_Seen.layerMask = layerMask;
    return 3;
}
int32_t GetBodyType(Rigidbody2D*)
{
    return s_Seen.bodyType;
}
void SetBodyType(Rigidbody2D*, int32_t type)
{
    // Writes the field GetBodyType reads, so a value set through the managed property can be read
    // back.
    s_Seen.bodyType = type;
}
Collider2D* ColliderByID(int32_t id)
{
    // Uses find so that looking up an unknown ID does not add an entry.
    auto found = s_Seen.colliders.find(id);
    return found != s_Seen.colliders.end() ? found->second : nullptr;
}
Rigidbody2D* BodyByID(int32_t id)
{
    auto found = s_Seen.bodies.find(id);
    return found != s_Seen.bodies.end() ? found->second : nullptr;
}
GameObject* GameObjectOf(Component* component)
{
    // An unknown component gets a null entry and so reads as null; the same holds for TransformOf
    // and AttachedBody.
    return s_Seen.gameObjects[component];
}
Transform* TransformOf(Component* component)
{
    return s_Seen.transforms[component];
}
Rigidbody2D* AttachedBody(Collider2D* collider)
{
    return s_Seen.attached[collider];
}
KestromArray* CreateContacts(Collider2D* collider, Collider2D* other, Rigidbody2D* body, Rigidbody2D* otherBody,
                             bool enabled)
{
    ++s_Seen.contactCalls;
    s_Seen.contactArguments = {collider, other, body, otherBody};
    s_Seen.contactsEnabled = enabled;
    // Any non-null object will do as the result: the test compares its address between reads and
    // never looks inside it as an array.
    return reinterpret_cast<KestromArray*>(KestromAllocateObject(ContactPoint2D::ManagedClass()));
}

// Makes an object of a managed class that passes for alive. Constructors are not run, so a test
// sets the fields it needs itself.
template <class T> T* NewLive()
{
    T* object = static_cast<T*>(KestromAllocateObject(T::ManagedClass()));
    // The leading :: selects the global Object, since the plain name would also match the one from
    // OrvixEngine. Setting this field back to null is how a test marks the object destroyed.
    object->m_CachedPointer = reinterpret_cast<::Object*>(object); // any non-null pointer: alive
    return object;
}

class Physics2DApiTest : public ::testing::Test
{
protected:
    // Runs once, before the suite's first test. A slot keeps the first function it resolves, so
    // tests vary the answers through s_Seen instead of registering other functions.
    static void SetUpTestSuite()
    {
        RegisterInternalCall("OrvixEngine.Physics2D::get_queriesHitTriggers",
                             reinterpret_cast<const void*>(&QueriesHitTriggers));
        RegisterInternalCall("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                             reinterpret_cast<const void*>(&Raycast));
        RegisterInternalCall("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastAll",
                             reinterpret_cast<const void*>(&RaycastAll));
        RegisterInternalCall("OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc",
                             reinterpret_cast<const void*>(&RaycastNonAlloc));
        RegisterInternalCall("OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                             reinterpret_cast<const void*>(&RayIntersectionNonAlloc));
        RegisterInternalCall("OrvixEngine.Rigidbody2D::get_bodyType", reinterpret_cast<const void*>(&GetBodyType));
        RegisterInternalCall("OrvixEngine.Rigidbody2D::set_bodyType", reinterpret_cast<const void*>(&SetBodyType));
        RegisterInternalCall("OrvixEngine.Physics2D::GetColliderFromInstanceID",
                             reinterpret_cast<const void*>(&ColliderByID));
        RegisterInternalCall("OrvixEngine.Physics2D::GetRigidbodyFromInstanceID",
                             reinterpret_cast<const void*>(&BodyByID));
        RegisterInternalCall("OrvixEngine.Component::get_gameObject", reinterpret_cast<const void*>(&GameObjectOf));
        RegisterInternalCall("OrvixEngine.Component::get_transform", reinterpret_cast<const void*>(&TransformOf));
        RegisterInternalCall("OrvixEngine.Collider2D::get_attachedRigidbody",
                             reinterpret_cast<const void*>(&AttachedBody));
        RegisterInternalCall("OrvixEngine.Collision2D::CreateCollisionContacts",
                             reinterpret_cast<const void*>(&CreateContacts));
    }
    // Also drops the object pointers stored by the test before.
    void SetUp() override { s_Seen = Recorded(); }
};

TEST_F(Physics2DApiTest, FiltersNormaliseTheirRanges)
{
    // Each row gives four inputs and the four values wanted. For the angles 400 and -10, clamping
    // gives 359.9999 and 0, and the order test then swaps them to 0 and 359.9999. NaN bounds
    // become the widest range.
    const struct
    {
        const char* what;
        float minDepth, maxDepth, minAngle, maxAngle;
        float wantMinDepth, wantMaxDepth, wantMinAngle, wantMaxAngle;
    } cases[] = {
        // Infinite bounds are replaced before the order test, so they never swap.
        {"infinite depths reversed", kInf, -kInf, 0, 0, -3.4028235e38f, 3.4028235e38f, 0, 0},
        {"depths out of order", 5, 2, 0, 0, 2, 5, 0, 0},
        {"NaN depths", kNaN, kNaN, 0, 0, -3.4028235e38f, 3.4028235e38f, 0, 0},
        {"angles clamped, then ordered", 0, 1, 400, -10, 0, 1, 0, 359.9999f},
        {"NaN angles", 0, 1, kNaN, kNaN, 0, 1, 0, 359.9999f},
        {"angles in range stay", 0, 1, 30, 90, 0, 1, 30, 90},
    };
    for (const auto& c : cases)
    {
        ContactFilter2D filter{};
        filter.minDepth = c.minDepth;
        filter.maxDepth = c.maxDepth;
        filter.minNormalAngle = c.minAngle;
        filter.maxNormalAngle = c.maxAngle;
        filter.NormaliseRanges();
        EXPECT_EQ(filter.minDepth, c.wantMinDepth) << c.what;
        EXPECT_EQ(filter.maxDepth, c.wantMaxDepth) << c.what;
        EXPECT_EQ(filter.minNormalAngle, c.wantMinAngle) << c.what;
        EXPECT_EQ(filter.maxNormalAngle, c.wantMaxAngle) << c.what;
    }
    // Both spellings round to the same float, as neighbouring floats just below 360 lie about
    // 0.00003 apart.
    EXPECT_EQ(359.9999f, 359.99990845f);

    s_Seen.queriesHitTriggers = false;
    // The depths are given in reverse, 5 then 2, and come back as 2 to 5, so building a filter
    // also normalises it.
    const ContactFilter2D built = ContactFilter2D::FromLayerAndDepth(-5, 5, 2);
    EXPECT_FALSE(built.includeTriggers);
    EXPECT_TRUE(built.filterByLayerMask && built.filterByDepth);
    EXPECT_FALSE(built.invertDepthRange || built.filterByNormalAngle || built.invertNormalAngleRange);
    EXPECT_EQ(built.layerMask, -5);
    EXPECT_EQ(built.minDepth, 2.0f);
    EXPECT_EQ(built.maxDepth, 5.0f);
    s_Seen.queriesHitTriggers = true;
    // The trigger setting is read again for each filter built, so the change made just above
    // already shows.
    EXPECT_TRUE(ContactFilter2D::FromLayerAndDepth(1, 0, 0).includeTriggers);

    ContactFilter2D setters{};
    setters.SetLayerMaskFilter(4);
    setters.SetDepthRange(9, -kInf);
    EXPECT_TRUE(setters.filterByLayerMask && setters.filterByDepth);
    EXPECT_EQ(setters.layerMask, 4);
    // Either infinity as maximum is the highest float, so nothing swaps.
    EXPECT_EQ(setters.minDepth, 9.0f);
    EXPECT_EQ(setters.maxDepth, 3.4028235e38f);
}

TEST_F(Physics2DApiTest, ShorterQueryFormsPassTheDefaults)
{
    s_Seen.queriesHitTriggers = false;
    // The shortest form: distance, layer mask and depth range are all filled in on the managed
    // side before the call.
    RaycastHit2D miss = Physics2D::Raycast(Vector2{0, 0}, Vector2{1, 0});
    EXPECT_EQ(s_Seen.distance, kInf);
    EXPECT_EQ(s_Seen.filter.layerMask, Physics2D::DefaultRaycastLayers);
    // The mask is -5, which in two's complement has every bit set except bit 2, the one worth 4.
    EXPECT_EQ(s_Seen.filter.layerMask & (1 << 2), 0) << "the default mask leaves out layer 2";
    // Unlimited depth reaches the engine as the lowest and highest finite floats, while unlimited
    // distance stays infinite.
    EXPECT_EQ(s_Seen.filter.minDepth, -3.4028235e38f);
    EXPECT_EQ(s_Seen.filter.maxDepth, 3.4028235e38f);
    EXPECT_FALSE(s_Seen.filter.includeTriggers);
    // A miss is the zero record.
    EXPECT_EQ(miss.m_Collider, nullptr);
    EXPECT_EQ(miss.m_Distance, 0.0f);
    EXPECT_EQ(miss.m_Point.x, 0.0f);
    // Asking a miss for its transform gives null and does not raise.
    EXPECT_EQ(miss.get_transform(), nullptr);

    // Giving a distance leaves the other defaults in place, so the mask is still -5.
    Physics2D::RaycastAll(Vector2{0, 0}, Vector2{0, 1}, 3.0f);
    EXPECT_EQ(s_Seen.distance, 3.0f);
    EXPECT_EQ(s_Seen.filter.layerMask, -5);

    // The caller's filter goes unchanged: no normalisation on this side.
    ContactFilter2D raw{};
    // Minimum 5 above maximum 2 is a range normalising would swap, so finding 5 still in the
    // minimum shows that the filter was passed as it was.
    raw.minDepth = 5;
    raw.maxDepth = 2;
    // The null result array is harmless here because the recording function never touches it; the
    // 2 is that function's fixed count.
    EXPECT_EQ(Physics2D::Raycast(Vector2{0, 0}, Vector2{1, 0}, raw, nullptr), 2);
    EXPECT_EQ(s_Seen.filter.minDepth, 5.0f);
    EXPECT_EQ(s_Seen.distance, kInf);

    // The buffered ray intersection hands the engine the caller's own array to fill.
    auto* buffer = ManagedArray<RaycastHit2D>::New(2);
    // The returned 3 is larger than the two-element buffer, which shows that the count is handed
    // back as the engine gave it, without clamping.
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(Ray::Make(Vector3{1, 2, -10}, Vector3{0, 0, 1}), buffer), 3);
    EXPECT_EQ(s_Seen.buffer, static_cast<KestromArray*>(buffer));
    EXPECT_EQ(s_Seen.ray.GetOrigin().y, 2.0f);
    EXPECT_EQ(s_Seen.distance, kInf);
    EXPECT_EQ(s_Seen.layerMask, Physics2D::DefaultRaycastLayers);
    // The full form passes distance and mask exactly as given, with no default replacing them.
    Physics2D::GetRayIntersectionNonAlloc(Ray{}, buffer, 4.0f, 8);
    EXPECT_EQ(s_Seen.distance, 4.0f);
    EXPECT_EQ(s_Seen.layerMask, 8);
    EXPECT_TRUE(Physics2D::BufferedRayQueriesAvailable());
}

TEST_F(Physics2DApiTest, HitsReportTheBodyOrElseTheColliderTransform)
{
    Collider2D* collider = NewLive<Collider2D>();
    Transform* colliderTransform = NewLive<Transform>();
    s_Seen.transforms[collider] = colliderTransform;
    s_Seen.answer.m_Collider = collider;
    s_Seen.answer.m_Distance = 2.5f;
    RaycastHit2D hit = Physics2D::Raycast(Vector2{0, 0}, Vector2{1, 0});
    EXPECT_EQ(hit.get_collider(), collider);
    EXPECT_EQ(hit.get_distance(), 2.5f);
    // No body is attached yet, so the lookup answers null and the transform falls back to the
    // collider's.
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_transform(), colliderTransform) << "a collider without a body reports its own transform";

    Rigidbody2D* body = NewLive<Rigidbody2D>();
    Transform* bodyTransform = NewLive<Transform>();
    // The body is attached after the raycast, yet the same hit reports it below: a hit stores the
    // collider and looks up body and transform at each read.
    s_Seen.attached[collider] = body;
    s_Seen.transforms[body] = bodyTransform;
    EXPECT_EQ(hit.get_rigidbody(), body);
    EXPECT_EQ(hit.get_transform(), bodyTransform);

    // The maps still hold the body and both transforms, so the nulls below come from the check
    // that the collider is alive, not from failed lookups.
    collider->m_CachedPointer = nullptr; // destroyed since
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_transform(), nullptr);
}

TEST_F(Physics2DApiTest, KinematicIsBodyTypeOne)
{
    Rigidbody2D* body = NewLive<Rigidbody2D>();
    // Type 2 must read as false, so the property has to compare with 1; a test for non-zero would
    // fail on the last row.
    const struct
    {
        int32_t type;
        bool kinematic;
    } reads[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& r : reads)
    {
        s_Seen.bodyType = r.type;
        EXPECT_EQ(body->get_isKinematic(), r.kinematic) << r.type;
    }
    // Starts from 2 so that clearing the flag has to write 0; a setter that skipped bodies already
    // not kinematic would leave 2 behind.
    s_Seen.bodyType = 2;
    body->set_isKinematic(false);
    EXPECT_EQ(s_Seen.bodyType, 0) << "a static body set not kinematic becomes dynamic";
    body->set_isKinematic(true);
    EXPECT_EQ(s_Seen.bodyType, 1);
}

TEST_F(Physics2DApiTest, CollisionRecordsLookUpEachReadAndMakeTheirContactsOnce)
{
    Collider2D* first = NewLive<Collider2D>();
    Collider2D* second = NewLive<Collider2D>();
    Rigidbody2D* body = NewLive<Rigidbody2D>();
    GameObject* bodyObject = NewLive<GameObject>();
    GameObject* colliderObject = NewLive<GameObject>();
    // Only IDs 10, 11 and 20 are known; the other body's ID, 21, is left out on purpose and must
    // read as null.
    s_Seen.colliders = {{10, first}, {11, second}};
    s_Seen.bodies = {{20, body}};
    s_Seen.gameObjects[body] = bodyObject;
    s_Seen.gameObjects[first] = colliderObject;

    auto* collision = static_cast<Collision2D*>(KestromAllocateObject(Collision2D::ManagedClass()));
    collision->m_ColliderID = 10;
    collision->m_OtherColliderID = 11;
    collision->m_RigidbodyID = 20;
    collision->m_OtherRigidbodyID = 21;
    collision->m_Enabled = 1;
    EXPECT_EQ(collision->get_collider(), first);
    EXPECT_EQ(collision->get_otherCollider(), second);
    EXPECT_EQ(collision->get_rigidbody(), body);
    EXPECT_EQ(collision->get_otherRigidbody(), nullptr);
    EXPECT_TRUE(collision->get_enabled());
    // The collider has a game object of its own here, so this checks which of the two takes
    // precedence.
    EXPECT_EQ(collision->get_gameObject(), bodyObject) << "with a body: the body's game object";

    auto* contacts = collision->get_contacts();
    // The second read returns the array kept from the first, so the engine is asked once for a
    // record however often its contacts are read.
    EXPECT_EQ(collision->get_contacts(), contacts);
    EXPECT_EQ(s_Seen.contactCalls, 1);
    // IDs have been turned into objects before the call, and the unknown ID 21 arrives as null.
    EXPECT_EQ(s_Seen.contactArguments, (std::vector<KestromObject*>{first, second, body, nullptr}));
    EXPECT_TRUE(s_Seen.contactsEnabled);

    // Lookups are not cached: a body gone since leaves the collider's game object.
    s_Seen.bodies.clear();
    EXPECT_EQ(collision->get_gameObject(), colliderObject);

    // Disabled, with both colliders destroyed before the first read: nulls pass, no crash.
    auto* disabled = static_cast<Collision2D*>(KestromAllocateObject(Collision2D::ManagedClass()));
    disabled->m_ColliderID = 30;
    disabled->m_OtherColliderID = 31;
    EXPECT_FALSE(disabled->get_enabled());
    disabled->get_contacts();
    EXPECT_EQ(s_Seen.contactArguments, (std::vector<KestromObject*>{nullptr, nullptr, nullptr, nullptr}));
    EXPECT_FALSE(s_Seen.contactsEnabled);
    // With neither a body nor a collider there is no component to ask for a game object, so this
    // read raises, unlike the contacts read above.
    EXPECT_EQ(CatchRaised([&] { disabled->get_gameObject(); }).className, "NullReferenceException");
}
} // namespace
