#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDictionary.h"

#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
const uint64_t kFirstCapacity = 4;

KestromClass* KeyClass(const ManagedDictionaryBase* map)
{
    return map->klass->genericArguments[0];
}

KestromClass* ValueClass(const ManagedDictionaryBase* map)
{
    return map->klass->genericArguments[1];
}

bool SameText(const KestromString* a, const KestromString* b)
{
    return a->length == b->length && std::memcmp(a->chars, b->chars, size_t(a->length) * 2) == 0;
}
} // namespace

ManagedDictionaryBase* ManagedDictionaryBase::New(KestromClass* dictionaryClass)
{
    auto* map = static_cast<ManagedDictionaryBase*>(KestromAllocateObject(dictionaryClass));
    map->_keys = KestromAllocateArray(KestromArrayClass(KeyClass(map), 1), kFirstCapacity);
    map->_values = KestromAllocateArray(KestromArrayClass(ValueClass(map), 1), kFirstCapacity);
    return map;
}

void* ManagedDictionaryBase::KeyAddress(int32_t index) const
{
    return _keys->elements + size_t(index) * size_t(KestromClassValueSize(KeyClass(this)));
}

void* ManagedDictionaryBase::ValueAddress(int32_t index) const
{
    return _values->elements + size_t(index) * size_t(KestromClassValueSize(ValueClass(this)));
}

int32_t ManagedDictionaryBase::IndexOfKey(const void* key) const
{
    const KestromClass* keyClass = KeyClass(this);
    const bool reference = KestromClassIsReferenceType(keyClass);
    if (reference && *static_cast<KestromObject* const*>(key) == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const size_t size = size_t(KestromClassValueSize(keyClass));
    const bool text = keyClass == KestromCorlib().stringClass;
    for (int32_t i = 0; i < _count; ++i)
    {
        const void* held = KeyAddress(i);
        if (text ? SameText(*static_cast<KestromString* const*>(held), *static_cast<KestromString* const*>(key))
                 : std::memcmp(held, key, size) == 0)
            return i;
    }
    return -1;
}

void ManagedDictionaryBase::AddEntry(const void* key, const void* value)
{
    if (IndexOfKey(key) >= 0)
        KestromThrowCorlib("ArgumentException", "An item with the same key has already been added.");
    if (uint64_t(_count) == _keys->length)
        Grow();
    std::memcpy(KeyAddress(_count), key, size_t(KestromClassValueSize(KeyClass(this))));
    std::memcpy(ValueAddress(_count), value, size_t(KestromClassValueSize(ValueClass(this))));
    ++_count;
}

void ManagedDictionaryBase::Grow()
{
    const uint64_t capacity = _keys->length * 2;
    KestromArray* keys = KestromAllocateArray(_keys->object.klass, capacity);
    KestromArray* values = KestromAllocateArray(_values->object.klass, capacity);
    std::memcpy(keys->elements, _keys->elements, size_t(_count) * size_t(KestromClassValueSize(KeyClass(this))));
    std::memcpy(values->elements, _values->elements, size_t(_count) * size_t(KestromClassValueSize(ValueClass(this))));
    _keys = keys;
    _values = values;
}

void ManagedDictionaryBase::ThrowKeyNotFound()
{
    KestromThrowCorlibIn("System.Collections.Generic", "KeyNotFoundException",
                         "The given key was not present in the dictionary.");
}
