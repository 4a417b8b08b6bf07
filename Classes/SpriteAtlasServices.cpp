// The atlas manager's frame step and its bridge to the scripts: the request event
// raised through the core list's method, and the scripts' Register call.
#include "Classes/SpriteAtlasServices.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Sprite/SpriteAtlasManager.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"

namespace
{
SpriteAtlasRequestResult RequestAtlasFromScripts(const core::string& tag)
{
    // Without a scripting manager no managed code is loaded, so nobody listens.
    if (GetMonoManagerPtr() == nullptr)
        return SpriteAtlasRequestResult::kNotListened;
    ScriptingExceptionPtr exception = nullptr;
    const bool listened = SpriteAtlasManagerRequestAtlas(tag.c_str(), &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, 0,
                            "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.");
        return SpriteAtlasRequestResult::kRaised;
    }
    return listened ? SpriteAtlasRequestResult::kListened : SpriteAtlasRequestResult::kNotListened;
}

void SpriteAtlasManager_CUSTOM_Register(ScriptingObjectPtr atlas)
{
    if (SpriteAtlasManager* manager = GetSpriteAtlasManager())
        manager->Register(atlas != nullptr ? GetInstanceIDFromScriptingObject(atlas) : 0);
}

void UninstallSpriteAtlasServices()
{
    SetSpriteAtlasRequestFunction(nullptr);
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (registrations.IsRegistered(&RegisterSpriteAtlasInternalCalls))
        registrations.Unregister(&RegisterSpriteAtlasInternalCalls);
}
} // namespace

void RegisterSpriteAtlasInternalCalls()
{
    RegisterInternalCall("OrvixEngine.U2D.SpriteAtlasManager::Register",
                         reinterpret_cast<const void*>(&SpriteAtlasManager_CUSTOM_Register));
}

void RegisterSpriteAtlasModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepSpriteAtlasUpdate, &UpdateSpriteAtlasManager);
    SetSpriteAtlasRequestFunction(&RequestAtlasFromScripts);
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterSpriteAtlasInternalCalls))
        registrations.Register(&RegisterSpriteAtlasInternalCalls);
    registrar.AtRemoval(&UninstallSpriteAtlasServices);
}
