// The 2D collision record: its colliders and bodies looked up on every read, its contacts made once.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"

#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"

namespace OrvixEngine
{
namespace
{
// Turns the instance IDs in an engine-filled collision record into objects and builds the contact
// array on demand. The four ID getters go through Physics2D's lookups, and both the game object
// getter and the contact getter are built on them. The contact array is the one result stored in
// the record. The class descriptions at the end list the fields and methods of the record and of
// the contact point.
const InternalCall<ManagedArray<ContactPoint2D>*(Collider2D*, Collider2D*, Rigidbody2D*, Rigidbody2D*, bool)>
    s_CreateCollisionContacts("OrvixEngine.Collision2D::CreateCollisionContacts");
} // namespace

Collider2D* Collision2D::get_collider()
{
    return Physics2D::GetColliderFromInstanceID(m_ColliderID);
}

Collider2D* Collision2D::get_otherCollider()
{
    return Physics2D::GetColliderFromInstanceID(m_OtherColliderID);
}

Rigidbody2D* Collision2D::get_rigidbody()
{
    return Physics2D::GetRigidbodyFromInstanceID(m_RigidbodyID);
}

Rigidbody2D* Collision2D::get_otherRigidbody()
{
    return Physics2D::GetRigidbodyFromInstanceID(m_OtherRigidbodyID);
}

// With a body on a parent object and the collider on its child, this gives the parent. The
// collider's own object is the answer only when no body is found.
GameObject* Collision2D::get_gameObject()
{
    // Compares through Object rather than by raw pointer, so a body that no longer lives falls
    // through to the collider as a missing one does.
    if (Object::op_Inequality(get_rigidbody(), nullptr))
        return get_rigidbody()->get_gameObject();
    Collider2D* collider = get_collider();
    // A raw pointer test this time: a null collider raises the managed exception before the member
    // call below could use it.
    if (collider == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return collider->get_gameObject();
}

ManagedArray<ContactPoint2D>* Collision2D::get_contacts()
{
    // Null means not made yet. If creation itself gives null, nothing is kept and the next read
    // tries again.
    if (m_Contacts == nullptr)
    {
        // Separate locals fix the order of the four lookups; written as call arguments they could
        // run in any order.
        Collider2D* collider = get_collider();
        Collider2D* otherCollider = get_otherCollider();
        Rigidbody2D* rigidbody = get_rigidbody();
        Rigidbody2D* otherRigidbody = get_otherRigidbody();
        // The enabled state is read as get_enabled reads it: exactly 1 is true, so 0 or 2 passes
        // false. It is taken when the array is made, and a later change of m_Enabled does not
        // rebuild the array.
        m_Contacts = CreateCollisionContacts(collider, otherCollider, rigidbody, otherRigidbody, m_Enabled == 1);
    }
    return m_Contacts;
}

ManagedArray<ContactPoint2D>* Collision2D::CreateCollisionContacts(Collider2D* collider, Collider2D* otherCollider,
                                                                   Rigidbody2D* rigidbody, Rigidbody2D* otherRigidbody,
                                                                   bool enabled)
{
    return s_CreateCollisionContacts(collider, otherCollider, rigidbody, otherRigidbody, enabled);
}

KestromClass* ContactPoint2D::ManagedClass()
{
    // Described as a value type without a parent. The struct's three vectors take 24 bytes, the
    // three floats 12 and the five integers 20, which gives the 56 its size assertion demands; a
    // field added or widened breaks that match.
    static KestromClass* s_Class =
        ManagedClassDefinition<ContactPoint2D>(Physics2DModuleImage(), "OrvixEngine", "ContactPoint2D", nullptr,
                                               kKestromClassValueType, 0x102109)
            .Field<&ContactPoint2D::m_Point>("m_Point")
            .Field<&ContactPoint2D::m_Normal>("m_Normal")
            .Field<&ContactPoint2D::m_RelativeVelocity>("m_RelativeVelocity")
            .Field<&ContactPoint2D::m_Separation>("m_Separation")
            .Field<&ContactPoint2D::m_NormalImpulse>("m_NormalImpulse")
            .Field<&ContactPoint2D::m_TangentImpulse>("m_TangentImpulse")
            .Field<&ContactPoint2D::m_OtherCollider>("m_OtherCollider")
            .Field<&ContactPoint2D::m_Collider>("m_Collider")
            .Field<&ContactPoint2D::m_OtherRigidbody>("m_OtherRigidbody")
            .Field<&ContactPoint2D::m_Rigidbody>("m_Rigidbody")
            .Field<&ContactPoint2D::m_Enabled>("m_Enabled")
            .Method<&ContactPoint2D::get_point>("get_point")
            .Done();
    return s_Class;
}

KestromClass* Collision2D::ManagedClass()
{
    // Lists m_EngineVector as well, although no getter here reads it, since it is part of the
    // record the engine fills.
    static KestromClass* s_Class =
        ManagedClassDefinition<Collision2D>(Physics2DModuleImage(), "OrvixEngine", "Collision2D", nullptr)
            .Field<&Collision2D::m_ColliderID>("m_ColliderID")
            .Field<&Collision2D::m_OtherColliderID>("m_OtherColliderID")
            .Field<&Collision2D::m_RigidbodyID>("m_RigidbodyID")
            .Field<&Collision2D::m_OtherRigidbodyID>("m_OtherRigidbodyID")
            .Field<&Collision2D::m_Contacts>("m_Contacts")
            .Field<&Collision2D::m_EngineVector>("m_EngineVector")
            .Field<&Collision2D::m_Enabled>("m_Enabled")
            .Method<&Collision2D::get_collider>("get_collider")
            .Method<&Collision2D::get_otherCollider>("get_otherCollider")
            .Method<&Collision2D::get_rigidbody>("get_rigidbody")
            .Method<&Collision2D::get_otherRigidbody>("get_otherRigidbody")
            .Method<&Collision2D::get_gameObject>("get_gameObject")
            .Method<&Collision2D::get_contacts>("get_contacts")
            .Method<&Collision2D::get_enabled>("get_enabled")
            .Method<&Collision2D::CreateCollisionContacts>("CreateCollisionContacts")
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
