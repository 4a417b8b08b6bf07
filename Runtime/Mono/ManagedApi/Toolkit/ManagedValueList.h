#pragma once
// System.Collections.Generic.List<E> of values (vectors, colours, integers) as a C++ struct: the
// class library's fields in their order (the backing array, the count, the version), so code that
// hands a list's items to the engine reads them in place, without a copy.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"

template <class E> struct ManagedValueList : KestromObject
{
    ManagedArray<E>* _items;
    int32_t _size;
    int32_t _version;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = KestromInflateClass(KestromCorlib().genericList, {ManagedTypeOf<E>::Class()});
        return s_Class;
    }
    // new List<E>(capacity)
    static ManagedValueList* New(int32_t capacity)
    {
        auto* list = static_cast<ManagedValueList*>(KestromAllocateObject(ManagedClass()));
        list->_items = NewItems(capacity);
        return list;
    }
    int32_t get_Count() const { return _size; }
    // Grows the backing array to twice its length (four at least) when it is full.
    void Add(E item)
    {
        if (_items == nullptr || uint64_t(_size) == _items->Length())
        {
            const uint64_t length = _items == nullptr ? 0 : _items->Length();
            ManagedArray<E>* grown = NewItems(int32_t(length < 2 ? 4 : length * 2));
            for (int32_t i = 0; i < _size; ++i)
                grown->Elements()[i] = _items->Elements()[i];
            _items = grown;
        }
        _items->Elements()[_size++] = item;
        ++_version;
    }
    void Clear()
    {
        _size = 0;
        ++_version;
    }
    // Makes room for count more items at the end, as count calls of Add would (the backing array
    // grown once, to twice its length or to what it must hold), and hands out the first of them
    // for the caller to fill: bulk writers fill every channel of a mesh in one pass.
    E* AppendSpace(int32_t count)
    {
        const uint64_t needed = uint64_t(_size) + uint64_t(count);
        const uint64_t length = _items == nullptr ? 0 : _items->Length();
        if (needed > length)
        {
            uint64_t grown = length < 2 ? 4 : length * 2;
            grown = grown < needed ? needed : grown;
            ManagedArray<E>* items = NewItems(int32_t(grown));
            for (int32_t i = 0; i < _size; ++i)
                items->Elements()[i] = _items->Elements()[i];
            _items = items;
        }
        E* first = _items->Elements() + _size;
        _size += count;
        ++_version;
        return first;
    }

private:
    static ManagedArray<E>* NewItems(int32_t capacity) { return ManagedArray<E>::New(uint64_t(capacity)); }
};
static_assert(sizeof(ManagedValueList<int32_t>) == 32, "the items array, the count and the version follow the header");
