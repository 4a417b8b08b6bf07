#pragma once
// What the bridge asks of the scripting manager: finding a class by assembly,
// namespace and name; the loaded image list; the managed class of a native
// type; and the common-classes record it holds. The manager installs its
// answers when it loads; until then classes are not found and the images are
// empty, so required lookups report their classes missing.
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct ObjectTypeInfo;
struct CommonScriptingClasses;

struct ScriptingManagerSeam
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Mono/ScriptingManagerSeam.def"
#undef ENGINE_HOOK
    CommonScriptingClasses* commonClasses = nullptr;
};

// Null restores the empty seam. The seam is copied.
void SetScriptingManagerSeam(const ScriptingManagerSeam* seam);
const ScriptingManagerSeam& GetScriptingManagerSeam();

// MonoManager::FindClass through the seam.
ScriptingClassPtr FindScriptingManagerClass(const char* assembly, const char* nameSpace, const char* name);
// The manager's image at a position; null past the end of the list.
ScriptingImagePtr GetScriptingManagerImage(int32_t index);
