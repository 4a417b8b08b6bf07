#pragma once
// Reading a List<E> of values by index, as list[i] does: outside 0..Count-1 raises
// ArgumentOutOfRangeException.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "StandIns/Kestrom/KestromException.h"

template <class E> E ItemOf(const ManagedValueList<E>* list, int32_t index)
{
    if (index < 0 || index >= list->_size)
        KestromThrowCorlib("ArgumentOutOfRangeException", "Index was out of range.");
    return list->_items->Elements()[index];
}
