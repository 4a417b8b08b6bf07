// The three ways scripts create scriptable objects share the native side:
// produce, register, give the script or class, reset and awake.
#include "Runtime/Mono/Behaviours/ScriptableObjectCreation.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// The result has no script yet. A caller has to give it a script or class before ResetAndAwake,
// since AwakeAfterLoad calls no script code without an instance.
MonoBehaviour* ProduceScriptableObject()
{
    return static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                       MonoBehaviour::GetClassTypeRecord(), 0, kMemBaseObject,
                                                       kCreateObjectDefault));
}

// Defaults and reset come first because AwakeAfterLoad runs the script's Awake and OnEnable, which
// must find the values in place.
void ResetAndAwake(MonoBehaviour& behaviour)
{
    behaviour.SetDefaultValues();
    behaviour.ResetFromContext();
    behaviour.AwakeAfterLoad(kAwakeCloned);
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool awake)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = ProduceScriptableObject();
    if (behaviour == nullptr)
        return nullptr;
    // Null asks for a new managed instance, unlike the managed constructor path, which hands over
    // its own object.
    behaviour->SetScriptFromClass(klass, nullptr);
    // With awake false the object is returned before any reset, Awake or OnEnable, and these are
    // left to the caller.
    if (awake)
        ResetAndAwake(*behaviour);
    return behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const core::string& className)
{
    MonoScript* script = FindMonoScriptByClassName(className);
    const char* name = className.c_str();
    // Doubles as the verdict: it stays empty when the script is usable. The null test has to come
    // first because the later ones read the script, and a wrong base class is reported ahead of a
    // missing class.
    core::string refusal;
    if (script == nullptr)
        refusal = FormatString("Instance of %s couldn't be created because there is no script with that name.", name);
    else if (script->GetScriptType() != kScriptTypeScriptableObject)
        refusal = FormatString(
            "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name);
    else if (script->GetClass() == nullptr)
        refusal =
            FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!", name);
    if (!refusal.empty())
    {
        LogMessage(refusal.c_str(), 0, "", 0, kLogModeError);
        return nullptr;
    }
    MonoBehaviour* behaviour = ProduceScriptableObject();
    if (behaviour == nullptr)
        return nullptr;
    // Here the script asset is known, so the behaviour refers to it by instance ID and not just by
    // class.
    behaviour->SetScript(script->GetInstanceID(), nullptr);
    ResetAndAwake(*behaviour);
    return behaviour->GetInstance();
}

void CreateScriptableObjectFromManagedConstructor(ScriptingObjectPtr instance)
{
    // An object that already has its native side is left alone, with no warning and no second
    // native object.
    if (instance == nullptr || GetCachedPtrFromScriptingObject(instance) != nullptr)
        return;
    ScriptingClassPtr klass = GetScriptingObjectClass(instance);
    const char* nameSpace = GetScriptingClassNamespace(klass);
    const char* className = GetScriptingClassName(klass);
    // The dot is printed just when there is a namespace: Game and Item give "Game.Item must be
    // instantiated", while an empty namespace gives "Item must be instantiated".
    LogMessage(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of "
                            "new %s.",
                            nameSpace, nameSpace[0] != '\0' ? "." : "", className, className)
                   .c_str(),
               0, "", 0, kLogModeWarning);
    MonoBehaviour* behaviour = ProduceScriptableObject();
    if (behaviour == nullptr)
        return;
    // This managed object becomes the instance: no second one is made.
    behaviour->SetScriptFromClass(klass, instance);
    ResetAndAwake(*behaviour);
}
