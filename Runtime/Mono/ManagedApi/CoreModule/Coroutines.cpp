// The condition yield and the coroutine driver's entry points.
#include "Runtime/Mono/ManagedApi/CoreModule/Coroutines.h"

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
KestromMethod* EnumeratorMethod(const char* name)
{
    return ManagedMethodNamed(KestromCorlib().ienumerator, name);
}

// An instance method of the object's class or a base with the name and parameter count.
KestromMethod* FindInstanceMethod(const KestromClass* klass, const std::string& name, size_t parameters)
{
    for (const KestromClass* k = klass; k != nullptr; k = k->parent)
        for (KestromMethod* method : k->methods)
            if (method->name == name && method->parameters.size() == parameters &&
                (method->flags & kKestromMethodStatic) == 0)
                return method;
    return nullptr;
}
} // namespace

void CompleteWaitingEnumerator(KestromClass* klass, const char* waitingProperty)
{
    KestromAddMethod(klass, waitingProperty, &KestromCorlib().booleanClass->type, {},
                     kKestromMethodVirtual | kKestromMethodAbstract, nullptr);
    ManagedImplementInterface(klass, KestromCorlib().ienumerator);
}

KestromClass* ConditionYieldInstruction::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ConditionYieldInstruction> definition(
            CoreModuleImage(), "OrvixEngine", "ConditionYieldInstruction", nullptr, kKestromClassAbstract, 0x100081);
        definition.Method<&ConditionYieldInstruction::MoveNext>("MoveNext")
            .Method<&ConditionYieldInstruction::get_Current>("get_Current")
            .Method<&ConditionYieldInstruction::Reset>("Reset");
        KestromClass* klass = definition.Done();
        CompleteWaitingEnumerator(klass, "get_StillWaiting");
        return klass;
    }();
    return s_Class;
}

bool ConditionYieldInstruction::MoveNext()
{
    return ManagedVirtualCall<bool>(this, ManagedMethodNamed(ManagedClass(), "get_StillWaiting"));
}

KestromClass* SetupCoroutine::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SetupCoroutine>(CoreModuleImage(), "OrvixEngine", "SetupCoroutine", nullptr, 0, 0x100181)
            .Method<&SetupCoroutine::InvokeMoveNext>("InvokeMoveNext")
            .Method<&SetupCoroutine::InvokeMember>("InvokeMember")
            .Done();
    return s_Class;
}

void SetupCoroutine::InvokeMoveNext(KestromObject* enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        KestromThrowCorlib("ArgumentException", "The return value address of MoveNext must not be zero.");
    if (enumerator == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const bool more = ManagedVirtualCall<bool>(enumerator, EnumeratorMethod("MoveNext"));
    *static_cast<uint8_t*>(returnValueAddress) = more ? 1 : 0;
}

KestromObject* SetupCoroutine::InvokeMember(KestromObject* behaviour, KestromString* name, KestromObject* variable)
{
    if (behaviour == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const std::string methodName = ScriptingStringToUTF8(name).c_str();
    // Reflection's instance, public and non-public lookup (binding flags 308): one parameter when
    // there is an argument, none otherwise.
    KestromMethod* method = FindInstanceMethod(behaviour->klass, methodName, variable != nullptr ? 1 : 0);
    if (method == nullptr)
        KestromThrowCorlib("MissingMethodException",
                           (ManagedClassFullName(behaviour->klass) + "." + methodName).c_str());
    void* arguments[1] = {variable};
    // A value parameter takes the boxed value's address, a reference the object.
    if (variable != nullptr && KestromClassIsReferenceType(method->parameters[0]->klass) == false)
        arguments[0] = RuntimeObjectUnbox(variable);
    return RuntimeInvokeMethod(RuntimeObjectGetVirtualMethod(behaviour, method), behaviour, arguments, nullptr);
}

namespace
{
const KestromImageRegistrar s_CoroutinesRegistrar(
    []
    {
        ConditionYieldInstruction::ManagedClass();
        SetupCoroutine::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
