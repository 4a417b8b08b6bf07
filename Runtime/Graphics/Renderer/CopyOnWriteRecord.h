// Copy-on-write of the records that renderers share with their geometry jobs: a writer first takes a
// record that it alone holds.
#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"

// The record itself when its only reference is the caller's; else a copy under the record's label
// (T's constructor from a record and a label), and the caller's reference to the shared one is dropped.
template <class T> T* UnshareRecord(T* record)
{
    if (record->GetRefCount() == 1)
        return record;
    const MemoryLabel label = record->GetMemoryLabel();
    T* copy = EngineNew<T>(label, *record, label);
    record->Release();
    return copy;
}
