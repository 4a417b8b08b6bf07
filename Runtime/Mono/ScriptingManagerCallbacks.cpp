// The scripting manager's callback arrays.
#include "Runtime/Mono/ScriptingManagerCallbacks.h"

CallbackArray<void()>& GetScriptingManagerAfterLoadCallbacks()
{
    static CallbackArray<void()> s_AfterLoad;
    return s_AfterLoad;
}
