// The UI internal calls as a player module: registered with the engine's internal calls before the
// managed runtime starts.
#include "Modules/UI/Bindings/UIBindingsModule.h"
#include "Modules/UI/Bindings/CanvasBindings.h"
#include "Modules/UI/Bindings/CanvasRendererBindings.h"
#include "Modules/UI/Bindings/RectTransformUtilityBindings.h"
#include "Modules/UI/Bindings/UIVertexStreamBindings.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"

void RegisterUIInternalCalls()
{
    RegisterCanvasInternalCalls();
    RegisterCanvasRendererInternalCalls();
    RegisterRectTransformUtilityInternalCalls();
    RegisterUIVertexStreamInternalCalls();
}

namespace
{
void RegisterUIBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterUIInternalCalls))
        registrations.Register(&RegisterUIInternalCalls);
}
} // namespace

void RegisterUIBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterUIBindings);
}
