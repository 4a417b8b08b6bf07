// Registration of the graphics calls, and the module step that asks for it.
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"

// Hooks the shader and texture call tables into the script runtime: the module step adds a
// callback to the runtime's registration list, and that callback registers each name and function
// of both tables.
void RegisterGraphicsInternalCalls()
{
    for (const auto& list : {GetShaderInternalCalls(), GetTextureInternalCalls()})
        for (const InternalCallEntry& call : list)
            RegisterInternalCall(call.name, call.function);
}

void RegisterGraphicsBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Checked first, so running the step again does not add the callback twice.
    if (!registrations.IsRegistered(&RegisterGraphicsInternalCalls))
        registrations.Register(&RegisterGraphicsInternalCalls);
}

void RegisterGraphicsBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterGraphicsBindings);
}
