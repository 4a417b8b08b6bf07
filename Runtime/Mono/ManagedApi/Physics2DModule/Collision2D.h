#pragma once
// OrvixEngine.Collision2D, the argument of the 2D collision messages, and OrvixEngine.ContactPoint2D.
// The engine fills the record; colliders and bodies are looked up by instance ID on every read, and
// the contact points are made on the first read and kept.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"

namespace OrvixEngine
{
// Filled by the engine; only the point is read here, the rest is carried.
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    Vector2 m_RelativeVelocity;
    float m_Separation;
    float m_NormalImpulse;
    float m_TangentImpulse;
    int32_t m_OtherCollider;
    int32_t m_Collider;
    int32_t m_OtherRigidbody;
    int32_t m_Rigidbody;
    int32_t m_Enabled;

    static KestromClass* ManagedClass();

    Vector2 get_point() { return m_Point; }
};
static_assert(sizeof(ContactPoint2D) == 56, "laid out as the contacts the engine writes");

// The engine fills it from the receiver's side: the first collider and body are the other
// object's (what a script's collision.gameObject names), the second pair the receiver's own.
struct Collision2D : KestromObject
{
    int32_t m_ColliderID;
    int32_t m_OtherColliderID;
    int32_t m_RigidbodyID;
    int32_t m_OtherRigidbodyID;
    ManagedArray<ContactPoint2D>* m_Contacts;
    Vector2 m_EngineVector;
    int32_t m_Enabled;

    static KestromClass* ManagedClass();

    Collider2D* get_collider();
    Collider2D* get_otherCollider();
    Rigidbody2D* get_rigidbody();
    Rigidbody2D* get_otherRigidbody();
    // The body's game object when there is a body, else the collider's.
    GameObject* get_gameObject();
    ManagedArray<ContactPoint2D>* get_contacts();
    bool get_enabled() { return m_Enabled == 1; }

    static ManagedArray<ContactPoint2D>* CreateCollisionContacts(Collider2D* collider, Collider2D* otherCollider,
                                                                 Rigidbody2D* rigidbody, Rigidbody2D* otherRigidbody,
                                                                 bool enabled);
};
static_assert(sizeof(Collision2D) == 56, "laid out as the record the engine fills");
} // namespace OrvixEngine
