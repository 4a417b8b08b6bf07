// The hooks' one instance.
#include "Runtime/Serialize/Persistence/ScriptedObjectHooks.h"

// Builds the hook table on first use; all callers share it.
ScriptedObjectHooks& GetScriptedObjectHooks()
{
    static ScriptedObjectHooks s_ScriptedObjectHooks;
    return s_ScriptedObjectHooks;
}
