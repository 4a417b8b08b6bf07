#pragma once
// System.Collections.Generic.List<T> of references as C++ code uses it: `ManagedList<T>` over the
// class library's list (backing array, count, version), with the operations the managed API needs.
// T is a managed class (or KestromObject for a list of objects); the record is the list inflated
// with T's class, so a list made here is the one a serialized field or a script holds.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

struct ManagedListBase : KestromObject
{
    KestromArray* _items;
    int32_t _size;
    int32_t _version;

    static ManagedListBase* New(KestromClass* listClass);
    // Inline: the events walk their calls through it.
    KestromObject* At(int32_t index) const
    {
        if (index < 0 || index >= _size)
            ThrowOutOfRange();
        return reinterpret_cast<KestromObject* const*>(_items->elements)[index];
    }
    [[noreturn]] static void ThrowOutOfRange();
    void Set(int32_t index, KestromObject* item);
    void Append(KestromObject* item);
    void RemoveAtIndex(int32_t index);
    void RemoveAll() { _size = 0, ++_version; }
    int32_t IndexOfItem(const KestromObject* item) const;
    // Lists of values (an int32 list): the element appended, and the element at the index.
    template <class V> void AppendValue(V value)
    {
        EnsureRoom(int32_t(sizeof(V)));
        reinterpret_cast<V*>(_items->elements)[_size++] = value;
        ++_version;
    }
    template <class V> V ValueAt(int32_t index) const
    {
        if (index < 0 || index >= _size)
            ThrowOutOfRange();
        return reinterpret_cast<const V*>(_items->elements)[index];
    }
    void EnsureRoom(int32_t elementSize);
    // Stable sort by the comparison (negative: a first).
    void SortBy(const std::function<int32_t(KestromObject*, KestromObject*)>& comparison);
};
static_assert(sizeof(ManagedListBase) == 32, "items, count and version follow the header");

template <class T> struct ManagedList : ManagedListBase
{
    static KestromClass* ManagedClass()
    {
        return KestromInflateClass(KestromCorlib().genericList, {ManagedTypeOf<T*>::Class()});
    }
    static ManagedList* New() { return static_cast<ManagedList*>(ManagedListBase::New(ManagedClass())); }

    int32_t Count() const { return _size; }
    T* operator[](int32_t index) const { return static_cast<T*>(At(index)); }
    void Add(T* item) { Append(item); }
    void RemoveAt(int32_t index) { RemoveAtIndex(index); }
    void Clear() { RemoveAll(); }
    bool Contains(const T* item) const { return IndexOfItem(item) >= 0; }
    int32_t IndexOf(const T* item) const { return IndexOfItem(item); }
    bool Remove(T* item)
    {
        const int32_t index = IndexOfItem(item);
        if (index < 0)
            return false;
        RemoveAtIndex(index);
        return true;
    }
    void Sort(const std::function<int32_t(T*, T*)>& comparison)
    {
        SortBy([&](KestromObject* a, KestromObject* b) { return comparison(static_cast<T*>(a), static_cast<T*>(b)); });
    }
};
