// Reading internal-call string arguments.
#include "Runtime/Mono/ScriptingStringArg.h"

#include "Runtime/Mono/ScriptingObjectApi.h"

int32_t ScriptingStringArg::GetLength() const
{
    return string != nullptr ? GetScriptingStringLength(string) : 0;
}

const uint16_t* ScriptingStringArg::GetChars() const
{
    return string != nullptr ? GetScriptingStringChars(string) : nullptr;
}

core::string ScriptingStringArg::ToUTF8() const
{
    return ScriptingStringToUTF8(string);
}
