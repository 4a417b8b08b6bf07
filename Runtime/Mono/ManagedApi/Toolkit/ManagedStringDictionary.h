#pragma once
// System.Collections.Generic.Dictionary<string, V> as C++ code uses it: the class library's
// dictionary record (inflated with String and V's class), its key and value arrays holding the
// entries in insertion order, which is the order they enumerate in (the class library's order for
// a dictionary nothing was removed from). Keys compare by content; lookups walk the entries.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromException.h"

template <class V> struct ManagedStringDictionary : KestromObject
{
    KestromArray* _buckets;
    ManagedArray<KestromString*>* _keys;
    ManagedArray<V>* _values;
    int32_t _count;

    static KestromClass* ManagedClass()
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        return KestromInflateClass(corlib.genericDictionary, {corlib.stringClass, ManagedTypeOf<V>::Class()});
    }
    static ManagedStringDictionary* New()
    {
        return static_cast<ManagedStringDictionary*>(KestromAllocateObject(ManagedClass()));
    }

    int32_t get_Count() const { return _count; }
    KestromString* KeyAt(int32_t index) const { return _keys->Elements()[index]; }
    V ValueAt(int32_t index) const { return _values->Elements()[index]; }
    // A null key raises ArgumentNullException, a held one ArgumentException.
    void Add(KestromString* key, V value)
    {
        if (IndexOf(CheckedKey(key)) >= 0)
            KestromThrowCorlib("ArgumentException", "An item with the same key has already been added.");
        Append(key, value);
    }
    void set_Item(KestromString* key, V value)
    {
        const int32_t at = IndexOf(CheckedKey(key));
        if (at >= 0)
            _values->Elements()[at] = value;
        else
            Append(key, value);
    }
    int32_t IndexOf(const KestromString* key) const
    {
        for (int32_t i = 0; i < _count; ++i)
            if (SameText(_keys->Elements()[i], key))
                return i;
        return -1;
    }

private:
    static KestromString* CheckedKey(KestromString* key)
    {
        if (key == nullptr)
            KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: key");
        return key;
    }
    static bool SameText(const KestromString* a, const KestromString* b)
    {
        if (a->length != b->length)
            return false;
        for (int32_t i = 0; i < a->length; ++i)
            if (a->chars[i] != b->chars[i])
                return false;
        return true;
    }
    void Append(KestromString* key, V value)
    {
        if (_keys == nullptr || uint64_t(_count) == _keys->Length())
        {
            const uint64_t capacity = _keys == nullptr ? 4 : _keys->Length() * 2;
            auto* keys = ManagedArray<KestromString*>::New(capacity);
            auto* values = ManagedArray<V>::New(capacity);
            for (int32_t i = 0; i < _count; ++i)
            {
                keys->Elements()[i] = _keys->Elements()[i];
                values->Elements()[i] = _values->Elements()[i];
            }
            _keys = keys;
            _values = values;
        }
        _keys->Elements()[_count] = key;
        _values->Elements()[_count] = value;
        ++_count;
    }
};
