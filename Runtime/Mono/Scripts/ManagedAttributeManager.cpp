// The attribute questions, forwarded to the managed helper.
#include "Runtime/Mono/Scripts/ManagedAttributeManager.h"

#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
ManagedAttributeManager* s_Manager = nullptr;

// The helper's answer for the class's System.Type; null when the method or
// the class is missing, or the call threw (the exception is logged).
ScriptingObjectPtr AskHelper(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetScriptingSystemTypeOfClass(klass));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    return exception == nullptr ? result : nullptr;
}
} // namespace

ScriptingClassPtr ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) const
{
    ScriptingObjectPtr type =
        AskHelper(GetCoreScriptingClasses().attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, klass);
    return type != nullptr ? GetScriptingClassFromSystemType(type) : nullptr;
}

ScriptingArrayPtr ManagedAttributeManager::GetRequiredComponents(ScriptingClassPtr klass) const
{
    return reinterpret_cast<ScriptingArrayPtr>(
        AskHelper(GetCoreScriptingClasses().attributeHelperEngineGetRequiredComponents, klass));
}

int32_t ManagedAttributeManager::GetDefaultExecutionOrderFor(ScriptingClassPtr klass) const
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().attributeHelperEngineGetDefaultExecutionOrderFor;
    if (method == nullptr || klass == nullptr)
        return 0;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetScriptingSystemTypeOfClass(klass));
    ScriptingExceptionPtr exception = nullptr;
    const int32_t order = invocation.InvokeReturnInt(&exception);
    return exception == nullptr ? order : 0;
}

void CreateManagedAttributeManager()
{
    if (s_Manager == nullptr)
        s_Manager = new ManagedAttributeManager();
}

void DestroyManagedAttributeManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

ManagedAttributeManager* GetManagedAttributeManager()
{
    return s_Manager;
}
