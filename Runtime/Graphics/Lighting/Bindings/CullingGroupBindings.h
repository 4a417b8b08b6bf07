#pragma once
// The managed culling group's side: its internal calls, the report of changed spheres to its managed
// object through OrvixEngine.CullingGroup's SendEvents, and the culling step after every camera cull.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class CullingGroup;
class ModuleRegistrar;
struct CullingGroupEvent;
struct CullResults;

// Destroys the native group of the managed one and zeroes its handle; a zero handle does nothing.
void CullingGroup_CUSTOM_Dispose(ScriptingObjectPtr self);
// The managed finaliser found the group undisposed: logs it, zeroes the handle and hands the native group
// to the main thread for destruction (the finaliser runs on a thread of its own).
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObjectPtr self);
void RegisterCullingGroupInternalCalls();

// Calls SendEvents (managed group, record address, count) when the managed class is loaded and the group
// has a managed object; a managed exception is logged.
void SendCullingGroupEvents(CullingGroup& group, const CullingGroupEvent* events, int32_t count);
// The camera's culling-group step, from the camera's culling planes and instance ID.
void CullCullingGroupsAfterCameraCulling(CullResults& results);

void RegisterCullingGroupBindingsModule(ModuleRegistrar& registrar);
