// The render pipeline bridge's managed entries: the graphics settings' pipeline asset is a script's
// object; the engine asks it for materials by method name and hands the scripts' render pipeline
// manager the cameras and its render loop.
#include "Classes/ManagedRenderPipelineServices.h"

#include <cstdint>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/References/PPtr.h"

namespace
{
bool HasScriptingManager()
{
    return GetMonoManagerPtr() != nullptr;
}

// The asset's managed object: a script's object with a live instance, else null.
ScriptingObjectPtr AssetInstance(void* asset)
{
    Object* object = static_cast<Object*>(asset);
    if (object == nullptr || !object->Is<MonoBehaviour>())
        return nullptr;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    return behaviour->IsInstanceAlive() ? behaviour->GetInstance() : nullptr;
}

void* ResolvePipelineAsset()
{
    GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr || settings->GetCustomRenderPipeline() == 0)
        return nullptr;
    Object* asset = PPtrResolveInstanceID(settings->GetCustomRenderPipeline());
    return AssetInstance(asset) != nullptr ? asset : nullptr;
}

void* InvokeAssetMethod(void* asset, const char* methodName)
{
    ScriptingObjectPtr instance = AssetInstance(asset);
    if (instance == nullptr || methodName == nullptr)
        return nullptr;
    ScriptingMethodPtr method = FindScriptingMethod(GetScriptingObjectClass(instance), methodName, 0);
    if (method == nullptr)
        return nullptr;
    ScriptingInvocation invocation(instance, method);
    invocation.logContextInstanceID = static_cast<Object*>(asset)->GetInstanceID();
    // A managed error is logged by the invocation and gives null.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    return exception == nullptr && result != nullptr ? GetCachedPtrFromScriptingObject(result) : nullptr;
}

// The manager's static render loop with the asset, the cameras' wrappers in order and the context.
void InvokeRenderLoop(void* asset, const char*, const char*, const char*, Camera* const* cameras, int cameraCount,
                      intptr_t context)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().renderPipelineManagerDoRenderLoop_Internal;
    ScriptingClassPtr cameraClass = GetCoreScriptingClasses().camera;
    ScriptingObjectPtr instance = AssetInstance(asset);
    if (method == nullptr || cameraClass == nullptr || instance == nullptr || cameraCount < 0)
        return;
    ScriptingArrayPtr array = CreateScriptingArray(cameraClass, int32_t(sizeof(void*)), int64_t(cameraCount));
    auto** elements = reinterpret_cast<ScriptingObjectPtr*>(array->elements);
    for (int i = 0; i < cameraCount; ++i)
        elements[i] = GetOrCreateScriptingWrapper(cameras[i]);
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(instance);
    invocation.arguments.AddArray(array);
    invocation.arguments.AddIntPtr(context);
    invocation.Invoke();
}
} // namespace

void RegisterManagedRenderPipelineModule(ModuleRegistrar& registrar)
{
    RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    registrar.Set(bridge.hasScriptingManager, &HasScriptingManager);
    registrar.Set(bridge.resolvePipelineAsset, &ResolvePipelineAsset);
    registrar.Set(bridge.invokeAssetMethod, &InvokeAssetMethod);
    registrar.Set(bridge.invokeRenderLoop, &InvokeRenderLoop);
}
