// Script behaviours with "OnRenderImage" in their camera's image-filter chain: enabling adds the
// entry, disabling takes it out, and the chain calls the message with the render textures'
// wrappers (null for the back buffer).
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourImageFilters.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
void RenderScriptImage(Behaviour* behaviour, RenderTexture* source, RenderTexture* destination)
{
    auto* script = static_cast<MonoBehaviour*>(behaviour);
    ScriptingMethodPtr method = script->GetMethod(kSlotRenderImage);
    if (method == nullptr || script->GetInstance() == nullptr)
        return;
    // A throwing message is logged with the behaviour as context; the chain goes on.
    ScriptingInvocation invocation(script->GetInstance(), method);
    invocation.logContextInstanceID = script->GetInstanceID();
    invocation.arguments.AddObject(source != nullptr ? GetOrCreateScriptingWrapper(source) : nullptr);
    invocation.arguments.AddObject(destination != nullptr ? GetOrCreateScriptingWrapper(destination) : nullptr);
    invocation.Invoke();
}

Camera* CameraOf(MonoBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentOfType(Camera::GetClassTypeRecord()))
                                 : nullptr;
}

ImageFilterEntry EntryOf(MonoBehaviour& behaviour)
{
    ImageFilterEntry entry;
    entry.behaviour = &behaviour;
    entry.render = &RenderScriptImage;
    return entry;
}

void AddScriptImageFilter(MonoBehaviour& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->AddImageFilter(EntryOf(behaviour));
}

void RemoveScriptImageFilter(MonoBehaviour& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->RemoveImageFilter(EntryOf(behaviour));
}
} // namespace

void InstallScriptImageFilters()
{
    MonoBehaviourImageFilterHooks& hooks = GetMonoBehaviourImageFilterHooks();
    hooks.add = &AddScriptImageFilter;
    hooks.remove = &RemoveScriptImageFilter;
}
