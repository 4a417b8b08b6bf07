// Managed fields through the binary and JSON writers and readers, type trees,
// safe reads and reference walks, via a small engine class owning a managed instance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/ScriptingManagerCallbacks.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/SerializationCommands/JSONSerializeModule.h"
#include "Runtime/Mono/SerializationCommands/ManagedArrayAccessor.h"
#include "Runtime/Mono/SerializationCommands/ManagedValueTypes.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandBuilder.h"
#include "Runtime/Mono/SerializationCommands/Tests/ManagedFieldTestClasses.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Mirrors the managed Vector3, three floats without a gap, so ManagedField can view the field as
// one value.
struct Vec3
{
    float x, y, z;
};

KestromObject* New(KestromClass* klass)
{
    return CreateScriptingObject(klass);
}

// Gives a managed string made from UTF-8 text, typed as a plain object so that it can go straight
// into an object field.
KestromObject* Str(const char* text)
{
    return AsScriptingObject(CreateScriptingString(text));
}

std::string Utf8(KestromObject* string)
{
    return std::string(ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(string)).c_str());
}

// Copies raw values behind the array header, so it suits value elements; object elements go
// through SetScriptingArrayObjectElement instead. T must have the size of the element class,
// because sizeof(T) is passed as the element size.
template <class T> KestromArray* Array(KestromClass* element, std::initializer_list<T> values)
{
    KestromArray* array = CreateScriptingArray(element, sizeof(T), static_cast<int64_t>(values.size()));
    T* data = reinterpret_cast<T*>(reinterpret_cast<char*>(array) + kKestromArrayHeaderSize);
    for (const T& value : values)
        *data++ = value;
    return array;
}

// No bounds check: callers assert the length first.
template <class T> T& Element(KestromArray* array, size_t index)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(array) + kKestromArrayHeaderSize)[index];
}

// Fills the two fields that make up a list. size may be smaller than the array, as for intList,
// whose array has four slots with two in use.
KestromObject* List(KestromClass* listClass, KestromArray* items, int32_t size)
{
    KestromObject* list = New(listClass);
    ManagedField<KestromArray*>(list, "_items") = items;
    ManagedField<int32_t>(list, "_size") = size;
    return list;
}

// Searches the fields of klass itself, not those of its parents, and gives null when the name is
// missing.
KestromClass* FieldClass(KestromClass* klass, const char* name)
{
    for (KestromField* field : klass->fields)
        if (field->name == name)
            return field->type->klass;
    return nullptr;
}

// Leaves the native field at its default of 7 and the cache null, so transfers through the result
// use a temporary command list unless the test sets a cache.
ScriptHolder MakeScriptHolder(KestromObject* instance, KestromClass* klass)
{
    ScriptHolder holder;
    holder.instance = instance;
    holder.klass = klass;
    return holder;
}

class ManagedFieldTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs per test, which also brings the callback counts back to zero.
        InstallManagedFieldTestEnvironment();
        RegisterStandardTypeConversions();
    }
    void TearDown() override { RemoveManagedFieldTestEnvironment(); }

    // Set up while the fixture is constructed, before SetUp, so it may be the call that builds the
    // classes.
    const ManagedFieldTestClasses& t = GetManagedFieldTestClasses();

    // Builds an instance with a distinct value in nearly every field; enemy and enemies stay null.
    // ExpectEverythingEqual repeats some of these values as literals, so change them in both
    // places.
    KestromObject* FilledEverything()
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromObject* o = New(t.everything);
        ManagedField<uint8_t>(o, "b") = 1;
        ManagedField<int32_t>(o, "i") = -123456;
        ManagedField<int16_t>(o, "s") = -1234;
        ManagedField<uint8_t>(o, "by") = 250;
        ManagedField<int8_t>(o, "sb") = -7;
        ManagedField<uint16_t>(o, "us") = 65000;
        ManagedField<uint16_t>(o, "ch") = 'Q';
        // Above 2147483647, the largest signed 32-bit value, so treating the field as signed would
        // show. The value of ul is likewise above the signed 64-bit range.
        ManagedField<uint32_t>(o, "ui") = 4000000000u;
        ManagedField<int64_t>(o, "l") = -9000000000LL;
        ManagedField<uint64_t>(o, "ul") = 18000000000000000000ULL;
        ManagedField<float>(o, "f") = 1.5f;
        ManagedField<double>(o, "d") = -2.25;
        // The second letter takes two bytes in UTF-8, so the text has five characters but six
        // bytes, and a mix-up of the two counts would show.
        ManagedField<KestromObject*>(o, "str") = Str("h\xC3\xA9llo");
        ManagedField<Vec3>(o, "v") = {1.0f, 2.0f, 3.0f};
        // The bytes differ from one another, so a swapped order is visible in the result.
        ManagedField<uint32_t>(o, "c32") = 0x04030201u;
        ManagedField<int32_t>(o, "mode") = 3;
        // Writes x; the next statement reaches y as the int that follows it in memory.
        ManagedField<int32_t>(o, "point") = 11;
        (&ManagedField<int32_t>(o, "point"))[1] = 12;
        KestromObject* item = New(t.item);
        ManagedField<int32_t>(item, "id") = 42;
        ManagedField<KestromObject*>(item, "name") = Str("sword");
        ManagedField<KestromObject*>(o, "item") = item;
        // Four slots for two items, so writing must follow the list's _size. Going by the array
        // length would yield four elements and a callback count other than three.
        KestromArray* items = CreateScriptingArray(t.item, 8, 4);
        for (int32_t k = 0; k < 2; ++k)
        {
            KestromObject* element = New(t.item);
            ManagedField<int32_t>(element, "id") = 100 + k;
            ManagedField<KestromObject*>(element, "name") = Str(k == 0 ? "a" : "bb");
            SetScriptingArrayObjectElement(items, static_cast<uint32_t>(k), element);
        }
        ManagedField<KestromObject*>(o, "items") = List(FieldClass(t.everything, "items"), items, 2);
        ManagedField<KestromArray*>(o, "ints") = Array<int32_t>(corlib.int32Class, {5, 6, 7});
        // The two trailing zeros are spare room past _size = 2 and must not be written.
        ManagedField<KestromObject*>(o, "intList") =
            List(FieldClass(t.everything, "intList"), Array<int32_t>(corlib.int32Class, {9, 8, 0, 0}), 2);
        ManagedField<KestromArray*>(o, "bytes") = Array<uint8_t>(corlib.byteClass, {1, 2, 3, 4, 5});
        KestromArray* names = CreateScriptingArray(corlib.stringClass, 8, 2);
        SetScriptingArrayObjectElement(names, 0, Str("x"));
        // An empty string object, which is not the same as a null element.
        SetScriptingArrayObjectElement(names, 1, Str(""));
        ManagedField<KestromArray*>(o, "names") = names;
        // The holder viewed as five ints: the four buffer slots get 20 to 23 and tail gets 24.
        int32_t* holder = &ManagedField<int32_t>(o, "holder");
        for (int32_t k = 0; k < 5; ++k)
            holder[k] = 20 + k;
        return o;
    }

    // Compares b with a for the simple fields, but checks the arrays and lists against the
    // literals of FilledEverything, so a must come from there. A failed ASSERT leaves this helper
    // only; the calling test goes on.
    void ExpectEverythingEqual(KestromObject* a, KestromObject* b)
    {
        // Plain values occupy b .. holder, except the managed pointers checked below.
        for (const char* name : {"b", "by", "sb"})
            EXPECT_EQ(ManagedField<uint8_t>(a, name), ManagedField<uint8_t>(b, name)) << name;
        for (const char* name : {"s", "us", "ch"})
            EXPECT_EQ(ManagedField<uint16_t>(a, name), ManagedField<uint16_t>(b, name)) << name;
        for (const char* name : {"i", "ui", "c32", "mode"})
            EXPECT_EQ(ManagedField<uint32_t>(a, name), ManagedField<uint32_t>(b, name)) << name;
        // Doubles are compared by their 64 bits, not by value, so even a changed bit pattern of an
        // equal number would fail.
        for (const char* name : {"l", "ul", "d"})
            EXPECT_EQ(ManagedField<uint64_t>(a, name), ManagedField<uint64_t>(b, name)) << name;
        EXPECT_EQ(ManagedField<float>(a, "f"), ManagedField<float>(b, "f"));
        EXPECT_EQ(0, memcmp(&ManagedField<Vec3>(a, "v"), &ManagedField<Vec3>(b, "v"), sizeof(Vec3)));
        EXPECT_EQ(0, memcmp(&ManagedField<int32_t>(a, "point"), &ManagedField<int32_t>(b, "point"), 8));
        // 20 bytes are the four buffer ints plus tail.
        EXPECT_EQ(0, memcmp(&ManagedField<int32_t>(a, "holder"), &ManagedField<int32_t>(b, "holder"), 20));
        EXPECT_EQ(Utf8(ManagedField<KestromObject*>(a, "str")), Utf8(ManagedField<KestromObject*>(b, "str")));
        KestromObject* itemA = ManagedField<KestromObject*>(a, "item");
        KestromObject* itemB = ManagedField<KestromObject*>(b, "item");
        // a is known to have an item, b may not after a failed read, so b is checked before it is
        // dereferenced.
        ASSERT_NE(itemB, nullptr);
        EXPECT_EQ(ManagedField<int32_t>(itemA, "id"), ManagedField<int32_t>(itemB, "id"));
        EXPECT_EQ(Utf8(ManagedField<KestromObject*>(itemA, "name")), Utf8(ManagedField<KestromObject*>(itemB, "name")));
        KestromObject* itemsB = ManagedField<KestromObject*>(b, "items");
        ASSERT_NE(itemsB, nullptr);
        // Checks the list's size and not the array's length, since a list may have spare slots.
        ASSERT_EQ(ManagedField<int32_t>(itemsB, "_size"), 2);
        KestromArray* itemArray = ManagedField<KestromArray*>(itemsB, "_items");
        EXPECT_EQ(ManagedField<int32_t>(GetScriptingArrayObjectElement(itemArray, 1), "id"), 101);
        EXPECT_EQ(Utf8(ManagedField<KestromObject*>(GetScriptingArrayObjectElement(itemArray, 1), "name")), "bb");
        KestromArray* ints = ManagedField<KestromArray*>(b, "ints");
        ASSERT_EQ(GetScriptingArrayLength(ints), 3u);
        EXPECT_EQ(Element<int32_t>(ints, 2), 7);
        KestromObject* intList = ManagedField<KestromObject*>(b, "intList");
        ASSERT_EQ(ManagedField<int32_t>(intList, "_size"), 2);
        EXPECT_EQ(Element<int32_t>(ManagedField<KestromArray*>(intList, "_items"), 0), 9);
        EXPECT_EQ(Element<int32_t>(ManagedField<KestromArray*>(intList, "_items"), 1), 8);
        KestromArray* bytes = ManagedField<KestromArray*>(b, "bytes");
        ASSERT_EQ(GetScriptingArrayLength(bytes), 5u);
        EXPECT_EQ(Element<uint8_t>(bytes, 4), 5);
        KestromArray* names = ManagedField<KestromArray*>(b, "names");
        ASSERT_EQ(GetScriptingArrayLength(names), 2u);
        EXPECT_EQ(Utf8(GetScriptingArrayObjectElement(names, 0)), "x");
        EXPECT_EQ(Utf8(GetScriptingArrayObjectElement(names, 1)), "");
    }
};

// Fixes the exact binary layout, 36 bytes in all. Values narrower than four bytes are padded with
// zeros to the next multiple of four, and a null string, array or list is written as a zero count.
TEST_F(ManagedFieldTransferTest, GoldenBytesOfPrimitivesStringsAndNullContainers)
{
    KestromObject* o = New(t.golden);
    ManagedField<uint8_t>(o, "b") = 1;
    // The lowest byte is 1, so the little-endian output reads 1, 2, 3, 4 and shows the byte order
    // directly.
    ManagedField<int32_t>(o, "i") = 0x04030201;
    ManagedField<int16_t>(o, "s") = 0x0605;
    ManagedField<KestromObject*>(o, "text") = Str("abc");
    ScriptHolder holder = MakeScriptHolder(o, t.golden);
    ByteArray bytes = WriteToBytes(holder);
    const std::vector<uint8_t> expected = {7, 0, 0, 0,                   // native field
                                           1, 0, 0, 0,                   // bool, 3 zero bytes
                                           1, 2, 3, 4,                   // int
                                           5, 6, 0, 0,                   // short, 2 zero bytes
                                           3, 0, 0, 0, 'a', 'b', 'c', 0, // "abc", one pad
                                           0, 0, 0, 0,                   // null string
                                           0, 0, 0, 0,                   // null array
                                           0, 0, 0, 0};                  // null list
    EXPECT_EQ(ToVector(bytes), expected);
    // Writing a null field must not put an object into it.
    EXPECT_EQ(ManagedField<KestromObject*>(o, "nothing"), nullptr);
    EXPECT_EQ(ManagedField<KestromArray*>(o, "none"), nullptr);
    EXPECT_EQ(ManagedField<KestromObject*>(o, "noneList"), nullptr);
}

TEST_F(ManagedFieldTransferTest, EveryFieldKindRoundTripsThroughTheBinaryWriterAndReader)
{
    KestromObject* source = FilledEverything();
    ScriptHolder writer = MakeScriptHolder(source, t.everything);
    ByteArray bytes = WriteToBytes(writer);
    // One call for the field item and one for each of the two list elements in use.
    EXPECT_EQ(GetCallbackCounts().before, 3); // the item and the list's two elements
    EXPECT_EQ(GetCallbackCounts().after, 0);

    // Drops the counts of the write, so the checks below see the read alone.
    GetCallbackCounts() = CallbackCounts();
    KestromObject* target = New(t.everything);
    ScriptHolder reader;
    // Cleared from the default of 7, so finding 7 afterwards proves that it came from the data.
    reader.m_Native = 0;
    reader.instance = target;
    reader.klass = t.everything;
    // The reader must use up exactly what was written; a smaller count would mean that a field was
    // skipped or padded differently.
    EXPECT_EQ(ReadFromBytes(bytes, reader), bytes.size());
    EXPECT_EQ(reader.m_Native, 7);
    ExpectEverythingEqual(source, target);
    EXPECT_EQ(GetCallbackCounts().before, 0);
    EXPECT_EQ(GetCallbackCounts().after, 3);
    // After the nested values: the last item read was the list's second.
    EXPECT_EQ(GetCallbackCounts().idSeenAfter, 101);
}

TEST_F(ManagedFieldTransferTest, CachedAndTemporaryListsGiveTheSameBytes)
{
    KestromObject* source = FilledEverything();
    // The slot is owned by the test and merely pointed to by the holder, so it must outlive the
    // writes and is released by hand at the end.
    ScriptClassCommandSlot slot;
    slot.klass = t.everything;
    ScriptHolder cached = MakeScriptHolder(source, t.everything);
    cached.cache = &slot;
    ByteArray first = WriteToBytes(cached);
    // Same instance and class, but without the slot, so the second write has to build its command
    // list anew.
    ScriptHolder temporary = cached;
    temporary.cache = nullptr;
    ByteArray second = WriteToBytes(temporary);
    EXPECT_EQ(ToVector(first), ToVector(second));
    ReleaseScriptClassCommandSlot(slot);
}

// The flag is given to both the write and the read, so neither callback may have run at the end.
// The counts need no reset in between, since both are expected to stay zero.
TEST_F(ManagedFieldTransferTest, CallbacksAreSkippedUnderTheNoCallbackFlag)
{
    KestromObject* source = FilledEverything();
    ScriptHolder holder = MakeScriptHolder(source, t.everything);
    ByteArray bytes = WriteToBytes(holder, kTransferSkipSerializationCallbacks);
    holder.instance = New(t.everything);
    ReadFromBytes(bytes, holder, kTransferSkipSerializationCallbacks);
    EXPECT_EQ(GetCallbackCounts().before, 0);
    EXPECT_EQ(GetCallbackCounts().after, 0);
}

// Checks object identity, not just values: scripts may hold references to the old arrays, so an
// array is swapped for a new one only where its length doesn't fit the data.
TEST_F(ManagedFieldTransferTest, ReadingKeepsArraysOfTheStoredCountAndReplacesOthers)
{
    KestromObject* source = FilledEverything();
    ScriptHolder holder = MakeScriptHolder(source, t.everything);
    ByteArray bytes = WriteToBytes(holder);

    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromObject* target = FilledEverything();
    // Three elements, the stored count of ints, so this very array must be filled in place.
    KestromArray* sameCount = Array<int32_t>(corlib.int32Class, {0, 0, 0});
    // Two elements against the five stored, so this one must be replaced.
    KestromArray* otherCount = Array<uint8_t>(corlib.byteClass, {0, 0});
    // Six slots under a list size of 2. The stored size is also 2, so the size matches even though
    // the array is longer.
    KestromArray* longItems = Array<int32_t>(corlib.int32Class, {0, 0, 0, 0, 0, 0});
    ManagedField<KestromArray*>(target, "ints") = sameCount;
    ManagedField<KestromArray*>(target, "bytes") = otherCount;
    ManagedField<KestromObject*>(target, "intList") = List(FieldClass(t.everything, "intList"), longItems, 2);
    // A null list makes the reader create one; its array then has exactly the two stored items and
    // no spare slots.
    ManagedField<KestromObject*>(target, "items") = nullptr;
    holder.instance = target;
    ReadFromBytes(bytes, holder);
    EXPECT_EQ(ManagedField<KestromArray*>(target, "ints"), sameCount);
    EXPECT_NE(ManagedField<KestromArray*>(target, "bytes"), otherCount);
    // A list of the stored size keeps its longer item array.
    EXPECT_EQ(ManagedField<KestromArray*>(ManagedField<KestromObject*>(target, "intList"), "_items"), longItems);
    KestromObject* items = ManagedField<KestromObject*>(target, "items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(GetScriptingArrayLength(ManagedField<KestromArray*>(items, "_items")), 2u);
}

// A count taken from damaged data must not drive an allocation. The array may stay null or become
// empty, but must not get the claimed length.
TEST_F(ManagedFieldTransferTest, TruncatedOrCorruptCountsAllocateNothing)
{
    ScriptHolder holder;
    holder.klass = t.golden;
    holder.instance = New(t.golden);
    ManagedField<KestromObject*>(holder.instance, "text") = Str("abc");
    ByteArray bytes = WriteToBytes(holder);
    // The null array's count becomes huge, then negative.
    for (int32_t count : {0x7fffffff, -5})
    {
        ByteArray corrupt = bytes;
        // Byte 28 is where the count of none starts: 4 native, 4 for the padded bool, 4 for the
        // int, 4 for the padded short, 8 for "abc" with its count and pad, and 4 for the null
        // string.
        memcpy(corrupt.data() + 28, &count, 4);
        ScriptHolder reader = MakeScriptHolder(New(t.golden), t.golden);
        LogCapture log;
        ReadFromBytes(corrupt, reader);
        KestromArray* none = ManagedField<KestromArray*>(reader.instance, "none");
        // The count is streamed on failure to show whether the huge or the negative value got
        // through.
        EXPECT_TRUE(none == nullptr || GetScriptingArrayLength(none) == 0) << count;
    }
}

// Looks up a child of the node by name. Paths such as ints, Array, data are followed by nesting
// the calls.
TypeTreeIterator Child(TypeTreeIterator node, const char* name)
{
    return node.FindChild(name);
}

// Pins the type name, size and flags the tree gives to each kind of managed field, because stored
// data is matched against such trees on a safe read. A size of -1 marks a node whose data varies
// in length.
TEST_F(ManagedFieldTransferTest, TypeTreeNodesOfManagedFields)
{
    KestromObject* source = FilledEverything();
    ScriptHolder holder = MakeScriptHolder(source, t.everything);
    TypeTree tree;
    BuildTypeTree(holder, tree);
    TypeTreeIterator root = tree.Root();
    struct Case
    {
        const char* field;
        const char* type;
        int32_t byteSize;
        uint32_t metaFlags; // bits that must be set
    };
    // Some names are not what the C# type suggests: a bool is a "UInt8" and a char a "UInt16",
    // each told apart by an extra flag, an enum appears as "int", and a list of a serializable
    // class carries the class name "Item" where a list of ints is a "vector".
    const Case cases[] = {
        {"b", "UInt8", 1, 0x100 | kAlignBytesFlag},
        {"by", "UInt8", 1, kAlignBytesFlag},
        {"sb", "SInt8", 1, kAlignBytesFlag},
        {"s", "SInt16", 2, kAlignBytesFlag},
        {"us", "UInt16", 2, kAlignBytesFlag},
        {"ch", "UInt16", 2, 0x2000000 | kAlignBytesFlag},
        {"i", "int", 4, 0},
        {"ui", "unsigned int", 4, 0},
        {"l", "SInt64", 8, 0},
        {"ul", "UInt64", 8, 0},
        {"f", "float", 4, 0},
        {"d", "double", 8, 0},
        {"mode", "int", 4, 0},
        {"str", "string", -1, 0},
        {"v", "Vector3f", 12, kSmallFixedVectorFlag},
        {"c32", "ColorRGBA", 4, 0},
        {"enemy", "PPtr<$Enemy>", 12, 0},
        {"ints", "vector", -1, 0},
        {"intList", "vector", -1, 0},
        {"bytes", "vector", -1, kAlignBytesFlag},
        {"point", "Point", 8, 0},
        {"item", "Item", -1, 0},
        {"items", "Item", -1, 0},
        {"enemies", "vector", -1, 0},
    };
    for (const Case& c : cases)
    {
        TypeTreeIterator node = Child(root, c.field);
        // Stops at the first missing field, since the checks below would dereference a null node.
        ASSERT_FALSE(node.IsNull()) << c.field;
        EXPECT_STREQ(node.Type(), c.type) << c.field;
        EXPECT_EQ(node->m_ByteSize, c.byteSize) << c.field;
        // Tests just the listed bits, so other flags may be set as well, and a row with 0 checks
        // nothing about flags.
        EXPECT_EQ(node->m_MetaFlag & c.metaFlags, c.metaFlags) << c.field;
    }
    TypeTreeIterator color = Child(root, "c32");
    EXPECT_EQ(color->m_Version, 2);
    EXPECT_STREQ(color.Children().Name(), "rgba");
    // An array's element node lies two levels down: the field, then "Array", then "data".
    TypeTreeIterator data = Child(Child(Child(root, "ints"), "Array"), "data");
    EXPECT_STREQ(data.Type(), "int");
    TypeTreeIterator element = Child(Child(Child(root, "items"), "Array"), "data");
    EXPECT_STREQ(element.Type(), "Item");
    EXPECT_FALSE(Child(element, "name").IsNull());
    EXPECT_STREQ(Child(Child(Child(root, "enemies"), "Array"), "data").Type(), "PPtr<$Enemy>");
    // The fixed buffer appears as a vector too, marked by a flag of its own.
    TypeTreeIterator buffer = Child(Child(root, "holder"), "buf");
    EXPECT_STREQ(buffer.Type(), "vector");
    EXPECT_EQ(buffer->m_MetaFlag & 0x8000000, 0x8000000u);
    // Byte offsets of plain fields point into the managed instance.
    EXPECT_EQ(Child(root, "i").GetByteOffset(),
              TypeTree::kManagedByteOffsetBit |
                  static_cast<uint32_t>(reinterpret_cast<char*>(&ManagedField<int32_t>(source, "i")) -
                                        reinterpret_cast<char*>(source)));
}

TEST_F(ManagedFieldTransferTest, SafeReadThroughTheBuiltTreeGivesTheWrittenValues)
{
    KestromObject* source = FilledEverything();
    ScriptHolder holder = MakeScriptHolder(source, t.everything);
    ByteArray bytes = WriteToBytes(holder);
    TypeTree tree;
    BuildTypeTree(holder, tree);
    KestromObject* target = New(t.everything);
    ScriptHolder reader = MakeScriptHolder(target, t.everything);
    // The write has already counted its three before-callbacks; clearing here leaves the count of
    // the safe read.
    GetCallbackCounts() = CallbackCounts();
    // The tree was built from the same class, so no type differs and the safe read must match the
    // plain read, callbacks included.
    SafeReadFromBytes(tree, bytes, reader);
    ExpectEverythingEqual(source, target);
    EXPECT_EQ(GetCallbackCounts().after, 3);
}

// Writes StoredShape and reads it as ReadShape. Fields are matched by name, and each has another
// type on the reading side, so every outcome is covered: converted, left alone, emptied and cut
// short.
TEST_F(ManagedFieldTransferTest, SafeReadConvertsChangedFieldTypes)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromObject* stored = New(t.storedShape);
    ManagedField<int32_t>(stored, "f") = 5;
    ManagedField<float>(stored, "g") = 2.5f;
    ManagedField<int32_t>(stored, "str") = 77;
    // Ten stored elements against a buffer of four. The reader must keep 1 to 4 and still skip the
    // other six, or tail would be read from the wrong place.
    ManagedField<KestromArray*>(stored, "holder") = Array<int32_t>(corlib.int32Class, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    (&ManagedField<int32_t>(stored, "holder"))[2] = 99; // tail, after the 8-byte array pointer
    ScriptHolder writer = MakeScriptHolder(stored, t.storedShape);
    ByteArray bytes = WriteToBytes(writer);
    TypeTree tree;
    BuildTypeTree(writer, tree);

    KestromObject* target = New(t.readShape);
    // A marker that must survive, as no conversion from float to int applies here.
    ManagedField<int32_t>(target, "g") = -1;
    // Unlike the int above, a string whose stored type doesn't fit doesn't keep its old text but
    // ends up empty.
    ManagedField<KestromObject*>(target, "str") = Str("old");
    ScriptHolder reader = MakeScriptHolder(target, t.readShape);
    SafeReadFromBytes(tree, bytes, reader);
    EXPECT_EQ(ManagedField<float>(target, "f"), 5.0f); // "int" into a float converts
    EXPECT_EQ(ManagedField<int32_t>(target, "g"), -1); // "float" into an int has no conversion
    EXPECT_EQ(Utf8(ManagedField<KestromObject*>(target, "str")), "");
    int32_t* buffer = &ManagedField<int32_t>(target, "holder");
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[3], 4);
    EXPECT_EQ(buffer[4], 99); // the tail after the four slots
}

// Notes each id it is asked about and returns it unchanged, so the walk has no new ids to write
// back.
struct RecordingFunctor : GenerateIDFunctor
{
    std::vector<int32_t> seen;
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
    {
        seen.push_back(id);
        return id;
    }
};

TEST_F(ManagedFieldTransferTest, CollectingWalkSeesNullReferencesAndChangesNothing)
{
    KestromObject* source = FilledEverything();
    KestromObject* itemBefore = ManagedField<KestromObject*>(source, "item");
    RecordingFunctor functor;
    InstanceIDRemapTransfer transfer(&functor, false);
    // Runs the field transfer directly, without a ScriptHolder, so no native field takes part.
    TransferManagedObjectFields(transfer, source, t.everything, nullptr);
    // The single 0 comes from the null enemy. The null enemies list has no elements and adds
    // nothing.
    EXPECT_EQ(functor.seen, std::vector<int32_t>{0});
    EXPECT_EQ(ManagedField<KestromObject*>(source, "item"), itemBefore);
    EXPECT_EQ(ManagedField<KestromObject*>(source, "enemies"), nullptr);
    // The walk counts as a write for the callbacks: each item is told before it is visited, and
    // none is told afterwards.
    EXPECT_EQ(GetCallbackCounts().before, 3);
    EXPECT_EQ(GetCallbackCounts().after, 0);
}
} // namespace

namespace
{
// The input is made by hand, so the reader is tested without relying on a writer. It follows the
// field order of Golden, with counts and numbers stored high byte first.
TEST_F(ManagedFieldTransferTest, BigEndianDataIsReadSwapped)
{
    ByteArray bytes = MakeBytes({0, 0, 0, 7,                               // native field
                                 1, 0, 0, 0,                               // bool
                                 1, 2, 3, 4,                               // int
                                 5, 6, 0, 0,                               // short
                                 0, 0, 0, 3, 'a', 'b', 'c', 0,             // "abc"
                                 0, 0, 0, 0,                               // empty string
                                 0, 0, 0, 2, 0,   0,   0,   9, 0, 0, 1, 0, // int array {9, 256}
                                 0, 0, 0, 0});                             // empty list
    ScriptHolder reader = MakeScriptHolder(New(t.golden), t.golden);
    // All 44 bytes must be used: the 36 of the golden layout plus 8 for the two array elements.
    EXPECT_EQ(ReadFromBytes(bytes, reader, kTransferSwapEndianness), bytes.size());
    EXPECT_EQ(reader.m_Native, 7);
    EXPECT_EQ(ManagedField<uint8_t>(reader.instance, "b"), 1);
    // The bytes 1, 2, 3, 4 give 0x04030201 when read little-endian, so this value shows that the
    // swap took place.
    EXPECT_EQ(ManagedField<int32_t>(reader.instance, "i"), 0x01020304);
    EXPECT_EQ(ManagedField<int16_t>(reader.instance, "s"), 0x0506);
    EXPECT_EQ(Utf8(ManagedField<KestromObject*>(reader.instance, "text")), "abc");
    KestromArray* none = ManagedField<KestromArray*>(reader.instance, "none");
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(GetScriptingArrayLength(none), 2u);
    EXPECT_EQ(Element<int32_t>(none, 0), 9);
    // The bytes 0, 0, 1, 0 are 256 when the high byte comes first.
    EXPECT_EQ(Element<int32_t>(none, 1), 256);
}

// Damages a real command list by hand to check that the runner is bounded by the list itself and
// not by the nested count it finds there.
TEST_F(ManagedFieldTransferTest, NestedCountsNeverRunPastTheListEnd)
{
    SerializationCommandList list;
    BuildClassCommandList(t.everything, kTransferKindBinaryWrite,
                          *GetSerializationCommandTable(kTransferKindBinaryWrite), list);
    size_t point = 0;
    // The bounds test comes first, so a missing field ends the search at size() and fails the
    // assertion below instead of reading past the end.
    while (point < list.commands.size() && std::string(list.commands[point].args.fieldName) != "point")
        ++point;
    ASSERT_LT(point + 1, list.commands.size());
    // The two nested commands are the x and y of Point.
    ASSERT_EQ(list.commands[point].args.nestedCommandCount, 2);
    // Cut the list after the first nested command and claim more than remain.
    list.commands.resize(point + 2);
    // One nested command is left after the cut, yet the count now claims 50.
    list.commands[point].args.nestedCommandCount = 50;
    KestromObject* source = FilledEverything();
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer;
    // The writer is wired up by hand because the damaged list has to be run as it is; the usual
    // helpers would build a good one.
    transfer.GetCachedWriter().Init(&sink);
    CommandRunState state;
    state.owner = source;
    state.ownerClass = t.everything;
    state.transfer = &transfer;
    RunSerializationCommands(list, state);
    transfer.GetCachedWriter().FinishWriting();
    // What matters is that the run ended and produced output; the bytes themselves are not
    // checked.
    EXPECT_GT(bytes.size(), 0u);
}
} // namespace

namespace
{
// The tree built for the class describes exactly the bytes the writer made:
// swapping the bytes by the tree gives big-endian data that both readers
// bring back to the written values.
TEST_F(ManagedFieldTransferTest, TreeMatchesTheBytesAndBigEndianCopiesReadBack)
{
    // The swap goes by the tree alone, so a node with a wrong size, count or alignment would shift
    // what follows and spoil the values read back.
    KestromObject* source = FilledEverything();
    ScriptHolder writer = MakeScriptHolder(source, t.everything);
    ByteArray bytes = WriteToBytes(writer);
    TypeTree tree;
    BuildTypeTree(writer, tree);
    ByteArray swapped = bytes;
    ASSERT_TRUE(SwapObjectBytes(tree, swapped.data(), swapped.size()));
    // Guards against a swap that reports success without changing a byte.
    EXPECT_NE(ToVector(swapped), ToVector(bytes));

    ScriptHolder binary = MakeScriptHolder(New(t.everything), t.everything);
    EXPECT_EQ(ReadFromBytes(swapped, binary, kTransferSwapEndianness), swapped.size());
    EXPECT_EQ(binary.m_Native, 7);
    // The packed colour keeps the byte order it has in the data, so the swap
    // by the tree ("unsigned int") shows up reversed.
    EXPECT_EQ(ManagedField<uint32_t>(binary.instance, "c32"), 0x01020304u);
    // Puts the colour back after its reversal has been checked, since ExpectEverythingEqual
    // compares it with the source.
    ManagedField<uint32_t>(binary.instance, "c32") = 0x04030201u;
    ExpectEverythingEqual(source, binary.instance);

    // The same swapped bytes go through the safe reader, whose colour must be reversed in the same
    // way.
    ScriptHolder safe = MakeScriptHolder(New(t.everything), t.everything);
    SafeReadFromBytes(tree, swapped, safe, kTransferSwapEndianness);
    EXPECT_EQ(ManagedField<uint32_t>(safe.instance, "c32"), 0x01020304u);
    ManagedField<uint32_t>(safe.instance, "c32") = 0x04030201u;
    ExpectEverythingEqual(source, safe.instance);
}
} // namespace

namespace
{
TEST_F(ManagedFieldTransferTest, ReferenceTypeNamesAreNotCut)
{
    // The target stays null: the type name must come from the declared class of the field, not
    // from an object in it.
    ScriptHolder holder = MakeScriptHolder(New(t.longRef), t.longRef);
    TypeTree tree;
    BuildTypeTree(holder, tree);
    EXPECT_EQ(std::string(tree.Root().FindChild("target").Type()), "PPtr<$" + std::string(200, 'L') + ">");
}

// Writes the holder as the root value, with an empty name, and returns the text. The flags default
// to none, so callbacks run unless a test asks otherwise.
std::string WriteJSON(ScriptHolder& holder, TransferInstructionFlags flags = 0)
{
    JSONWriteTransfer writer(flags);
    writer.TransferRoot(holder, "");
    core::string text;
    writer.OutputToString(text);
    return std::string(text.c_str());
}

// Reads into the existing holder, so fields missing from the text can keep what the instance
// already has.
void ReadJSON(const std::string& text, ScriptHolder& holder, TransferInstructionFlags flags = 0)
{
    JSONReadTransfer reader(text.c_str(), flags);
    reader.TransferRoot(holder, "");
}

class ManagedFieldJSONTest : public ManagedFieldTransferTest
{
protected:
    void SetUp() override
    {
        ManagedFieldTransferTest::SetUp();
        // Comes after the base setup, because the JSON tables rely on the class set and tables
        // installed there.
        BuildJSONCommandTables();
    }
};

TEST_F(ManagedFieldJSONTest, EveryFieldKindRoundTripsThroughTheJSONWriterAndReader)
{
    KestromObject* source = FilledEverything();
    ScriptHolder writer = MakeScriptHolder(source, t.everything);
    const std::string text = WriteJSON(writer);
    EXPECT_EQ(GetCallbackCounts().before, 3);
    EXPECT_EQ(GetCallbackCounts().after, 0);
    // A managed bool is a JSON boolean, a char its numeric code.
    EXPECT_NE(text.find("\"b\":true"), std::string::npos) << text;
    // The char is 'Q', whose code is 81.
    EXPECT_NE(text.find("\"ch\":81"), std::string::npos) << text;

    GetCallbackCounts() = CallbackCounts();
    KestromObject* target = New(t.everything);
    ScriptHolder reader = MakeScriptHolder(target, t.everything);
    reader.m_Native = 0;
    ReadJSON(text, reader);
    // The native field was set to 0 before the read, so the 7 must come from the text.
    EXPECT_EQ(reader.m_Native, 7);
    ExpectEverythingEqual(source, target);
    EXPECT_EQ(GetCallbackCounts().before, 0);
    EXPECT_EQ(GetCallbackCounts().after, 3);
    EXPECT_EQ(GetCallbackCounts().idSeenAfter, 101);
}

TEST_F(ManagedFieldJSONTest, ManagedBoolReadsTheUInt8Rules)
{
    const struct
    {
        const char* json;
        uint8_t expected;
    } cases[] = {
        {"{\"b\":true}", 1},
        {"{\"b\":1}", 1},
        {"{\"b\":false}", 0},
        // A string is parsed as a decimal number, so the word true is 0.
        {"{\"b\":\"true\"}", 0},
        {"{\"b\":\"1\"}", 1},
    };
    for (const auto& c : cases)
    {
        KestromObject* o = New(t.golden);
        // Starts at 7, which no row expects, so a field the reader left untouched would fail in
        // each case.
        ManagedField<uint8_t>(o, "b") = 7;
        ScriptHolder holder = MakeScriptHolder(o, t.golden);
        ReadJSON(c.json, holder);
        EXPECT_EQ(ManagedField<uint8_t>(o, "b"), c.expected) << c.json;
    }
}

// The buffer is part of the struct and can't grow or shrink, so extra elements are dropped and
// missing ones keep their old value.
TEST_F(ManagedFieldJSONTest, FixedBufferTakesAtMostItsCapacity)
{
    const struct
    {
        const char* json;
        // The four buffer slots followed by tail. With six elements given, 5 and 6 are dropped and
        // tail is still 9; with two given, 22 and 23 stay from the preset values.
        int32_t expected[5];
    } cases[] = {
        {"{\"holder\":{\"buf\":[1,2,3,4,5,6],\"tail\":9}}", {1, 2, 3, 4, 9}},
        {"{\"holder\":{\"buf\":[7,8]}}", {7, 8, 22, 23, 24}},
        {"{\"holder\":{\"tail\":1}}", {20, 21, 22, 23, 1}},
    };
    for (const auto& c : cases)
    {
        KestromObject* o = New(t.everything);
        int32_t* holderField = &ManagedField<int32_t>(o, "holder");
        for (int32_t k = 0; k < 5; ++k)
            holderField[k] = 20 + k;
        ScriptHolder holder = MakeScriptHolder(o, t.everything);
        ReadJSON(c.json, holder);
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_EQ(holderField[k], c.expected[k]) << c.json << " element " << k;
    }
    // Written whole: all four elements.
    KestromObject* o = New(t.everything);
    ScriptHolder holder = MakeScriptHolder(o, t.everything);
    // A new instance has zeros in the buffer, and since the buffer has no count of its own it is
    // written at full length.
    EXPECT_NE(WriteJSON(holder).find("\"buf\":[0,0,0,0]"), std::string::npos);
}

TEST_F(ManagedFieldJSONTest, ArraysAreKeptAtTheSameLengthAndAbsentMembersChangeNothing)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromObject* o = New(t.everything);
    KestromArray* ints = Array<int32_t>(corlib.int32Class, {1, 2, 3});
    // Kept by pointer, so the test can tell an untouched string from an equal copy.
    KestromObject* text = Str("kept");
    ManagedField<KestromArray*>(o, "ints") = ints;
    ManagedField<KestromObject*>(o, "str") = text;
    ManagedField<Vec3>(o, "v") = {1.0f, 2.0f, 3.0f};
    ScriptHolder holder = MakeScriptHolder(o, t.everything);

    ReadJSON("{\"ints\":[4,5,6],\"v\":{\"y\":9}}", holder);
    // Three elements for an array of three: the same object is filled, so other references to it
    // see the new values.
    EXPECT_EQ(ManagedField<KestromArray*>(o, "ints"), ints);
    EXPECT_EQ(Element<int32_t>(ints, 2), 6);
    EXPECT_EQ(ManagedField<KestromObject*>(o, "str"), text);
    // A value field keeps its previous value in a missing member.
    EXPECT_EQ(ManagedField<Vec3>(o, "v").x, 1.0f);
    EXPECT_EQ(ManagedField<Vec3>(o, "v").y, 9.0f);

    // Two elements no longer fit the array of three, so a new one takes its place.
    ReadJSON("{\"ints\":[4,5]}", holder);
    KestromArray* replaced = ManagedField<KestromArray*>(o, "ints");
    EXPECT_NE(replaced, ints);
    ASSERT_EQ(GetScriptingArrayLength(replaced), 2u);
    EXPECT_EQ(Element<int32_t>(replaced, 1), 5);
}

TEST_F(ManagedFieldJSONTest, NullFieldsAreWrittenAsDefaults)
{
    KestromObject* o = New(t.golden);
    ScriptHolder holder = MakeScriptHolder(o, t.golden);
    const std::string text = WriteJSON(holder);
    EXPECT_NE(text.find("\"nothing\":\"\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"none\":[]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"noneList\":[]"), std::string::npos) << text;
    // Strings and arrays stay null in the instance although the text shows them as empty. Class
    // fields behave differently, as the second half shows.
    EXPECT_EQ(ManagedField<KestromObject*>(o, "nothing"), nullptr);
    EXPECT_EQ(ManagedField<KestromArray*>(o, "none"), nullptr);

    // A null class field is written with its default values and then holds
    // the new object; so do null elements of a class list.
    KestromObject* e = New(t.everything);
    // One slot that is never filled, so the list holds a single null item.
    KestromArray* items = CreateScriptingArray(t.item, 8, 1);
    ManagedField<KestromObject*>(e, "items") = List(FieldClass(t.everything, "items"), items, 1);
    ScriptHolder everything = MakeScriptHolder(e, t.everything);
    const std::string written = WriteJSON(everything);
    EXPECT_NE(written.find("\"item\":{\"id\":0,\"name\":\"\"}"), std::string::npos) << written;
    EXPECT_NE(written.find("\"items\":[{\"id\":0,\"name\":\"\"}]"), std::string::npos) << written;
    // Writing changes the source here: the object created for the defaults remains in the field.
    EXPECT_NE(ManagedField<KestromObject*>(e, "item"), nullptr);
    EXPECT_NE(GetScriptingArrayObjectElement(items, 0), nullptr);
}

TEST_F(ManagedFieldJSONTest, NestedClassArraysFollowTheNodeKind)
{
    KestromObject* o = FilledEverything();
    ScriptHolder holder = MakeScriptHolder(o, t.everything);
    KestromObject* list = ManagedField<KestromObject*>(o, "items");
    {
        ScopedLogCapture log;
        // A number where an array belongs: one message is logged and the old list of two stays.
        ReadJSON("{\"items\":5}", holder);
        EXPECT_EQ(log.CountContaining("Unexpected node type."), 1u);
        EXPECT_EQ(ManagedField<int32_t>(list, "_size"), 2);
    }
    ReadJSON("{\"items\":[{\"id\":3},{\"name\":\"n\"},{}]}", holder);
    // Fetched again, because the read may have put another list object into the field.
    list = ManagedField<KestromObject*>(o, "items");
    ASSERT_EQ(ManagedField<int32_t>(list, "_size"), 3);
    KestromArray* items = ManagedField<KestromArray*>(list, "_items");
    EXPECT_EQ(ManagedField<int32_t>(GetScriptingArrayObjectElement(items, 0), "id"), 3);
    // The second element gives only a name, so each element is read by its own members, whatever
    // the one before it held.
    EXPECT_EQ(Utf8(ManagedField<KestromObject*>(GetScriptingArrayObjectElement(items, 1), "name")), "n");
    ReadJSON("{\"items\":null}", holder);
    // A null node empties the list, but the field still holds a list object.
    EXPECT_EQ(ManagedField<int32_t>(ManagedField<KestromObject*>(o, "items"), "_size"), 0);
}

// The JSON counterpart of the binary test of the same name; the flag reaches both directions
// through the transfer constructors.
TEST_F(ManagedFieldJSONTest, CallbacksAreSkippedUnderTheNoCallbackFlag)
{
    KestromObject* source = FilledEverything();
    ScriptHolder holder = MakeScriptHolder(source, t.everything);
    const std::string text = WriteJSON(holder, kTransferSkipSerializationCallbacks);
    holder.instance = New(t.everything);
    ReadJSON(text, holder, kTransferSkipSerializationCallbacks);
    EXPECT_EQ(GetCallbackCounts().before, 0);
    EXPECT_EQ(GetCallbackCounts().after, 0);
}

TEST_F(ManagedFieldJSONTest, ModuleAddsBothJSONListsToEveryRecordUntilCleanedUp)
{
    JSONSerializeModule::Initialize();
    // Initialize hooks BuildJSONCommandTables into the after-load callbacks; invoking them by hand
    // stands for the load that would normally trigger it.
    GetScriptingManagerAfterLoadCallbacks().Invoke();
    ScriptClassCommandSlot slot;
    slot.klass = t.everything;
    uint8_t warning = 0;
    // Asking through a slot must yield a list for each JSON direction, which a record has only
    // while the JSON tables exist.
    EXPECT_NE(GetScriptClassCommandList(&slot, kTransferKindJSONRead, warning), nullptr);
    EXPECT_NE(GetScriptClassCommandList(&slot, kTransferKindJSONWrite, warning), nullptr);
    ScriptHolder holder = MakeScriptHolder(FilledEverything(), t.everything);
    holder.cache = &slot;
    ScriptHolder temporary = holder;
    // Without the slot the command list is built for this write, and the text must come out the
    // same.
    temporary.cache = nullptr;
    EXPECT_EQ(WriteJSON(holder), WriteJSON(temporary));
    ReleaseScriptClassCommandSlot(slot);

    JSONSerializeModule::Cleanup();
    EXPECT_FALSE(GetScriptingManagerAfterLoadCallbacks().IsRegistered(&BuildJSONCommandTables));
    // A fresh slot is used since the first one may have kept lists from before the cleanup. With
    // the JSON tables gone, no list can be given.
    ScriptClassCommandSlot after;
    after.klass = t.everything;
    EXPECT_EQ(GetScriptClassCommandList(&after, kTransferKindJSONRead, warning), nullptr);
    ReleaseScriptClassCommandSlot(after);
}

// Reads the native pointer from the wrapper's first field, and passes a null wrapper on as null so
// that the tests can assert on the result.
template <class N> N* NativeOf(KestromObject* wrapper)
{
    return wrapper != nullptr ? *reinterpret_cast<N**>(reinterpret_cast<char*>(wrapper) + kKestromObjectHeaderSize)
                              : nullptr;
}

class ManagedFieldShapesTest : public ManagedFieldJSONTest
{
protected:
    // The wrappers' natives are freed by their finalisers, which run only after a collection.
    void TearDown() override
    {
        // Collects before the base class takes the environment down.
        KestromCollect();
        ManagedFieldJSONTest::TearDown();
    }
    // Runs the wrapper's constructor, which allocates the native value. The tests dereference
    // NativeOf right after this call, so an object created without its constructor would not do.
    KestromObject* Wrapper(KestromClass* klass) { return CreateConstructedObject(klass); }

    // Fills each field of Shapes. Values differ from the defaults where it matters, such as the
    // rotation order of 1 against the default of 4, so a field that was never read can't pass as
    // correct.
    KestromObject* FilledShapes()
    {
        KestromObject* o = New(t.shapes);
        ManagedField<ManagedVector2Int>(o, "cell") = {3, -4};
        ManagedField<ManagedVector3Int>(o, "voxel") = {1, 2, 3};
        ManagedField<ManagedBoundsInt>(o, "box") = {{-1, -2, -3}, {4, 5, 6}};
        ManagedField<RectInt>(o, "area") = RectInt(7, 8, 9, 10);
        ManagedField<ManagedPropertyName>(o, "prop").id = 77;
        KestromObject* curve = Wrapper(t.animationCurve);
        NativeOf<AnimationCurve>(curve)->AddKey(Keyframe(0.0f, 1.0f));
        NativeOf<AnimationCurve>(curve)->AddKey(Keyframe(2.0f, 3.5f));
        NativeOf<AnimationCurve>(curve)->SetRotationOrder(1);
        ManagedField<KestromObject*>(o, "curve") = curve;
        KestromObject* colors = Wrapper(t.gradient);
        const GradientColorKey keys[3] = {
            {ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 0.5f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
        NativeOf<Gradient>(colors)->SetColorKeys(keys, 3);
        NativeOf<Gradient>(colors)->m_Mode = Gradient::kModeFixed;
        ManagedField<KestromObject*>(o, "colors") = colors;
        KestromObject* offset = Wrapper(t.rectOffset);
        *NativeOf<RectOffset>(offset) = {1, 2, 3, 4};
        ManagedField<KestromObject*>(o, "offset") = offset;
        ManagedField<KestromArray*>(o, "cells") =
            Array<ManagedVector2Int>(t.vector2Int, {ManagedVector2Int{1, 1}, ManagedVector2Int{-2, 2}});
        KestromArray* curves = CreateScriptingArray(t.animationCurve, 8, 2);
        // The same wrapper object is in the field curve and in the first array slot; reading back
        // fills two places from two stored copies.
        SetScriptingArrayObjectElement(curves, 0, curve);
        ManagedField<KestromArray*>(o, "curves") = curves; // the second element is null
        KestromArray* offsets = CreateScriptingArray(t.rectOffset, 8, 1);
        KestromObject* element = Wrapper(t.rectOffset);
        *NativeOf<RectOffset>(element) = {5, 6, 7, 8};
        SetScriptingArrayObjectElement(offsets, 0, element);
        ManagedField<KestromArray*>(o, "offsets") = offsets;
        // Has the top bit set, so a mask handled as a smaller or signed number would come back
        // changed.
        ManagedField<uint32_t>(o, "mask") = 0x80000021u;
        return o;
    }

    void ExpectShapesEqual(KestromObject* a, KestromObject* b)
    {
        // Compares cell, voxel, box, area and prop in one go, 64 bytes from the start of cell.
        // This relies on the five being adjacent and in this order in the Shapes class.
        EXPECT_EQ(0, memcmp(&ManagedField<ManagedVector2Int>(a, "cell"), &ManagedField<ManagedVector2Int>(b, "cell"),
                            8 + 12 + 24 + 16 + 4));
        const AnimationCurve* curveA = NativeOf<AnimationCurve>(ManagedField<KestromObject*>(a, "curve"));
        const AnimationCurve* curveB = NativeOf<AnimationCurve>(ManagedField<KestromObject*>(b, "curve"));
        ASSERT_NE(curveB, nullptr);
        // The count is asserted before key 1 is used below.
        ASSERT_EQ(curveB->GetKeyCount(), 2);
        EXPECT_EQ(curveB->GetKeys()[1].value, curveA->GetKeys()[1].value);
        EXPECT_EQ(curveB->GetRotationOrder(), 1);
        const Gradient* gradientB = NativeOf<Gradient>(ManagedField<KestromObject*>(b, "colors"));
        ASSERT_NE(gradientB, nullptr);
        const Gradient* gradientA = NativeOf<Gradient>(ManagedField<KestromObject*>(a, "colors"));
        EXPECT_EQ(gradientB->GetColorKeyCount(), 3);
        EXPECT_EQ(gradientB->m_Mode, Gradient::kModeFixed);
        // The whole key arrays are compared, including the slots past the three keys in use, so
        // unused entries must match as well.
        EXPECT_EQ(0, memcmp(gradientB->m_Keys, gradientA->m_Keys, sizeof(gradientA->m_Keys)));
        EXPECT_EQ(0, memcmp(gradientB->m_ColorTimes, gradientA->m_ColorTimes, sizeof(gradientA->m_ColorTimes)));
        const RectOffset* offsetB = NativeOf<RectOffset>(ManagedField<KestromObject*>(b, "offset"));
        ASSERT_NE(offsetB, nullptr);
        EXPECT_EQ(offsetB->m_Bottom, 4);
        KestromArray* cells = ManagedField<KestromArray*>(b, "cells");
        ASSERT_EQ(GetScriptingArrayLength(cells), 2u);
        EXPECT_EQ(Element<ManagedVector2Int>(cells, 1).x, -2);
        KestromArray* curves = ManagedField<KestromArray*>(b, "curves");
        ASSERT_EQ(GetScriptingArrayLength(curves), 2u);
        EXPECT_EQ(NativeOf<AnimationCurve>(GetScriptingArrayObjectElement(curves, 0))->GetKeyCount(), 2);
        // A null element was written as the default curve and reads back as one.
        const AnimationCurve* second = NativeOf<AnimationCurve>(GetScriptingArrayObjectElement(curves, 1));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetKeyCount(), 0);
        // 4 is the rotation order of a default curve, so it tells a default-made curve from a copy
        // of the first one, which has 1.
        EXPECT_EQ(second->GetRotationOrder(), 4);
        KestromArray* offsets = ManagedField<KestromArray*>(b, "offsets");
        ASSERT_EQ(GetScriptingArrayLength(offsets), 1u);
        EXPECT_EQ(NativeOf<RectOffset>(GetScriptingArrayObjectElement(offsets, 0))->m_Top, 7);
        EXPECT_EQ(ManagedField<uint32_t>(b, "mask"), ManagedField<uint32_t>(a, "mask"));
    }
};

TEST_F(ManagedFieldShapesTest, EngineValueTypesAndWrappedClassesRoundTripInEveryFormat)
{
    enum Format
    {
        kBinary,
        kBinarySafe,
        kJSON
    };
    for (Format format : {kBinary, kBinarySafe, kJSON})
    {
        // Source and target are new for each format, so nothing one pass changed can help the next
        // to succeed.
        KestromObject* source = FilledShapes();
        ScriptHolder writer = MakeScriptHolder(source, t.shapes);
        KestromObject* target = New(t.shapes);
        ScriptHolder reader = MakeScriptHolder(target, t.shapes);
        if (format == kJSON)
            ReadJSON(WriteJSON(writer), reader);
        else
        {
            ByteArray bytes = WriteToBytes(writer);
            // The plain read also checks that all bytes were used; the safe read finds its way by
            // the tree built from the writer.
            if (format == kBinary)
                EXPECT_EQ(ReadFromBytes(bytes, reader), bytes.size());
            else
            {
                TypeTree tree;
                BuildTypeTree(writer, tree);
                SafeReadFromBytes(tree, bytes, reader);
            }
        }
        // Names the format in failure messages, since the checks below are shared by all three
        // passes.
        SCOPED_TRACE(format);
        ExpectShapesEqual(source, target);
    }
}

TEST_F(ManagedFieldShapesTest, TypeTreeNodesOfEngineValueTypesAndWrappedClasses)
{
    ScriptHolder holder = MakeScriptHolder(FilledShapes(), t.shapes);
    TypeTree tree;
    BuildTypeTree(holder, tree);
    TypeTreeIterator root = tree.Root();
    // Engine types must show the names and children of their native twins, not of the managed
    // fields. The area struct declares m_XMin, for instance, but its node starts with "x", and the
    // property name, an int in managed code, is a "string" node with a child "id".
    const struct
    {
        const char* field;
        const char* type;
        const char* firstChild;
        uint32_t metaFlags;
    } cases[] = {
        {"cell", "int2_storage", "x", kSmallFixedVectorFlag},
        {"voxel", "int3_storage", "x", kSmallFixedVectorFlag},
        {"box", "BoundsInt", "m_Position", 0},
        {"area", "RectInt", "x", 0},
        {"prop", "string", "id", kAnyChildAlignsFlag},
        {"curve", "AnimationCurve", "m_Curve", 0},
        {"colors", "Gradient", "key0", 0},
        {"offset", "RectOffset", "m_Left", 0},
        {"cells", "vector", "Array", 0},
        {"curves", "vector", "Array", 0},
    };
    for (const auto& c : cases)
    {
        TypeTreeIterator node = Child(root, c.field);
        ASSERT_FALSE(node.IsNull()) << c.field;
        EXPECT_STREQ(node.Type(), c.type) << c.field;
        // Checks the first child alone, enough to see that the node was opened up with native
        // member names.
        EXPECT_STREQ(node.Children().Name(), c.firstChild) << c.field;
        EXPECT_EQ(node->m_MetaFlag & c.metaFlags, c.metaFlags) << c.field;
    }
    EXPECT_EQ(Child(root, "curve")->m_Version, 2);
    EXPECT_STREQ(Child(Child(Child(root, "curves"), "Array"), "data").Type(), "AnimationCurve");
    EXPECT_STREQ(Child(Child(Child(root, "cells"), "Array"), "data").Type(), "int2_storage");
    // A layer mask reuses the native "BitField" node, but its bits are a hidden bit mask.
    TypeTreeIterator mask = Child(root, "mask");
    ASSERT_FALSE(mask.IsNull());
    EXPECT_STREQ(mask.Type(), "BitField");
    EXPECT_EQ(mask->m_Version, 2);
    TypeTreeIterator bits = mask.Children();
    EXPECT_STREQ(bits.Name(), "m_Bits");
    EXPECT_STREQ(bits.Type(), "unsigned int");
    EXPECT_EQ(bits->m_ByteSize, 4);
    // Compared exactly, unlike the flags in the table above, so an extra bit fails too.
    EXPECT_EQ(bits->m_MetaFlag, 0x400001u);
}

TEST_F(ManagedFieldShapesTest, WrappedFieldsAreReplacedWholeOnlyWhenRead)
{
    // A new instance, so each wrapped field starts null.
    KestromObject* o = New(t.shapes);
    ScriptHolder holder = MakeScriptHolder(o, t.shapes);
    // A null field holds a new object after reading; a missing member of a
    // wrapped value takes the native default, not the previous value.
    ReadJSON("{\"curve\":{\"m_RotationOrder\":2},\"offset\":{\"m_Left\":5}}", holder);
    KestromObject* curve = ManagedField<KestromObject*>(o, "curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(NativeOf<AnimationCurve>(curve)->GetRotationOrder(), 2);
    // Gradient was not in the text, so no object is made for it: absent members leave a null field
    // null.
    EXPECT_EQ(ManagedField<KestromObject*>(o, "colors"), nullptr);
    KestromObject* offset = ManagedField<KestromObject*>(o, "offset");
    *NativeOf<RectOffset>(offset) = {1, 2, 3, 4};
    ReadJSON("{\"offset\":{\"m_Left\":5}}", holder);
    // The wrapper object is kept when its contents are replaced, so script references to it stay
    // valid.
    EXPECT_EQ(ManagedField<KestromObject*>(o, "offset"), offset);
    EXPECT_EQ(NativeOf<RectOffset>(offset)->m_Left, 5);
    // Was 2 before the read. The text gives m_Left alone, so the rest falls back to zero, where a
    // plain value field would have kept its old members.
    EXPECT_EQ(NativeOf<RectOffset>(offset)->m_Right, 0);
    // Binary reading keeps a non-null object and gives it the stored keys.
    KestromObject* source = FilledShapes();
    ScriptHolder writer = MakeScriptHolder(source, t.shapes);
    ByteArray bytes = WriteToBytes(writer);
    // The holder still has the curve made by the first JSON read, and that object must take the
    // two stored keys.
    ReadFromBytes(bytes, holder);
    EXPECT_EQ(ManagedField<KestromObject*>(o, "curve"), curve);
    EXPECT_EQ(NativeOf<AnimationCurve>(curve)->GetKeyCount(), 2);
}

// An engine object owning a managed instance, as a behaviour does.
class ManagedFieldFileObject : public Object
{
    DECLARE_OBJECT_CLASS(ManagedFieldFileObject)
public:
    ManagedFieldFileObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()
    int32_t m_Native = 0;
    KestromObject* instance = nullptr;
    KestromClass* klass = nullptr;
};

// Writes the native field first, then the managed ones, in the same order as ScriptHolder. The
// null cache means a temporary command list for each transfer.
template <class V> void ManagedFieldFileObject::Transfer(V& transfer)
{
    transfer.Transfer(m_Native, "m_Native");
    TransferManagedObjectFields(transfer, instance, klass, nullptr);
}

class ManagedFieldFileTest : public ManagedFieldTransferTest
{
protected:
    void SetUp() override
    {
        // The scope must exist before the type is registered, and the runtime indices are assigned
        // after registration so that they cover the new type. The managed environment comes last.
        m_Scope = new ObjectRegistryTestScope();
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            ManagedFieldFileObject::s_TypeRecord, Object::GetClassTypeRecord(), "ManagedFieldFileObject", "", 9301,
            sizeof(ManagedFieldFileObject), &ProduceObjectOfClass<ManagedFieldFileObject>, false));
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        ManagedFieldTransferTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of the setup: the managed environment goes first, then the registry scope
        // beneath it.
        ManagedFieldTransferTest::TearDown();
        delete m_Scope;
    }

    // Object::Produce knows nothing of the managed side, so the instance and its class are
    // attached here. Without them the transfer would have no managed fields to work on.
    ManagedFieldFileObject* NewFileObject(KestromObject* instance)
    {
        ManagedFieldFileObject* object = static_cast<ManagedFieldFileObject*>(
            Object::Produce(ManagedFieldFileObject::GetClassTypeRecord(), ManagedFieldFileObject::GetClassTypeRecord(),
                            0, kMemBaseObject, kCreateObjectDefault));
        object->instance = instance;
        object->klass = t.everything;
        return object;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
};

// Takes the fields through a whole serialized file, once in each byte order, so the file's own
// type tree and swapping are tested along with them.
TEST_F(ManagedFieldFileTest, EveryFieldKindRoundTripsThroughSerializedFilesOfBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        KestromObject* source = FilledEverything();
        ManagedFieldFileObject* written = NewFileObject(source);
        written->m_Native = 31;
        SerializedFileWriter writer(kSerializedFileCurrentVersion, bigEndian);
        // The object is stored under id 1, the id that ReadObject asks for below.
        writer.AddObject(*written, 1);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToBytes(bytes));

        MemoryCacheReader blocks(bytes);
        SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
        // The file reads from the blocks object on the stack, so that reader and its bytes have to
        // live until the file is released.
        ASSERT_EQ(file->InitializeReadFromSource(&blocks, core::string("managed.asset"), 0), kSerializedFileOpened);
        EXPECT_EQ(file->IsBigEndian(), bigEndian);
        KestromObject* target = New(t.everything);
        ManagedFieldFileObject* read = NewFileObject(target);
        const TypeTree* tree = nullptr;
        // Starts as true so that the check below fails unless ReadObject clears it.
        bool layoutChanged = true;
        GetCallbackCounts() = CallbackCounts();
        file->ReadObject(1, kReadObjectOnMainThread, true, tree, layoutChanged, *read);
        // Writer and reader use the same class, so the stored layout must be recognised as
        // unchanged.
        EXPECT_FALSE(layoutChanged);
        EXPECT_EQ(read->m_Native, 31);
        // Readers keep the packed colour in the byte order of the data, but the
        // writer swaps it as a word for a big-endian file, so it comes back
        // reversed there (native colours too; the writer is not ours to change).
        if (bigEndian)
        {
            EXPECT_EQ(ManagedField<uint32_t>(target, "c32"), 0x01020304u);
            ManagedField<uint32_t>(target, "c32") = 0x04030201u;
        }
        ExpectEverythingEqual(source, target);
        EXPECT_EQ(GetCallbackCounts().after, 3);
        // Released inside the loop, before the reader and the byte array it draws on go out of
        // scope.
        file->Release();
    }
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(ManagedFieldFileObject)
ObjectTypeInfo ManagedFieldFileObject::s_TypeRecord;
