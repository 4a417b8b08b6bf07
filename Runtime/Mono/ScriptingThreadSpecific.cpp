// The slot is a thread-local variable: created with the thread, gone with it.
#include "Runtime/Mono/ScriptingThreadSpecific.h"

static thread_local void* t_ThreadSpecificValue = nullptr;

void SetThreadSpecificValue(void* value)
{
    t_ThreadSpecificValue = value;
}

void* GetThreadSpecificValue()
{
    return t_ThreadSpecificValue;
}
