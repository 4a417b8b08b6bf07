#pragma once
// Managed wrappers of engine objects: made on demand, bound once under a
// process-wide lock, held by the native object's strong handle; the wrapper's
// first field points back at the native object.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class Object;
struct ScriptingGCHandle;

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);
// The wrapper in force: this one, or the one another thread bound first.
ScriptingObjectPtr BindScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object);
ScriptingObjectPtr CreateScriptingWrapperForObject(ScriptingClassPtr klass, Object* object);
ScriptingObjectPtr CreateScriptingWrapperAndConstruct(ScriptingClassPtr klass, Object* object,
                                                      ScriptingExceptionPtr* exception);
ScriptingObjectPtr GetScriptingWrapperForInstanceID(int32_t instanceID);

Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object);
void SetCachedPtrOfScriptingObject(ScriptingObjectPtr object, void* pointer);
// 0 for null and for a wrapper whose native object is gone.
int32_t GetInstanceIDFromScriptingObject(ScriptingObjectPtr object);

// A native record (not an Object) that owns a managed twin through its own handle.
ScriptingObjectPtr GetOrCreateManagedObjectForHandle(void* record, ScriptingGCHandle& handle, ScriptingClassPtr klass);
inline ScriptingObjectPtr ScriptingNullObjectOfClass(ScriptingClassPtr klass)
{
    (void)klass;
    return nullptr;
}
