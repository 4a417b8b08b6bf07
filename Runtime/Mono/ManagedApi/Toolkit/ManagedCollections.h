#pragma once
// The class library's untyped collections as scripts use them: System.Collections.Hashtable (keys
// enumerated in insertion order), System.Collections.ArrayList and the IEnumerator a coroutine
// method returns; boxing of values into objects and back; ignore-case enumeration parsing and the
// culture-free lower-casing of texts.
#include <cstdint>
#include <cstring>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromLayout.h"

// System.Collections.IEnumerator as a method's result type: what a coroutine by name returns.
struct ManagedEnumerator : KestromObject
{
    static KestromClass* ManagedClass() { return KestromCorlib().ienumerator; }
};

// The corlib's string as an object, and back (null when the object is no string).
inline KestromObject* ManagedStringObject(KestromString* text)
{
    return text != nullptr ? &text->object : nullptr;
}
KestromString* ManagedAsString(KestromObject* object);
// Texts by content; boxed values by class and bytes; anything else by identity.
bool ManagedObjectEquals(KestromObject* a, KestromObject* b);

// System.Collections.Hashtable. Lookups walk the entries (tables hold a handful), so a lookup costs
// no allocation; enumeration is in insertion order, a removal closes the gap.
struct ManagedHashtable : KestromObject
{
    ManagedArray<KestromObject*>* m_Keys;
    ManagedArray<KestromObject*>* m_Values;
    int32_t m_Count;

    static KestromClass* ManagedClass();
    static ManagedHashtable* New(int32_t capacity = 0);

    int32_t get_Count() const { return m_Count; }
    // A null key raises ArgumentNullException.
    bool ContainsKey(KestromObject* key) const;
    bool ContainsKey(const char* key) const;
    // Null when absent.
    KestromObject* get_Item(KestromObject* key) const;
    KestromObject* get_Item(const char* key) const;
    // Replaces the value of a present key, else adds the entry at the end.
    void set_Item(KestromObject* key, KestromObject* value);
    void set_Item(const char* key, KestromObject* value);
    // A key already present raises ArgumentException.
    void Add(KestromObject* key, KestromObject* value);
    void Remove(KestromObject* key);
    // A shallow copy, entries in the same order.
    ManagedHashtable* Clone() const;
    KestromObject* KeyAt(int32_t index) const { return m_Keys->Elements()[index]; }
    KestromObject* ValueAt(int32_t index) const { return m_Values->Elements()[index]; }

    int32_t IndexOf(KestromObject* key) const;
    int32_t IndexOf(const char* key) const;
};
static_assert(sizeof(ManagedHashtable) == 40, "keys, values and count follow the header");

// System.Collections.ArrayList of objects.
struct ManagedArrayList : KestromObject
{
    ManagedArray<KestromObject*>* m_Items;
    int32_t m_Count;

    static KestromClass* ManagedClass();
    static ManagedArrayList* New();

    int32_t get_Count() const { return m_Count; }
    // Outside 0..Count-1 raises ArgumentOutOfRangeException.
    KestromObject* get_Item(int32_t index) const;
    void Add(KestromObject* item);
    // At 0..Count; anything else raises ArgumentOutOfRangeException.
    void Insert(int32_t index, KestromObject* item);
    void RemoveAt(int32_t index);
    void Clear();
};
static_assert(sizeof(ManagedArrayList) == 32, "items and count follow the header");

// A reference of class T (or derived) from an object: null stays null; another class raises
// InvalidCastException.
KestromObject* ManagedCastOrRaise(KestromObject* object, KestromClass* wanted);

// An array as an object, and an object as an array whose element class is E's or, for references,
// derived from it (null for anything else).
inline KestromObject* ManagedArrayObject(KestromArray* array)
{
    return array != nullptr ? &array->object : nullptr;
}
bool ManagedIsArrayOf(const KestromObject* object, KestromClass* elementClass, bool derivedCounts);
template <class E> ManagedArray<E>* ManagedAsArray(KestromObject* object, bool derivedCounts = false)
{
    KestromClass* element = ManagedTypeOf<E>::Class();
    if (!ManagedIsArrayOf(object, element, derivedCounts))
        return nullptr;
    return static_cast<ManagedArray<E>*>(reinterpret_cast<KestromArray*>(object));
}

// Lower-case without a culture: A-Z and the Latin-1 capitals, as the invariant culture does, so a
// Turkish locale's dotless i never enters a key.
KestromString* ManagedToLowerInvariant(KestromString* text);
// Enum.Parse(type, text, ignoreCase: true) of a value name; false when no name matches.
bool ManagedEnumParseIgnoreCase(KestromClass* enumClass, KestromString* text, int64_t* value);
// Ordinal comparisons of texts (null equals null).
bool ManagedTextEquals(const KestromString* a, const KestromString* b);
bool ManagedTextEquals(const KestromString* a, const char* b);
