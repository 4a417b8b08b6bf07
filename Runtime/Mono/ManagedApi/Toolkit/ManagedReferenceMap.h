#pragma once
// System.Collections.Generic.Dictionary<K, int> keyed by object identity, as C++ code uses it: the
// class library's dictionary record (inflated with the key's class and Int32), its key and value
// arrays holding an open-addressing table. Objects never move on this heap, so an object's
// address is its hash. Adding a key already held raises the class library's duplicate-key error.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

struct ManagedReferenceMap : KestromObject
{
    KestromArray* _buckets;
    KestromArray* _keys;
    KestromArray* _values;
    int32_t _count;

    static ManagedReferenceMap* New(KestromClass* keyClass);
    int32_t Count() const { return _count; }
    bool ContainsKey(const KestromObject* key) const { return Find(key) >= 0; }
    // False when the key is not held.
    bool TryGetValue(const KestromObject* key, int32_t* value) const;
    // ArgumentException "An item with the same key has already been added." for a held key.
    void Add(KestromObject* key, int32_t value);
    // Sets or adds.
    void Set(KestromObject* key, int32_t value);
    bool Remove(const KestromObject* key);
    void Clear();

private:
    int32_t Find(const KestromObject* key) const;
    void Grow();
};
static_assert(sizeof(ManagedReferenceMap) == 48, "the dictionary's four fields follow the header");
