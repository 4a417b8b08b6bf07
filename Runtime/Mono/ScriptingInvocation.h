#pragma once
// One engine-to-script call: arguments, method, target, and the engine object
// on whose behalf it runs. A managed exception is logged with that object as
// context or handed to the caller; it never unwinds into engine code.
#include <cstdint>

#include "Runtime/Mono/ScriptingArguments.h"

struct ScriptingInvocation
{
    ScriptingArguments arguments;
    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    // Passed as the target when there is no target object.
    ScriptingClassPtr classContext = nullptr;
    int32_t logContextInstanceID = 0;
    bool logException = true;

    ScriptingInvocation() = default;
    // The arguments start cleared; nothing else needs resetting here.
    explicit ScriptingInvocation(ScriptingMethodPtr method_) : method(method_) {}
    ScriptingInvocation(ScriptingObjectPtr target, ScriptingMethodPtr method_) : method(method_), object(target) {}

    void InitWithMethod(ScriptingMethodPtr method);
    void InitWithObjectAndMethod(ScriptingObjectPtr target, ScriptingMethodPtr method);
    void InitWithObjectAndMethodName(ScriptingObjectPtr target, const char* methodName);
    void InitWithClassAndMethodNames(const char* assembly, const char* nameSpace, const char* className,
                                     const char* methodName);
    void InitWithClassAndMethodName(ScriptingClassPtr klass, const char* methodName);

    // A null slot is allowed: the exception is then only logged (when the flag says so).
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    ScriptingObjectPtr Invoke() { return Invoke(nullptr); }
    ScriptingObjectPtr InvokeReturnObject(ScriptingExceptionPtr* exception) { return Invoke(exception); }
    bool InvokeReturnBool(ScriptingExceptionPtr* exception);
    int32_t InvokeReturnInt(ScriptingExceptionPtr* exception);
    ScriptingStringPtr InvokeReturnString(ScriptingExceptionPtr* exception);
    // Calls only when the argument count equals the method's parameter count.
    ScriptingObjectPtr InvokeIfArgumentCountMatches(ScriptingExceptionPtr* exception);
    // Drops the arguments beyond the method's parameter count.
    void AdjustArgumentsToMethod();

private:
    void Reset(ScriptingMethodPtr method, ScriptingObjectPtr target);
};

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         ScriptingArguments& arguments, ScriptingExceptionPtr* exception);
