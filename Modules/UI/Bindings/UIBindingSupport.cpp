// The registration of the UI internal calls' tables.
#include "Modules/UI/Bindings/UIBindingSupport.h"

#include "Runtime/Mono/ScriptingClassApi.h"

void RegisterUIInternalCalls(const UIInternalCall* calls, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        RegisterInternalCall(calls[i].name, calls[i].function);
}
