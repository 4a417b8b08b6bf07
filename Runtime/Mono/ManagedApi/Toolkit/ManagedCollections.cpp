// The class library's untyped collections: the corlib's bare Hashtable and ArrayList records get
// their fields and operations here, on first use.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"

#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
const char kOutOfRange[] = "Index was out of range. Must be non-negative and less than the size of the collection.";

char16_t LowerInvariant(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return char16_t(c + 32);
    return c;
}

bool TextEqualsUTF8Ascii(const KestromString* text, const char* ascii)
{
    const size_t length = std::strlen(ascii);
    if (text == nullptr || size_t(text->length) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text->chars[i] != uint16_t(uint8_t(ascii[i])))
            return false;
    return true;
}

void RequireKey(const KestromObject* key)
{
    if (key == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Key cannot be null.");
}

template <class E> ManagedArray<E>* Grown(ManagedArray<E>* items, int32_t count, int32_t wanted)
{
    if (items != nullptr && int64_t(items->Length()) >= wanted)
        return items;
    int64_t capacity = items != nullptr && items->Length() > 0 ? int64_t(items->Length()) * 2 : 4;
    while (capacity < wanted)
        capacity *= 2;
    ManagedArray<E>* grown = ManagedArray<E>::New(uint64_t(capacity));
    for (int32_t i = 0; i < count; ++i)
        grown->Elements()[i] = items->Elements()[i];
    return grown;
}
} // namespace

KestromString* ManagedAsString(KestromObject* object)
{
    if (object == nullptr || object->klass != KestromCorlib().stringClass)
        return nullptr;
    return reinterpret_cast<KestromString*>(object);
}

bool ManagedTextEquals(const KestromString* a, const KestromString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->length == b->length && std::memcmp(a->chars, b->chars, size_t(a->length) * 2) == 0;
}

bool ManagedTextEquals(const KestromString* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b == nullptr;
    return TextEqualsUTF8Ascii(a, b);
}

bool ManagedObjectEquals(KestromObject* a, KestromObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->klass != b->klass)
        return false;
    if (KestromString* text = ManagedAsString(a))
        return ManagedTextEquals(text, ManagedAsString(b));
    if (!KestromClassIsReferenceType(a->klass))
    {
        const int32_t size = KestromClassValueSize(a->klass);
        return std::memcmp(reinterpret_cast<char*>(a) + kKestromObjectHeaderSize,
                           reinterpret_cast<char*>(b) + kKestromObjectHeaderSize, size_t(size)) == 0;
    }
    return false;
}

void ManagedRaiseUnboxFailure(const KestromObject* object, KestromClass* wanted)
{
    if (object == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object.");
    const std::string message = "Specified cast is not valid: " + ManagedClassFullName(object->klass) + " is not " +
                                ManagedClassFullName(wanted) + ".";
    KestromThrowCorlib("InvalidCastException", message.c_str());
}

KestromObject* ManagedCastOrRaise(KestromObject* object, KestromClass* wanted)
{
    if (object == nullptr)
        return nullptr;
    for (KestromClass* k = object->klass; k != nullptr; k = k->parent)
        if (k == wanted)
            return object;
    ManagedRaiseUnboxFailure(object, wanted);
}

bool ManagedIsArrayOf(const KestromObject* object, KestromClass* elementClass, bool derivedCounts)
{
    if (object == nullptr || object->klass->rank != 1 || object->klass->elementClass == nullptr)
        return false;
    for (KestromClass* k = object->klass->elementClass; k != nullptr; k = derivedCounts ? k->parent : nullptr)
        if (k == elementClass)
            return true;
    return false;
}

KestromString* ManagedToLowerInvariant(KestromString* text)
{
    if (text == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object.");
    std::u16string lowered(reinterpret_cast<const char16_t*>(text->chars), size_t(text->length));
    for (char16_t& c : lowered)
        c = LowerInvariant(c);
    KestromString* result = KestromAllocateString(int32_t(lowered.size()));
    std::memcpy(result->chars, lowered.data(), lowered.size() * 2);
    return result;
}

bool ManagedEnumParseIgnoreCase(KestromClass* enumClass, KestromString* text, int64_t* value)
{
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    KestromString* lowered = ManagedToLowerInvariant(text);
    for (const auto& [name, number] : enumClass->enumValues)
    {
        std::string lowName = name;
        for (char& c : lowName)
            c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        if (TextEqualsUTF8Ascii(lowered, lowName.c_str()))
        {
            *value = number;
            return true;
        }
    }
    return false;
}

// Hashtable

KestromClass* ManagedHashtable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ManagedHashtable>(KestromFindClassByName("System.Collections.Hashtable"))
            .Field<&ManagedHashtable::m_Keys>("m_Keys", kKestromFieldPrivate)
            .Field<&ManagedHashtable::m_Values>("m_Values", kKestromFieldPrivate)
            .Field<&ManagedHashtable::m_Count>("m_Count", kKestromFieldPrivate)
            .Method<&ManagedHashtable::get_Count>("get_Count")
            .Method<static_cast<bool (ManagedHashtable::*)(KestromObject*) const>(&ManagedHashtable::ContainsKey)>(
                "ContainsKey")
            .Method<static_cast<KestromObject* (ManagedHashtable::*)(KestromObject*) const>(
                &ManagedHashtable::get_Item)>("get_Item")
            .Method<static_cast<void (ManagedHashtable::*)(KestromObject*, KestromObject*)>(
                &ManagedHashtable::set_Item)>("set_Item")
            .Method<&ManagedHashtable::Add>("Add")
            .Method<&ManagedHashtable::Remove>("Remove")
            .Method<&ManagedHashtable::Clone>("Clone")
            .Done();
    return s_Class;
}

ManagedHashtable* ManagedHashtable::New(int32_t capacity)
{
    auto* table = static_cast<ManagedHashtable*>(KestromAllocateObject(ManagedClass()));
    const int32_t size = capacity > 0 ? capacity : 4;
    table->m_Keys = ManagedArray<KestromObject*>::New(uint64_t(size));
    table->m_Values = ManagedArray<KestromObject*>::New(uint64_t(size));
    return table;
}

int32_t ManagedHashtable::IndexOf(KestromObject* key) const
{
    RequireKey(key);
    for (int32_t i = 0; i < m_Count; ++i)
        if (ManagedObjectEquals(m_Keys->Elements()[i], key))
            return i;
    return -1;
}

int32_t ManagedHashtable::IndexOf(const char* key) const
{
    // Looked up every frame by running code: the key's length once, then lengths before characters.
    const int32_t length = int32_t(std::strlen(key));
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const KestromString* text = ManagedAsString(m_Keys->Elements()[i]);
        if (text == nullptr || text->length != length)
            continue;
        int32_t at = 0;
        while (at < length && text->chars[at] == uint16_t(uint8_t(key[at])))
            ++at;
        if (at == length)
            return i;
    }
    return -1;
}

bool ManagedHashtable::ContainsKey(KestromObject* key) const
{
    return IndexOf(key) >= 0;
}

bool ManagedHashtable::ContainsKey(const char* key) const
{
    return IndexOf(key) >= 0;
}

KestromObject* ManagedHashtable::get_Item(KestromObject* key) const
{
    const int32_t at = IndexOf(key);
    return at >= 0 ? m_Values->Elements()[at] : nullptr;
}

KestromObject* ManagedHashtable::get_Item(const char* key) const
{
    const int32_t at = IndexOf(key);
    return at >= 0 ? m_Values->Elements()[at] : nullptr;
}

void ManagedHashtable::set_Item(KestromObject* key, KestromObject* value)
{
    const int32_t at = IndexOf(key);
    if (at >= 0)
    {
        m_Values->Elements()[at] = value;
        return;
    }
    m_Keys = Grown(m_Keys, m_Count, m_Count + 1);
    m_Values = Grown(m_Values, m_Count, m_Count + 1);
    m_Keys->Elements()[m_Count] = key;
    m_Values->Elements()[m_Count] = value;
    ++m_Count;
}

void ManagedHashtable::set_Item(const char* key, KestromObject* value)
{
    const int32_t at = IndexOf(key);
    if (at >= 0)
        m_Values->Elements()[at] = value;
    else
        set_Item(ManagedStringObject(KestromStringFromUTF8(key)), value);
}

void ManagedHashtable::Add(KestromObject* key, KestromObject* value)
{
    if (IndexOf(key) >= 0)
        KestromThrowCorlib("ArgumentException", "Item has already been added.");
    set_Item(key, value);
}

void ManagedHashtable::Remove(KestromObject* key)
{
    const int32_t at = IndexOf(key);
    if (at < 0)
        return;
    for (int32_t i = at; i + 1 < m_Count; ++i)
    {
        m_Keys->Elements()[i] = m_Keys->Elements()[i + 1];
        m_Values->Elements()[i] = m_Values->Elements()[i + 1];
    }
    --m_Count;
    m_Keys->Elements()[m_Count] = nullptr;
    m_Values->Elements()[m_Count] = nullptr;
}

ManagedHashtable* ManagedHashtable::Clone() const
{
    ManagedHashtable* copy = New(m_Count);
    for (int32_t i = 0; i < m_Count; ++i)
        copy->set_Item(KeyAt(i), ValueAt(i));
    return copy;
}

// ArrayList

KestromClass* ManagedArrayList::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ManagedArrayList>(KestromFindClassByName("System.Collections.ArrayList"))
            .Field<&ManagedArrayList::m_Items>("m_Items", kKestromFieldPrivate)
            .Field<&ManagedArrayList::m_Count>("m_Count", kKestromFieldPrivate)
            .Method<&ManagedArrayList::get_Count>("get_Count")
            .Method<&ManagedArrayList::get_Item>("get_Item")
            .Method<&ManagedArrayList::Add>("Add")
            .Method<&ManagedArrayList::Insert>("Insert")
            .Method<&ManagedArrayList::RemoveAt>("RemoveAt")
            .Method<&ManagedArrayList::Clear>("Clear")
            .Done();
    return s_Class;
}

ManagedArrayList* ManagedArrayList::New()
{
    return static_cast<ManagedArrayList*>(KestromAllocateObject(ManagedClass()));
}

KestromObject* ManagedArrayList::get_Item(int32_t index) const
{
    if (index < 0 || index >= m_Count)
        KestromThrowCorlib("ArgumentOutOfRangeException", kOutOfRange);
    return m_Items->Elements()[index];
}

void ManagedArrayList::Add(KestromObject* item)
{
    Insert(m_Count, item);
}

void ManagedArrayList::Insert(int32_t index, KestromObject* item)
{
    if (index < 0 || index > m_Count)
        KestromThrowCorlib("ArgumentOutOfRangeException", kOutOfRange);
    m_Items = Grown(m_Items, m_Count, m_Count + 1);
    for (int32_t i = m_Count; i > index; --i)
        m_Items->Elements()[i] = m_Items->Elements()[i - 1];
    m_Items->Elements()[index] = item;
    ++m_Count;
}

void ManagedArrayList::RemoveAt(int32_t index)
{
    if (index < 0 || index >= m_Count)
        KestromThrowCorlib("ArgumentOutOfRangeException", kOutOfRange);
    for (int32_t i = index; i + 1 < m_Count; ++i)
        m_Items->Elements()[i] = m_Items->Elements()[i + 1];
    --m_Count;
    m_Items->Elements()[m_Count] = nullptr;
}

void ManagedArrayList::Clear()
{
    for (int32_t i = 0; i < m_Count; ++i)
        m_Items->Elements()[i] = nullptr;
    m_Count = 0;
}

namespace
{
const KestromImageRegistrar s_ManagedCollectionsRegistrar(
    []
    {
        ManagedHashtable::ManagedClass();
        ManagedArrayList::ManagedClass();
    });
} // namespace
