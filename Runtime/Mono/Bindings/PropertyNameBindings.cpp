// OrvixEngine.PropertyNameUtils's internal call: a property name's id is the engine's CRC-32 of the
// text's UTF-8 bytes; null gives 0.
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace
{
void PropertyNameUtils_CUSTOM_PropertyNameFromString_Injected(ScriptingStringPtr name, int32_t* result)
{
    *result =
        name != nullptr ? static_cast<int32_t>(ComputeStringCRC32(name->chars, static_cast<size_t>(name->length))) : 0;
}
} // namespace

CoreInternalCallTable GetPropertyNameUtilsInternalCalls()
{
    return {"OrvixEngine.PropertyNameUtils",
            {
                CoreCall("PropertyNameFromString_Injected", &PropertyNameUtils_CUSTOM_PropertyNameFromString_Injected),
            }};
}
