/*
 * Counts updates and, at one of them, clones a scene object and builds a small physics rig on the
 * clone from constants. The clone also gets the second component defined here, which turns the
 * engine's collision callback into a log line. Both classes describe themselves to the script
 * runtime through ManagedClass, and a registrar at the end refers to both. Without the named
 * object nothing is built.
 */
#include "Game/Demo/Hanger.h"

#include <cmath>
#include <string>

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const int32_t kHangAtUpdate = 10;
// The copy starts level with the fixed point, one rest length to its right; hanging below it, it
// reaches the ground strip (top at -1.55) and comes to rest there.
const Vector3 kStart{3.5f, 0.0f, 0.0f};
const Vector2 kFixedPoint{2.0f, 0.0f};
const float kRestLength = 1.5f, kDampingRatio = 0.3f, kFrequency = 2.0f;
// The disc's outline: a regular twelve-sided polygon of its radius.
const int kOutlineCorners = 12;
const float kDiscRadius = 0.6f;

// Corners run anticlockwise from the positive x axis, 30 degrees apart: corner 0 is (0.6, 0) and
// corner 3 about (0, 0.6). The last lies at 330 degrees; the first is not repeated to close the
// outline.
ManagedArray<Vector2>* DiscOutline()
{
    ManagedArray<Vector2>* outline = ManagedArray<Vector2>::New(kOutlineCorners);
    for (int i = 0; i < kOutlineCorners; ++i)
    {
        const float angle = 6.2831855f * float(i) / float(kOutlineCorners);
        outline->Elements()[i] = Vector2{kDiscRadius * std::cos(angle), kDiscRadius * std::sin(angle)};
    }
    return outline;
}
} // namespace

KestromClass* Hanger::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Hanger>(DemoImage(), "", "Hanger", ManagedClassOf<MonoBehaviour>())
            .Field<&Hanger::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Method<&Hanger::Update>("Update")
            .Done();
    return s_Class;
}

void Hanger::Update()
{
    // The increment comes before the test, so the first update counts as 1, and equality lets the
    // rest run at a single update. If the disc is missing then, there is no second try.
    if (++m_Updates != kHangAtUpdate)
        return;
    GameObject* disc = GameObject::Find(KestromStringFromUTF8("Disc"));
    if (!Object::op_Implicit(disc))
        return;
    GameObject* piece = Object::CloneObjectAt(disc, kStart, Quaternion::Identity());
    // The body is added first because the collider and the joint both act through it.
    piece->AddComponent<Rigidbody2D>();
    piece->AddComponent<PolygonCollider2D>()->SetPath(0, DiscOutline());
    SpringJoint2D* spring = piece->AddComponent<SpringJoint2D>();
    spring->set_connectedAnchor(kFixedPoint);
    // Equals the gap between kStart and kFixedPoint (3.5 - 2.0), so the spring begins unstretched
    // and gravity alone sets the copy moving.
    spring->set_distance(kRestLength);
    spring->set_dampingRatio(kDampingRatio);
    spring->set_frequency(kFrequency);
    piece->AddComponent<ContactLogger>();
}

KestromClass* ContactLogger::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ContactLogger>(DemoImage(), "", "ContactLogger", ManagedClassOf<MonoBehaviour>())
            .Method<&ContactLogger::OnCollisionEnter2D>("OnCollisionEnter2D")
            .Done();
    return s_Class;
}

void ContactLogger::OnCollisionEnter2D(Collision2D* collision)
{
    // A collision without a contact array is reported as 0 contacts.
    const uint64_t contacts = collision->get_contacts() != nullptr ? collision->get_contacts()->Length() : 0;
    GameObject* other = collision->get_gameObject();
    const std::string name = Object::op_Implicit(other) ? KestromStringToUTF8(other->get_name()) : "nothing";
    const std::string line = "ContactLogger: " + std::to_string(contacts) + " contacts with " + name;
    Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
}

namespace
{
const KestromImageRegistrar s_HangerRegistrar(
    []
    {
        Hanger::ManagedClass();
        ContactLogger::ManagedClass();
    });
} // namespace
