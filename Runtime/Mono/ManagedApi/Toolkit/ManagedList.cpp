#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

#include <cstring>
#include <vector>

namespace
{
KestromObject** Elements(KestromArray* array)
{
    return reinterpret_cast<KestromObject**>(array->elements);
}

[[noreturn]] void OutOfRange()
{
    KestromThrowCorlib("ArgumentOutOfRangeException",
                       "Index was out of range. Must be non-negative and less than the size of the collection.");
}
} // namespace

ManagedListBase* ManagedListBase::New(KestromClass* listClass)
{
    auto* list = static_cast<ManagedListBase*>(KestromAllocateObject(listClass));
    list->_items = KestromAllocateArray(KestromArrayClass(listClass->genericArguments[0], 1), 4);
    return list;
}

void ManagedListBase::ThrowOutOfRange()
{
    OutOfRange();
}

void ManagedListBase::Set(int32_t index, KestromObject* item)
{
    if (index < 0 || index >= _size)
        OutOfRange();
    Elements(_items)[index] = item;
    ++_version;
}

void ManagedListBase::EnsureRoom(int32_t elementSize)
{
    if (_items != nullptr && uint64_t(_size) < _items->length)
        return;
    const uint64_t capacity = _items == nullptr || _items->length == 0 ? 4 : _items->length * 2;
    KestromArray* grown = KestromAllocateArray(KestromArrayClass(klass->genericArguments[0], 1), capacity);
    if (_size > 0)
        memcpy(grown->elements, _items->elements, size_t(_size) * size_t(elementSize));
    _items = grown;
}

void ManagedListBase::Append(KestromObject* item)
{
    EnsureRoom(int32_t(sizeof(KestromObject*)));
    Elements(_items)[_size++] = item;
    ++_version;
}

void ManagedListBase::RemoveAtIndex(int32_t index)
{
    if (index < 0 || index >= _size)
        OutOfRange();
    KestromObject** elements = Elements(_items);
    for (int32_t i = index; i + 1 < _size; ++i)
        elements[i] = elements[i + 1];
    elements[--_size] = nullptr;
    ++_version;
}

int32_t ManagedListBase::IndexOfItem(const KestromObject* item) const
{
    for (int32_t i = 0; i < _size; ++i)
        if (Elements(_items)[i] == item)
            return i;
    return -1;
}

void ManagedListBase::SortBy(const std::function<int32_t(KestromObject*, KestromObject*)>& comparison)
{
    KestromObject** elements = Elements(_items);
    // The collector finds the elements through the list while they are sorted in place.
    std::stable_sort(elements, elements + _size,
                     [&](KestromObject* a, KestromObject* b) { return comparison(a, b) < 0; });
    ++_version;
}
