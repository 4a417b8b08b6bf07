/*
 * Turns managed objects into calls on a JsonSink and parsed rapidjson values back into managed
 * objects. Writer follows the run-time class of each object, while Reader follows the declared
 * class of each slot, which a type name in the text may narrow. Both recurse mainly through Slot,
 * which sends references to Object and value types to Value, and both carry the depth along so
 * that Deeper can stop at kJsonMaxDepth. Fields and elements are reached by raw address, computed
 * from field offsets and element sizes. JsonWriteValue and JsonReadValue start the walk at depth
 * 0.
 */
#include "StandIns/ManagedJson/JsonWalk.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDictionary.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonException.h"
#include "StandIns/ManagedJson/JsonNumbers.h"
#include "StandIns/ManagedJson/JsonSerializer.h"
#include "StandIns/ManagedJson/JsonSettings.h"
#include "StandIns/ManagedJson/JsonTypeAllowList.h"
#include "StandIns/ManagedJson/JsonWriter.h"

namespace
{
const char kTypeKey[] = "$type";
// Dictionary values are read into a buffer on the stack, where the collector sees them.
const int32_t kMaxValueSize = 256;

bool IsReference(const KestromClass* klass)
{
    return KestromClassIsReferenceType(klass);
}

bool IsListClass(const KestromClass* klass)
{
    return klass->genericDefinition == KestromCorlib().genericList;
}

bool IsDictionaryClass(const KestromClass* klass)
{
    return klass->genericDefinition == KestromCorlib().genericDictionary;
}

// Primitives are value types too, but each is the very class the core library gives for its type
// code. Without the last test the class of an int32 would count as a struct.
bool IsStruct(const KestromClass* klass)
{
    return (klass->kind & kKestromClassValueType) != 0 && (klass->kind & kKestromClassEnum) == 0 &&
           KestromCorlibClassForTypeCode(klass->type.code) != klass;
}

bool Serialized(const KestromField* field)
{
    // The low three bits are compared as one number: 0x6 passes, 0x7 and 0x1 do not, and 0x16 is
    // refused by the 0x10 test.
    return (field->flags & 0x10) == 0 && (field->flags & 0x7) == 0x6;
}

// The address of a field: objects number their fields from the object, values as boxed.
unsigned char* FieldAddress(void* base, const KestromField* field, bool value)
{
    // Field offsets count the object header, but for a value base points at the bare data. Taking
    // the header size off corrects this: a field lying directly after the header gets offset 0.
    return static_cast<unsigned char*>(base) + field->offset - (value ? int32_t(kKestromObjectHeaderSize) : 0);
}

// Searches from the class up to its parents, so a field declared again in a subclass is found
// first. Names match byte for byte, case included; equal lengths keep memcmp inside both texts.
const KestromField* FindField(const KestromClass* klass, const char* name, size_t length)
{
    for (const KestromClass* k = klass; k != nullptr; k = k->parent)
        for (const KestromField* field : k->fields)
            if (Serialized(field) && field->name.size() == length && std::memcmp(field->name.data(), name, length) == 0)
                return field;
    return nullptr;
}

std::string ClassText(const KestromClass* klass)
{
    return KestromClassFullName(klass);
}

[[noreturn]] void Fail(const std::string& message)
{
    JsonSerializationException::Throw(message.c_str());
}

ManagedSystemType* TypeObject(KestromClass* klass)
{
    return static_cast<ManagedSystemType*>(RuntimeTypeGetObject(&klass->type));
}

// Keeps references to the sink and the options, so both must outlive it. The options are not const
// because Converted stores the writer and serializer it makes there.
class Writer
{
public:
    Writer(JsonSink& sink, JsonWalkOptions& options) : m_Sink(sink), m_Options(options) {}

    // The order of tests counts: converters come before the built-in forms, so they can take over
    // texts and lists too. A boxed value goes to Value and not Slot, since Converted has already
    // been asked.
    void Object(KestromObject* object, const KestromClass* declared, int32_t depth)
    {
        if (object == nullptr)
        {
            m_Sink.Null();
            return;
        }
        KestromClass* klass = object->klass;
        if (Converted(klass, object))
            return;
        if (klass == KestromCorlib().stringClass)
        {
            const std::string text = KestromStringToUTF8(reinterpret_cast<KestromString*>(object));
            m_Sink.String(text.data(), text.size());
        }
        else if ((klass->kind & kKestromClassValueType) != 0)
            Value(klass, RuntimeObjectUnbox(object), depth);
        else if (klass->rank == 1 && klass->elementClass != nullptr)
        {
            auto* array = reinterpret_cast<KestromArray*>(object);
            Elements(klass->elementClass, array->elements, array->length, depth);
        }
        else if (IsListClass(klass))
        {
            auto* list = static_cast<ManagedListBase*>(object);
            Elements(klass->genericArguments[0], list->_items != nullptr ? list->_items->elements : nullptr,
                     uint64_t(list->_size), depth);
        }
        else if (IsDictionaryClass(klass))
            Dictionary(static_cast<ManagedDictionaryBase*>(object), depth);
        else
        {
            Deeper(depth);
            m_Sink.StartObject();
            const int32_t names = m_Options.typeNames;
            // With automatic names, a class equal to the declared one stays unnamed, as the reader
            // would build it anyway: a Dog in a slot declared Animal gets the name, a Dog in a Dog
            // slot does not. Arrays, lists and dictionaries never get here, whatever the setting.
            if (names == kJsonTypeNamesObjects || names == kJsonTypeNamesAll ||
                (names == kJsonTypeNamesAuto && klass != declared))
            {
                m_Sink.Key(kTypeKey, sizeof(kTypeKey) - 1);
                const std::string name = JsonTypeNameOf(klass);
                m_Sink.String(name.data(), name.size());
            }
            Fields(klass, object, false, depth + 1);
            m_Sink.EndObject();
        }
    }

private:
    static void Deeper(int32_t depth)
    {
        // Levels count from 0, so depths 0 to 63 pass and 64 fails. This also ends an object graph
        // that points back to itself, as visited objects are not remembered.
        if (depth >= kJsonMaxDepth)
            Fail("The value nests deeper than 64 levels (a reference loop?).");
    }

    // A converter of the run-time class writes the value instead of the walk.
    bool Converted(KestromClass* klass, KestromObject* boxedOrObject)
    {
        ManagedList<JsonConverter>* converters = m_Options.converters;
        if (converters == nullptr || converters->Count() == 0)
            return false;
        ManagedSystemType* type = TypeObject(klass);
        for (int32_t i = 0; i < converters->Count(); ++i)
        {
            JsonConverter* converter = (*converters)[i];
            if (converter == nullptr || !JsonConverter::Accepts(converter, type))
                continue;
            // Both are made once and kept in the options, so later converters in this walk get the
            // same pair; a writer handed in by the caller is used as it is.
            if (m_Options.writer == nullptr)
                m_Options.writer = JsonWriter::Over(&m_Sink);
            if (m_Options.serializer == nullptr)
                m_Options.serializer = JsonSerializer::New();
            JsonConverter::Write(converter, m_Options.writer, boxedOrObject, m_Options.serializer);
            return true;
        }
        return false;
    }

    void Slot(KestromClass* klass, const void* address, int32_t depth)
    {
        if (IsReference(klass))
        {
            Object(*static_cast<KestromObject* const*>(address), klass, depth);
            return;
        }
        // Converters take objects, so the raw value is copied into a fresh box. The test
        // beforehand spares that allocation when there are no converters; if none accepts, the
        // value is written from its own address.
        if (m_Options.converters != nullptr && m_Options.converters->Count() > 0)
        {
            KestromObject* box = KestromAllocateObject(klass);
            std::memcpy(RuntimeObjectUnbox(box), address, size_t(KestromClassValueSize(klass)));
            if (Converted(klass, box))
                return;
        }
        Value(klass, address, depth);
    }

    void Value(KestromClass* klass, const void* address, int32_t depth)
    {
        // An enum is handled by the code of its base type, so one based on a byte and holding 3 is
        // written as 3, never by name.
        const int32_t code = (klass->kind & kKestromClassEnum) != 0 && klass->enumBaseType != nullptr
                                 ? klass->enumBaseType->code
                                 : klass->type.code;
        switch (code)
        {
        case kKestromTypeBoolean:
            m_Sink.Bool(*static_cast<const bool*>(address));
            return;
        case kKestromTypeChar:
        case kKestromTypeU2:
            m_Sink.Int(*static_cast<const uint16_t*>(address));
            return;
        case kKestromTypeI1:
            m_Sink.Int(*static_cast<const int8_t*>(address));
            return;
        case kKestromTypeU1:
            m_Sink.Int(*static_cast<const uint8_t*>(address));
            return;
        case kKestromTypeI2:
            m_Sink.Int(*static_cast<const int16_t*>(address));
            return;
        case kKestromTypeI4:
            m_Sink.Int(*static_cast<const int32_t*>(address));
            return;
        case kKestromTypeU4:
            m_Sink.Int(*static_cast<const uint32_t*>(address));
            return;
        case kKestromTypeI8:
            m_Sink.Int(*static_cast<const int64_t*>(address));
            return;
        case kKestromTypeR4:
            JsonWriteNumber(m_Sink, double(*static_cast<const float*>(address)));
            return;
        case kKestromTypeR8:
            JsonWriteNumber(m_Sink, *static_cast<const double*>(address));
            return;
        default:
            break;
        }
        if (!IsStruct(klass))
            Fail("Values of " + ClassText(klass) + " cannot be written.");
        Deeper(depth);
        m_Sink.StartObject();
        Fields(klass, const_cast<void*>(address), true, depth + 1);
        m_Sink.EndObject();
    }

    void Fields(const KestromClass* klass, void* base, bool value, int32_t depth)
    {
        // The parent's fields go out first, stopping short of the core library roots, so a base
        // with a and a subclass with b give a, b. The depth is passed on unchanged since all of
        // them belong to one JSON object.
        if (klass->parent != nullptr && klass->parent != KestromCorlib().objectClass &&
            klass->parent != KestromCorlib().valueType)
            Fields(klass->parent, base, value, depth);
        for (const KestromField* field : klass->fields)
        {
            if (!Serialized(field))
                continue;
            m_Sink.Key(field->name.data(), field->name.size());
            Slot(field->type->klass, FieldAddress(base, field, value), depth);
        }
    }

    // A list passes its _size and not the length of _items, which may have spare room; null items
    // are not touched while the count is 0. Elements lie side by side: with a size of 4, element 3
    // starts at byte 12.
    void Elements(KestromClass* element, const unsigned char* items, uint64_t count, int32_t depth)
    {
        Deeper(depth);
        const size_t size = size_t(KestromClassValueSize(element));
        m_Sink.StartArray();
        for (uint64_t i = 0; i < count; ++i)
            Slot(element, items + i * size, depth + 1);
        m_Sink.EndArray();
    }

    // Keys become texts: numbers in decimal, texts as they are, objects by their class's name.
    void Key(KestromClass* keyClass, const void* address)
    {
        std::string text;
        // Strings are references as well, so they must be tested first; otherwise each text key
        // would be written as the name of the string class.
        if (keyClass == KestromCorlib().stringClass)
            text = KestromStringToUTF8(*static_cast<KestromString* const*>(address));
        else if (IsReference(keyClass))
            text = ClassText((*static_cast<KestromObject* const*>(address))->klass);
        else if (keyClass->type.code == kKestromTypeI4)
            text = std::to_string(*static_cast<const int32_t*>(address));
        else if (keyClass->type.code == kKestromTypeI8)
            text = std::to_string(*static_cast<const int64_t*>(address));
        else
            Fail("Dictionary keys of " + ClassText(keyClass) + " cannot be written.");
        m_Sink.Key(text.data(), text.size());
    }

    // Dense dictionaries hold their first _count entries; the identity-hashed ones spread their
    // object keys over the table, with empty slots null: both are walked by one rule.
    void Dictionary(ManagedDictionaryBase* map, int32_t depth)
    {
        Deeper(depth);
        KestromClass* keyClass = map->klass->genericArguments[0];
        KestromClass* valueClass = map->klass->genericArguments[1];
        const bool referenceKeys = IsReference(keyClass);
        // For reference keys the whole key table is walked: 8 slots holding 3 keys take 8 turns, 5
        // of them skipped as null. Numbers have no null to mark an empty slot, so they go by
        // _count.
        const uint64_t slots = referenceKeys && map->_keys != nullptr ? map->_keys->length : uint64_t(map->_count);
        m_Sink.StartObject();
        for (uint64_t i = 0; i < slots; ++i)
        {
            const void* key = map->KeyAddress(int32_t(i));
            if (referenceKeys && *static_cast<KestromObject* const*>(key) == nullptr)
                continue;
            Key(keyClass, key);
            Slot(valueClass, map->ValueAddress(int32_t(i)), depth + 1);
        }
        m_Sink.EndObject();
    }

    JsonSink& m_Sink;
    JsonWalkOptions& m_Options;
};

// Only whole numbers are taken: a parsed 1.0 is a double to rapidjson and is refused, as are null
// and a number given as a text.
template <class T> void StoreInteger(const rapidjson::Value& value, void* address, const KestromClass* klass)
{
    int64_t number = 0;
    if (value.IsInt64())
        number = value.GetInt64();
    else if (value.IsUint64() && std::numeric_limits<T>::max() >= std::numeric_limits<int64_t>::max())
        number = int64_t(value.GetUint64());
    else
        Fail("A whole number was expected for " + ClassText(klass) + ".");
    // The upper bound is compared unsigned, and the test for number > 0 keeps a negative value
    // from turning into a huge one there. For uint8_t, 300 fails the upper test and -1 the lower;
    // for int8_t, -1 passes.
    if (number < int64_t(std::numeric_limits<T>::min()) ||
        (number > 0 && uint64_t(number) > uint64_t(std::numeric_limits<T>::max())))
        Fail("The number is out of the range of " + ClassText(klass) + ".");
    *static_cast<T*>(address) = T(number);
}

// Whole numbers convert as well, so 3 gives 3.0. JSON has no numerals for NaN and the infinities,
// so exactly these three texts stand in for them; nan or +Infinity is refused.
double ReadDouble(const rapidjson::Value& value, const KestromClass* klass)
{
    if (value.IsNumber())
        return value.GetDouble();
    if (value.IsString())
    {
        const std::string text(value.GetString(), value.GetStringLength());
        if (text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    Fail("A number was expected for " + ClassText(klass) + ".");
}

// Works on an already parsed text, so what fails here is a value that does not suit its class, not
// bad syntax.
class Reader
{
public:
    explicit Reader(const JsonWalkOptions& options) : m_Options(options) {}

    // The declared class picks the branch, and only a record may come out as another class,
    // through ClassToBuild. Null gives a null pointer even for a value type at the top, while a
    // value slot inside goes to Value, which refuses null.
    KestromObject* Object(const rapidjson::Value& value, KestromClass* declared, int32_t depth)
    {
        if (value.IsNull())
            return nullptr;
        Deeper(depth);
        const KestromCorlibClasses& corlib = KestromCorlib();
        if (declared == corlib.stringClass)
        {
            if (!value.IsString())
                Fail("A text was expected.");
            return reinterpret_cast<KestromObject*>(
                KestromStringFromUTF8Length(value.GetString(), value.GetStringLength()));
        }
        if ((declared->kind & kKestromClassValueType) != 0)
        {
            KestromObject* box = KestromAllocateObject(declared);
            Value(value, declared, RuntimeObjectUnbox(box), depth);
            return box;
        }
        if (declared->rank == 1 && declared->elementClass != nullptr)
            return Array(value, declared, depth);
        if (IsListClass(declared))
            return List(value, declared, depth);
        if (IsDictionaryClass(declared))
            return Dictionary(value, declared, depth);
        if (!value.IsObject())
            Fail("An object was expected for " + ClassText(declared) + ".");
        KestromClass* klass = ClassToBuild(value, declared);
        // Running the parameterless constructor first lets members the text leaves out keep the
        // values it sets; a class without one is just allocated.
        const KestromMethod* constructor = KestromFindConstructor(klass, {});
        KestromObject* object =
            constructor != nullptr ? KestromInvokeConstructor(constructor, nullptr) : KestromAllocateObject(klass);
        Members(value, klass, object, false, depth + 1);
        return object;
    }

    void Value(const rapidjson::Value& value, KestromClass* klass, void* address, int32_t depth)
    {
        const int32_t code = (klass->kind & kKestromClassEnum) != 0 && klass->enumBaseType != nullptr
                                 ? klass->enumBaseType->code
                                 : klass->type.code;
        switch (code)
        {
        case kKestromTypeBoolean:
            if (!value.IsBool())
                Fail("true or false was expected.");
            *static_cast<bool*>(address) = value.GetBool();
            return;
        case kKestromTypeChar:
        case kKestromTypeU2:
            return StoreInteger<uint16_t>(value, address, klass);
        case kKestromTypeI1:
            return StoreInteger<int8_t>(value, address, klass);
        case kKestromTypeU1:
            return StoreInteger<uint8_t>(value, address, klass);
        case kKestromTypeI2:
            return StoreInteger<int16_t>(value, address, klass);
        case kKestromTypeI4:
            return StoreInteger<int32_t>(value, address, klass);
        case kKestromTypeU4:
            return StoreInteger<uint32_t>(value, address, klass);
        case kKestromTypeI8:
            return StoreInteger<int64_t>(value, address, klass);
        case kKestromTypeR4:
            *static_cast<float*>(address) = float(ReadDouble(value, klass));
            return;
        case kKestromTypeR8:
            *static_cast<double*>(address) = ReadDouble(value, klass);
            return;
        default:
            break;
        }
        if (!IsStruct(klass))
            Fail("Values of " + ClassText(klass) + " cannot be read.");
        if (!value.IsObject())
            Fail("An object was expected for " + ClassText(klass) + ".");
        Deeper(depth);
        Members(value, klass, address, true, depth + 1);
    }

private:
    static void Deeper(int32_t depth)
    {
        if (depth >= kJsonMaxDepth)
            Fail("The text nests deeper than 64 levels.");
    }

    // The declared class, or the one the text names when type names are read: only an allowed
    // class assignable to the declared one, so a text never makes an object of any other class.
    KestromClass* ClassToBuild(const rapidjson::Value& value, KestromClass* declared)
    {
        auto named = value.FindMember(kTypeKey);
        // When type names are off, a $type member has no say here and is skipped by Members like
        // any name without a field.
        if (m_Options.typeNames != kJsonTypeNamesNone && named != value.MemberEnd())
        {
            if (!named->value.IsString())
                Fail("The type name is no text.");
            const std::string name(named->value.GetString(), named->value.GetStringLength());
            KestromClass* klass = JsonAllowedClassNamed(name);
            if (klass == nullptr)
                Fail("The type '" + name + "' is not one this program reads.");
            // Being allowed is not enough: the class may be unrelated to this slot, and its object
            // would then be stored there under the wrong type.
            if (!KestromClassIsAssignableFrom(declared, klass))
                Fail("The type '" + name + "' is not a " + ClassText(declared) + ".");
            return klass;
        }
        // Reached only when no class was taken from the text, so a slot declared as an interface,
        // an abstract class or plain object can still be filled when the text names one.
        if ((declared->kind & (kKestromClassAbstract | kKestromClassInterface)) != 0 ||
            declared == KestromCorlib().objectClass)
            Fail("Could not create an instance of " + ClassText(declared) + ".");
        return declared;
    }

    // Driven by the text, not by the class: fields without a member are left alone, and a name
    // given twice is read twice into the same field, in the text's order.
    void Members(const rapidjson::Value& value, const KestromClass* klass, void* base, bool valueType, int32_t depth)
    {
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            const KestromField* field = FindField(klass, member->name.GetString(), member->name.GetStringLength());
            if (field != nullptr)
                Slot(member->value, field->type->klass, FieldAddress(base, field, valueType), depth);
        }
    }

    void Slot(const rapidjson::Value& value, KestromClass* klass, void* address, int32_t depth)
    {
        if (IsReference(klass))
            *static_cast<KestromObject**>(address) = Object(value, klass, depth);
        else
            Value(value, klass, address, depth);
    }

    KestromObject* Array(const rapidjson::Value& value, KestromClass* arrayClass, int32_t depth)
    {
        if (!value.IsArray())
            Fail("An array was expected.");
        KestromArray* array = KestromAllocateArray(arrayClass, value.Size());
        const size_t size = size_t(KestromClassValueSize(arrayClass->elementClass));
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            Slot(value[i], arrayClass->elementClass, array->elements + i * size, depth + 1);
        return reinterpret_cast<KestromObject*>(array);
    }

    KestromObject* List(const rapidjson::Value& value, KestromClass* listClass, int32_t depth)
    {
        if (!value.IsArray())
            Fail("An array was expected.");
        ManagedListBase* list = ManagedListBase::New(listClass);
        KestromClass* element = listClass->genericArguments[0];
        const int32_t size = KestromClassValueSize(element);
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        {
            if (IsReference(element))
                list->Append(Object(value[i], element, depth + 1));
            else
            {
                // Values are read straight into the list's storage, so this branch does the work
                // of Append by hand. _items is looked up after room is made, so a list that grew
                // is written in its present array; _size rises only once the value is in, so a
                // failed read adds no entry.
                list->EnsureRoom(size);
                Value(value[i], element, list->_items->elements + size_t(list->_size) * size_t(size), depth + 1);
                ++list->_size;
                ++list->_version;
            }
        }
        return list;
    }

    static void Key(const rapidjson::Value& name, KestromClass* keyClass, void* address)
    {
        const char* text = name.GetString();
        const size_t length = name.GetStringLength();
        if (keyClass == KestromCorlib().stringClass)
        {
            *static_cast<KestromString**>(address) = KestromStringFromUTF8Length(text, length);
            return;
        }
        auto parse = [&](auto& number)
        {
            // from_chars takes no blanks and no plus sign and reports overflow, so 3000000000
            // fails as an int32 key; the test against end refuses leftovers such as 12a. Leading
            // zeros pass, so 007 gives 7.
            auto [end, error] = std::from_chars(text, text + length, number);
            if (error != std::errc() || end != text + length || length == 0)
                Fail("The key '" + std::string(text, length) + "' is no number of the dictionary's keys.");
        };
        if (keyClass->type.code == kKestromTypeI4)
            parse(*static_cast<int32_t*>(address));
        else if (keyClass->type.code == kKestromTypeI8)
            parse(*static_cast<int64_t*>(address));
        else
            Fail("Dictionary keys of " + ClassText(keyClass) + " cannot be read.");
    }

    KestromObject* Dictionary(const rapidjson::Value& value, KestromClass* dictionaryClass, int32_t depth)
    {
        if (!value.IsObject())
            Fail("An object was expected for a dictionary.");
        KestromClass* keyClass = dictionaryClass->genericArguments[0];
        KestromClass* valueClass = dictionaryClass->genericArguments[1];
        // Checked before the map is built, since each value is later read into a buffer of this
        // fixed size: 256 bytes still fit, 257 do not.
        if (KestromClassValueSize(valueClass) > kMaxValueSize)
            Fail("Dictionary values of " + ClassText(valueClass) + " are too large.");
        ManagedDictionaryBase* map = ManagedDictionaryBase::New(dictionaryClass);
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            // Both buffers are made anew and zeroed for each member, so a struct value that lacks
            // a field gets zeros and nothing left from the entry before. The key is a string
            // pointer or an integer of at most 8 bytes.
            alignas(8) unsigned char key[16] = {};
            alignas(8) unsigned char entry[kMaxValueSize] = {};
            Key(member->name, keyClass, key);
            Slot(member->value, valueClass, entry, depth + 1);
            // Compared after conversion, so the number keys 7 and 007 clash. Unlike a repeated
            // field name, a repeated key is an error.
            if (map->IndexOfKey(key) >= 0)
                Fail("The key '" + std::string(member->name.GetString()) + "' appears twice.");
            map->AddEntry(key, entry);
        }
        return map;
    }

    const JsonWalkOptions& m_Options;
};
} // namespace

// Needs a non-null serializer, though its settings may be null. With a null writer the walk makes
// its own when a converter needs one.
JsonWalkOptions JsonWalkOptions::Of(JsonSerializer* serializer, JsonWriter* writer)
{
    JsonWalkOptions options = Of(serializer->m_Settings);
    options.serializer = serializer;
    options.writer = writer;
    return options;
}

JsonWalkOptions JsonWalkOptions::Of(JsonSerializerSettings* settings)
{
    JsonWalkOptions options;
    if (settings != nullptr)
    {
        options.typeNames = settings->m_TypeNameHandling;
        options.converters = settings->m_Converters;
    }
    return options;
}

// The options come by value, so what Writer stores in them stays inside this walk. The value's own
// class is passed as declared, so automatic naming never names the outermost object.
void JsonWriteValue(JsonSink& sink, KestromObject* value, JsonWalkOptions options)
{
    Writer(sink, options).Object(value, value != nullptr ? value->klass : nullptr, 0);
}

KestromObject* JsonReadValue(const rapidjson::Value& value, KestromClass* type, const JsonWalkOptions& options)
{
    // Object reads the declared class without a test, so null must be stopped here; it is the
    // caller's error and not the text's, hence the other exception.
    if (type == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    return Reader(options).Object(value, type, 0);
}
