#pragma once
// Tests: runs an internal-call body the way managed code would and reports the managed exception it
// raised (class name and message), or "not raised".
#include <string>

#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"

struct RaisedException
{
    std::string className;
    std::string message;
};

template <typename Body> RaisedException CatchRaised(Body body)
{
    try
    {
        body();
    }
    catch (const KestromException& thrown)
    {
        KestromObject* exception = thrown.GetObject();
        ScriptingStringPtr message =
            *reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<char*>(exception) + kKestromExceptionMessageOffset);
        return {GetScriptingObjectClass(exception)->name, ScriptingStringToUTF8(message).c_str()};
    }
    return {"", "not raised"};
}
