// The registration of the 2D physics internal calls' tables.
#include "Modules/Physics2D/Bindings/Physics2DBindingSupport.h"

#include "Runtime/Mono/ScriptingClassApi.h"

void RegisterPhysics2DInternalCalls(const Physics2DInternalCall* calls, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        RegisterInternalCall(calls[i].name, calls[i].function);
}
