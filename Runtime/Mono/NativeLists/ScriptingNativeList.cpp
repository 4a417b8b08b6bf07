// Building and freeing native lists.
#include "Runtime/Mono/NativeLists/ScriptingNativeList.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingClassLookup.h"

// Resolves a table of names into an array of pointers, choosing one of four lookups by whether the
// entry names a method and whether it is required. The caller owns the block through the pointer
// it passes by reference.
void BuildScriptingNativeList(void*& current, const ScriptingNativeListEntry* entries, size_t count,
                              const char* assembly)
{
    // A rebuild skips this, so count must stay the same for a given block.
    if (current == nullptr)
        current = AllocateMemory(count * sizeof(void*), 16, kMemScriptManager, 0, "", __LINE__);
    void** slots = static_cast<void**>(current);
    // Clears handles of an earlier build before the lookups start.
    memset(slots, 0, count * sizeof(void*));
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptingNativeListEntry& entry = entries[i];
        const char* where = entry.assembly != nullptr ? entry.assembly : assembly;
        if (entry.methodName == nullptr)
            slots[i] = entry.required ? RequireScriptingClass(where, entry.nameSpace, entry.className)
                                      : FindScriptingClassByName(where, entry.nameSpace, entry.className);
        else
            slots[i] = entry.required
                           ? RequireScriptingMethod(where, entry.nameSpace, entry.className, entry.methodName)
                           : FindScriptingMethodByName(where, entry.nameSpace, entry.className, entry.methodName);
    }
}

void FreeScriptingNativeList(void*& current)
{
    if (current != nullptr)
        FreeMemory(current, kMemScriptManager);
    // Makes a second free harmless and the next build allocate again.
    current = nullptr;
}
