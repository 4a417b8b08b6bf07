// The rect transform's call into managed code when its driven properties are to be applied again:
// RectTransform.SendReapplyDrivenProperties (the core list's slot) with the rect transform's wrapper.
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/RectTransformHooks.h"

namespace
{
void SendManagedReapplyDrivenProperties(UI::RectTransform& rectTransform)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().rectTransformSendReapplyDrivenProperties;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.logContextInstanceID = rectTransform.GetInstanceID();
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(&rectTransform));
    invocation.Invoke();
}
} // namespace

void InstallManagedRectTransformHooks()
{
    GetRectTransformHooks().sendReapplyDrivenProperties = &SendManagedReapplyDrivenProperties;
}
