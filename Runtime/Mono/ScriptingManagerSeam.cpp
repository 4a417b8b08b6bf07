// The installed scripting-manager seam and the bridge's own common-classes
// record for when no manager holds one.
#include "Runtime/Mono/ScriptingManagerSeam.h"

#include "Runtime/Mono/CommonScriptingClasses.h"

namespace
{
ScriptingManagerSeam s_Seam;

#define ENGINE_HOOK_TABLE ScriptingManagerSeam
#define ENGINE_HOOK_TABLE_OBJECT s_Seam
#define ENGINE_HOOK_TABLE_LIST "Runtime/Mono/ScriptingManagerSeam.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
CommonScriptingClasses s_DefaultCommonClasses;
} // namespace

void SetScriptingManagerSeam(const ScriptingManagerSeam* seam)
{
    s_Seam = seam != nullptr ? *seam : ScriptingManagerSeam();
}

const ScriptingManagerSeam& GetScriptingManagerSeam()
{
    return s_Seam;
}

ScriptingClassPtr FindScriptingManagerClass(const char* assembly, const char* nameSpace, const char* name)
{
    return s_Seam.findClass != nullptr ? s_Seam.findClass(assembly, nameSpace, name) : nullptr;
}

ScriptingImagePtr GetScriptingManagerImage(int32_t index)
{
    if (index < 0 || s_Seam.getImageCount == nullptr || s_Seam.getImage == nullptr || index >= s_Seam.getImageCount())
        return nullptr;
    return s_Seam.getImage(index);
}

CommonScriptingClasses& GetCommonScriptingClasses()
{
    return s_Seam.commonClasses != nullptr ? *s_Seam.commonClasses : s_DefaultCommonClasses;
}
