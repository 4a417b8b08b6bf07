// Managed field lookup through a class's bases.
#include "Modules/Animation/Module/ManagedFieldLookup.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingClassApi.h"

// Walks from the class up through its parents, most derived first, so a field hides a base's field
// of the same name. Names must match exactly, case included. A null class, or one stopBefore
// answers true for at once, gives null.
ScriptingFieldPtr FindManagedFieldInHierarchy(ScriptingClassPtr klass, const char* name,
                                              bool (*stopBefore)(ScriptingClassPtr))
{
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr && (stopBefore == nullptr || !stopBefore(current));
         current = GetScriptingClassParent(current))
    {
        fields.clear();
        GetScriptingClassFields(current, fields);
        for (ScriptingFieldPtr field : fields)
            if (std::strcmp(name, GetScriptingFieldName(field)) == 0)
                return field;
    }
    return nullptr;
}
