#include "Runtime/Mono/ManagedApi/Toolkit/ManagedReferenceMap.h"

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
const uint64_t kFirstCapacity = 8;

KestromObject** Keys(KestromArray* keys)
{
    return reinterpret_cast<KestromObject**>(keys->elements);
}

int32_t* Values(KestromArray* values)
{
    return reinterpret_cast<int32_t*>(values->elements);
}

uint64_t Slot(const KestromObject* key, uint64_t capacity)
{
    uint64_t hash = reinterpret_cast<uintptr_t>(key) >> 4;
    hash *= 0x9E3779B97F4A7C15ull;
    return (hash >> 20) & (capacity - 1);
}
} // namespace

ManagedReferenceMap* ManagedReferenceMap::New(KestromClass* keyClass)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromClass* klass = KestromInflateClass(corlib.genericDictionary, {keyClass, corlib.int32Class});
    auto* map = static_cast<ManagedReferenceMap*>(KestromAllocateObject(klass));
    map->_keys = KestromAllocateArray(KestromArrayClass(keyClass, 1), kFirstCapacity);
    map->_values = KestromAllocateArray(KestromArrayClass(corlib.int32Class, 1), kFirstCapacity);
    return map;
}

int32_t ManagedReferenceMap::Find(const KestromObject* key) const
{
    if (key == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const uint64_t capacity = _keys->length;
    for (uint64_t i = Slot(key, capacity);; i = (i + 1) & (capacity - 1))
    {
        const KestromObject* held = Keys(_keys)[i];
        if (held == nullptr)
            return -1;
        if (held == key)
            return int32_t(i);
    }
}

bool ManagedReferenceMap::TryGetValue(const KestromObject* key, int32_t* value) const
{
    const int32_t slot = Find(key);
    if (slot < 0)
        return false;
    *value = Values(_values)[slot];
    return true;
}

void ManagedReferenceMap::Add(KestromObject* key, int32_t value)
{
    if (Find(key) >= 0)
        KestromThrowCorlib("ArgumentException", "An item with the same key has already been added.");
    Set(key, value);
}

void ManagedReferenceMap::Set(KestromObject* key, int32_t value)
{
    const int32_t held = Find(key);
    if (held >= 0)
    {
        Values(_values)[held] = value;
        return;
    }
    // At most half full, so every probe ends at an empty slot.
    if (uint64_t(_count + 1) * 2 > _keys->length)
        Grow();
    const uint64_t capacity = _keys->length;
    uint64_t i = Slot(key, capacity);
    while (Keys(_keys)[i] != nullptr)
        i = (i + 1) & (capacity - 1);
    Keys(_keys)[i] = key;
    Values(_values)[i] = value;
    ++_count;
}

bool ManagedReferenceMap::Remove(const KestromObject* key)
{
    int32_t slot = Find(key);
    if (slot < 0)
        return false;
    const uint64_t capacity = _keys->length;
    // Backward shift: later members of the probe run move up, so no lookup stops early.
    uint64_t hole = uint64_t(slot);
    for (uint64_t i = (hole + 1) & (capacity - 1); Keys(_keys)[i] != nullptr; i = (i + 1) & (capacity - 1))
    {
        const uint64_t home = Slot(Keys(_keys)[i], capacity);
        const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (between)
            continue;
        Keys(_keys)[hole] = Keys(_keys)[i];
        Values(_values)[hole] = Values(_values)[i];
        hole = i;
    }
    Keys(_keys)[hole] = nullptr;
    --_count;
    return true;
}

void ManagedReferenceMap::Clear()
{
    for (uint64_t i = 0; i < _keys->length; ++i)
        Keys(_keys)[i] = nullptr;
    _count = 0;
}

void ManagedReferenceMap::Grow()
{
    KestromArray* oldKeys = _keys;
    KestromArray* oldValues = _values;
    const uint64_t capacity = oldKeys->length * 2;
    _keys = KestromAllocateArray(oldKeys->object.klass, capacity);
    _values = KestromAllocateArray(oldValues->object.klass, capacity);
    _count = 0;
    for (uint64_t i = 0; i < oldKeys->length; ++i)
        if (KestromObject* key = Keys(oldKeys)[i])
        {
            uint64_t slot = Slot(key, capacity);
            while (Keys(_keys)[slot] != nullptr)
                slot = (slot + 1) & (capacity - 1);
            Keys(_keys)[slot] = key;
            Values(_values)[slot] = Values(oldValues)[i];
            ++_count;
        }
}
