// Reading through stored type trees: changed layouts, renamed fields, type
// conversions, versions, big-endian data and corrupt data.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "Runtime/Serialize/SafeRead/ReadOnlyText.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/SafeRead/StoredTreeIndex.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

namespace
{
class SafeReadTest : public ::testing::Test
{
protected:
    // Both registries are global. The conversions are registered anew for each test, and TearDown
    // drops them with the renames, so a rename registered in one test cannot help a field be found
    // in another.
    void SetUp() override
    {
        CreateTypeConversionRegistry();
        RegisterStandardTypeConversions();
    }
    void TearDown() override
    {
        DestroyTypeConversionRegistry();
        DestroyRenamedFieldRegistry();
    }

    // Writes `stored`, builds its tree and reads the bytes into `read` through that tree.
    template <class Stored, class Read>
    void ReadThroughStoredLayout(Stored& stored, Read& read, TransferInstructionFlags flags = 0,
                                 const RenamedFieldRegistry* renames = nullptr)
    {
        // The flags reach only the reader. The bytes are written in native order, so a test of
        // big-endian data has to prepare its own bytes instead of passing the swap flag here.
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        SafeReadFromBytes(tree, bytes, read, flags, renames);
    }
};

// Stored and read sides both use this wrapper with the same type name and field name, so the type
// of value is the only difference the reader meets.
template <class T> struct Named
{
    T value{};
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

// The fields to be skipped cover different cases: a string of variable length, an array, and a
// flag followed by padding. Each lies between fields that NewLayout still asks for.
struct OldLayout
{
    int32_t a = 1;
    core::string removed = core::string("gone");
    float b = 2.5f;
    dynamic_array<int32_t> removedArray = dynamic_array<int32_t>(kMemTempAlloc);
    bool removedFlag = true;
    int32_t c = 3;
    static const char* GetTypeString() { return "Layout"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(removed, "removed");
        transfer.Transfer(b, "b");
        transfer.Transfer(removedArray, "removedArray");
        transfer.Transfer(removedFlag, "removedFlag");
        // The padding after the one-byte flag belongs to the stored layout. A reader that skips
        // removedFlag must count it too, or c would be read from the wrong place.
        transfer.Align();
        transfer.Transfer(c, "c");
    }
};

// Asks for its fields in another order, one of them new.
struct NewLayout
{
    int32_t c = 0;
    // No stored field has this name, so 77 has to survive the read.
    int32_t added = 77;
    float b = 0;
    int32_t a = 0;
    static const char* GetTypeString() { return "Layout"; }
    template <class V> void Transfer(V& transfer)
    {
        // c is stored last and asked for first, so the requests for b and a go back to fields
        // before the one just read.
        transfer.Transfer(c, "c");
        transfer.Transfer(added, "added");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct OldName
{
    int32_t speed = 12;
    static const char* GetTypeString() { return "Mover"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(speed, "m_Speed"); }
};

// The parameter changes nothing but the type name, which lets a test show that a rename registered
// for Mover does not apply to FastMover.
template <bool Derived> struct NewNameOf
{
    // The stored speed is 12, so -1 after a read means that the field was not found.
    int32_t velocity = -1;
    static const char* GetTypeString() { return Derived ? "FastMover" : "Mover"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(velocity, "m_Velocity"); }
};
typedef NewNameOf<false> NewName;

// The layout of a value type as an older version stored it.
template <int Version, class T> struct VersionedBits
{
    // T is a parameter so that an old mask can also be stored as a signed int, which has to pass
    // through a type conversion before the version upgrade.
    T m_Bits{};
    static const char* GetTypeString() { return "BitField"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// It asks for no fields and only records how the version queries answer. Its type name equals that
// of OldRect, so it can be read from a node stored with version 1.
struct VersionProbe
{
    bool isVersion1 = false;
    bool isCurrent = false;
    bool atMost1 = false;
    static const char* GetTypeString() { return "Rectf"; }
    template <class V> void Transfer(V& transfer)
    {
        // While reading, this declares the version of the running class; the queries below then
        // answer for the version found in the stored tree. The call must precede them.
        transfer.SetVersion(2);
        isVersion1 = transfer.IsVersion(1);
        isCurrent = transfer.IsCurrentVersion();
        atMost1 = transfer.IsVersionAtMost(1);
    }
};

struct OldRect
{
    float x = 1, y = 2, width = 3, height = 4;
    static const char* GetTypeString() { return "Rectf"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
struct StringArrayThenInt
{
    dynamic_array<core::string> names = dynamic_array<core::string>(kMemTempAlloc);
    // Four different bytes make a read that is off by even one byte give another number.
    int32_t after = 0x01020304;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(names, "names");
        transfer.Transfer(after, "after");
    }
};

// Reading this from a layout with earlier fields forces the reader to skip them. The start value 5
// shows when the field was not found at all.
struct AfterOnly
{
    int32_t after = 5;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(after, "after"); }
};

struct TextThenInt
{
    core::string text;
    int32_t after = 0;
    static const char* GetTypeString() { return "Text"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(text, "text");
        transfer.Transfer(after, "after");
    }
};

// It shares the type name of a colour but stores no channel, so the reader finds the colour node
// and nothing inside it.
struct NoRGBA
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class V> void Transfer(V&) {}
};

// The field has the expected name but is stored as a 64-bit signed integer, a type without
// registered conversions.
struct WideRGBA
{
    int64_t rgba = 0x0102030405060708;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(rgba, "rgba"); }
};

struct RGB
{
    float r = 0.5f, g = 0.25f, b = 1.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
    }
};

struct OldGradient
{
    PackedColorRGBA keys[8];
    // Only the first two times are stored below; the others exist to fill the array.
    uint16_t times[8] = {0, 65535};
    uint8_t colorKeys = 2;
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class V> void Transfer(V& transfer)
    {
        // Version 1 is what tells the gradient reader that the keys are packed colours and not
        // float ones.
        transfer.SetVersion(1);
        static const char* const names[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(keys[i], names[i]);
        transfer.Transfer(times[0], "ctime0");
        transfer.Transfer(times[1], "ctime1");
        transfer.Transfer(colorKeys, "m_NumColorKeys");
    }
};

// It carries only time and value, so slopes and any other key fields are absent from the stored
// layout.
struct ShortKey
{
    float time = 0, value = 0;
    static const char* GetTypeString() { return "Keyframe"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// The curve stores its keys and nothing else, so settings such as the rotation order are absent
// too.
struct OldCurve
{
    std::vector<ShortKey> keys;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(keys, "m_Curve"); }
};

// It borrows the type name of IntBoolAligned so that it can be read from that layout, which has no
// m_Data. The start value 123 shows whether the size is really set to 0.
struct TypelessProbe
{
    uint32_t size = 123;
    static const char* GetTypeString() { return "IntBoolAligned"; }
    template <class V> void Transfer(V& transfer) { transfer.TransferTypelessData(size, "m_Data"); }
};
} // namespace

TEST_F(SafeReadTest, SameLayoutReadsEveryField)
{
    IntBoolAligned stored;
    stored.number = -5;
    stored.flag = true;
    IntBoolAligned read;
    ReadThroughStoredLayout(stored, read);
    EXPECT_EQ(read.number, -5);
    EXPECT_TRUE(read.flag);
}

// With "gone" and two array elements, a lies at byte 0, removed at 4, b at 12, removedArray at 16
// and the flag at 28. Padding then moves c to 32, so a wrong skip over any of them changes what c
// reads.
TEST_F(SafeReadTest, AddedRemovedAndReorderedFields)
{
    OldLayout stored;
    stored.removedArray.push_back(9);
    stored.removedArray.push_back(10);
    NewLayout read;
    LogCapture log;
    ReadThroughStoredLayout(stored, read);
    EXPECT_EQ(read.a, 1);
    EXPECT_EQ(read.b, 2.5f);
    EXPECT_EQ(read.c, 3);
    EXPECT_EQ(read.added, 77);
    // Fields that were added, removed or reordered are ordinary layout changes and must not be
    // logged.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SafeReadTest, StringArrayIsSkippedElementByElement)
{
    StringArrayThenInt stored;
    stored.names.push_back(core::string("a"));
    stored.names.push_back(core::string("bcdef"));
    stored.names.push_back(core::string("gh"));
    AfterOnly read;
    // The start value differs from the 5 of AfterOnly and from the stored number, so the check
    // passes only if the field was read. Texts of 1, 5 and 2 characters give each element another
    // size, which rules out skipping by a fixed stride.
    read.after = 0;
    ReadThroughStoredLayout(stored, read);
    EXPECT_EQ(read.after, 0x01020304);

    // And read back whole through the same tree.
    Named<dynamic_array<core::string>> names;
    names.value = dynamic_array<core::string>(kMemTempAlloc);
    Named<dynamic_array<core::string>> storedNames;
    storedNames.value = stored.names;
    ReadThroughStoredLayout(storedNames, names);
    ASSERT_EQ(names.value.size(), 3u);
    EXPECT_EQ(names.value[1], core::string("bcdef"));
}

TEST_F(SafeReadTest, FixedSizeElementsAreReadDirectly)
{
    // Two elements are fewer than kBinaryElementsMinCount, which is 8, so the binary reader is not
    // used for them. ElementArraysReadTheSameWhateverTheirStoredLayout covers longer arrays.
    Named<dynamic_array<Vector2f>> stored;
    stored.value = dynamic_array<Vector2f>(kMemTempAlloc);
    stored.value.push_back(Vector2f(1, 2));
    stored.value.push_back(Vector2f(3, 4));
    Named<dynamic_array<Vector2f>> read;
    ReadThroughStoredLayout(stored, read);
    ASSERT_EQ(read.value.size(), 2u);
    EXPECT_EQ(read.value[1], Vector2f(3, 4));

    // Plain integers need no transfer function per element, so this array can be read as one
    // block, unlike the vectors above.
    Named<dynamic_array<uint32_t>> storedInts;
    storedInts.value = dynamic_array<uint32_t>(kMemTempAlloc);
    for (uint32_t i = 0; i < 5; ++i)
        storedInts.value.push_back(i * 3);
    Named<dynamic_array<uint32_t>> ints;
    ReadThroughStoredLayout(storedInts, ints);
    ASSERT_EQ(ints.value.size(), 5u);
    EXPECT_EQ(ints.value[4], 12u);
}

TEST_F(SafeReadTest, RenamedFieldsAreFoundUnderTheirOldNames)
{
    OldName stored;

    // No rename is known yet, so m_Velocity matches nothing and the value stays. This is the
    // baseline for the two reads that follow.
    NewName unknown;
    ReadThroughStoredLayout(stored, unknown);
    EXPECT_EQ(unknown.velocity, -1);

    // The global registry is still empty here, so finding the field proves that the registry
    // handed to the reader was consulted.
    RenamedFieldRegistry local;
    local.Register("Mover", "m_Speed", "m_Velocity");
    NewName viaLocal;
    ReadThroughStoredLayout(stored, viaLocal, 0, &local);
    EXPECT_EQ(viaLocal.velocity, 12);

    // This rename stays registered until TearDown, so it is also in force for the read of the
    // other type below.
    RegisterRenamedField("Mover", "m_Speed", "m_Velocity");
    NewName viaGlobal;
    ReadThroughStoredLayout(stored, viaGlobal);
    EXPECT_EQ(viaGlobal.velocity, 12);

    // The rename belongs to the type that registered it.
    NewNameOf<true> otherType;
    LogCapture log;
    ReadThroughStoredLayout(stored, otherType);
    EXPECT_EQ(otherType.velocity, -1);
}

// The result is what a field of type Expected holds after reading storedValue. Passing an initial
// value that differs from the expected result shows whether the field was written or left alone.
template <class Stored, class Expected>
static Expected ConvertStored(Stored storedValue, Expected initial, TransferInstructionFlags flags = 0)
{
    Named<Stored> stored;
    stored.value = storedValue;
    ByteArray bytes = WriteToBytes(stored);
    // Reversing the whole buffer would also reverse the order of several fields, so it works only
    // because Named holds one number. For 0x1234 the bytes 34 12 become 12 34.
    if (flags & kTransferSwapEndianness)
        std::reverse(bytes.begin(), bytes.end()); // a single value: the big-endian image
    TypeTree tree;
    BuildTypeTree(stored, tree);
    Named<Expected> read;
    read.value = initial;
    SafeReadFromBytes(tree, bytes, read, flags);
    return read.value;
}

TEST_F(SafeReadTest, StandardConversions)
{
    EXPECT_EQ((ConvertStored<int32_t, float>(-7, 0.0f)), -7.0f);
    EXPECT_EQ((ConvertStored<float, double>(1.5f, 0.0)), 1.5);
    EXPECT_EQ((ConvertStored<double, float>(0.25, 0.0f)), 0.25f);
    // 200 is the byte 0xC8, which is -56 as a signed byte: narrowing keeps the low bits and does
    // not clamp.
    EXPECT_EQ((ConvertStored<uint8_t, int8_t>(200, 0)), -56);
    EXPECT_EQ((ConvertStored<int8_t, uint64_t>(-1, 0)), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ((ConvertStored<uint16_t, bool>(0x1234, false)), true);
    // The start value is true, so a conversion that wrote nothing would fail here.
    EXPECT_EQ((ConvertStored<uint16_t, bool>(0, true)), false);
    // Only the low 16 bits of 0x12345678 remain.
    EXPECT_EQ((ConvertStored<uint32_t, uint16_t>(0x12345678u, 0)), 0x5678);
    EXPECT_EQ((ConvertStored<int16_t, int32_t>(-300, 0)), -300);
    // An unsigned stored type is extended with zeros; sign extension would give -1 here.
    EXPECT_EQ((ConvertStored<uint16_t, int32_t>(0xFFFF, 0)), 0xFFFF);
    EXPECT_EQ((ConvertStored<bool, int32_t>(true, 0)), 1);
    EXPECT_EQ((ConvertStored<int32_t, int64_t>(-2, 0)), -2);
    // No conversion from a stored SInt64: left unread.
    EXPECT_EQ((ConvertStored<int64_t, int32_t>(5, 99)), 99);
    // Big-endian stored values are swapped before they are converted.
    EXPECT_EQ((ConvertStored<uint16_t, int32_t>(0x1234, 0, kTransferSwapEndianness)), 0x1234);
    // 300 is 0x0000012C. Converting before swapping would turn the bytes into 0x2C010000, which is
    // 738263040.
    EXPECT_EQ((ConvertStored<int32_t, float>(300, 0.0f, kTransferSwapEndianness)), 300.0f);
}

static int s_ResolverMarker;
static const void* ResolveTestClassID(int32_t classID)
{
    return classID == 114 ? &s_ResolverMarker : nullptr;
}

TEST_F(SafeReadTest, ClassIDsConvertThroughTheInstalledResolver)
{
    // The resolver is global and is not reset by the fixture, so the test has to put the previous
    // one back at its end.
    const ClassIDResolverFunction previous = GetClassIDResolver();
    SetClassIDResolver(&ResolveTestClassID);
    EXPECT_NE(FindTypeConversion("int", "Type*"), nullptr);
    // The second argument is the field's starting value. Because it is neither null nor the
    // marker, the checks can tell a field left alone from one set to null and from one that was
    // resolved.
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(-1, this), nullptr);
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(114, this), &s_ResolverMarker);
    EXPECT_EQ(ReadClassIDAsTypeRecord<uint16_t>(114, this), &s_ResolverMarker);
    // The resolver is called for 7 and knows no such class, so null comes from its answer and not
    // from the check for -1.
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(7, this), nullptr);
    // No conversion from 64-bit storage: the field is left alone.
    EXPECT_EQ(ReadClassIDAsTypeRecord<int64_t>(114, this), this);
    // Without a resolver no class is known.
    SetClassIDResolver(nullptr);
    EXPECT_EQ(ReadClassIDAsTypeRecord<int32_t>(114, this), nullptr);
    SetClassIDResolver(previous);
}

TEST_F(SafeReadTest, BigEndianValuesAreSwapped)
{
    IntBoolAligned layout;
    TypeTree tree;
    BuildTypeTree(layout, tree);
    // The first four bytes are the number, the fifth is the flag and the last three are padding.
    ByteArray bytes = MakeBytes({0x11, 0x22, 0x33, 0x44, 0x01, 0, 0, 0});
    IntBoolAligned big;
    SafeReadFromBytes(tree, bytes, big, kTransferSwapEndianness);
    EXPECT_EQ(big.number, 0x11223344);
    IntBoolAligned little;
    // The same bytes without the flag give the reverse value, which shows that the flag alone
    // decides on swapping.
    SafeReadFromBytes(tree, bytes, little);
    EXPECT_EQ(little.number, 0x44332211);

    // A big-endian string followed by a big-endian int.
    TextThenInt text;
    BuildTypeTree(text, tree);
    // The length 3 takes four bytes, the text three, and one byte pads up to the next multiple of
    // four. The int then starts at byte 8; without the padding it would be read from byte 7.
    ByteArray textBytes = MakeBytes({0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 0, 1, 2});
    SafeReadFromBytes(tree, textBytes, text, kTransferSwapEndianness);
    EXPECT_EQ(text.text, core::string("abc"));
    EXPECT_EQ(text.after, 0x0102);
}

TEST_F(SafeReadTest, PackedColorKeepsItsStoredByteOrder)
{
    Named<PackedColorRGBA> layout;
    TypeTree tree;
    BuildTypeTree(layout, tree);
    // The colour is four separate channels stored one after another. Swapping them as one 32-bit
    // number would give (4, 3, 2, 1).
    ByteArray bytes = MakeBytes({1, 2, 3, 4});
    Named<PackedColorRGBA> big;
    SafeReadFromBytes(tree, bytes, big, kTransferSwapEndianness);
    EXPECT_EQ(big.value, PackedColorRGBA(1, 2, 3, 4));

    // A stored colour without "rgba" leaves the value alone.
    Named<NoRGBA> empty;
    ByteArray none = WriteToBytes(empty);
    BuildTypeTree(empty, tree);
    Named<PackedColorRGBA> kept;
    kept.value = PackedColorRGBA(9, 8, 7, 6);
    SafeReadFromBytes(tree, none, kept, kTransferSwapEndianness);
    EXPECT_EQ(kept.value, PackedColorRGBA(9, 8, 7, 6));

    // Nor does one stored with a type that has no conversion.
    Named<WideRGBA> wide;
    ByteArray wideBytes = WriteToBytes(wide);
    BuildTypeTree(wide, tree);
    // kept still holds 9, 8, 7, 6 from the read before, so this check relies on that one having
    // left it alone.
    SafeReadFromBytes(tree, wideBytes, kept, kTransferSwapEndianness);
    EXPECT_EQ(kept.value, PackedColorRGBA(9, 8, 7, 6));
}

TEST_F(SafeReadTest, MissingColourChannelKeepsItsValue)
{
    Named<RGB> stored;
    Named<ColorRGBA> read;
    // Only the alpha start value matters: the stored layout has r, g and b, so they are replaced
    // and 0.75 remains.
    read.value = ColorRGBA(0, 0, 0, 0.75f);
    ReadThroughStoredLayout(stored, read);
    EXPECT_EQ(read.value, ColorRGBA(0.5f, 0.25f, 1.0f, 0.75f));
}

TEST_F(SafeReadTest, VersionQueriesAnswerForTheStoredNode)
{
    // The stored node says version 1 while the probe declares version 2, so the current-version
    // query must be false and both questions about version 1 true.
    Named<OldRect> stored;
    Named<VersionProbe> probe;
    ReadThroughStoredLayout(stored, probe);
    EXPECT_TRUE(probe.value.isVersion1);
    EXPECT_FALSE(probe.value.isCurrent);
    EXPECT_TRUE(probe.value.atMost1);

    // The class decides how to convert; Rectf keeps the same fields.
    Named<Rectf> rect;
    ReadThroughStoredLayout(stored, rect);
    EXPECT_EQ(rect.value, Rectf(1, 2, 3, 4));
}

TEST_F(SafeReadTest, BitFieldUpgradesVersionOneMasks)
{
    // The version 1 mask 0x0000FFFF gains its upper half while 0x0000001F stays as it is, so the
    // upgrade depends on the stored bits. The version 2 value must come through unchanged.
    struct Case
    {
        int version;
        uint32_t stored;
        uint32_t expected;
    } cases[] = {{1, 0x0000FFFF, 0xFFFFFFFF}, {1, 0x0000001F, 0x0000001F}, {2, 0x20, 0x20}};
    for (const Case& c : cases)
    {
        // A new object for each case keeps the bits of one case from passing for the result of the
        // next.
        Named<BitField> read;
        if (c.version == 1)
        {
            Named<VersionedBits<1, uint32_t>> stored;
            stored.value.m_Bits = c.stored;
            ReadThroughStoredLayout(stored, read);
        }
        else
        {
            Named<BitField> stored;
            stored.value.m_Bits = c.stored;
            ReadThroughStoredLayout(stored, read);
        }
        EXPECT_EQ(read.value.m_Bits, c.expected) << c.version << " " << c.stored;
    }
    // An old mask stored as a signed int converts, then upgrades.
    Named<VersionedBits<1, int32_t>> signedBits;
    // 0x21 gains the upper half and becomes 0xFFFF0021. The int must first be converted to the
    // unsigned type, since the upgrade works on the value already read.
    signedBits.value.m_Bits = 0x21;
    Named<BitField> read;
    ReadThroughStoredLayout(signedBits, read);
    EXPECT_EQ(read.value.m_Bits, 0xFFFF0021u);
}

TEST_F(SafeReadTest, GradientVersionOneKeysArePackedColours)
{
    Named<OldGradient> stored;
    // Channels are bytes divided by 255, so 51 becomes 0.2. The second key has alpha 0, which
    // shows that alpha comes from the stored key and is not assumed to be opaque.
    stored.value.keys[0] = PackedColorRGBA(255, 0, 51, 255);
    stored.value.keys[1] = PackedColorRGBA(0, 255, 0, 0);
    Named<Gradient> read;
    ReadThroughStoredLayout(stored, read);
    EXPECT_EQ(read.value.m_Keys[0], ColorRGBA(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(read.value.m_Keys[1], ColorRGBA(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(read.value.m_ColorTimes[1], 65535);
    EXPECT_EQ(read.value.GetColorKeyCount(), 2);
}

TEST_F(SafeReadTest, CurveKeysMissingAFieldReadAsZero)
{
    Named<OldCurve> stored;
    stored.value.keys.push_back({0.0f, 1.0f});
    stored.value.keys.push_back({1.0f, 3.0f});
    Named<AnimationCurve> read;
    // The curve starts with one key, which the two stored keys must replace. Its slope of 9 must
    // not show up in the new first key, since the stored keys have no slopes.
    read.value.AddKey(Keyframe(5.0f, 5.0f));
    read.value.GetKey(0).outSlope = 9.0f;
    // The rotation order is absent from the stored curve itself, so unlike the key fields it keeps
    // the value set here.
    read.value.SetRotationOrder(3);
    ReadThroughStoredLayout(stored, read);
    ASSERT_EQ(read.value.GetKeyCount(), 2);
    EXPECT_EQ(read.value.GetKey(1).value, 3.0f);
    EXPECT_EQ(read.value.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(read.value.GetRotationOrder(), 3);
    // With both slopes 0 the curve is symmetric between its keys, so halfway it gives (1 + 3) / 2
    // = 2. A slope left over from the old key would move this value.
    EXPECT_EQ(read.value.Evaluate(0.5f), 2.0f);
}

TEST_F(SafeReadTest, TypelessDataPresentAndAbsent)
{
    TypelessHolder stored;
    stored.bytes.push_back(5);
    stored.bytes.push_back(6);
    TypelessHolder read;
    ReadThroughStoredLayout(stored, read);
    ASSERT_EQ(read.bytes.size(), 2u);
    EXPECT_EQ(read.bytes[1], 6);

    IntBoolAligned other;
    TypelessHolder absent;
    absent.bytes.push_back(1);
    TypelessProbe probe;
    // The stored layout has no m_Data. Unlike an ordinary absent field, whose value is kept, the
    // size is set to 0, so a caller that sizes a buffer from it gets an empty one.
    ReadThroughStoredLayout(other, probe);
    EXPECT_EQ(probe.size, 0u);
}

namespace
{
// A point without initialisers: grown elements hold whatever the array sets.
struct RawPoint
{
    int32_t x, y;
    static const char* GetTypeString() { return "Point"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
// The test below proves something only while RawPoint does not initialise itself. Giving x or y a
// default value would make it pass whatever the array does, so that is rejected here.
static_assert(std::is_trivially_default_constructible_v<RawPoint>);

// It has the type name of RawPoint but no y, so a read finds the elements and leaves y of each one
// as the array set it.
struct PointX
{
    int32_t x = 0;
    static const char* GetTypeString() { return "Point"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(x, "x"); }
};
} // namespace

// Elements that grew an array start value-initialised, also where the stored
// layout lacks some of their fields or holds them under an unconvertible type.
TEST_F(SafeReadTest, GrownElementsStartValueInitialised)
{
    Named<dynamic_array<PointX>> stored;
    stored.value.resize(3);
    // Setting only the last element shows that x is taken from the right place for each index and
    // that all three elements were visited.
    stored.value[2].x = 9;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    Named<dynamic_array<RawPoint>> read;
    SafeReadFromBytes(tree, bytes, read);
    ASSERT_EQ(read.value.size(), 3u);
    for (const RawPoint& point : read.value)
        EXPECT_EQ(point.y, 0);
    EXPECT_EQ(read.value[2].x, 9);

    // The element count can be read although the elements cannot: 64-bit signed integers have no
    // conversion to float. The array therefore grows to two elements that keep their initial 0.
    Named<dynamic_array<int64_t>> wide;
    wide.value.resize(2);
    bytes = WriteToBytes(wide);
    BuildTypeTree(wide, tree);
    Named<dynamic_array<float>> narrow;
    SafeReadFromBytes(tree, bytes, narrow);
    EXPECT_EQ(std::vector<float>(narrow.value.begin(), narrow.value.end()), std::vector<float>(2, 0.0f));
}

// The counts read as -1, 2147483647 and 3. The last looks plausible but needs 12 bytes where only
// 8 follow, so comparing the count with the bytes left is what rejects it.
TEST_F(SafeReadTest, CorruptCountsAllocateNothing)
{
    Named<dynamic_array<int32_t>> layout;
    TypeTree tree;
    BuildTypeTree(layout, tree);
    struct Case
    {
        const char* what;
        ByteArray bytes;
    } cases[] = {
        {"negative", MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
        {"huge", MakeBytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0})},
        {"one too many", MakeBytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
    };
    for (Case& c : cases)
    {
        LogCapture log;
        Named<dynamic_array<int32_t>> read;
        SafeReadFromBytes(tree, c.bytes, read);
        EXPECT_TRUE(read.value.empty()) << c.what;
        EXPECT_TRUE(log.Contains("corrupted")) << c.what;

        // Skipping the same corrupt array to reach a later field ends quickly.
        AfterOnly after;
        // The stored layout has no field named after. The search has to pass the corrupt array,
        // finds nothing behind it and leaves the start value 5.
        SafeReadFromBytes(tree, c.bytes, after);
        EXPECT_EQ(after.after, 5) << c.what;
    }
}

TEST_F(SafeReadTest, SkippingAVariableElementArrayWithACorruptCount)
{
    StringArrayThenInt stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    // The string array claims 2147483647 elements and eight bytes follow it. Strings vary in size,
    // so no stride can be used to skip them.
    ByteArray bytes = MakeBytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 7, 0, 0, 0});
    AfterOnly read;
    LogCapture log;
    SafeReadFromBytes(tree, bytes, read);
    // The result is neither the start value 5 nor the final word 7: the field counts as present
    // and is read, but its position behind a corrupt array is not the one a writer would have
    // used.
    EXPECT_EQ(read.after, 0);
    EXPECT_TRUE(log.Contains("corrupted"));
}

TEST_F(SafeReadTest, RootNameMismatchIsReportedAndReadingGoesOn)
{
    IntBoolAligned stored;
    stored.number = 4;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    MemoryCacheReader source(bytes);
    // The transfer is driven by hand because TransferRoot always passes the root name "Base", and
    // this test needs another one.
    SafeReadTransfer transfer(tree.Root());
    transfer.InitReader(&source, 0, bytes.size());
    IntBoolAligned read;
    LogCapture log;
    // A wrong root name is logged but the root still counts as present, so the fields below it are
    // read as usual.
    ASSERT_EQ(transfer.BeginTransfer("Other", "IntBoolAligned", nullptr, true), SafeReadTransfer::kFieldPresent);
    read.Transfer(transfer);
    transfer.EndTransfer();
    EXPECT_TRUE(log.Contains("name != m_OldBaseType.Name()"));
    EXPECT_EQ(read.number, 4);

    // A tree without nodes reads nothing.
    TypeTree empty;
    // Without a root node there is nothing to match, so the object keeps its 8 although the bytes
    // hold a 4.
    empty.GetNodes().clear();
    IntBoolAligned untouched;
    untouched.number = 8;
    SafeReadFromBytes(empty, bytes, untouched);
    EXPECT_EQ(untouched.number, 8);
}

// The reader's navigation tables must agree with walking the node levels, for
// well-formed trees and for stored ones whose levels jump or stop early.
TEST(SafeReadStoredTreeIndex, ChildrenAndSiblingsMatchTheLevelWalk)
{
    // Each list gives the levels of the nodes in stored order. The last three are not well formed:
    // a level is skipped, a second root follows the first, or the first node lies deeper than a
    // later one.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> levels;
    } cases[] = {
        {"root only", {0}},
        {"flat fields", {0, 1, 1, 1}},
        {"nested array after a string", {0, 1, 1, 2, 3, 3, 1, 2, 3, 3, 1}},
        {"deep then back to the top", {0, 1, 2, 3, 4, 1, 2, 1}},
        {"level jumps by two", {0, 1, 3, 3, 1, 2}},
        {"second root", {0, 1, 0, 1, 1}},
        {"starts below the top", {2, 3, 1, 2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TypeTree tree;
        tree.GetNodes().clear();
        for (uint8_t level : c.levels)
        {
            TypeTreeNode node{};
            node.m_Level = level;
            // Names and types play no part in the navigation; they are set so that the text lookup
            // can be compared as well.
            node.m_NameStrOffset = tree.StoreString(level == 1 ? "m_Field" : "other");
            node.m_TypeStrOffset = tree.StoreString("int");
            node.m_ByteSize = 4;
            tree.GetNodes().push_back(node);
        }
        StoredTreeIndex index;
        index.Update(&tree);
        for (size_t i = 0; i < c.levels.size(); ++i)
        {
            SCOPED_TRACE(i);
            const TypeTreeIterator node(&tree, i);
            // The iterator finds relatives by walking the node levels and serves as the reference
            // for the tables.
            EXPECT_EQ(index.Next(node), node.Next());
            EXPECT_EQ(index.Children(node), node.Children());
            EXPECT_STREQ(index.Name(node), node.Name());
            EXPECT_STREQ(index.Type(node), node.Type());
        }
        EXPECT_TRUE(index.Next(TypeTreeIterator()).IsNull());
        EXPECT_TRUE(index.Children(TypeTreeIterator()).IsNull());
    }
}

// One reader serves object after object; when its tree grows in between (new
// storage, new nodes), the tables follow instead of pointing into the old nodes.
TEST(SafeReadStoredTreeIndex, FollowsATreeThatGrew)
{
    TypeTree tree;
    StoredTreeIndex index;
    // A new tree holds just its root. This first update builds tables for one node, which the
    // second update has to replace.
    index.Update(&tree);
    EXPECT_TRUE(index.Children(tree.Root()).IsNull());
    // A hundred nodes make it likely that the array moves to new storage. Even if it did not,
    // Update also compares the node count.
    for (int i = 0; i < 100; ++i)
    {
        TypeTreeNode node{};
        node.m_Level = 1;
        node.m_NameStrOffset = tree.StoreString("m_Grown");
        tree.GetNodes().push_back(node);
    }
    index.Update(&tree);
    const TypeTreeIterator first = index.Children(tree.Root());
    ASSERT_FALSE(first.IsNull());
    EXPECT_STREQ(index.Name(first), "m_Grown");
    // The root has index 0 and the first added node index 1, so its next sibling must be index 2.
    EXPECT_EQ(index.Next(first), TypeTreeIterator(&tree, 2));
}

namespace
{
// A shape whose label (variable length) and aligned flag sit between the
// fixed-size fields, so a field's place moves from object to object.
struct StoredShape
{
    int32_t kind = 0;
    core::string label;
    bool visible = false;
    int32_t x = 0;
    int32_t y = 0;
    static const char* GetTypeString() { return "Shape"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(kind, "kind");
        transfer.Transfer(label, "label");
        transfer.Transfer(visible, "visible");
        // This padding and the variable length of label together mean that neither x nor y has an
        // offset that holds for every object.
        transfer.Align();
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Asks for other fields, in another order, depending on what it has read:
// the k-th request names another stored field from one object to the next.
struct ShapeReader
{
    int32_t kind = -1;
    int32_t x = -1;
    int32_t y = -1;
    int32_t z = -1;
    core::string label;
    static const char* GetTypeString() { return "Shape"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(kind, "kind");
        // The branch depends on the value just read. The second request is x for kind 0 and y for
        // other kinds, so a field remembered by request number from the previous object is often
        // the wrong one.
        if (kind == 0)
        {
            transfer.Transfer(x, "x");
            transfer.Transfer(y, "y");
        }
        else
        {
            transfer.Transfer(y, "y");
            // No stored field is named z. The request still takes a number, which shifts those of
            // x and label after it.
            transfer.Transfer(z, "z");
            transfer.Transfer(x, "x");
        }
        // label is stored second but asked for last, so its position must be found again after
        // fields behind it were read.
        transfer.Transfer(label, "label");
    }
};

// Passes its field name from a buffer it rewrites between objects, as callers
// that build names in temporary strings do: the same pointer, another name.
struct NameInBuffer
{
    char name[8] = "x";
    int32_t value = -1;
    static const char* GetTypeString() { return "Shape"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, name); }
};

// Both fields have the same name, so only the order of the search decides which stored value each
// request gets.
struct TwoSameNames
{
    int32_t first = 0;
    int32_t second = 0;
    static const char* GetTypeString() { return "Pair"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(first, "v");
        transfer.Transfer(second, "v");
    }
};

// The objects' bytes one after another, read in turn by one reader, as a file
// reads the objects of one stored type.
struct StoredObjects
{
    ByteArray bytes = ByteArray(kMemTempAlloc);
    std::vector<uint64_t> starts;
    template <class T> void Add(T& value)
    {
        ByteArray one = WriteToBytes(value);
        // The start is recorded before the bytes are appended, so it is the offset of this object
        // within the joined buffer.
        starts.push_back(bytes.size());
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    // An object ends where the next one starts, and the last one ends with the buffer.
    uint64_t SizeOf(size_t i) const { return (i + 1 < starts.size() ? starts[i + 1] : bytes.size()) - starts[i]; }
};

// One transfer object serves every Read, so its navigation tables and remembered fields carry over
// from object to object. The objects are held by reference and must outlive the reader.
template <class T> class OneReader
{
public:
    OneReader(const TypeTree& tree, StoredObjects& objects)
        : m_Objects(objects), m_Source(objects.bytes), m_Transfer(tree.Root())
    {
    }
    void Read(size_t i, T& value)
    {
        m_Transfer.InitReader(&m_Source, m_Objects.starts[i], m_Objects.SizeOf(i));
        m_Transfer.TransferRoot(value, T::GetTypeString());
        // Reading must not run past the object's own bytes into those of the next one.
        EXPECT_LE(m_Transfer.GetCachedReader().End(), m_Objects.starts[i] + m_Objects.SizeOf(i));
    }

private:
    StoredObjects& m_Objects;
    MemoryCacheReader m_Source;
    SafeReadTransfer m_Transfer;
};
} // namespace

// A reader remembers where each field was found for the next object of its
// tree: that must never stand in for the name, the field order or the position.
TEST_F(SafeReadTest, OneReaderFollowsEachObjectsFieldsAndPositions)
{
    // Label lengths change from object to object. Behind an empty label x lies at byte 12, behind
    // the 14 characters of "a longer label" at byte 28, so a position kept from the previous
    // object would give a wrong value.
    struct Case
    {
        int32_t kind;
        const char* label;
        int32_t x, y;
    } cases[] = {
        {0, "", 10, 11}, {1, "a longer label", 20, 21}, {1, "", 30, 31}, {0, "mid", 40, 41}, {0, "last one", 50, 51},
    };
    StoredObjects objects;
    TypeTree tree;
    for (const Case& c : cases)
    {
        StoredShape stored;
        stored.kind = c.kind;
        stored.label = core::string(c.label);
        stored.visible = true;
        stored.x = c.x;
        stored.y = c.y;
        objects.Add(stored);
        // A new tree has one node, so this builds it from the first object only; the layout is the
        // same for all of them.
        if (tree.GetNodes().size() <= 1)
            BuildTypeTree(stored, tree);
    }
    OneReader<ShapeReader> reader(tree, objects);
    // The second pass starts again at the first object with everything remembered from the last
    // one, so each object is also read with the tables already filled.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " object " << i);
            ShapeReader read;
            reader.Read(i, read);
            EXPECT_EQ(read.kind, cases[i].kind);
            EXPECT_EQ(read.x, cases[i].x);
            EXPECT_EQ(read.y, cases[i].y);
            // z is requested for kind 1 only and is never stored, so no remembered field may be
            // handed to it.
            EXPECT_EQ(read.z, -1);
            EXPECT_EQ(read.label, core::string(cases[i].label));
        }

    // The same name pointer asking for another field gets that field.
    OneReader<NameInBuffer> byBuffer(tree, objects);
    NameInBuffer read;
    byBuffer.Read(1, read);
    EXPECT_EQ(read.value, 20);
    // The buffer keeps its address while its text changes. A reader that recognised the name by
    // its pointer would return x, which is 20, instead of 21.
    strcpy(read.name, "y");
    byBuffer.Read(1, read);
    EXPECT_EQ(read.value, 21);
    strcpy(read.name, "label");
    read.value = -1;
    LogCapture log;
    byBuffer.Read(1, read); // a string is not an int: the value is kept
    EXPECT_EQ(read.value, -1);
    strcpy(read.name, "x");
    // After the failed read of the string, the reader must still find x, now in another object
    // with a different label length.
    byBuffer.Read(2, read);
    EXPECT_EQ(read.value, 30);
}

// Where stored siblings share a name, which one a request finds depends on
// the search, so a reused reader must find what a fresh reader finds.
TEST_F(SafeReadTest, RepeatedSiblingNamesReadAsWithAFreshReader)
{
    StoredObjects objects;
    TypeTree tree;
    for (int32_t i = 0; i < 3; ++i)
    {
        TwoSameNames stored;
        stored.first = 100 + i;
        stored.second = 200 + i;
        objects.Add(stored);
        if (i == 0)
            BuildTypeTree(stored, tree);
    }
    // The test does not say which stored value each request should get, only that remembering
    // earlier objects makes no difference to it.
    OneReader<TwoSameNames> reused(tree, objects);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        TwoSameNames viaReused;
        reused.Read(i, viaReused);
        TwoSameNames viaFresh;
        // A new reader for each object has nothing remembered and so gives the reference result.
        OneReader<TwoSameNames>(tree, objects).Read(i, viaFresh);
        EXPECT_EQ(viaReused.first, viaFresh.first);
        EXPECT_EQ(viaReused.second, viaFresh.second);
    }
}

// Offsets from the first sibling hold only while every earlier sibling has a
// fixed size and no alignment; hints are kept only under uniquely named siblings.
TEST(SafeReadStoredTreeIndex, FixedOffsetsAndFieldOrderHints)
{
    StoredShape shape;
    TypeTree tree;
    BuildTypeTree(shape, tree);
    StoredTreeIndex index;
    index.Update(&tree);
    const uint32_t none = StoredTreeIndex::kNone;
    struct Expected
    {
        const char* name;
        // kind takes four bytes, so label starts at 4. A string has no fixed size, so everything
        // behind it has no fixed offset.
        uint32_t offset;
    } expected[] = {{"kind", 0}, {"label", 4}, {"visible", none}, {"x", none}, {"y", none}};
    TypeTreeIterator child = index.Children(tree.Root());
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(index.Name(child), e.name);
        EXPECT_EQ(index.FixedOffset(child), e.offset);
        child = index.Next(child);
    }
    // Nothing is remembered right after the tables are built; the slot is filled only by the
    // Remember call below.
    EXPECT_EQ(index.RememberedChild(tree.Root(), 0), none);
    index.Remember(tree.Root(), 0, TypeTreeIterator(&tree, 1));
    EXPECT_EQ(index.RememberedChild(tree.Root(), 0), 1u);
    // Far more requests than stored fields: nothing is remembered, nothing breaks.
    index.Remember(tree.Root(), 1000, TypeTreeIterator(&tree, 1));
    // The root has five children and therefore ten slots, so request 1000 has none and both calls
    // pass over it.
    EXPECT_EQ(index.RememberedChild(tree.Root(), 1000), none);

    TwoSameNames pair;
    TypeTree pairTree;
    BuildTypeTree(pair, pairTree);
    index.Update(&pairTree);
    index.Remember(pairTree.Root(), 0, TypeTreeIterator(&pairTree, 1));
    EXPECT_EQ(index.RememberedChild(pairTree.Root(), 0), none);
    // Fixed offsets do not depend on unique names: the second field still lies four bytes behind
    // the first, although no hint is kept for either.
    EXPECT_EQ(index.FixedOffset(TypeTreeIterator(&pairTree, 2)), 4u);
}

namespace
{
char s_SafeReadWritableName[] = "m_Field";
}

// Only text that cannot change may stand for a name it matched once by its
// pointer: literals can't change, buffers on the stack, the heap or in
// writable globals can.
TEST(SafeReadReadOnlyText, OnlyTheProgramsReadOnlyDataCounts)
{
    const ReadOnlyTextRange range = GetReadOnlyTextRange();
    char onStack[] = "m_Field";
    // The text is long so that the string has to allocate it; a short one could be stored inside
    // the object, which is on the stack.
    core::string onHeap("m_Field, long enough to live outside the string object");
    EXPECT_FALSE(range.Contains(onStack));
    EXPECT_FALSE(range.Contains(onHeap.c_str()));
    EXPECT_FALSE(range.Contains(s_SafeReadWritableName));
    EXPECT_FALSE(range.Contains(nullptr));
#if defined(__linux__)
    // That a literal is recognised is required only on Linux. Elsewhere the range may be empty,
    // and then names are not matched by pointer.
    EXPECT_TRUE(range.Contains("m_Field"));
#endif
    // A range that was never filled contains nothing, so not even a literal counts.
    EXPECT_FALSE(ReadOnlyTextRange().Contains("m_Field"));
}

// A reader keeps the last array count it read to skip that array without
// reading it again; the next object, even from another source at the same
// position, must not see it.
TEST_F(SafeReadTest, AnArrayCountIsNotCarriedToTheNextObject)
{
    StoredShape longLabel;
    longLabel.kind = 1;
    longLabel.label = core::string("a longer label");
    longLabel.x = 1;
    longLabel.y = 2;
    StoredShape emptyLabel;
    emptyLabel.kind = 1;
    emptyLabel.x = 3;
    emptyLabel.y = 4;
    StoredObjects first;
    StoredObjects second;
    first.Add(longLabel);
    second.Add(emptyLabel);
    TypeTree tree;
    BuildTypeTree(longLabel, tree);
    MemoryCacheReader firstSource(first.bytes);
    // Both sources are read from position 0, so the label count lies at byte 4 in each. Were the
    // count 14 kept from the first, x of the second would be sought at byte 28 instead of 12, past
    // the end of its 20 bytes.
    MemoryCacheReader secondSource(second.bytes);
    SafeReadTransfer transfer(tree.Root());

    // The shape reader asks for the fields after the label first, then the label.
    auto readFrom = [&transfer](MemoryCacheReader& source, const StoredObjects& objects)
    {
        // Both objects have kind 1, so y, z and x are requested before label. Reaching y means
        // skipping the label, which is when its count is first needed.
        ShapeReader read;
        transfer.InitReader(&source, 0, objects.SizeOf(0));
        transfer.TransferRoot(read, ShapeReader::GetTypeString());
        return read;
    };
    const ShapeReader read = readFrom(firstSource, first);
    EXPECT_EQ(read.x, 1);
    EXPECT_EQ(read.y, 2);
    EXPECT_EQ(read.label, core::string("a longer label"));
    const ShapeReader next = readFrom(secondSource, second);
    EXPECT_EQ(next.x, 3);
    EXPECT_EQ(next.y, 4);
    EXPECT_EQ(next.label, core::string(""));
}

namespace
{
// Each level holds one field of the next smaller depth, so reading it opens one field inside
// another down to the leaf.
template <int Depth> struct NestedField
{
    NestedField<Depth - 1> inner;
    static const char* GetTypeString() { return "Nested"; }
    int32_t& Leaf() { return inner.Leaf(); }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(inner, "inner"); }
};
// This specialisation ends the recursion and holds the only value that is stored.
template <> struct NestedField<0>
{
    int32_t value = -1;
    static const char* GetTypeString() { return "Leaf"; }
    int32_t& Leaf() { return value; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};
} // namespace

// Open fields are kept in storage that grows only when a tree nests deeper
// than any before; fields opened beyond its first size read like the others.
TEST_F(SafeReadTest, FieldsNestedDeeperThanTheFirstStorageAreRead)
{
    // With the root and the final value, 102 fields are open at once when the number is read.
    NestedField<100> stored;
    stored.Leaf() = 4242;
    NestedField<100> read;
    ReadThroughStoredLayout(stored, read);
    EXPECT_EQ(read.Leaf(), 4242);
}

namespace
{
// A fixed-size element without alignment, optionally stored with one more field or with its weight as an int.
template <bool ExtraField, bool IntWeight> struct SampleOf
{
    int32_t id = 0;
    std::conditional_t<IntWeight, int32_t, float> weight = 0;
    // The member exists in every variant but is transferred only when ExtraField is set, so the
    // running type Sample never asks for it.
    int32_t extra = 99;
    Vector2f uv;
    static const char* GetTypeString() { return "Sample"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(weight, "weight");
        // The extra field sits before uv. An element grows from 16 to 20 bytes, and reading it
        // with the running layout would take extra for the first half of uv.
        if (ExtraField)
            transfer.Transfer(extra, "extra");
        transfer.Transfer(uv, "uv");
    }
};
typedef SampleOf<false, false> Sample;

template <class Element> struct Samples
{
    dynamic_array<Element> samples = dynamic_array<Element>(kMemTempAlloc);
    // Stored behind the array, it shows whether the reader finds the right place after the
    // elements, whichever way they were read.
    int32_t after = 0;
    static const char* GetTypeString() { return "Samples"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(samples, "samples");
        transfer.Transfer(after, "after");
    }
};

template <class Element> Samples<Element> MakeSamples(int count)
{
    Samples<Element> stored;
    for (int i = 0; i < count; ++i)
    {
        Element e;
        e.id = i + 1;
        // Small even numbers are exact both as int and as float, so all variants can be checked
        // against the same expected value.
        e.weight = decltype(e.weight)(2 * i);
        e.uv = Vector2f(float(i), -float(i));
        stored.samples.push_back(e);
    }
    stored.after = 0x5A5A;
    return stored;
}

void ExpectSamples(const Samples<Sample>& read, int count)
{
    // A failed size check leaves this function at once, so the loop never indexes past the end of
    // a shorter array.
    ASSERT_EQ(read.samples.size(), size_t(count));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(read.samples[size_t(i)].id, i + 1) << i;
        EXPECT_EQ(read.samples[size_t(i)].weight, float(2 * i)) << i;
        EXPECT_EQ(read.samples[size_t(i)].uv, Vector2f(float(i), -float(i))) << i;
    }
    EXPECT_EQ(read.after, 0x5A5A);
}
} // namespace

// Arrays of elements stored exactly as the running type stores them are read in one go; whatever the
// stored element looks like and however many there are, the values are those a field-by-field read gives.
TEST_F(SafeReadTest, ElementArraysReadTheSameWhateverTheirStoredLayout)
{
    // 3 lies below kBinaryElementsMinCount and 20 above it, so each layout is read both element by
    // element and, where it matches exactly, through the binary reader.
    for (int count : {3, 20})
    {
        SCOPED_TRACE(count);
        {
            Samples<Sample> stored = MakeSamples<Sample>(count);
            Samples<Sample> read;
            ReadThroughStoredLayout(stored, read);
            ExpectSamples(read, count);
        }
        {
            // The additional field makes the stored layout differ from that of Sample, so even 20
            // elements have to be read by field name.
            Samples<SampleOf<true, false>> stored = MakeSamples<SampleOf<true, false>>(count);
            Samples<Sample> read;
            ReadThroughStoredLayout(stored, read);
            ExpectSamples(read, count);
        }
        {
            // The element size is the same 16 bytes here, but weight is an int. Comparing sizes
            // alone would not notice, and its bits would be read as a float.
            Samples<SampleOf<false, true>> stored = MakeSamples<SampleOf<false, true>>(count);
            Samples<Sample> read;
            ReadThroughStoredLayout(stored, read);
            ExpectSamples(read, count);
        }
        {
            // Every stored value is four bytes wide: reversing each word gives a big-endian writer's bytes.
            Samples<Sample> stored = MakeSamples<Sample>(count);
            ByteArray bytes = WriteToBytes(stored);
            // The loop also covers the array count at the front and the final number, not just the
            // elements.
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
                std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
            TypeTree tree;
            BuildTypeTree(stored, tree);
            Samples<Sample> read;
            SafeReadFromBytes(tree, bytes, read, kTransferSwapEndianness);
            ExpectSamples(read, count);
        }
    }
}

// One reader, objects one after the other: the layout answer kept on the stored node serves them all.
TEST_F(SafeReadTest, OneReaderReadsElementArraysOfSeveralObjects)
{
    // Both counts reach the minimum for the binary reader, so the layout comparison made for the
    // first object is used again for the second.
    Samples<Sample> first = MakeSamples<Sample>(12);
    Samples<Sample> second = MakeSamples<Sample>(30);
    ByteArray bytes = WriteToBytes(first);
    // The first object takes 4 bytes for the count, 12 times 16 for the elements and 4 for the
    // last number, so the second starts at byte 200.
    const size_t secondStart = bytes.size();
    ByteArray more = WriteToBytes(second);
    bytes.insert(bytes.end(), more.begin(), more.end());
    TypeTree tree;
    BuildTypeTree(first, tree);
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(tree.Root());
    Samples<Sample> readFirst, readSecond;
    transfer.InitReader(&source, 0, secondStart);
    transfer.TransferRoot(readFirst, "Samples");
    // Starting the same transfer again moves it to the other object and keeps its tables. The
    // differing counts 12 and 30 would expose one carried over.
    transfer.InitReader(&source, secondStart, bytes.size() - secondStart);
    transfer.TransferRoot(readSecond, "Samples");
    transfer.GetCachedReader().End();
    ExpectSamples(readFirst, 12);
    ExpectSamples(readSecond, 30);
}
