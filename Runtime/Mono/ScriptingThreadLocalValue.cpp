// The slot is a thread-local variable: created with the thread, gone with it.
#include "Runtime/Mono/ScriptingThreadLocalValue.h"

static thread_local void* t_Value = nullptr;

void SetThreadSpecificValue(void* value)
{
    t_Value = value;
}

void* GetThreadSpecificValue()
{
    return t_Value;
}
