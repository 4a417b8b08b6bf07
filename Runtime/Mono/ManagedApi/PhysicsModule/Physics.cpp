// The 3D queries, kinematic moves and the records of the physics module's image.
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Exposes 3D ray casts, body moves and the physics records to managed code. The public Raycast
// forms split in two: those without a hit record go through Internal_RaycastTest, those with one
// through Internal_Raycast, and both end in a static internal call. RaycastAll and RaycastNonAlloc
// reach their own calls. Vectors and rotations are passed as addresses of local copies. The
// ManagedClass functions describe each type once, and a registrar hands over the function that
// runs them all.
KestromImage* PhysicsModuleImage()
{
    return KestromDefineImage(kPhysicsModuleImage);
}

namespace OrvixEngine
{
namespace
{
// The signature in the template must match what the engine registered under the name, in parameter
// order too, because the name string alone links the two.
const InternalCall<bool(Vector3*, Vector3*, float, int32_t, QueryTriggerInteraction)>
    s_RaycastTest("OrvixEngine.Physics::INTERNAL_CALL_Internal_RaycastTest");
const InternalCall<bool(Vector3*, Vector3*, RaycastHit*, float, int32_t, QueryTriggerInteraction)>
    s_Raycast("OrvixEngine.Physics::INTERNAL_CALL_Internal_Raycast");
const InternalCall<ManagedArray<RaycastHit>*(Vector3*, Vector3*, float, int32_t, QueryTriggerInteraction)>
    s_RaycastAll("OrvixEngine.Physics::INTERNAL_CALL_RaycastAll");
// The results array sits between the direction and the distance, whereas the call that returns an
// array has no such parameter.
const InternalCall<int32_t(Vector3*, Vector3*, ManagedArray<RaycastHit>*, float, int32_t, QueryTriggerInteraction)>
    s_RaycastNonAlloc("OrvixEngine.Physics::INTERNAL_CALL_RaycastNonAlloc");
// The two moves are static-style calls that take the body as an ordinary first argument, followed
// by the address of the new pose.
const InternalCall<void(Rigidbody*, Vector3*)> s_MovePosition("OrvixEngine.Rigidbody::INTERNAL_CALL_MovePosition");
const InternalCall<void(Rigidbody*, Quaternion*)> s_MoveRotation("OrvixEngine.Rigidbody::INTERNAL_CALL_MoveRotation");
} // namespace

// True needs both the single-hit and the all-hits cast. The buffered cast has its own question
// below, so a caller that uses RaycastNonAlloc must ask that one as well.
bool Physics::RayQueriesAvailable()
{
    return s_Raycast.Resolves() && s_RaycastAll.Resolves();
}

bool Physics::BufferedRayQueriesAvailable()
{
    return s_RaycastNonAlloc.Resolves();
}

bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance,
                               int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // The addresses are those of the by-value parameters, which live until the call returns.
    // hitInfo is the caller's own storage and is passed through untouched.
    return s_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                   QueryTriggerInteraction queryTriggerInteraction)
{
    return s_RaycastTest(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}

// Answers yes or no without a hit record. Choose the overload with hitInfo when the point, normal
// or collider is needed.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_RaycastTest(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // The ray is split into origin and direction here, so both ray forms share the calls of the
    // point forms and give the same answers for equal input.
    return Internal_RaycastTest(ray.GetOrigin(), ray.GetDirection(), maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Ray ray, RaycastHit* hitInfo, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_Raycast(ray.GetOrigin(), ray.GetDirection(), hitInfo, maxDistance, layerMask,
                            queryTriggerInteraction);
}

// Unpacks the ray and calls the overload below, which alone talks to the engine.
ManagedArray<RaycastHit>* Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                                              QueryTriggerInteraction queryTriggerInteraction)
{
    return RaycastAll(ray.GetOrigin(), ray.GetDirection(), maxDistance, layerMask, queryTriggerInteraction);
}

ManagedArray<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                              QueryTriggerInteraction queryTriggerInteraction)
{
    // The array comes from the engine call and is returned as it is, so each cast hands back what
    // that call allocated; RaycastNonAlloc fills a caller's array instead.
    return s_RaycastAll(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}

int32_t Physics::RaycastNonAlloc(Ray ray, ManagedArray<RaycastHit>* results, float maxDistance, int32_t layerMask,
                                 QueryTriggerInteraction queryTriggerInteraction)
{
    // The getters return values, and a temporary has no address to pass, so both vectors are
    // stored in named locals first.
    Vector3 origin = ray.GetOrigin(), direction = ray.GetDirection();
    // Returns the engine's count. With an array of length 4 and a return of 2, only indices 0 and
    // 1 belong to this cast; later elements may still hold hits of an earlier one.
    return s_RaycastNonAlloc(&origin, &direction, results, maxDistance, layerMask, queryTriggerInteraction);
}

void Rigidbody::MovePosition(Vector3 position)
{
    // Passes a pointer to the local copy, so later changes to the caller's vector have no effect
    // on the move.
    s_MovePosition(this, &position);
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    s_MoveRotation(this, &rotation);
}

KestromClass* QueryTriggerInteractionClass()
{
    // Defined on first use and then reused. Method signatures reach it through ManagedTypeOf, so
    // it may be asked for before the registrar's function gets to it.
    static KestromClass* s_Class =
        KestromDefineEnum(PhysicsModuleImage(), "OrvixEngine", "QueryTriggerInteraction", KestromCorlib().int32Class);
    return s_Class;
}

// The collider classes carry nothing of their own: the engine's message and class lists name them.
template <class C> KestromClass* DefineCollider(const char* name)
{
    // Defines a class with Collider as parent and no fields or methods. It caches nothing itself:
    // a second call would define the class again, so each caller keeps the result in its own
    // static.
    return ManagedClassDefinition<C>(PhysicsModuleImage(), "OrvixEngine", name, ManagedClassOf<Collider>()).Done();
}

KestromClass* Collider::ManagedClass()
{
    // The parent of the four shapes below. It derives from Component, which lets a collider
    // pointer be used where a component is expected.
    static KestromClass* s_Class =
        ManagedClassDefinition<Collider>(PhysicsModuleImage(), "OrvixEngine", "Collider", ManagedClassOf<Component>())
            .Done();
    return s_Class;
}

KestromClass* BoxCollider::ManagedClass()
{
    // The string is the managed name, and the template argument ties that name to the C++ type;
    // the two must be changed together.
    static KestromClass* s_Class = DefineCollider<BoxCollider>("BoxCollider");
    return s_Class;
}

KestromClass* SphereCollider::ManagedClass()
{
    static KestromClass* s_Class = DefineCollider<SphereCollider>("SphereCollider");
    return s_Class;
}

KestromClass* CapsuleCollider::ManagedClass()
{
    static KestromClass* s_Class = DefineCollider<CapsuleCollider>("CapsuleCollider");
    return s_Class;
}

KestromClass* MeshCollider::ManagedClass()
{
    static KestromClass* s_Class = DefineCollider<MeshCollider>("MeshCollider");
    return s_Class;
}

KestromClass* Rigidbody::ManagedClass()
{
    // Only the two moves are registered, so other members of the body are not visible to managed
    // code through this definition.
    static KestromClass* s_Class =
        ManagedClassDefinition<Rigidbody>(PhysicsModuleImage(), "OrvixEngine", "Rigidbody", ManagedClassOf<Component>())
            .Method<&Rigidbody::MovePosition>("MovePosition")
            .Method<&Rigidbody::MoveRotation>("MoveRotation")
            .Done();
    return s_Class;
}

KestromClass* RaycastHit::ManagedClass()
{
    // A value type without a parent: arrays hold the records themselves, not references. The
    // fields are listed in declaration order and the layout is fixed: two vectors (24 bytes), face
    // and distance (8) and UV (8) put the collider pointer at offset 40, for 48 bytes in total.
    // Adding or moving a field breaks what the queries write.
    static KestromClass* s_Class = ManagedClassDefinition<RaycastHit>(PhysicsModuleImage(), "OrvixEngine", "RaycastHit",
                                                                      nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&RaycastHit::m_Point>("m_Point")
                                       .Field<&RaycastHit::m_Normal>("m_Normal")
                                       .Field<&RaycastHit::m_FaceID>("m_FaceID")
                                       .Field<&RaycastHit::m_Distance>("m_Distance")
                                       .Field<&RaycastHit::m_UV>("m_UV")
                                       .Field<&RaycastHit::m_Collider>("m_Collider")
                                       .Method<&RaycastHit::get_point>("get_point")
                                       .Method<&RaycastHit::get_normal>("get_normal")
                                       .Method<&RaycastHit::get_distance>("get_distance")
                                       .Method<&RaycastHit::get_collider>("get_collider")
                                       .Done();
    return s_Class;
}

KestromClass* ContactPoint::ManagedClass()
{
    // Also a value type, made of 12 + 12 + 4 + 4 + 4 = 36 bytes. The colliders are instance IDs
    // instead of pointers, so the record holds no references.
    static KestromClass* s_Class =
        ManagedClassDefinition<ContactPoint>(PhysicsModuleImage(), "OrvixEngine", "ContactPoint", nullptr,
                                             kKestromClassValueType, 0x102109)
            .Field<&ContactPoint::m_Point>("m_Point")
            .Field<&ContactPoint::m_Normal>("m_Normal")
            .Field<&ContactPoint::m_ThisColliderInstanceID>("m_ThisColliderInstanceID")
            .Field<&ContactPoint::m_OtherColliderInstanceID>("m_OtherColliderInstanceID")
            .Field<&ContactPoint::m_Separation>("m_Separation")
            .Done();
    return s_Class;
}

KestromClass* Collision::ManagedClass()
{
    // A reference type, unlike the contact record. Its own fields take 48 bytes (two vectors and
    // three pointers), and the asserted size of 64 leaves 16 for the object header.
    static KestromClass* s_Class =
        ManagedClassDefinition<Collision>(PhysicsModuleImage(), "OrvixEngine", "Collision", nullptr)
            .Field<&Collision::m_Impulse>("m_Impulse")
            .Field<&Collision::m_RelativeVelocity>("m_RelativeVelocity")
            .Field<&Collision::m_Rigidbody>("m_Rigidbody")
            .Field<&Collision::m_Collider>("m_Collider")
            .Field<&Collision::m_Contacts>("m_Contacts")
            .Done();
    return s_Class;
}

KestromClass* ControllerColliderHit::ManagedClass()
{
    // Registers the controller reference alone, the single field the C++ struct declares.
    static KestromClass* s_Class = ManagedClassDefinition<ControllerColliderHit>(PhysicsModuleImage(), "OrvixEngine",
                                                                                 "ControllerColliderHit", nullptr)
                                       .Field<&ControllerColliderHit::m_Controller>("m_Controller")
                                       .Done();
    return s_Class;
}

KestromClass* Physics::ManagedClass()
{
    // These pointer types pick one overload each; without the casts the compiler could not tell
    // which Raycast or RaycastAll is meant. Default arguments are not part of a function's type,
    // so managed callers see the full parameter lists.
    typedef bool (*Test)(Vector3, Vector3, float, int32_t, QueryTriggerInteraction);
    typedef bool (*WithHit)(Vector3, Vector3, RaycastHit*, float, int32_t, QueryTriggerInteraction);
    typedef bool (*RayTest)(Ray, float, int32_t, QueryTriggerInteraction);
    typedef bool (*RayWithHit)(Ray, RaycastHit*, float, int32_t, QueryTriggerInteraction);
    typedef ManagedArray<RaycastHit>* (*AllAlongRay)(Ray, float, int32_t, QueryTriggerInteraction);
    typedef ManagedArray<RaycastHit>* (*AllFromPoint)(Vector3, Vector3, float, int32_t, QueryTriggerInteraction);
    // Four methods share the name Raycast and two share RaycastAll, so the runtime can tell them
    // apart only by parameters. RaycastNonAlloc has a single form and needs no cast.
    static KestromClass* s_Class =
        ManagedClassDefinition<Physics>(PhysicsModuleImage(), "OrvixEngine", "Physics", nullptr, 0, 0x100181)
            .Method<static_cast<Test>(&Physics::Raycast)>("Raycast")
            .Method<static_cast<WithHit>(&Physics::Raycast)>("Raycast")
            .Method<static_cast<RayTest>(&Physics::Raycast)>("Raycast")
            .Method<static_cast<RayWithHit>(&Physics::Raycast)>("Raycast")
            .Method<static_cast<AllAlongRay>(&Physics::RaycastAll)>("RaycastAll")
            .Method<static_cast<AllFromPoint>(&Physics::RaycastAll)>("RaycastAll")
            .Method<&Physics::RaycastNonAlloc>("RaycastNonAlloc")
            .Method<&Physics::Internal_Raycast>("Internal_Raycast")
            .Method<&Physics::Internal_RaycastTest>("Internal_RaycastTest")
            .Done();
    return s_Class;
}

namespace
{
// Runs each definition in turn, base before derived for the colliders and records before the
// queries that use them. A type already defined by an earlier request just returns its static. A
// new class must be added here, or it exists only once something asks for it.
void DefinePhysicsModule()
{
    PhysicsModuleImage();
    QueryTriggerInteractionClass();
    Collider::ManagedClass();
    BoxCollider::ManagedClass();
    SphereCollider::ManagedClass();
    CapsuleCollider::ManagedClass();
    MeshCollider::ManagedClass();
    Rigidbody::ManagedClass();
    RaycastHit::ManagedClass();
    ContactPoint::ManagedClass();
    Collision::ManagedClass();
    ControllerColliderHit::ManagedClass();
    Physics::ManagedClass();
}
// The constructor receives the function's address during static initialization.
const KestromImageRegistrar s_PhysicsRegistrar(&DefinePhysicsModule);
} // namespace
} // namespace OrvixEngine
