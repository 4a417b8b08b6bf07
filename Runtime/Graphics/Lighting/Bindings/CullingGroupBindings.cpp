// The managed culling group's calls and reports.
#include "Runtime/Graphics/Lighting/Bindings/CullingGroupBindings.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Lighting/CullingGroups/CullingGroup.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

namespace
{
// The managed object's handle field, right after the object header.
CullingGroup* TakeNativeGroup(ScriptingObjectPtr self)
{
    // The null check has to come first, because the next step computes an address from self and
    // would read and clear memory near address zero.
    if (self == nullptr)
        RaiseNullReferenceException("The culling group is null.");
    unsigned char* field = reinterpret_cast<unsigned char*>(self) + kManagedWrapperNativePointerOffset;
    CullingGroup* group = nullptr;
    // The handle is copied out as raw bytes and then zeroed, so ownership passes to the caller
    // exactly once. A second call on the same object reads zeros and returns null.
    std::memcpy(&group, field, sizeof(group));
    std::memset(field, 0, sizeof(group));
    return group;
}

void RegisterCullingGroupBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // The check keeps a repeated registration step from adding the function twice.
    if (!registrations.IsRegistered(&RegisterCullingGroupInternalCalls))
        registrations.Register(&RegisterCullingGroupInternalCalls);
}

// The sink that was in place before StartCullingGroups, held so that StopCullingGroups can put it
// back.
CullingGroupEventSink s_PreviousSink = nullptr;

void StartCullingGroups()
{
    // The group system is set up before the sink and the camera callback are hooked in, since the
    // callback leads straight into CullCullingGroups.
    InitializeCullingGroups();
    s_PreviousSink = SetCullingGroupEventSink(&SendCullingGroupEvents);
    CallbackArray<void(CullResults&)>& culled = GetGlobalCallbackRegistry().afterCameraCulling;
    if (!culled.IsRegistered(&CullCullingGroupsAfterCameraCulling))
        culled.Register(&CullCullingGroupsAfterCameraCulling);
}

void StopCullingGroups()
{
    // The camera callback goes first, so that no camera cull can reach the groups while they are
    // being taken down. The sink is handed back next, and CleanupCullingGroups runs last.
    GetGlobalCallbackRegistry().afterCameraCulling.Unregister(&CullCullingGroupsAfterCameraCulling);
    SetCullingGroupEventSink(s_PreviousSink);
    s_PreviousSink = nullptr;
    CleanupCullingGroups();
}
} // namespace

void CullingGroup_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    // Deleting null does nothing in C++, which is what makes a repeated Dispose harmless once
    // TakeNativeGroup has zeroed the handle.
    delete TakeNativeGroup(self);
}

void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObjectPtr self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                "will likely result in a crash.");
    DestroyCullingGroupLater(TakeNativeGroup(self));
}

void RegisterCullingGroupInternalCalls()
{
    // Each name is the managed namespace and class, a double colon and the method. The casts drop
    // the function signatures, so nothing here checks them against the managed declarations.
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.CullingGroup::Dispose", reinterpret_cast<const void*>(&CullingGroup_CUSTOM_Dispose)},
        {"OrvixEngine.CullingGroup::FinalizerFailure",
         reinterpret_cast<const void*>(&CullingGroup_CUSTOM_FinalizerFailure)},
    };
    RegisterInternalCallTable(calls);
}

void SendCullingGroupEvents(CullingGroup& group, const CullingGroupEvent* events, int32_t count)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().cullingGroupSendEvents;
    KestromObject* managed = group.GetManagedObject();
    if (method == nullptr || managed == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The arguments go in the order of SendEvents' parameters. The method is static, so the
    // managed group is passed as an ordinary first argument, not as the target. The records travel
    // as a bare address, and count is the receiver's only way to know where the block ends.
    invocation.arguments.AddObject(managed);
    invocation.arguments.AddIntPtr(reinterpret_cast<intptr_t>(events));
    invocation.arguments.AddInt(count);
    invocation.Invoke();
}

void CullCullingGroupsAfterCameraCulling(CullResults& results)
{
    const CameraCullingParameters& camera = results.m_SceneCullingParameters;
    // Slot 1 of coreValues carries the camera's instance ID, which CullCullingGroups compares with
    // the target camera of each group.
    CullCullingGroups(camera.coreValues[1], camera.cullingPlanes, kCullingPlaneCount, JobFence());
}

void RegisterCullingGroupBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterCullingGroupBindings);
    registrar.AddStartupStep(&StartCullingGroups);
    registrar.AddShutdownStep(&StopCullingGroups);
}
