#pragma once
// Finding a managed field by name on a class and its bases, shared by the evaluator and the binding
// cache's script tables.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// Fields of a value type nested in another start after the object header their offsets count.
constexpr int32_t kNestedValueTypeHeaderSize = 16;

// The first field of the name on the class, then on each base in turn; the search stops before a
// class for which stopBefore answers true (null: every base is searched).
ScriptingFieldPtr FindManagedFieldInHierarchy(ScriptingClassPtr klass, const char* name,
                                              bool (*stopBefore)(ScriptingClassPtr) = nullptr);
