// The 2D joints' members, each one internal call.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"

#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"

namespace OrvixEngine
{
namespace
{
// Passes the settings of three joint classes, each derived from the one before, straight to engine
// functions bound by name. Anchors travel through a pointer to a vector in both directions, while
// the spring settings travel as plain floats and the connected body as an object pointer. Two
// shared signatures cover the anchor and spring calls, and one helper serves both anchor getters.
// The class descriptions follow the same chain of parents.
typedef InstanceInternalCall<void(AnchoredJoint2D*, Vector2*)> AnchorCall;
typedef InstanceInternalCall<void(SpringJoint2D*, float)> SpringSetter;

const InstanceInternalCall<Rigidbody2D*(Joint2D*)> s_GetConnectedBody("OrvixEngine.Joint2D::get_connectedBody");
const InstanceInternalCall<void(Joint2D*, Rigidbody2D*)> s_SetConnectedBody("OrvixEngine.Joint2D::set_connectedBody");
// Getter and setter share a signature, but the pointer's role differs: the getter fills the
// vector, the setter reads it.
const AnchorCall s_GetAnchor("OrvixEngine.AnchoredJoint2D::INTERNAL_get_anchor");
const AnchorCall s_SetAnchor("OrvixEngine.AnchoredJoint2D::INTERNAL_set_anchor");
const AnchorCall s_GetConnectedAnchor("OrvixEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor");
const AnchorCall s_SetConnectedAnchor("OrvixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor");
const SpringSetter s_SetDistance("OrvixEngine.SpringJoint2D::set_distance");
const SpringSetter s_SetDampingRatio("OrvixEngine.SpringJoint2D::set_dampingRatio");
const SpringSetter s_SetFrequency("OrvixEngine.SpringJoint2D::set_frequency");

// The call object passed in decides which anchor is read, so the two getters differ in that
// argument alone. The vector starts zeroed and is copied out on return.
Vector2 ReadAnchor(const AnchorCall& call, AnchoredJoint2D* joint)
{
    Vector2 value{};
    call(joint, &value);
    return value;
}
} // namespace

Rigidbody2D* Joint2D::get_connectedBody()
{
    return s_GetConnectedBody(this);
}

// A null body is passed on like any other value; there is no separate path for it.
void Joint2D::set_connectedBody(Rigidbody2D* value)
{
    s_SetConnectedBody(this, value);
}

Vector2 AnchoredJoint2D::get_anchor()
{
    return ReadAnchor(s_GetAnchor, this);
}

void AnchoredJoint2D::set_anchor(Vector2 value)
{
    // The address is that of this function's own copy, valid for the length of the call; the
    // caller's vector is out of reach.
    s_SetAnchor(this, &value);
}

Vector2 AnchoredJoint2D::get_connectedAnchor()
{
    return ReadAnchor(s_GetConnectedAnchor, this);
}

void AnchoredJoint2D::set_connectedAnchor(Vector2 value)
{
    s_SetConnectedAnchor(this, &value);
}

// Like the other two spring setters, hands the float on without clamping it, so negative or
// non-finite values reach the engine as they are.
void SpringJoint2D::set_distance(float value)
{
    s_SetDistance(this, value);
}

void SpringJoint2D::set_dampingRatio(float value)
{
    s_SetDampingRatio(this, value);
}

void SpringJoint2D::set_frequency(float value)
{
    s_SetFrequency(this, value);
}

KestromClass* Joint2D::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Joint2D>(Physics2DModuleImage(), "OrvixEngine", "Joint2D", ManagedClassOf<Behaviour>())
            .Method<&Joint2D::get_connectedBody>("get_connectedBody")
            .Method<&Joint2D::set_connectedBody>("set_connectedBody")
            .Done();
    return s_Class;
}

KestromClass* AnchoredJoint2D::ManagedClass()
{
    // The parent is requested while this initialiser runs, so the class of Joint2D is obtained
    // before this one is built.
    static KestromClass* s_Class = ManagedClassDefinition<AnchoredJoint2D>(Physics2DModuleImage(), "OrvixEngine",
                                                                           "AnchoredJoint2D", ManagedClassOf<Joint2D>())
                                       .Method<&AnchoredJoint2D::get_anchor>("get_anchor")
                                       .Method<&AnchoredJoint2D::set_anchor>("set_anchor")
                                       .Method<&AnchoredJoint2D::get_connectedAnchor>("get_connectedAnchor")
                                       .Method<&AnchoredJoint2D::set_connectedAnchor>("set_connectedAnchor")
                                       .Done();
    return s_Class;
}

KestromClass* SpringJoint2D::ManagedClass()
{
    // Adds only the three spring setters. The anchors and the connected body come down from the
    // parents, in the order SpringJoint2D, AnchoredJoint2D, Joint2D, Behaviour.
    static KestromClass* s_Class =
        ManagedClassDefinition<SpringJoint2D>(Physics2DModuleImage(), "OrvixEngine", "SpringJoint2D",
                                              ManagedClassOf<AnchoredJoint2D>())
            .Method<&SpringJoint2D::set_distance>("set_distance")
            .Method<&SpringJoint2D::set_dampingRatio>("set_dampingRatio")
            .Method<&SpringJoint2D::set_frequency>("set_frequency")
            .Done();
    return s_Class;
}
} // namespace OrvixEngine
