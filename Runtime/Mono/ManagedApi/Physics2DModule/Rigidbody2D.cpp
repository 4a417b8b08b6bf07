// The 2D body's members, each one internal call.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"

#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"

namespace OrvixEngine
{
namespace
{
// Forwards the members of the 2D body to named engine calls and describes the class to the
// runtime. A call on the managed side enters a method registered in ManagedClass, which passes the
// body and its arguments to the matching static call object. Scalars and enums travel by value,
// while the velocity vector travels by address. The class and enum records are built on first
// request and kept in function statics, so later requests return the same pointer.
typedef InstanceInternalCall<float(Rigidbody2D*)> FloatGetter;
typedef InstanceInternalCall<void(Rigidbody2D*, float)> FloatSetter;

// The engine writes the vector through the pointer instead of returning it, so the result type
// here is void and the getter supplies the storage.
const InstanceInternalCall<void(Rigidbody2D*, Vector2*)>
    s_GetVelocity("OrvixEngine.Rigidbody2D::INTERNAL_get_velocity");
const InstanceInternalCall<void(Rigidbody2D*, Vector2*)>
    s_SetVelocity("OrvixEngine.Rigidbody2D::INTERNAL_set_velocity");
const FloatGetter s_GetAngularVelocity("OrvixEngine.Rigidbody2D::get_angularVelocity");
const FloatSetter s_SetAngularVelocity("OrvixEngine.Rigidbody2D::set_angularVelocity");
// Mass can be set but has no getter among these calls, unlike drag and angular drag.
const FloatSetter s_SetMass("OrvixEngine.Rigidbody2D::set_mass");
const FloatGetter s_GetDrag("OrvixEngine.Rigidbody2D::get_drag");
const FloatSetter s_SetDrag("OrvixEngine.Rigidbody2D::set_drag");
const FloatGetter s_GetAngularDrag("OrvixEngine.Rigidbody2D::get_angularDrag");
const FloatSetter s_SetAngularDrag("OrvixEngine.Rigidbody2D::set_angularDrag");
const InstanceInternalCall<RigidbodyType2D(Rigidbody2D*)> s_GetBodyType("OrvixEngine.Rigidbody2D::get_bodyType");
const InstanceInternalCall<void(Rigidbody2D*, RigidbodyType2D)> s_SetBodyType("OrvixEngine.Rigidbody2D::set_bodyType");
const InstanceInternalCall<void(Rigidbody2D*)> s_WakeUp("OrvixEngine.Rigidbody2D::WakeUp");
const InstanceInternalCall<void(Rigidbody2D*, float, ForceMode2D)> s_AddTorque("OrvixEngine.Rigidbody2D::AddTorque");
} // namespace

// The static is initialized once, on the first call, so the enum is defined a single time however
// many signatures ask for it through ManagedTypeOf.
KestromClass* RigidbodyType2DClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(Physics2DModuleImage(), "OrvixEngine", "RigidbodyType2D", KestromCorlib().int32Class);
    return s_Class;
}

KestromClass* ForceMode2DClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(Physics2DModuleImage(), "OrvixEngine", "ForceMode2D", KestromCorlib().int32Class);
    return s_Class;
}

Vector2 Rigidbody2D::get_velocity()
{
    // Zeroed first, so the result is (0, 0) if the call writes nothing.
    Vector2 value{};
    s_GetVelocity(this, &value);
    return value;
}

void Rigidbody2D::set_velocity(Vector2 value)
{
    // The parameter is this method's own copy, so its address stays valid for the length of the
    // call and the caller's vector cannot change.
    s_SetVelocity(this, &value);
}

float Rigidbody2D::get_angularVelocity()
{
    return s_GetAngularVelocity(this);
}

void Rigidbody2D::set_angularVelocity(float value)
{
    s_SetAngularVelocity(this, value);
}

void Rigidbody2D::set_mass(float value)
{
    s_SetMass(this, value);
}

float Rigidbody2D::get_drag()
{
    return s_GetDrag(this);
}

void Rigidbody2D::set_drag(float value)
{
    s_SetDrag(this, value);
}

float Rigidbody2D::get_angularDrag()
{
    return s_GetAngularDrag(this);
}

void Rigidbody2D::set_angularDrag(float value)
{
    s_SetAngularDrag(this, value);
}

// The inline get_isKinematic in the header is built on this: a body of type Static (2) reads as
// not kinematic, since the comparison is with Kinematic (1) alone.
RigidbodyType2D Rigidbody2D::get_bodyType()
{
    return s_GetBodyType(this);
}

// Also the path of set_isKinematic. The value is not range-checked here.
void Rigidbody2D::set_bodyType(RigidbodyType2D value)
{
    s_SetBodyType(this, value);
}

void Rigidbody2D::WakeUp()
{
    s_WakeUp(this);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    // The one-argument overload in the header ends here with ForceMode2D::Force.
    s_AddTorque(this, torque, mode);
}

KestromClass* Rigidbody2D::ManagedClass()
{
    // AddTorque is overloaded, so its address is ambiguous without a cast to this exact signature.
    // Only the two-argument form is registered; the shorter one stays a C++ convenience.
    typedef void (Rigidbody2D::*FullAddTorque)(float, ForceMode2D);
    // Each registered name is bound to its member at compile time, so renaming a method breaks the
    // build, but a changed string alters what managed code finds. A new member needs its own
    // Method entry to be visible there.
    static KestromClass* s_Class = ManagedClassDefinition<Rigidbody2D>(Physics2DModuleImage(), "OrvixEngine",
                                                                       "Rigidbody2D", ManagedClassOf<Component>())
                                       .Method<&Rigidbody2D::get_velocity>("get_velocity")
                                       .Method<&Rigidbody2D::set_velocity>("set_velocity")
                                       .Method<&Rigidbody2D::get_angularVelocity>("get_angularVelocity")
                                       .Method<&Rigidbody2D::set_angularVelocity>("set_angularVelocity")
                                       .Method<&Rigidbody2D::set_mass>("set_mass")
                                       .Method<&Rigidbody2D::get_drag>("get_drag")
                                       .Method<&Rigidbody2D::set_drag>("set_drag")
                                       .Method<&Rigidbody2D::get_angularDrag>("get_angularDrag")
                                       .Method<&Rigidbody2D::set_angularDrag>("set_angularDrag")
                                       .Method<&Rigidbody2D::get_bodyType>("get_bodyType")
                                       .Method<&Rigidbody2D::set_bodyType>("set_bodyType")
                                       .Method<&Rigidbody2D::get_isKinematic>("get_isKinematic")
                                       .Method<&Rigidbody2D::set_isKinematic>("set_isKinematic")
                                       .Method<&Rigidbody2D::WakeUp>("WakeUp")
                                       .Method<static_cast<FullAddTorque>(&Rigidbody2D::AddTorque)>("AddTorque")
                                       .Done();
    return s_Class;
}
} // namespace OrvixEngine
