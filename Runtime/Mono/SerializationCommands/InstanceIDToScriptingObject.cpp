// Resolves references of managed fields through the persistent manager's
// loading rules, then hands out the object's wrapper.
#include "Runtime/Mono/SerializationCommands/InstanceIDToScriptingObject.h"

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/References/PPtr.h"

ScriptingObjectPtr InstanceIDToScriptingObject(int32_t instanceID, ScriptingClassPtr klass,
                                               TransferInstructionFlags flags)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = PPtrResolveReadInstanceID(instanceID, flags, nullptr);
    if (object == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    // A wrapper of another class would put a wrongly typed object into the field.
    if (wrapper == nullptr ||
        (klass != nullptr && !ScriptingClassIsSubclassOf(GetScriptingObjectClass(wrapper), klass)))
        return nullptr;
    return wrapper;
}
