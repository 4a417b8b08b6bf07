#pragma once
// Managed generic lists as the stream calls use them: their backing array, count and version read
// and written in place. A null argument, or an object that is not a list, raises the managed
// argument exception before anything is written.
#include <cstdint>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"

struct ManagedList
{
    ScriptingObjectPtr list = nullptr;
    ScriptingArrayPtr* items = nullptr;
    int32_t* size = nullptr;
    int32_t* version = nullptr;
    ScriptingFieldPtr itemsField = nullptr;
};

// `what` names the argument in the exception's message.
ManagedList ViewManagedList(ScriptingObjectPtr list, const char* what);

// The list's elements, as values of elementSize bytes (T of that size).
template <class T> std::vector<T> ReadManagedList(const ManagedList& list);
void ReadManagedListBytes(const ManagedList& list, void* out, int32_t count, int32_t elementSize);

// Fills the list with count elements: a backing array shorter than count is replaced by one of
// exactly count; the count is set and the version moves on. A longer array keeps its tail.
void FillManagedList(const ManagedList& list, const void* elements, int32_t count, int32_t elementSize);

template <class T> std::vector<T> ReadManagedList(const ManagedList& list)
{
    std::vector<T> values(size_t(*list.size));
    ReadManagedListBytes(list, values.data(), *list.size, int32_t(sizeof(T)));
    return values;
}
