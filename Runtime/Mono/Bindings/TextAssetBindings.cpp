// OrvixEngine.TextAsset's internal call: the stored bytes may hold zeros (binary assets); the text
// scripts see ends at the first one.
#include <cstring>

#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/Scripts/TextAsset.h"

namespace
{
ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const core::string& bytes = GetNativeOrRaise<TextAsset>(self).GetScriptString();
    const char* text = bytes.c_str();
    return CreateScriptingStringWithLength(text, static_cast<int32_t>(strnlen(text, bytes.size())));
}
} // namespace

CoreInternalCallTable GetTextAssetInternalCalls()
{
    return {"OrvixEngine.TextAsset",
            {
                CoreCall("get_text", &TextAsset_Get_Custom_PropText),
            }};
}
