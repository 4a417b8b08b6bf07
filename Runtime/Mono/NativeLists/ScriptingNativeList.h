#pragma once
// The machinery behind every native list: a zero-filled block of class and
// method slots, filled by name in slot order from one module's assembly.
#include <cstddef>

struct ScriptingNativeListEntry
{
    const char* assembly; // null: the list's own assembly
    const char* nameSpace;
    const char* className;
    const char* methodName; // null for a class slot
    bool required;
};

// Fills the list's block (allocated on first use, memory label "ScriptManager",
// alignment 16) and makes it current. A rebuilt list refills its own block, so
// a reference taken from an earlier build stays valid and nothing is leaked.
void BuildScriptingNativeList(void*& current, const ScriptingNativeListEntry* entries, size_t count,
                              const char* assembly);
// Frees the block and sets the pointer to null.
void FreeScriptingNativeList(void*& current);
