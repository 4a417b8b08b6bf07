// Binary layout (golden bytes), round trips and hostile data for the binary visitors.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/Polygon2DTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StreamingInfo.h"

typedef std::vector<uint8_t> Bytes;

// Copies each float's memory as it lies in the host, so the expected bytes follow the host's byte
// order, unlike the integer bytes in these tests, which are spelled out lowest byte first.
static Bytes FloatBytes(std::initializer_list<float> values)
{
    Bytes out;
    for (float f : values)
    {
        uint8_t b[4];
        memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(BinaryTransferLayout, IntBoolAlignWritesEightBytes)
{
    IntBoolAligned value;
    // Four different bytes make the order visible: the lowest, 0x44, must come first. The flag
    // then takes one byte and Align adds three zeros.
    value.number = 0x11223344;
    value.flag = true;
    EXPECT_EQ(ToVector(WriteToBytes(value)), (Bytes{0x44, 0x33, 0x22, 0x11, 0x01, 0, 0, 0}));
}

TEST(BinaryTransferLayout, StringsAreCountCharactersAndPadding)
{
    // Padding fills up to the next multiple of four and no further: "a" gets three zeros and
    // "hello" gets three, while "abcd" already ends at offset 8 and gets none. An empty string is
    // its count alone.
    struct Case
    {
        const char* text;
        Bytes expected;
    } cases[] = {
        {"", {0, 0, 0, 0}},
        {"a", {1, 0, 0, 0, 'a', 0, 0, 0}},
        {"hello", {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}},
        {"abcd", {4, 0, 0, 0, 'a', 'b', 'c', 'd'}},
    };
    for (const Case& c : cases)
    {
        Holder<core::string> holder;
        holder.value = c.text;
        EXPECT_EQ(ToVector(WriteToBytes(holder)), c.expected) << c.text;
    }
}

TEST(BinaryTransferLayout, VectorOfStringsAlignsEachString)
{
    // Padding comes after each element, not once at the end: "ab" takes 4 + 2 + 2 bytes, so the
    // count of "cde" starts at offset 12, and the whole array takes 4 + 8 + 8 = 20 bytes.
    Holder<dynamic_array<core::string>> holder;
    holder.value.push_back(core::string("ab"));
    holder.value.push_back(core::string("cde"));
    EXPECT_EQ(ToVector(WriteToBytes(holder)),
              (Bytes{2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 3, 0, 0, 0, 'c', 'd', 'e', 0}));
}

TEST(BinaryTransferLayout, EmptyArraysWriteOnlyTheirCount)
{
    // An empty array has no storage at all; writing it must not hand a null pointer to the stream.
    Holder<dynamic_array<int32_t>> ints;
    EXPECT_EQ(ToVector(WriteToBytes(ints)), (Bytes{0, 0, 0, 0}));
    Holder<dynamic_array<uint8_t>> bytes;
    EXPECT_EQ(ToVector(WriteToBytes(bytes)), (Bytes{0, 0, 0, 0}));
}

TEST(BinaryTransferLayout, TypelessDataIsCountBytesAndPadding)
{
    TypelessHolder empty;
    EXPECT_EQ(ToVector(WriteToBytes(empty)), (Bytes{0, 0, 0, 0}));
    TypelessHolder three;
    three.bytes.push_back(7);
    three.bytes.push_back(8);
    three.bytes.push_back(9);
    EXPECT_EQ(ToVector(WriteToBytes(three)), (Bytes{3, 0, 0, 0, 7, 8, 9, 0}));
}

TEST(BinaryTransferLayout, FileReferenceIsTwelveBytesWithoutPadding)
{
    // The 64-bit path ID follows at offset 4, where a compiler would usually leave a gap in the
    // struct. The fields are thus written one by one, not as a copy of the struct's memory.
    FileReference reference;
    reference.fileID = 1;
    reference.pathID = 0x0102030405060708;
    EXPECT_EQ(ToVector(WriteToBytes(reference)), (Bytes{1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(BinaryTransferLayout, FixedValueTypes)
{
    Holder<AABB> box;
    box.value = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_EQ(ToVector(WriteToBytes(box)), FloatBytes({1, 2, 3, 4, 5, 6}));

    Holder<Rectf> rect;
    rect.value = Rectf(1, 2, 3, 4);
    EXPECT_EQ(ToVector(WriteToBytes(rect)), FloatBytes({1, 2, 3, 4}));

    // The stream holds the matrix row by row although memory holds it column by column. The second
    // float written is row 0, column 1, which is element 4 * 1 + 0 = 4.
    Holder<Matrix4x4f> matrix;
    for (int i = 0; i < 16; ++i)
        matrix.value[i] = float(i); // column-major: element (row r, column c) = 4c + r
    EXPECT_EQ(ToVector(WriteToBytes(matrix)), FloatBytes({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));

    Holder<PackedColorRGBA> packed;
    packed.value = PackedColorRGBA(1, 2, 3, 4);
    EXPECT_EQ(ToVector(WriteToBytes(packed)), (Bytes{1, 2, 3, 4}));

    // Pins only the total size of a default gradient; the round-trip test below compares the
    // contents.
    Holder<Gradient> gradient;
    EXPECT_EQ(WriteToBytes(gradient).size(), 168u);
}

TEST(BinaryTransferLayout, AnimationCurveIsCountKeysAndThreeInts)
{
    // The layout is a count, four floats per key and three ints: 4 + 2 * 16 + 12 = 48 bytes. The
    // ints are set to 0, 1 and 4, all different, so writing them in another order would fail the
    // comparison.
    Holder<AnimationCurve> holder;
    holder.value.AddKey(Keyframe(0.0f, 1.0f));
    holder.value.AddKey(Keyframe(1.0f, 2.0f));
    holder.value.SetPreInfinityInternal(0);
    holder.value.SetPostInfinityInternal(1);
    holder.value.SetRotationOrder(4);
    Bytes expected = {2, 0, 0, 0};
    Bytes keys = FloatBytes({0, 1, 0, 0, 1, 2, 0, 0});
    expected.insert(expected.end(), keys.begin(), keys.end());
    Bytes tail = {0, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ToVector(WriteToBytes(holder)), expected);
}

// Compares every slot up to kMaxKeyCount, including those beyond the key counts in use, so unused
// slots have to survive the round trip as well.
static bool GradientsEqual(const Gradient& a, const Gradient& b)
{
    for (int i = 0; i < Gradient::kMaxKeyCount; ++i)
        if (a.m_Keys[i] != b.m_Keys[i] || a.m_ColorTimes[i] != b.m_ColorTimes[i] ||
            a.m_AlphaTimes[i] != b.m_AlphaTimes[i])
            return false;
    return a.m_NumColorKeys == b.m_NumColorKeys && a.m_NumAlphaKeys == b.m_NumAlphaKeys && a.m_Mode == b.m_Mode;
}

// Reads into a fresh Holder, so no value can be left over from the original. Comparing the end
// position with the byte count catches a reader that takes fewer or more bytes than the writer
// produced, even when the value itself comes out equal.
template <class T, class Equal> static void ExpectRoundTrip(const T& original, Equal equal, const char* what)
{
    Holder<T> written;
    written.value = original;
    ByteArray bytes = WriteToBytes(written);
    Holder<T> read;
    const uint64_t end = ReadFromBytes(bytes, read);
    EXPECT_EQ(end, bytes.size()) << what;
    EXPECT_TRUE(equal(read.value, original)) << what;
}

template <class T> static void ExpectRoundTrip(const T& original, const char* what)
{
    ExpectRoundTrip(
        original, [](const T& a, const T& b) { return a == b; }, what);
}

TEST(BinaryTransferRoundTrip, ValueTypesAndContainers)
{
    // Lives across all the round trips below, so the check at the end of the test covers every one
    // of them: reading well-formed data must log nothing.
    LogCapture log;
    ExpectRoundTrip(Vector2f(1, -2), "Vector2f");
    ExpectRoundTrip(Vector3f(1, 2, 3), "Vector3f");
    ExpectRoundTrip(Vector4f(1, 2, 3, 4), "Vector4f");
    ExpectRoundTrip(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), "Quaternionf");
    ExpectRoundTrip(Rectf(1, 2, 3, 4), "Rectf");
    ExpectRoundTrip(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), "AABB");
    // 2.0 and -3.0 lie outside the usual 0 to 1 range of a colour and must come back unclamped.
    ExpectRoundTrip(ColorRGBA(0.1f, 2.0f, -3.0f, 1.0f), "ColorRGBA");
    ExpectRoundTrip(PackedColorRGBA(9, 8, 7, 6), "PackedColorRGBA");
    ExpectRoundTrip(BitField(0x20), "BitField");
    ExpectRoundTrip(Hash128(0x0123456789ABCDEFull, 42), "Hash128");
    ExpectRoundTrip(GUID(1, 2, 3, 4), "GUID");
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i) * 0.5f;
    ExpectRoundTrip(
        matrix, [](const Matrix4x4f& a, const Matrix4x4f& b) { return memcmp(&a, &b, sizeof(a)) == 0; }, "Matrix");

    Gradient gradient;
    GradientColorKey colorKeys[3] = {
        {ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 0.5f}, {ColorRGBA(0, 0, 1, 1), 1.0f}};
    gradient.SetColorKeys(colorKeys, 3);
    gradient.m_Mode = 1;
    ExpectRoundTrip(gradient, GradientsEqual, "Gradient");

    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(2.0f, -1.0f));
    curve.SetPostInfinityInternal(2);
    ExpectRoundTrip(
        curve,
        [](const AnimationCurve& a, const AnimationCurve& b)
        {
            // Time 1.0 lies between the keys at 0 and 2, so Evaluate has to interpolate. This
            // checks that the curve works after reading, beyond its stored keys being equal.
            return a.GetKeyCount() == b.GetKeyCount() &&
                   memcmp(a.GetKeys().data(), b.GetKeys().data(), sizeof(Keyframe) * a.GetKeyCount()) == 0 &&
                   a.GetPostInfinityInternal() == b.GetPostInfinityInternal() && a.Evaluate(1.0f) == b.Evaluate(1.0f);
        },
        "AnimationCurve");

    Polygon2D polygon;
    polygon.SetRegularPolygon(5, Vector2f(1, 1), Vector2f(0, 0));
    polygon.SetPathCount(2);
    ExpectRoundTrip(
        polygon,
        [](const Polygon2D& a, const Polygon2D& b)
        {
            if (a.GetPathCount() != b.GetPathCount())
                return false;
            // Sizes are compared first so that memcmp stays within both paths. Empty paths skip
            // it, because an empty array may have no storage and memcmp must not be given a null
            // pointer even for zero bytes.
            for (int i = 0; i < a.GetPathCount(); ++i)
                if (a.GetPath(i).size() != b.GetPath(i).size() ||
                    (a.GetPath(i).size() != 0 &&
                     memcmp(a.GetPath(i).data(), b.GetPath(i).data(), a.GetPath(i).size() * sizeof(Vector2f)) != 0))
                    return false;
            return true;
        },
        "Polygon2D");

    StreamingInfo info;
    info.offset = 12;
    info.size = 34;
    info.path = "archive:/data.resS";
    ExpectRoundTrip(
        info,
        [](const StreamingInfo& a, const StreamingInfo& b)
        { return a.offset == b.offset && a.size == b.size && a.path == b.path; },
        "StreamingInfo");

    // The keys have three and five characters, so they need one and three bytes of padding before
    // their int values; a reader that skipped the padding wrongly would get the ints wrong.
    std::map<core::string, int32_t> map = {{core::string("one"), 1}, {core::string("three"), 3}};
    ExpectRoundTrip(map, "map");
    std::set<int32_t> set = {5, 1, 9};
    ExpectRoundTrip(set, "set");
    std::vector<std::pair<int32_t, core::string>> pairs = {{1, core::string("x")}, {2, core::string("yz")}};
    ExpectRoundTrip(pairs, "vector of pairs");
    dynamic_array<uint16_t> shorts(kMemTempAlloc);
    shorts.push_back(1);
    shorts.push_back(0xABCD);
    shorts.push_back(3);
    ExpectRoundTrip(
        shorts,
        [](const dynamic_array<uint16_t>& a, const dynamic_array<uint16_t>& b)
        { return a.size() == b.size() && memcmp(a.data(), b.data(), a.size() * 2) == 0; },
        "uint16 array");
    EXPECT_TRUE(log.Messages().empty());
}

TEST(BinaryTransferHostileData, ShortDataReadsZerosAndReportsOnce)
{
    LogCapture log;
    ByteArray bytes = MakeBytes({0x44, 0x33, 0x22});
    // Three bytes cannot hold the int, and the part that is there must not leak into the result:
    // number becomes 0, not 0x223344. The starting values 99 and true show that a failed read
    // overwrites the fields instead of leaving them alone.
    IntBoolAligned value;
    value.number = 99;
    value.flag = true;
    ReadFromBytes(bytes, value);
    EXPECT_EQ(value.number, 0);
    EXPECT_FALSE(value.flag);
    // One report per failed range condition of the first bad read; none for the later reads.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_LE(log.Messages().size(), 2u);
    for (const std::string& message : log.Messages())
        EXPECT_NE(message.find("'MemoryStream' is corrupted"), std::string::npos) << message;
}

TEST(BinaryTransferHostileData, CountsThatCannotFitAllocateNothing)
{
    // As signed 32-bit counts these are -1 and 2147483647, each followed by only four bytes. The
    // first tests the sign, the second the comparison with what remains.
    struct Case
    {
        const char* what;
        ByteArray bytes;
    } cases[] = {
        {"negative", MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4})},
        {"huge", MakeBytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4})},
    };
    for (Case& c : cases)
    {
        // A new capture per case clears the messages of the previous one. The check for
        // "corrupted" comes straight after the int read, so it can only be met by that read.
        LogCapture log;
        Holder<dynamic_array<int32_t>> ints;
        ReadFromBytes(c.bytes, ints);
        EXPECT_TRUE(ints.value.empty()) << c.what;
        EXPECT_TRUE(log.Contains("corrupted")) << c.what;

        Holder<dynamic_array<core::string>> strings;
        ReadFromBytes(c.bytes, strings);
        // Looser than the other checks: a single element is accepted, as what matters is that the
        // stored count does not set the size.
        EXPECT_LE(strings.value.size(), 1u) << c.what;

        Holder<core::string> text;
        ReadFromBytes(c.bytes, text);
        EXPECT_TRUE(text.value.empty()) << c.what;

        // TypelessHolder resizes to whatever size the transfer hands back, so an empty array shows
        // that the bad count had become zero before the resize.
        TypelessHolder typeless;
        ReadFromBytes(c.bytes, typeless);
        EXPECT_TRUE(typeless.bytes.empty()) << c.what;
    }
}

TEST(BinaryTransferHostileData, ElementCountIsCheckedAgainstTheElementSize)
{
    // Two int32 elements need the 8 bytes that are there; three do not fit.
    ByteArray two = MakeBytes({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    ByteArray three = MakeBytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    // Shared by both reads, so the check for an empty log has to stay before the second one.
    LogCapture log;
    Holder<dynamic_array<int32_t>> ints;
    ReadFromBytes(two, ints);
    ASSERT_EQ(ints.value.size(), 2u);
    EXPECT_EQ(ints.value[1], 2);
    EXPECT_TRUE(log.Messages().empty());

    // ints still holds the two elements from the first read, so a rejected count must empty the
    // array rather than leave old values in it. Eight bytes remain after the count, room for 8 / 4
    // = 2 elements, and 3 is more than that.
    ReadFromBytes(three, ints);
    EXPECT_TRUE(ints.value.empty());
    EXPECT_TRUE(log.Contains("corrupted"));
}

TEST(BinaryTransferEndianness, SwappedDataReadsInTheOtherByteOrder)
{
    // With the highest byte first, 0x11 0x22 0x33 0x44 reads as 0x11223344; unswapped it would be
    // 0x44332211. The flag is a single byte, so swapping leaves it alone.
    ByteArray bytes = MakeBytes({0x11, 0x22, 0x33, 0x44, 0x01, 0, 0, 0});
    IntBoolAligned value;
    ReadFromBytes(bytes, value, kTransferSwapEndianness);
    EXPECT_EQ(value.number, 0x11223344);
    EXPECT_TRUE(value.flag);

    // The count is swapped as well as the elements: 0, 0, 0, 2 means 2, while unswapped it would
    // be 0x02000000 and could not fit in the four bytes left.
    ByteArray array = MakeBytes({0, 0, 0, 2, 0x12, 0x34, 0xAB, 0xCD});
    Holder<dynamic_array<uint16_t>> shorts;
    ReadFromBytes(array, shorts, kTransferSwapEndianness);
    ASSERT_EQ(shorts.value.size(), 2u);
    EXPECT_EQ(shorts.value[0], 0x1234);
    EXPECT_EQ(shorts.value[1], 0xABCD);

    // A packed colour keeps its bytes in stored order.
    ByteArray color = MakeBytes({1, 2, 3, 4});
    Holder<PackedColorRGBA> packed;
    ReadFromBytes(color, packed, kTransferSwapEndianness);
    EXPECT_EQ(packed.value, PackedColorRGBA(1, 2, 3, 4));
}

namespace
{
// Two flags and a list of flags, stored one byte each.
struct StoredFlags
{
    // The defaults are the opposite of what the test below expects from the stored bytes 4 and 0,
    // so a flag that was never read shows up as a failure.
    bool first = false;
    bool second = true;
    dynamic_array<bool> list{kMemTempAlloc};
    static const char* GetTypeString() { return "StoredFlags"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        // The two flags fill offsets 0 and 1; the padding moves the list's count to offset 4,
        // where the stored bytes in the test have it.
        transfer.Align();
        transfer.Transfer(list, "list");
    }
};
} // namespace

// A stored byte other than 0 or 1 where a bool is read (damaged or hostile files) reads
// as true, and 0 as false, one by one and in arrays, through both readers; the raw byte
// in a bool is undefined behaviour that the sanitizers report.
TEST(BinaryTransferHostile, BoolBytesOtherThanZeroOrOneReadAsTrue)
{
    // first = 4, second = 0, padding, list of three: 255, 0, 2.
    const std::initializer_list<uint8_t> stored = {4, 0, 0, 0, 3, 0, 0, 0, 255, 0, 2};
    const struct
    {
        const char* reader;
        bool safe;
    } readers[] = {{"binary", false}, {"type tree", true}};
    for (const auto& r : readers)
    {
        StoredFlags flags;
        ByteArray bytes = MakeBytes(stored);
        if (r.safe)
        {
            // The tree is built from the same type, so stored and current layouts agree and the
            // unusual bool bytes are the only thing being tested on this path.
            TypeTree tree;
            BuildTypeTree(flags, tree);
            SafeReadFromBytes(tree, bytes, flags);
        }
        else
            ReadFromBytes(bytes, flags);
        const bool expected[] = {true, false, true, false, true};
        // This array is filled before the size is asserted, so each index is guarded: a list that
        // came out short gives false here instead of an access past its end.
        const bool read[] = {flags.first, flags.second, flags.list.size() > 0 && flags.list[0],
                             flags.list.size() > 1 && flags.list[1], flags.list.size() > 2 && flags.list[2]};
        ASSERT_EQ(flags.list.size(), 3u) << r.reader;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(read[i], expected[i]) << r.reader << ", value " << i;
    }
}

// The reader takes values held by its locked block straight from it and everything else the slow
// way; both must give the same values wherever a block boundary falls.
TEST(BinaryTransferBlocks, StringsAndArraysAcrossBlockBoundariesReadAsWritten)
{
    // Lengths run 0, 7, 14 and so on up to almost three blocks, so strings start and end at many
    // different offsets, and the longest must cross a boundary wherever they start. The letter
    // changes with the length, so neighbouring strings differ in content too.
    Holder<dynamic_array<core::string>> stored;
    for (int length = 0; length < 3 * int(kMemoryCacheBlockSize); length += 7)
        stored.value.push_back(core::string(size_t(length), char('a' + length % 26)));
    ByteArray bytes = WriteToBytes(stored);
    // Makes sure the data really spans many blocks; with a larger block size or shorter strings
    // the test could otherwise pass without crossing a boundary.
    ASSERT_GT(bytes.size(), 10 * kMemoryCacheBlockSize);

    LogCapture log;
    Holder<dynamic_array<core::string>> read;
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    ASSERT_EQ(read.value.size(), stored.value.size());
    for (size_t i = 0; i < stored.value.size(); ++i)
        EXPECT_TRUE(read.value[i] == stored.value[i]) << "string " << i;
    EXPECT_TRUE(log.Messages().empty());

    // The same strings seen in place: inside a block the view points into it, across a boundary
    // into the storage.
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    // The bytes have no root wrapper, so the array's count comes first and has to be consumed
    // before the strings. Even an empty string takes four bytes, those of its own count.
    ASSERT_EQ(transfer.ReadArrayCount(4), stored.value.size());
    int inPlace = 0;
    int copied = 0;
    for (const core::string& expected : stored.value)
    {
        // Declared inside the loop, so the view must be used before the iteration ends. Whether
        // the view starts at the storage's own characters tells which way the string was read.
        core::string storage;
        const std::string_view text = transfer.ReadStringView(storage);
        EXPECT_EQ(text, std::string_view(expected.c_str(), expected.size()));
        (text.data() == storage.c_str() ? copied : inPlace) += 1;
    }
    EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size());
    // Both ways must have been taken at least once; otherwise the comparisons above would say
    // nothing about the one that never ran.
    EXPECT_GT(inPlace, 0);
    EXPECT_GT(copied, 0);
}

TEST(BinaryTransferHostileData, CountsAreCheckedAgainstTheReadRangeNotTheBlock)
{
    // The source holds three int32 elements after the count, but the reader may read only the
    // count and one element: the block it locks must not let the other two in.
    ByteArray bytes = MakeBytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    LogCapture log;
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    // The range ends at offset 8, so four bytes remain after the count, room for one int32.
    // Measured against the whole source, twelve bytes would remain and the count of 3 would be
    // accepted.
    transfer.GetCachedReader().Init(&source, 0, 8);
    Holder<dynamic_array<int32_t>> ints;
    transfer.TransferRoot(ints, "Test");
    EXPECT_TRUE(ints.value.empty());
    EXPECT_TRUE(log.Contains("corrupted"));
}
