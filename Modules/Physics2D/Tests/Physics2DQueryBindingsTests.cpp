// The managed 2D query and contact calls on the managed runtime stand-in: registered under their
// managed names, the null-target exception, capacity-bound and empty results, hits carrying the
// colliders' wrappers, and the Collision2D a collision message hands a script.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Modules/Physics2D/Physics2DQueryBindings.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

// Receives the collision messages of its game object and makes their managed Collision2D the way
// the scripting bridge does: with the maker that travels beside the native entry.
class CollisionProbe2D : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(CollisionProbe2D)
public:
    CollisionProbe2D(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    static inline std::vector<std::pair<CollisionProbe2D*, ScriptingObjectPtr>> s_Received;
};
ObjectTypeInfo CollisionProbe2D::s_TypeRecord;

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

void ProbeCollision(Object* receiver, int32_t, MessageData& data)
{
    ASSERT_EQ(data.type, &PseudoTypes::Collision2D);
    typedef ScriptingObjectPtr (*CreateCollision2D)(const void* entry);
    CreateCollision2D create = reinterpret_cast<CreateCollision2D>(data.extra);
    ASSERT_NE(create, nullptr);
    CollisionProbe2D::s_Received.push_back(
        std::make_pair(static_cast<CollisionProbe2D*>(receiver), create(data.GetData<const void*>())));
}

void RegisterCollisionProbeClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        CollisionProbe2D::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "CollisionProbe2D", "", 91402,
        sizeof(CollisionProbe2D), &ProduceObjectOfClass<CollisionProbe2D>, false);
    desc.initCallback = []
    {
        GetMessageDispatchTable().RegisterMessageCallback(CollisionProbe2D::GetClassTypeRecord(),
                                                          kCollisionEnter2DMessage, &ProbeCollision, nullptr);
    };
    GetObjectTypeRegistry()->RegisterType(desc);
}

Collision2DData FieldsOf(ScriptingObjectPtr collision)
{
    Collision2DData fields = {};
    std::memcpy(static_cast<void*>(&fields), reinterpret_cast<const char*>(collision) + 16,
                offsetof(Collision2DData, enabled) + 4);
    return fields;
}

// The managed classes the calls make objects and arrays of.
struct ManagedClasses
{
    KestromClass* collider2D = nullptr;
    KestromClass* collision2D = nullptr;
    KestromClass* contactPoint2D = nullptr;
    KestromClass* raycastHit2D = nullptr;

    static const ManagedClasses& Get()
    {
        static const ManagedClasses classes = []
        {
            const KestromCorlibClasses& corlib = KestromCorlib();
            KestromImage* image = KestromDefineImage("OrvixEngine.Physics2DModule.dll");
            ManagedClasses made;
            made.collider2D = KestromDefineClass(image, "OrvixEngine", "Collider2D", nullptr);
            KestromAddField(made.collider2D, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
            made.collision2D = KestromDefineClass(image, "OrvixEngine", "Collision2D", nullptr);
            for (const char* name : {"m_Collider", "m_OtherCollider", "m_Rigidbody", "m_OtherRigidbody"})
                KestromAddField(made.collision2D, name, &corlib.int32Class->type, 0x3);
            KestromAddField(made.collision2D, "m_Contacts", &corlib.objectClass->type, 0x3);
            for (const char* name : {"m_RelativeVelocityX", "m_RelativeVelocityY"})
                KestromAddField(made.collision2D, name, &corlib.singleClass->type, 0x3);
            KestromAddField(made.collision2D, "m_Enabled", &corlib.int32Class->type, 0x3);
            // The two structs, laid out as the native records that are copied into their arrays.
            made.contactPoint2D =
                KestromDefineClass(image, "OrvixEngine", "ContactPoint2D", corlib.valueType, kKestromClassValueType);
            for (const char* name : {"m_PointX", "m_PointY", "m_NormalX", "m_NormalY", "m_RelativeVelocityX",
                                     "m_RelativeVelocityY", "m_Separation", "m_NormalImpulse", "m_TangentImpulse"})
                KestromAddField(made.contactPoint2D, name, &corlib.singleClass->type, 0x1);
            for (const char* name : {"m_Collider", "m_OtherCollider", "m_Rigidbody", "m_OtherRigidbody", "m_Enabled"})
                KestromAddField(made.contactPoint2D, name, &corlib.int32Class->type, 0x1);
            made.raycastHit2D =
                KestromDefineClass(image, "OrvixEngine", "RaycastHit2D", corlib.valueType, kKestromClassValueType);
            for (const char* name : {"m_CentroidX", "m_CentroidY", "m_PointX", "m_PointY", "m_NormalX", "m_NormalY",
                                     "m_Distance", "m_Fraction"})
                KestromAddField(made.raycastHit2D, name, &corlib.singleClass->type, 0x1);
            KestromAddField(made.raycastHit2D, "m_Collider", &made.collider2D->type, 0x1);
            return made;
        }();
        return classes;
    }
};

ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name)
{
    const ManagedClasses& classes = ManagedClasses::Get();
    if (std::string(assembly) != "OrvixEngine.Physics2DModule.dll" || std::string(nameSpace) != "OrvixEngine")
        return nullptr;
    for (KestromClass* klass : {classes.collider2D, classes.collision2D, classes.contactPoint2D, classes.raycastHit2D})
        if (std::string(name) == klass->name)
            return klass;
    return nullptr;
}

ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    for (const ObjectTypeInfo* t = type; t != nullptr; t = t->base)
        if (t == Collider2D::GetClassTypeRecord())
            return ManagedClasses::Get().collider2D;
    return nullptr;
}

// Holds the managed wrappers that native objects keep, in place of a running managed runtime.
class HandleTable : public ScriptingGCHandleBackend
{
public:
    int64_t NewHandle(KestromObject* object, bool) override
    {
        m_Targets.push_back(object);
        return int64_t(m_Targets.size() - 1);
    }
    KestromObject* GetTarget(int64_t handle) override { return m_Targets[size_t(handle)]; }
    void FreeHandle(int64_t handle) override { m_Targets[size_t(handle)] = nullptr; }

private:
    std::vector<KestromObject*> m_Targets;
};

class Physics2DQueryBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingManagerSeam seam;
        seam.findClass = &FindClass;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
        m_PreviousHandles = SetScriptingGCHandleBackend(&m_Handles);
        FreePhysics2DScriptingClasses();
        CollisionProbe2D::s_Received.clear();
        m_World = new Physics2DTestWorld(&RegisterCollisionProbeClass);
    }
    void TearDown() override
    {
        delete m_World;
        FreePhysics2DScriptingClasses();
        SetScriptingGCHandleBackend(m_PreviousHandles);
        SetScriptingManagerSeam(nullptr);
    }

    static BoxCollider2D* Box(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = Physics2DTestWorld::NewGameObject(name, nullptr, position);
        return static_cast<BoxCollider2D*>(
            AddComponent(*gameObject, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    }
    static ContactFilter2D NoFilter()
    {
        ContactFilter2D filter = {};
        filter.useTriggers = true;
        return filter;
    }
    static ScriptingArrayPtr NewHitArray(int32_t length)
    {
        return CreateScriptingArray(ManagedClasses::Get().raycastHit2D, sizeof(RaycastHit2D), length);
    }
    static const RaycastHit2D& HitAt(ScriptingArrayPtr array, uint32_t index)
    {
        return *static_cast<const RaycastHit2D*>(GetScriptingArrayElementPtr(array, index, sizeof(RaycastHit2D)));
    }
    // The native collider behind a hit's managed wrapper.
    static Object* ColliderOf(const RaycastHit2D& hit)
    {
        ScriptingObjectPtr wrapper;
        std::memcpy(&wrapper, &hit.m_Collider, sizeof(wrapper));
        return GetCachedPtrFromScriptingObject(wrapper);
    }

    HandleTable m_Handles;
    ScriptingGCHandleBackend* m_PreviousHandles = nullptr;
    Physics2DTestWorld* m_World = nullptr;
};
} // namespace

TEST_F(Physics2DQueryBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    RegisterPhysics2DQueryInternalCalls();
    const std::pair<const char*, const void*> calls[] = {
        {"OrvixEngine.Collider2D::IsTouching", reinterpret_cast<const void*>(&Collider2D_CUSTOM_IsTouching)},
        {"OrvixEngine.Collision2D::CreateCollisionContacts",
         reinterpret_cast<const void*>(&Collision2D_CUSTOM_CreateCollisionContacts)},
        {"OrvixEngine.Physics2D::get_queriesHitTriggers",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_get_queriesHitTriggers)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastAll",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastAll)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc)},
        {"OrvixEngine.Physics2D::INTERNAL_CALL_Internal_OverlapAreaAll",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_INTERNAL_CALL_Internal_OverlapAreaAll)},
    };
    for (const auto& call : calls)
        EXPECT_EQ(RuntimeLookupInternalCall(call.first), call.second) << call.first;
}

TEST_F(Physics2DQueryBindingsTest, NullTargetRaisesAnEmptyNullReferenceException)
{
    BoxCollider2D* box = Box("Box", Vector3f(0, 0, 0));
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(box);
    const RaisedException raised = CatchRaised([&] { Collider2D_CUSTOM_IsTouching(nullptr, wrapper); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(raised.message, "");
    // A null argument is only a null collider.
    EXPECT_FALSE(Collider2D_CUSTOM_IsTouching(wrapper, nullptr));
}

TEST_F(Physics2DQueryBindingsTest, EmptyResultsAreArraysOfLengthZero)
{
    const Vector2f origin(0, 0), direction(1, 0), corner(5, 5);
    const ContactFilter2D filter = NoFilter();
    const Ray ray(Vector3f(0, 0, -5), Vector3f(0, 0, 1));
    // An empty world, then a world whose only collider lies off the queries.
    for (bool withCollider : {false, true})
    {
        if (withCollider)
            Box("Away", Vector3f(50, 50, 0));
        ScriptingArrayPtr arrays[] = {
            Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastAll(&origin, &direction, kInf, &filter),
            Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionAll(&ray, kInf, -1),
            Physics2D_CUSTOM_INTERNAL_CALL_Internal_OverlapAreaAll(&origin, &corner, &filter),
            Collision2D_CUSTOM_CreateCollisionContacts(nullptr, nullptr, nullptr, nullptr, true),
        };
        for (ScriptingArrayPtr array : arrays)
        {
            ASSERT_NE(array, nullptr);
            EXPECT_EQ(GetScriptingArrayLength(array), 0u);
        }
        EXPECT_EQ(Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc(&origin, &direction, kInf, &filter, nullptr),
                  0);
        EXPECT_EQ(Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(&ray, nullptr, kInf, -1), 0);
    }
}

TEST_F(Physics2DQueryBindingsTest, HitsCarryTheCollidersWrappersAndRespectTheArrayLength)
{
    m_World->Settings().m_QueriesStartInColliders = false;
    BoxCollider2D* boxes[] = {Box("A", Vector3f(3, 0, 0)), Box("B", Vector3f(6, 0, 0)), Box("C", Vector3f(9, 0, 0))};
    const Vector2f origin(0, 0), direction(1, 0);
    const ContactFilter2D filter = NoFilter();

    ASSERT_EQ(GetScriptingClassArrayElementSize(ManagedClasses::Get().raycastHit2D), int32_t(sizeof(RaycastHit2D)));
    ScriptingArrayPtr all = Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastAll(&origin, &direction, 20.0f, &filter);
    ASSERT_EQ(GetScriptingArrayLength(all), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ColliderOf(HitAt(all, i)), boxes[i]);

    ScriptingArrayPtr two = NewHitArray(2);
    EXPECT_EQ(Physics2D_CUSTOM_INTERNAL_CALL_Internal_RaycastNonAlloc(&origin, &direction, 20.0f, &filter, two), 2);
    EXPECT_EQ(ColliderOf(HitAt(two, 0)), boxes[0]);
    EXPECT_EQ(ColliderOf(HitAt(two, 1)), boxes[1]);
    EXPECT_NEAR(HitAt(two, 1).distance, 5.5f, 1e-4f);

    // The single ray cast writes its hit, or leaves the caller's value alone.
    RaycastHit2D hit = {};
    hit.fraction = -7.0f;
    const Vector2f up(0, 1);
    Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(&origin, &up, 20.0f, &filter, &hit);
    EXPECT_EQ(hit.fraction, -7.0f);
    Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(&origin, &direction, 20.0f, &filter, &hit);
    EXPECT_EQ(ColliderOf(hit), boxes[0]);

    const Vector2f cornerA(2, -1), cornerB(7, 1);
    ScriptingArrayPtr area = Physics2D_CUSTOM_INTERNAL_CALL_Internal_OverlapAreaAll(&cornerA, &cornerB, &filter);
    ASSERT_EQ(GetScriptingArrayLength(area), 2u);
    EXPECT_NE(GetScriptingArrayObjectElement(area, 0), nullptr);
}

TEST_F(Physics2DQueryBindingsTest, CollisionMessagesHandScriptsACollision2DAndItsContacts)
{
    GameObject* ground = Physics2DTestWorld::NewGameObject("Ground");
    AddComponent(*ground, CollisionProbe2D::GetClassTypeRecord(), nullptr, nullptr);
    BoxCollider2D* floor =
        static_cast<BoxCollider2D*>(AddComponent(*ground, BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    floor->SetSize(Vector2f(10, 1));
    Rigidbody2D* body = Physics2DTestWorld::NewBody("Box", Vector3f(0, 1, 0));
    AddComponent(*body->GetGameObjectPtr(), CollisionProbe2D::GetClassTypeRecord(), nullptr, nullptr);
    BoxCollider2D* box = static_cast<BoxCollider2D*>(
        AddComponent(*body->GetGameObjectPtr(), BoxCollider2D::GetClassTypeRecord(), nullptr, nullptr));
    body->SetVelocity(Vector2f(3, 0));
    m_World->Manager().Simulate(0.02f);

    // Each receiver gets its own Collision2D, seen from its side.
    ASSERT_EQ(CollisionProbe2D::s_Received.size(), 2u);
    for (const auto& received : CollisionProbe2D::s_Received)
    {
        ASSERT_NE(received.second, nullptr);
        EXPECT_EQ(GetScriptingObjectClass(received.second), ManagedClasses::Get().collision2D);
        const Collision2DData fields = FieldsOf(received.second);
        const bool boxHears = received.first->GetGameObjectPtr() == body->GetGameObjectPtr();
        EXPECT_EQ(fields.collider, boxHears ? box->GetInstanceID() : floor->GetInstanceID());
        EXPECT_EQ(fields.otherCollider, boxHears ? floor->GetInstanceID() : box->GetInstanceID());
        EXPECT_EQ(fields.rigidbody, boxHears ? body->GetInstanceID() : 0);
        EXPECT_EQ(fields.otherRigidbody, boxHears ? 0 : body->GetInstanceID());
        EXPECT_EQ(fields.contacts, nullptr);
        EXPECT_EQ(fields.enabled, 1);
        // The floor stands still: the other's velocity relative to the box points back along -x.
        EXPECT_LT(boxHears ? fields.relativeVelocity.x : -fields.relativeVelocity.x, 0.0f);
    }

    // The managed side passes its own fields: the other collider first, then its own.
    ScriptingArrayPtr contacts = Collision2D_CUSTOM_CreateCollisionContacts(
        GetOrCreateScriptingWrapper(floor), GetOrCreateScriptingWrapper(box), nullptr, nullptr, true);
    ASSERT_EQ(GetScriptingClassArrayElementSize(ManagedClasses::Get().contactPoint2D), int32_t(sizeof(ContactPoint2D)));
    ASSERT_EQ(GetScriptingArrayLength(contacts), 2u);
    const ContactPoint2D& first =
        *static_cast<const ContactPoint2D*>(GetScriptingArrayElementPtr(contacts, 0, sizeof(ContactPoint2D)));
    EXPECT_EQ(first.collider, box->GetInstanceID());
    EXPECT_EQ(first.otherCollider, floor->GetInstanceID());
    EXPECT_NEAR(first.normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(PhysicsManager2D::CreateCollision2D(nullptr), nullptr);
}

// Three boxes stacked at depths 3, -2 and 1 under a ray into the screen from depth -10: the ray meets
// them at the distances 8, 11 and 13, the nearest depth first. A buffer takes the first of those,
// as many as it holds, and nothing past the hits found.
TEST_F(Physics2DQueryBindingsTest, BufferedRayIntersectionsKeepTheNearestThatFit)
{
    BoxCollider2D* back = Box("Back", Vector3f(0, 0, 3));
    BoxCollider2D* front = Box("Front", Vector3f(0, 0, -2));
    BoxCollider2D* middle = Box("Middle", Vector3f(0, 0, 1));
    const Ray ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1));
    const struct
    {
        int32_t length;
        int32_t written;
    } cases[] = {{1, 1}, {2, 2}, {4, 3}};
    const Object* nearestFirst[] = {front, middle, back};
    const float distances[] = {8.0f, 11.0f, 13.0f};
    for (const auto& c : cases)
    {
        ScriptingArrayPtr buffer = NewHitArray(c.length);
        ASSERT_EQ(Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(&ray, buffer, 20.0f, -1), c.written)
            << "buffer of " << c.length;
        for (int32_t i = 0; i < c.written; ++i)
        {
            EXPECT_EQ(ColliderOf(HitAt(buffer, uint32_t(i))), nearestFirst[i]) << c.length << ", hit " << i;
            EXPECT_NEAR(HitAt(buffer, uint32_t(i)).distance, distances[i], 1e-4f);
        }
        for (int32_t i = c.written; i < c.length; ++i)
            EXPECT_EQ(HitAt(buffer, uint32_t(i)).m_Collider, nullptr) << "untouched past the hits";
    }
}
