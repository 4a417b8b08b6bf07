// Invoking managed methods with caught exceptions.
#include "Runtime/Mono/ScriptingInvocation.h"

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromRuntime.h"

void ScriptingInvocation::Reset(ScriptingMethodPtr newMethod, ScriptingObjectPtr target)
{
    arguments.Clear();
    method = newMethod;
    object = target;
    classContext = nullptr;
    logContextInstanceID = 0;
    logException = true;
}

void ScriptingInvocation::InitWithMethod(ScriptingMethodPtr newMethod)
{
    Reset(newMethod, nullptr);
}

void ScriptingInvocation::InitWithObjectAndMethod(ScriptingObjectPtr target, ScriptingMethodPtr newMethod)
{
    Reset(newMethod, target);
}

void ScriptingInvocation::InitWithObjectAndMethodName(ScriptingObjectPtr target, const char* methodName)
{
    Reset(FindScriptingMethod(GetScriptingObjectClass(target), methodName, -1), target);
}

void ScriptingInvocation::InitWithClassAndMethodNames(const char* assembly, const char* nameSpace,
                                                      const char* className, const char* methodName)
{
    Reset(FindScriptingMethodInAssembly(assembly, nameSpace, className, methodName), nullptr);
}

void ScriptingInvocation::InitWithClassAndMethodName(ScriptingClassPtr klass, const char* methodName)
{
    Reset(FindScriptingMethod(klass, methodName, -1), nullptr);
}

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         ScriptingArguments& arguments, ScriptingExceptionPtr* exception)
{
    return RuntimeInvokeMethod(method, target, arguments.InArgs(), exception);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exception)
{
    // Without a slot the exception still goes through one: it must not unwind
    // into the engine.
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    *exception = nullptr;
    ScriptingObjectPtr target = object != nullptr ? object : reinterpret_cast<ScriptingObjectPtr>(classContext);
    ScriptingObjectPtr result = InvokeScriptingMethod(method, target, arguments, exception);
    if (*exception == nullptr)
        return result;
    if (logException)
        LogManagedException(*exception, logContextInstanceID, nullptr);
    return nullptr;
}

bool ScriptingInvocation::InvokeReturnBool(ScriptingExceptionPtr* exception)
{
    // A null result is also what an exception leaves.
    ScriptingObjectPtr result = Invoke(exception);
    if (result == nullptr)
        return false;
    return *static_cast<const uint8_t*>(UnboxScriptingObject(result)) != 0;
}

int32_t ScriptingInvocation::InvokeReturnInt(ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr result = Invoke(exception);
    if (result == nullptr)
        return 0;
    return *static_cast<const int32_t*>(UnboxScriptingObject(result));
}

ScriptingStringPtr ScriptingInvocation::InvokeReturnString(ScriptingExceptionPtr* exception)
{
    return reinterpret_cast<ScriptingStringPtr>(Invoke(exception));
}

ScriptingObjectPtr ScriptingInvocation::InvokeIfArgumentCountMatches(ScriptingExceptionPtr* exception)
{
    if (method == nullptr || arguments.GetCount() != GetScriptingMethodParameterCount(method))
        return nullptr;
    return Invoke(exception);
}

void ScriptingInvocation::AdjustArgumentsToMethod()
{
    const int32_t parameters = GetScriptingMethodParameterCount(method);
    if (parameters < arguments.count)
        arguments.count = parameters;
}
