// The 3D results handed to scripts: the internal calls' direction checks, RaycastHit arrays with
// managed colliders, and the managed Collision seen from each side. The managed classes are
// defined here as the physics module's assembly declares them.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/PhysicsScriptingResults.h"
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Handles kept from the one-time definition of the managed classes. The images serve while the
// classes are being defined; later lookups find them by name through FindClass. The collider and
// rigidbody classes are what ClassForNativeType hands out when a native component needs a managed
// wrapper.
struct ManagedPhysicsClasses
{
    KestromImage* core;
    KestromImage* physics;
    KestromClass* collider;
    KestromClass* rigidbody;
};

// Gives the two static methods of the managed Physics class a body. The thunk takes a function
// address as its template argument, so a real function has to exist even with nothing to do.
void ManagedQueryPlaceholder() {}

// Made once per process: images and classes outlive the tests.
const ManagedPhysicsClasses& Classes()
{
    // The initialiser runs on the first call, and later SetUp calls get the same pointer, so no
    // image or class is defined twice. The struct is not deleted.
    static ManagedPhysicsClasses* classes = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        ManagedPhysicsClasses* c = new ManagedPhysicsClasses();
        c->core = KestromDefineImage("OrvixEngine.CoreModule.dll");
        c->physics = KestromDefineImage("OrvixEngine.PhysicsModule.dll");
        // Base classes come before the classes that derive from them, because the parent is passed
        // as a finished handle. Component, Collider and Rigidbody all inherit the pointer field
        // added here.
        KestromClass* object = KestromDefineClass(c->core, "OrvixEngine", "Object", nullptr);
        KestromAddField(object, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
        KestromClass* component = KestromDefineClass(c->core, "OrvixEngine", "Component", object);
        // As a value type a vector is stored inline in the structs below, 12 bytes for three
        // floats. As a reference class it would take a pointer's place and shift the fields after
        // it.
        KestromClass* vector3 = KestromDefineClass(c->core, "OrvixEngine", "Vector3", nullptr, kKestromClassValueType);
        for (const char* axis : {"x", "y", "z"})
            KestromAddField(vector3, axis, &corlib.singleClass->type);
        KestromClass* vector2 = KestromDefineClass(c->core, "OrvixEngine", "Vector2", nullptr, kKestromClassValueType);
        for (const char* axis : {"x", "y"})
            KestromAddField(vector2, axis, &corlib.singleClass->type);
        c->collider = KestromDefineClass(c->physics, "OrvixEngine", "Collider", component);
        c->rigidbody = KestromDefineClass(c->physics, "OrvixEngine", "Rigidbody", component);
        KestromClass* hit =
            KestromDefineClass(c->physics, "OrvixEngine", "RaycastHit", nullptr, kKestromClassValueType);
        // HitAt reads array elements directly as the native RaycastHit, so order and types must
        // match that struct. The fields before m_Collider take 12 + 12 + 4 + 4 + 8 = 40 bytes, a
        // multiple of 8, so a 64-bit reference follows without padding.
        KestromAddField(hit, "m_Point", &vector3->type);
        KestromAddField(hit, "m_Normal", &vector3->type);
        KestromAddField(hit, "m_FaceID", &corlib.int32Class->type);
        KestromAddField(hit, "m_Distance", &corlib.singleClass->type);
        KestromAddField(hit, "m_UV", &vector2->type);
        KestromAddField(hit, "m_Collider", &c->collider->type);
        KestromClass* point =
            KestromDefineClass(c->physics, "OrvixEngine", "ContactPoint", nullptr, kKestromClassValueType);
        // The collision test copies an element bytewise into ManagedContactPoint, so this order is
        // also a layout contract: 12 + 12 + 4 + 4 + 4 = 36 bytes. The colliders appear as instance
        // IDs, not references.
        KestromAddField(point, "m_Point", &vector3->type);
        KestromAddField(point, "m_Normal", &vector3->type);
        KestromAddField(point, "m_ThisColliderInstanceID", &corlib.int32Class->type);
        KestromAddField(point, "m_OtherColliderInstanceID", &corlib.int32Class->type);
        KestromAddField(point, "m_Separation", &corlib.singleClass->type);
        // Without the value type flag this is a reference class. The test casts the object pointer
        // itself to ManagedCollision, so that struct has to count its offsets from the start of
        // the object.
        KestromClass* collision = KestromDefineClass(c->physics, "OrvixEngine", "Collision", nullptr);
        KestromAddField(collision, "m_Impulse", &vector3->type);
        KestromAddField(collision, "m_RelativeVelocity", &vector3->type);
        KestromAddField(collision, "m_Rigidbody", &c->rigidbody->type);
        KestromAddField(collision, "m_Collider", &c->collider->type);
        KestromAddField(collision, "m_Contacts", &KestromArrayClass(point, 1)->type);
        // No handles are kept for these; code that wants them has to ask by name.
        for (const char* name : {"BoxCollider", "CapsuleCollider", "MeshCollider", "SphereCollider"})
            KestromDefineClass(c->physics, "OrvixEngine", name, c->collider);
        KestromDefineClass(c->physics, "OrvixEngine", "ControllerColliderHit", nullptr);
        // The two managed query entries the module's class list names; never called here.
        KestromClass* physics = KestromDefineClass(c->physics, "OrvixEngine", "Physics", nullptr);
        for (const char* name : {"Raycast", "RaycastAll"})
            KestromAddMethod(physics, name, &corlib.voidClass->type, {}, kKestromMethodStatic,
                             KestromStaticThunk<&ManagedQueryPlaceholder>);
        return c;
    }();
    return *classes;
}

ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name)
{
    // An unknown assembly gives null here, before the class lookup is handed an image that does
    // not exist.
    KestromImage* image = KestromFindImage(assembly);
    return image != nullptr ? GetScriptingClassFromImage(image, nameSpace, name) : nullptr;
}

ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    // The test collider maps to the plain managed Collider, not to BoxCollider. Types other than
    // these two have no managed class and give null.
    if (type == TestBoxCollider::GetClassTypeRecord())
        return Classes().collider;
    return type == Rigidbody::GetClassTypeRecord() ? Classes().rigidbody : nullptr;
}

class PhysicsScriptingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The images must exist before anything asks FindClass, which finds them by assembly name.
        Classes();
        InstallScriptingGCHandleBackend();
        ScriptingManagerSeam seam;
        seam.findClass = &FindClass;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
        // Comes after the seam is set, so that class lookups can already reach the functions
        // above.
        BuildPhysicsScriptingClasses();
    }
    void TearDown() override
    {
        // Wrappers go with their objects, before the handle backend.
        m_Scene.reset();
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }
    // Built with the fixture object, before SetUp runs, and new for each test. The pointer lets
    // TearDown destroy the scene early; a plain member would live until after the handle backend
    // was removed.
    std::unique_ptr<PhysicsScene> m_Scene = std::make_unique<PhysicsScene>();
};

// Returns a view into the managed array, not a copy. The index is not checked here, so callers
// compare against the length or count first. The stride passed is the native struct's size.
const RaycastHit& HitAt(ScriptingArrayPtr array, uint32_t index)
{
    return *static_cast<const RaycastHit*>(GetScriptingArrayElementPtr(array, index, sizeof(RaycastHit)));
}
} // namespace

TEST_F(PhysicsScriptingTest, RaycastAllChecksAndNormalisesTheDirection)
{
    Rigidbody* body = m_Scene->NewBody("ahead", Vector3f(0, 0, 5));
    // A zero direction gives an empty array, not null, so a script can loop over the result
    // without a check.
    ScriptingArrayPtr none =
        Physics_CUSTOM_INTERNAL_CALL_RaycastAll(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 100.0f, -1, 0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, GetScriptingArrayLength(none));
    // The direction has length 2 on purpose. The box is centred at z = 5 with half extent 0.5, so
    // its near face is at 4.5; a distance counted in lengths of the given vector would come out as
    // 2.25.
    ScriptingArrayPtr hits =
        Physics_CUSTOM_INTERNAL_CALL_RaycastAll(Vector3f(0, 0, 0), Vector3f(0, 0, 2), 100.0f, -1, 0);
    ASSERT_EQ(1u, GetScriptingArrayLength(hits));
    // Along (0, 0, 1): the box's near face 4.5 away.
    EXPECT_NEAR(4.5f, HitAt(hits, 0).distance, 1e-4f);
    EXPECT_EQ(GetOrCreateScriptingWrapper(PhysicsScene::ColliderOf(body)), HitAt(hits, 0).m_Collider);
    RaycastHit hit;
    // A non-null marker that is not dereferenced here. It shows that a refused ray clears the
    // field and does not merely leave it alone.
    hit.m_Collider = reinterpret_cast<void*>(0x1);
    // Very short but not zero: 1e-6 must also count as no direction, so a comparison with exact
    // zero would not be enough.
    EXPECT_FALSE(
        Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1e-6f), hit, 100.0f, -1, 0));
    EXPECT_EQ(nullptr, hit.m_Collider);
    ASSERT_TRUE(
        Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 3), hit, 100.0f, -1, 0));
    EXPECT_EQ(GetOrCreateScriptingWrapper(PhysicsScene::ColliderOf(body)), hit.m_Collider);
    EXPECT_FALSE(
        Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 100.0f, -1, 0));
    EXPECT_TRUE(Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(Vector3f(0, 0, 0), Vector3f(0, 0, 9), 100.0f, -1, 0));
}

// The buffered form writes at most the array's length and leaves the rest as it was.
TEST_F(PhysicsScriptingTest, TheBufferedRaycastFillsAtMostTheCallersArray)
{
    // All three boxes lie on the ray, with near faces at 4.5, 8.5 and 12.5, so an array with
    // enough room gets three hits.
    for (float z : {5.0f, 9.0f, 13.0f})
        m_Scene->NewBody("ahead", Vector3f(0, 0, z));
    ScriptingClassPtr hitClass = GetPhysicsScriptingClasses().raycastHit;
    ASSERT_NE(nullptr, hitClass);
    // Covers no room, too little room and one slot to spare. The expected counts are 0, 1, 2 and
    // 3.
    for (uint32_t capacity : {0u, 1u, 2u, 4u})
    {
        ScriptingArrayPtr results = CreateScriptingArray(hitClass, sizeof(RaycastHit), capacity);
        const int32_t count = Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(Vector3f(0, 0, 0), Vector3f(0, 0, 2),
                                                                           results, 100.0f, -1, 0);
        EXPECT_EQ(int32_t(std::min(capacity, 3u)), count) << capacity;
        for (uint32_t i = 0; i < uint32_t(count); ++i)
            EXPECT_NE(nullptr, HitAt(results, i).m_Collider) << capacity << " slot " << i;
        // A new managed array starts zeroed, so a null collider means the slot was not written.
        // This loop has work only for capacity 4, where slot 3 must stay empty.
        for (uint32_t i = uint32_t(count); i < capacity; ++i)
            EXPECT_EQ(nullptr, HitAt(results, i).m_Collider) << capacity << " slot " << i;
    }
    // A null array counts as no room and gives 0.
    EXPECT_EQ(0, Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(Vector3f(0, 0, 0), Vector3f(0, 0, 2), nullptr, 100.0f,
                                                              -1, 0));
    ScriptingArrayPtr one = CreateScriptingArray(hitClass, sizeof(RaycastHit), 1);
    EXPECT_EQ(0, Physics_CUSTOM_INTERNAL_CALL_RaycastNonAlloc(Vector3f(0, 0, 0), Vector3f(0, 0, 0), one, 100.0f, -1, 0))
        << "no direction";
}

TEST_F(PhysicsScriptingTest, TheManagedCollisionIsSeenFromTheSideItIsDeliveredTo)
{
    // The bodies stand 5 apart and no step is run. The event is filled by hand, so the expected
    // values depend on the conversion alone.
    Rigidbody* first = m_Scene->NewBody("first", Vector3f(0, 0, 0));
    Rigidbody* second = m_Scene->NewBody("second", Vector3f(5, 0, 0));
    TestBoxCollider* a = PhysicsScene::ColliderOf(first);
    TestBoxCollider* b = PhysicsScene::ColliderOf(second);
    CollisionEvent event;
    event.bodies[0] = first;
    event.bodies[1] = second;
    event.colliders[0] = a;
    event.colliders[1] = b;
    event.impulse = Vector3f(1, 2, 3);
    event.relativeVelocity = Vector3f(4, 5, 6);
    event.contacts.push_back(CollisionContact{a, b, Vector3f(7, 8, 9), Vector3f(0, 1, 0), -0.25f});
    PhysicsModule module;
    for (uint8_t flipped : {0, 1})
    {
        // With 0 the event is delivered to the first body, which sees the second as the other
        // side; with 1 it is the reverse.
        event.flipped = flipped;
        ScriptingObjectPtr object = module.CreateCollisionObject(&event);
        ASSERT_NE(nullptr, object);
        const ManagedCollision& collision = *reinterpret_cast<const ManagedCollision*>(object);
        // The impulse is the same from both sides.
        EXPECT_EQ(Vector3f(1, 2, 3), collision.impulse);
        // The velocity changes sign on the unflipped side, the opposite case from the contact
        // normal below: (4, 5, 6) becomes (-4, -5, -6) for the first body and stays as it is for
        // the second.
        EXPECT_EQ(flipped ? Vector3f(4, 5, 6) : Vector3f(-4, -5, -6), collision.relativeVelocity);
        // Rigidbody and collider name the other party, not the receiver. Comparing wrappers works
        // because an object that already has one gets the same one back.
        EXPECT_EQ(GetOrCreateScriptingWrapper(flipped ? first : second), collision.rigidbody);
        EXPECT_EQ(GetOrCreateScriptingWrapper(flipped ? static_cast<Object*>(a) : b), collision.collider);
        ASSERT_EQ(1u, GetScriptingArrayLength(collision.contacts));
        ManagedContactPoint point;
        std::memcpy(&point, GetScriptingArrayElementPtr(collision.contacts, 0, sizeof(point)), sizeof(point));
        EXPECT_EQ(Vector3f(7, 8, 9), point.point);
        // The stored normal is kept for the first body and negated for the second, along with the
        // swap of the two collider IDs.
        EXPECT_EQ(flipped ? Vector3f(0, -1, 0) : Vector3f(0, 1, 0), point.normal);
        EXPECT_EQ((flipped ? b : a)->GetInstanceID(), point.thisColliderInstanceID);
        EXPECT_EQ((flipped ? a : b)->GetInstanceID(), point.otherColliderInstanceID);
        EXPECT_EQ(-0.25f, point.separation);
    }
    // No event gives no object.
    EXPECT_EQ(nullptr, module.CreateCollisionObject(nullptr));
}
