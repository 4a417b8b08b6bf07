/*
 * Calls two managed methods without an instance: one takes the native display pointers as an
 * array, the other takes nothing. The method is looked up at each call, so a class loaded later is
 * found.
 */
#include "Classes/ManagedDisplayServices.h"

#include <cstdint>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

void RecreateManagedDisplayList(DisplayConnection* const* displays, size_t count)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().displayRecreateDisplayList;
    if (method == nullptr)
        return;
    // Elements are pointer-sized, so the addresses can be written straight into the array's
    // storage. A count of 0 still makes the call, with an empty array.
    ScriptingArrayPtr handles =
        CreateScriptingArray(GetCommonScriptingClasses().intPtr, int32_t(sizeof(void*)), int64_t(count));
    auto** elements = reinterpret_cast<DisplayConnection**>(handles->elements);
    for (size_t i = 0; i < count; ++i)
        elements[i] = displays[i];
    ScriptingInvocation invocation(method);
    invocation.arguments.AddArray(handles);
    // A managed error is logged by the invocation.
    invocation.Invoke();
}

void FireManagedDisplaysUpdated()
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().displayFireDisplaysUpdated;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}
