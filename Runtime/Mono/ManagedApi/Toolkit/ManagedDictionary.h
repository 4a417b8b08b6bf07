#pragma once
// System.Collections.Generic.Dictionary<K, V> as C++ code uses it, in insertion order: the class
// library's dictionary record with its first `_count` keys and values dense in `_keys` and
// `_values` (no index table: the dictionaries scripts keep hold a handful of entries, looked up
// by a walk). Keys are 32-bit integers, texts (compared by content) or objects (by identity).
// `ManagedReferenceMap.h` is the identity-hashed form of Dictionary<object, int>.
#include <cstdint>
#include <cstring>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

struct ManagedDictionaryBase : KestromObject
{
    KestromArray* _buckets;
    KestromArray* _keys;
    KestromArray* _values;
    int32_t _count;

    // An empty dictionary of the inflated class.
    static ManagedDictionaryBase* New(KestromClass* dictionaryClass);
    int32_t Count() const { return _count; }
    // The index of the key among the entries, -1 when not held; a null text or object key raises
    // ArgumentNullException.
    int32_t IndexOfKey(const void* key) const;
    // ArgumentException "An item with the same key has already been added." for a held key.
    void AddEntry(const void* key, const void* value);
    void* KeyAddress(int32_t index) const;
    void* ValueAddress(int32_t index) const;
    // KeyNotFoundException for a key not held.
    [[noreturn]] static void ThrowKeyNotFound();

private:
    void Grow();
};
static_assert(sizeof(ManagedDictionaryBase) == 48, "the dictionary's four fields follow the header");

// K and V: int32_t, float, KestromString* or a managed class pointer.
template <class K, class V> struct ManagedDictionary : ManagedDictionaryBase
{
    static KestromClass* ManagedClass()
    {
        return KestromInflateClass(KestromCorlib().genericDictionary,
                                   {ManagedTypeOf<K>::Class(), ManagedTypeOf<V>::Class()});
    }
    static ManagedDictionary* New()
    {
        return static_cast<ManagedDictionary*>(ManagedDictionaryBase::New(ManagedClass()));
    }

    void Add(K key, V value) { AddEntry(&key, &value); }
    bool ContainsKey(K key) const { return IndexOfKey(&key) >= 0; }
    bool TryGetValue(K key, V* value) const
    {
        const int32_t index = IndexOfKey(&key);
        if (index < 0)
            return false;
        *value = ValueAt(index);
        return true;
    }
    V operator[](K key) const
    {
        const int32_t index = IndexOfKey(&key);
        if (index < 0)
            ThrowKeyNotFound();
        return ValueAt(index);
    }
    // The entries in insertion order (a foreach over the dictionary).
    K KeyAt(int32_t index) const { return *static_cast<const K*>(KeyAddress(index)); }
    V ValueAt(int32_t index) const { return *static_cast<const V*>(ValueAddress(index)); }
};
