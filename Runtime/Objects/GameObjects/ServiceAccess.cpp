// The installed implementations of the transform and scripting-bridge services.
#include "Runtime/Objects/GameObjects/ScriptingBridgeAccess.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"

static TransformAccess* s_TransformAccess = nullptr;
static ScriptingBridgeAccess* s_ScriptingBridgeAccess = nullptr;

TransformAccess* GetTransformAccess()
{
    return s_TransformAccess;
}

TransformAccess* SetTransformAccess(TransformAccess* access)
{
    TransformAccess* previous = s_TransformAccess;
    s_TransformAccess = access;
    return previous;
}

ScriptingBridgeAccess* GetScriptingBridgeAccess()
{
    return s_ScriptingBridgeAccess;
}

ScriptingBridgeAccess* SetScriptingBridgeAccess(ScriptingBridgeAccess* access)
{
    ScriptingBridgeAccess* previous = s_ScriptingBridgeAccess;
    s_ScriptingBridgeAccess = access;
    return previous;
}
