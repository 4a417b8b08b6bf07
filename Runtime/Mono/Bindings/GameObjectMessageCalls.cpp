// The game object's message call, forwarded to the bridge's message sending.
#include "Runtime/Mono/Bindings/GameObjectMessageCalls.h"

#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

// Resolves the managed receiver to its native game object, converts the method name to UTF-8 and
// hands both to the bridge's message sending, with the value still a managed reference.
void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                                   int32_t options)
{
    (void)options;
    Object* native = GetCachedPtrFromScriptingObject(self);
    // The null test has to come first, as the type test is called through the pointer; both must
    // hold before the static_cast below.
    if (native == nullptr || !native->Is<GameObject>())
        RaiseNullReferenceExceptionForObject(self);
    // Kept in a local so that the pointer from c_str() stays valid throughout the send.
    const core::string name = ScriptingStringToUTF8(methodName);
    SendScriptingMessage(*static_cast<GameObject*>(native), name.c_str(), value);
}

void RegisterGameObjectMessageInternalCalls()
{
    RegisterInternalCall("OrvixEngine.GameObject::SendMessage",
                         reinterpret_cast<const void*>(&GameObject_CUSTOM_SendMessage));
}
