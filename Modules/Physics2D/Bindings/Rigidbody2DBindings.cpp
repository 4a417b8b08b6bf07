// Each body call finds the Rigidbody2D behind its wrapper and forwards to it.
#include "Modules/Physics2D/Bindings/Rigidbody2DBindings.h"

#include "Modules/Physics2D/Bindings/Physics2DBindingSupport.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"

// Gives managed code access to a rigidbody's velocities, mass, drag, type, waking and torque, and
// looks a body up by instance ID. Calls on a body resolve the wrapper first and then hand over to
// one Rigidbody2D method, so no state is kept here and any limits on values are left to that
// class. The lookup goes the other way, from an ID to a wrapper. The registration at the end ties
// each function to the managed name it serves.
ScriptingObjectPtr Physics2D_CUSTOM_GetRigidbodyFromInstanceID(int32_t instanceID)
{
    return GetOrCreateScriptingWrapper(Physics2DBindingResolve<Rigidbody2D>(instanceID));
}

void Rigidbody2D_CUSTOM_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector2f* value)
{
    *value = GetNativeOrRaise<Rigidbody2D>(self).GetVelocity();
}

// The vector arrives by pointer and is dereferenced without a null test, so the managed side must
// always pass a real address. The float properties below come by value and have no such condition.
void Rigidbody2D_CUSTOM_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector2f* value)
{
    GetNativeOrRaise<Rigidbody2D>(self).SetVelocity(*value);
}

float Rigidbody2D_Get_Custom_PropAngularVelocity(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Rigidbody2D>(self).GetAngularVelocity();
}

// Angular velocity is a single float, since a 2D body turns only about the axis perpendicular to
// the plane.
void Rigidbody2D_Set_Custom_PropAngularVelocity(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<Rigidbody2D>(self).SetAngularVelocity(value);
}

void Rigidbody2D_Set_Custom_PropMass(ScriptingObjectPtr self, float value)
{
    // The value is forwarded unchecked, so zero, negative or non-finite masses reach SetMass as
    // they are.
    GetNativeOrRaise<Rigidbody2D>(self).SetMass(value);
}

float Rigidbody2D_Get_Custom_PropDrag(ScriptingObjectPtr self)
{
    // The managed property is called drag, while the native side calls it linear drag to tell it
    // from the angular one.
    return GetNativeOrRaise<Rigidbody2D>(self).GetLinearDrag();
}

void Rigidbody2D_Set_Custom_PropDrag(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<Rigidbody2D>(self).SetLinearDrag(value);
}

float Rigidbody2D_Get_Custom_PropAngularDrag(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Rigidbody2D>(self).GetAngularDrag();
}

void Rigidbody2D_Set_Custom_PropAngularDrag(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<Rigidbody2D>(self).SetAngularDrag(value);
}

int32_t Rigidbody2D_Get_Custom_PropBodyType(ScriptingObjectPtr self)
{
    // The type crosses the boundary as a plain int32_t, so the managed enum's numbers must agree
    // with the native ones.
    return GetNativeOrRaise<Rigidbody2D>(self).GetBodyType();
}

void Rigidbody2D_Set_Custom_PropBodyType(ScriptingObjectPtr self, int32_t value)
{
    // Without force: the same type leaves the solver body alone.
    GetNativeOrRaise<Rigidbody2D>(self).SetBodyType(value, false);
}

void Rigidbody2D_CUSTOM_WakeUp(ScriptingObjectPtr self)
{
    GetNativeOrRaise<Rigidbody2D>(self).SetAwake(false);
}

void Rigidbody2D_CUSTOM_AddTorque(ScriptingObjectPtr self, float torque, int32_t mode)
{
    // The mode is also passed on as a raw integer, with no range check here; AddTorque decides how
    // the torque is applied.
    GetNativeOrRaise<Rigidbody2D>(self).AddTorque(torque, mode);
}

void RegisterRigidbody2DInternalCalls()
{
    // A new call needs an entry here as well as its function, or managed code won't find it. The
    // casts to const void* remove the type, so parameter and return types must be compared with
    // the managed declaration by hand: a float taken as an int32_t would still compile.
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.Physics2D::GetRigidbodyFromInstanceID",
         reinterpret_cast<const void*>(&Physics2D_CUSTOM_GetRigidbodyFromInstanceID)},
        {"OrvixEngine.Rigidbody2D::INTERNAL_get_velocity",
         reinterpret_cast<const void*>(&Rigidbody2D_CUSTOM_INTERNAL_get_velocity)},
        {"OrvixEngine.Rigidbody2D::INTERNAL_set_velocity",
         reinterpret_cast<const void*>(&Rigidbody2D_CUSTOM_INTERNAL_set_velocity)},
        {"OrvixEngine.Rigidbody2D::get_angularVelocity",
         reinterpret_cast<const void*>(&Rigidbody2D_Get_Custom_PropAngularVelocity)},
        {"OrvixEngine.Rigidbody2D::set_angularVelocity",
         reinterpret_cast<const void*>(&Rigidbody2D_Set_Custom_PropAngularVelocity)},
        {"OrvixEngine.Rigidbody2D::set_mass", reinterpret_cast<const void*>(&Rigidbody2D_Set_Custom_PropMass)},
        {"OrvixEngine.Rigidbody2D::get_drag", reinterpret_cast<const void*>(&Rigidbody2D_Get_Custom_PropDrag)},
        {"OrvixEngine.Rigidbody2D::set_drag", reinterpret_cast<const void*>(&Rigidbody2D_Set_Custom_PropDrag)},
        {"OrvixEngine.Rigidbody2D::get_angularDrag",
         reinterpret_cast<const void*>(&Rigidbody2D_Get_Custom_PropAngularDrag)},
        {"OrvixEngine.Rigidbody2D::set_angularDrag",
         reinterpret_cast<const void*>(&Rigidbody2D_Set_Custom_PropAngularDrag)},
        {"OrvixEngine.Rigidbody2D::get_bodyType", reinterpret_cast<const void*>(&Rigidbody2D_Get_Custom_PropBodyType)},
        {"OrvixEngine.Rigidbody2D::set_bodyType", reinterpret_cast<const void*>(&Rigidbody2D_Set_Custom_PropBodyType)},
        {"OrvixEngine.Rigidbody2D::WakeUp", reinterpret_cast<const void*>(&Rigidbody2D_CUSTOM_WakeUp)},
        {"OrvixEngine.Rigidbody2D::AddTorque", reinterpret_cast<const void*>(&Rigidbody2D_CUSTOM_AddTorque)},
    };
    // The whole table is handed over in one call, so an entry added above needs no separate count.
    RegisterInternalCallTable(calls);
}
