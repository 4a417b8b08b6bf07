// The 2D physics internal calls as a player module: registered with the engine's internal calls,
// before the managed runtime starts, by class in alphabetical order.
#include "Modules/Physics2D/Bindings/CameraRaycast2DBindings.h"
#include "Modules/Physics2D/Bindings/Collider2DBindings.h"
#include "Modules/Physics2D/Bindings/Joint2DBindings.h"
#include "Modules/Physics2D/Bindings/Rigidbody2DBindings.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"

namespace
{
void RegisterPhysics2DBodyAndJointCalls()
{
    RegisterCameraRaycast2DInternalCalls();
    RegisterJoint2DInternalCalls();
    RegisterCollider2DInternalCalls();
    RegisterRigidbody2DInternalCalls();
}

void RegisterPhysics2DBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterPhysics2DBodyAndJointCalls))
        registrations.Register(&RegisterPhysics2DBodyAndJointCalls);
}
} // namespace

void RegisterPhysics2DBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterPhysics2DBindings);
}
