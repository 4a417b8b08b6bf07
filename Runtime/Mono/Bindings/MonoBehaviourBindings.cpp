// OrvixEngine.MonoBehaviour's coroutine and delayed-call internal calls, and the scriptable objects'. Each first tests
// its argument (NullReferenceException "(null)"), then that the receiver is a script behaviour.
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/ScriptableObjectCreation.h"
#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace
{
// The native record a managed Coroutine holds in its one field.
Coroutine*& RecordOf(ScriptingObjectPtr coroutine)
{
    // Steps over the object header to the first field and returns the slot itself, not a copy, so
    // that ReleaseCoroutine can clear it. There is no null test here: callers must rule out a null
    // object first.
    return *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(coroutine) + kKestromObjectHeaderSize);
}

// Resolves the receiver for calls that refuse with their own text: a receiver without a native
// object, or with one of another type, raises ArgumentException carrying the refusal.
MonoBehaviour& ScriptBehaviour(ScriptingObjectPtr self, const char* refusal)
{
    Object* native = GetCachedPtrFromScriptingObject(self);
    MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(native);
    // A behaviour with instance ID 0 is refused like a wrong type. The null test must stay in
    // front, since the ID is read through the pointer.
    if (behaviour == nullptr || behaviour->GetInstanceID() == 0)
        RaiseArgumentException("%s", refusal);
    return *behaviour;
}

const char kStartRefusal[] = "Coroutines can only be started from a MonoBehaviour";
const char kStopRefusal[] = "Coroutines can only be stopped on a MonoBehaviour";

ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine_Auto_Internal(ScriptingObjectPtr self,
                                                                     ScriptingObjectPtr routine)
{
    ScriptingCheckNotNull(routine);
    // The enumerator is passed on as the managed object it is, and the behaviour's result goes
    // straight back to the script.
    return ScriptBehaviour(self, kStartRefusal).StartCoroutineFromEnumerator(routine);
}

ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                       ScriptingObjectPtr value)
{
    ScriptingCheckNotNull(methodName);
    // The receiver is resolved before the name is converted, so a refused call never builds the
    // string.
    MonoBehaviour& behaviour = ScriptBehaviour(self, kStartRefusal);
    const core::string name = ScriptingStringToUTF8(methodName);
    return behaviour.StartCoroutineByName(name.c_str(), value);
}

void MonoBehaviour_CUSTOM_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    // GetNativeOrRaise resolves the receiver here, not ScriptBehaviour, so a bad receiver does not
    // produce the kStopRefusal text.
    MonoBehaviour& behaviour = GetNativeOrRaise<MonoBehaviour>(self);
    const core::string name = ScriptingStringToUTF8(methodName);
    behaviour.StopCoroutineByName(name.c_str());
}

void MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    ScriptingCheckNotNull(routine);
    // The coroutine is identified by its enumerator; StopCoroutine_Auto below identifies it by its
    // native record instead.
    ScriptBehaviour(self, kStopRefusal).StopCoroutineByEnumerator(routine);
}

void MonoBehaviour_CUSTOM_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    // Folds two cases into one test: a null Coroutine and one whose record was already released
    // both give a null record and raise. The conditional also keeps RecordOf away from a null
    // object.
    Coroutine* record = ScriptingCheckNotNull(routine != nullptr ? RecordOf(routine) : nullptr);
    ScriptBehaviour(self, kStopRefusal).StopCoroutine(record);
}

void MonoBehaviour_CUSTOM_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    MonoBehaviour& behaviour = GetNativeOrRaise<MonoBehaviour>(self);
    const core::string name = ScriptingStringToUTF8(methodName);
    // The delay is forwarded as given, without clamping, so zero or negative times are for the
    // delayed-call service to interpret.
    InvokeDelayedFromScripting(behaviour, name.c_str(), time);
}

// Gives up the managed object's hold on its record. A null object or an empty slot returns
// quietly, so a second release does nothing.
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    // Must be a reference: the assignment at the end has to reach the managed field, not a local
    // copy.
    Coroutine*& record = RecordOf(self);
    if (record == nullptr)
        return;
    Coroutine::ReleaseFromManaged(record);
    // Cleared after the release, so that a later StopCoroutine_Auto on this object raises rather
    // than passing on a released record.
    record = nullptr;
}
void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    // Only a wrapper without a native object gets one. Without the second test, a wrapper that is
    // already bound would be given another native object.
    if (self != nullptr && GetCachedPtrFromScriptingObject(self) == nullptr)
        CreateScriptableObjectFromManagedConstructor(self);
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstance(ScriptingStringPtr className)
{
    // Lookup of the class, and what happens when the name matches none, are left to
    // CreateScriptableObjectByName; its result is returned unchanged.
    return CreateScriptableObjectByName(ScriptingStringToUTF8(className));
}

ScriptingObjectPtr ScriptableObject_CUSTOM_CreateInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectFromType(type, true);
}
} // namespace

CoreInternalCallTable GetMonoBehaviourInternalCalls()
{
    // A table carries a single class name, so the calls in this file are split over three tables,
    // one for each managed class.
    return {"OrvixEngine.MonoBehaviour",
            {
                CoreCall("StartCoroutine_Auto_Internal", &MonoBehaviour_CUSTOM_StartCoroutine_Auto_Internal),
                CoreCall("StartCoroutine", &MonoBehaviour_CUSTOM_StartCoroutine),
                CoreCall("StopCoroutine", &MonoBehaviour_CUSTOM_StopCoroutine),
                CoreCall("StopCoroutineViaEnumerator_Auto", &MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto),
                CoreCall("StopCoroutine_Auto", &MonoBehaviour_CUSTOM_StopCoroutine_Auto),
                CoreCall("Invoke", &MonoBehaviour_CUSTOM_Invoke),
            }};
}

CoreInternalCallTable GetScriptableObjectInternalCalls()
{
    return {"OrvixEngine.ScriptableObject",
            {
                CoreCall("Internal_CreateScriptableObject", &ScriptableObject_CUSTOM_Internal_CreateScriptableObject),
                CoreCall("CreateInstance", &ScriptableObject_CUSTOM_CreateInstance),
                CoreCall("CreateInstanceFromType", &ScriptableObject_CUSTOM_CreateInstanceFromType),
            }};
}

CoreInternalCallTable GetCoroutineInternalCalls()
{
    // ReleaseCoroutine is bound under Coroutine, as its receiver is the managed Coroutine itself
    // and not the behaviour that started it.
    return {"OrvixEngine.Coroutine", {CoreCall("ReleaseCoroutine", &Coroutine_CUSTOM_ReleaseCoroutine)}};
}
