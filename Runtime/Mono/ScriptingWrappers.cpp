// Creating and binding managed wrappers.
#include "Runtime/Mono/ScriptingWrappers.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
Mutex& WrapperMutex()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}

void*& FirstField(ScriptingObjectPtr object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kManagedWrapperNativePointerOffset);
}
} // namespace

Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<Object*>(FirstField(object)) : nullptr;
}

void SetCachedPtrOfScriptingObject(ScriptingObjectPtr object, void* pointer)
{
    if (object != nullptr)
        FirstField(object) = pointer;
}

int32_t GetInstanceIDFromScriptingObject(ScriptingObjectPtr object)
{
    Object* native = GetCachedPtrFromScriptingObject(object);
    return native != nullptr ? native->GetInstanceID() : 0;
}

ScriptingObjectPtr BindScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object)
{
    Mutex::AutoLock lock(WrapperMutex());
    if (KestromObject* existing = object->GetManagedWrapperHandle().Resolve())
        return existing;
    SetCachedPtrOfScriptingObject(wrapper, object);
    object->SetManagedWrapper(wrapper);
    return wrapper;
}

ScriptingObjectPtr CreateScriptingWrapperForObject(ScriptingClassPtr klass, Object* object)
{
    ScriptingObjectPtr wrapper = CreateScriptingObject(klass);
    if (wrapper == nullptr)
        return nullptr;
    return BindScriptingWrapperToObject(wrapper, object);
}

ScriptingObjectPtr CreateScriptingWrapperAndConstruct(ScriptingClassPtr klass, Object* object,
                                                      ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr wrapper = CreateScriptingObject(klass);
    if (wrapper == nullptr)
        return nullptr;
    ScriptingObjectPtr bound = BindScriptingWrapperToObject(wrapper, object);
    RuntimeObjectInit(wrapper, exception);
    return bound;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (KestromObject* existing = object->GetManagedWrapperHandle().Resolve())
        return existing;
    if (object->IsScriptInstanceWrapper())
        return nullptr;
    const ScriptingManagerSeam& seam = GetScriptingManagerSeam();
    if (seam.getClassForNativeType == nullptr)
        return nullptr;
    const ObjectTypeInfo* root = Object::GetClassTypeRecord();
    for (const ObjectTypeInfo* type = object->GetTypeRecord(); type != nullptr && type != root; type = type->base)
        if (ScriptingClassPtr klass = seam.getClassForNativeType(type))
            return CreateScriptingWrapperForObject(klass, object);
    return nullptr;
}

ScriptingObjectPtr GetScriptingWrapperForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(Object::IDToPointer(instanceID));
}

ScriptingObjectPtr GetOrCreateManagedObjectForHandle(void* record, ScriptingGCHandle& handle, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    if (KestromObject* alive = handle.Resolve())
        return alive;
    handle.ReleaseAndClear();
    ScriptingObjectPtr object = CreateScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    handle.AcquireStrong(object);
    SetCachedPtrOfScriptingObject(object, record);
    return object;
}
