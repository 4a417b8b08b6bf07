// How the reader refuses what does not hold together: header fields, metadata
// counts and indices, engine versions and targets, stripped flags, and the
// messages of objects whose size differs from what their class reads.
#include <gtest/gtest.h>

#include "Runtime/Core/Strings/StringFormat.h"

#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Takes files made by the writer, damages a few chosen bytes and checks how the reader answers.
// Most tests follow one path: build valid bytes, patch a word or byte at a computed offset, open
// the result, then compare the result code with the stored reason or the logged message. Header
// words are big-endian at fixed offsets, while metadata words are little-endian and mostly found
// by counting back from the metadata's end. The later tests open intact files and look at single
// objects: sizes that disagree with their class, cut-off data, and tables out of order.
struct HeaderPatch
{
    const char* name;
    size_t offset; // of a big-endian word in the header
    uint32_t value;
    int32_t expected;
};

// A version 17 file of one test object without type trees: the object record's
// fields sit at fixed distances before the end of the metadata (no script or
// external references, an empty user information string).
ByteArray SingleObjectFile(int32_t classID = kTestObjectClassID, const ByteArray* data = nullptr)
{
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    const int32_t type = writer.AddType(classID, nullptr);
    // Without data from the caller the object is a well-formed one made from seed 3; passing data
    // lets a test store an object of the wrong size.
    const ByteArray object = data != nullptr ? *data : TestObjectBytes(3);
    writer.AddObjectData(9, type, object.data(), object.size());
    ByteArray bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return bytes;
}

// Four bytes for each of the two counts and one for the terminator of the empty string. The counts
// therefore sit at end - 9 and end - 5.
const size_t kTailAfterObjects = 9; // script count, external count, user information
} // namespace

TEST_F(SerializedFileTest, HeaderFieldsAreChecked)
{
    const ByteArray valid = WriteSampleFile(17, false);
    const uint32_t fileSize = uint32_t(valid.size());
    const uint32_t metadataSize = ReadBigEndianWord(valid, 0);
    // The offsets name the header words: 0 metadata size, 4 file size, 8 version, 12 data offset,
    // 16 byte order. The byte order is a single byte, so 0x02000000 written big-endian puts the 2
    // in it and zeros behind it. The last two rows show that parsing must use up exactly the
    // stated metadata size, neither more nor less.
    const HeaderPatch patches[] = {
        {"version 18 is too new", 8, 18, kSerializedFileTooNew},
        {"version 1", 8, 1, kSerializedFileInvalid},
        {"version 0", 8, 0, kSerializedFileInvalid},
        {"metadata size -1", 0, 0xFFFFFFFFu, kSerializedFileInvalid},
        {"metadata larger than the file", 0, fileSize, kSerializedFileInvalid},
        {"file size 0", 4, 0, kSerializedFileInvalid},
        {"file larger than the container", 4, fileSize + 1, kSerializedFileInvalid},
        {"file size -1", 4, 0xFFFFFFFFu, kSerializedFileInvalid},
        {"data offset past the file", 12, fileSize + 1, kSerializedFileInvalid},
        {"byte order 2", 16, 0x02000000u, kSerializedFileInvalid},
        {"empty metadata", 0, 0, kSerializedFileInvalid},
        {"one spare metadata byte", 0, metadataSize + 1, kSerializedFileInvalid},
        {"metadata one byte short", 0, metadataSize - 1, kSerializedFileInvalid},
    };
    for (const HeaderPatch& patch : patches)
    {
        SCOPED_TRACE(patch.name);
        LogCapture log;
        // Every row patches a fresh copy, so the damage does not add up from case to case.
        ByteArray bytes(valid.begin(), valid.end(), kMemTempAlloc);
        WriteBigEndianWord(bytes, patch.offset, patch.value);
        // Starts as "opened", so a reader that left the result untouched would fail the check.
        int32_t result = kSerializedFileOpened;
        SerializedFile* file = Open(bytes, result);
        EXPECT_EQ(result, patch.expected);
        // Open returns a file object even after a refusal, and its tables must then be empty
        // instead of half filled.
        EXPECT_TRUE(file->GetObjects().empty());
        EXPECT_TRUE(file->GetTypes().empty());
        // Refusals are the caller's to report; the reader keeps the reason.
        EXPECT_FALSE(log.Contains("Invalid serialized file"));
        // Only the invalid result carries a reason; a file that is too new is told by its code
        // alone.
        EXPECT_EQ(!file->GetInvalidReason().empty(), patch.expected == kSerializedFileInvalid);
    }

    LogCapture log;
    int32_t result = kSerializedFileOpened;
    // The last header word starts at offset 16 and needs 20 bytes, so 19 cut it short.
    ByteArray header(valid.begin(), valid.begin() + 19, kMemTempAlloc);
    Open(header, result);
    EXPECT_EQ(result, kSerializedFileInvalid);
}

TEST_F(SerializedFileTest, OldHeaderFieldsAreChecked)
{
    const ByteArray valid = WriteSampleFile(8, false);
    const uint32_t fileSize = uint32_t(valid.size());
    const HeaderPatch patches[] = {
        {"metadata size 0", 0, 0, kSerializedFileInvalid},
        {"metadata larger than the file", 0, fileSize + 1, kSerializedFileInvalid},
        {"file larger than the container", 4, fileSize + 1, kSerializedFileInvalid},
    };
    for (const HeaderPatch& patch : patches)
    {
        SCOPED_TRACE(patch.name);
        LogCapture log;
        ByteArray bytes(valid.begin(), valid.end(), kMemTempAlloc);
        WriteBigEndianWord(bytes, patch.offset, patch.value);
        int32_t result = kSerializedFileOpened;
        SerializedFile* file = Open(bytes, result);
        EXPECT_EQ(result, patch.expected);
        EXPECT_FALSE(file->GetInvalidReason().empty());
        EXPECT_FALSE(log.Contains("Invalid serialized file"));
    }
    ByteArray badOrder(valid.begin(), valid.end(), kMemTempAlloc);
    // In version 8 the metadata lies at the end of the file and opens with the byte order. With a
    // file of 500 bytes and metadata of 200, that is byte 300.
    badOrder[fileSize - ReadBigEndianWord(valid, 0)] = 2;
    int32_t result = kSerializedFileOpened;
    SerializedFile* file = Open(badOrder, result);
    EXPECT_EQ(result, kSerializedFileInvalid);
    EXPECT_TRUE(ReasonContains(*file, "byte order 2 is neither 0 nor 1"));
}

TEST_F(SerializedFileTest, CountsAndIndicesLargerThanTheDataAreRefused)
{
    const ByteArray valid = SingleObjectFile();
    const size_t end = MetadataEnd(valid);
    // Works backwards through the only object record: type index at end - 13, size at end - 17,
    // start at end - 21. The eight-byte path ID comes before those, then one padding byte and the
    // object count at end - 34. A second object, a script reference or a non-empty user string
    // would shift them all.
    const size_t typeIndex = end - kTailAfterObjects - 4;
    const size_t byteSize = typeIndex - 4;
    const size_t byteStart = byteSize - 4;
    const size_t objectCount = byteStart - 8 - 4 - 1; // path ID, padding of 1 before it
    const size_t typeCount = kSerializedFileHeaderSize + 16;
    struct Patch
    {
        const char* name;
        size_t offset;
        uint32_t value;
        const char* message;
    };
    // The values are chosen to strain the arithmetic. A start of 0xFFFFFFF0 plus a size of 16 or
    // more wraps round to a small number in 32 bits, and the large counts must be refused against
    // the metadata that is there.
    const Patch patches[] = {
        {"type index", typeIndex, 1, "names a type record the file does not have"},
        {"object size", byteSize, 0x7FFFFFF0u, "lies outside the file's data"},
        {"object start", byteStart, 0xFFFFFFF0u, "lies outside the file's data"},
        {"object count", objectCount, 0x40000000u, "object count is larger than the metadata"},
        {"type count", typeCount, 0xFFFFFFFFu, "type count is larger than the metadata"},
        {"script reference count", end - 9, 0x10000000u, "script reference count is larger"},
        {"external reference count", end - 5, 0x10000000u, "external reference count is larger"},
    };
    for (const Patch& patch : patches)
    {
        SCOPED_TRACE(patch.name);
        ByteArray bytes(valid.begin(), valid.end(), kMemTempAlloc);
        // Metadata words are little-endian, unlike the header words that the tests above patch
        // with WriteBigEndianWord.
        WriteLittleEndianWord(bytes, patch.offset, patch.value);
        LogCapture log;
        int32_t result = kSerializedFileOpened;
        SerializedFile* file = Open(bytes, result);
        EXPECT_EQ(result, kSerializedFileInvalid);
        EXPECT_TRUE(ReasonContains(*file, patch.message)) << file->GetInvalidReason().c_str();
        EXPECT_FALSE(log.Contains("Invalid serialized file"));
    }
    // The unpatched bytes open, so each refusal above comes from its patch.
    OpenValid(valid);
}

TEST_F(SerializedFileTest, EngineVersionIsCheckedForFilesWithoutTypeTrees)
{
    struct Case
    {
        const char* version;
        bool typeTrees;
        uint32_t options;
        bool opens;
    };
    // A mismatch matters only without type trees and outside builtin resources. When the version
    // string has two lines the last one decides: "build 42" before the right version passes, while
    // the right version before a wrong one does not.
    const Case cases[] = {
        {"3016.4.1f4", false, 0, false},
        {"3016.4.1f4", true, 0, true},
        {"3016.4.1f4", false, kTransferBuiltinResources, true},
        {"build 42\n3016.4.1f5", false, 0, true},
        {"3016.4.1f5\n3016.4.1f4", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SerializedFileWriter writer;
        writer.SetEngineVersion(c.version);
        writer.SetWriteTypeTrees(c.typeTrees);
        SerializedFileTestObject* object = NewTestObject();
        object->Fill(4);
        writer.AddObject(*object, 1);
        ByteArray bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        LogCapture log;
        // Starts as invalid here, because most of the cases are expected to open.
        int32_t result = kSerializedFileInvalid;
        SerializedFile* file = Open(bytes, result, c.options);
        EXPECT_EQ(result, c.opens ? kSerializedFileOpened : kSerializedFileInvalid);
        // The message quotes the whole version string, including any line break in it.
        if (!c.opens)
        {
            EXPECT_TRUE(log.Contains(FormatString("Invalid serialized file version. File: \"test.asset\". Expected "
                                                  "version: 3016.4.1f5. Actual version: %s.",
                                                  c.version)
                                         .c_str()));
        }
        else
        {
            SerializedFileTestObject* read = Read(*file, 1);
            EXPECT_TRUE(read->SameFields(*object));
            // Reading as builtin resources also sets the object's hide flags to 63, the six lowest
            // bits; otherwise they stay 0.
            EXPECT_EQ(read->GetHideFlags(), (c.options & kTransferBuiltinResources) ? 63u : 0u);
        }
    }

    // Without objects there is nothing to check.
    SerializedFileWriter empty;
    // The version is wrong and there are no type trees, yet the file opens because it holds no
    // objects.
    empty.SetEngineVersion("1.0");
    empty.SetWriteTypeTrees(false);
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(empty.WriteToBytes(bytes));
    OpenValid(bytes);
}

TEST_F(SerializedFileTest, FilesOfAnotherTargetAreRefused)
{
    SerializedFileWriter writer;
    // The file has no objects at all, so unlike the engine version the target is checked even for
    // an empty file.
    writer.SetTargetPlatform(5);
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    LogCapture log;
    int32_t result = kSerializedFileOpened;
    Open(bytes, result);
    EXPECT_EQ(result, kSerializedFileInvalid);
    EXPECT_TRUE(log.Contains("The file can not be loaded because it was created for another build target that is not "
                             "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                             "target platform that it is used by.\nFile's Build target is: 5\n"));
}

TEST_F(SerializedFileTest, ObjectsOfOneRecordMustAgreeOnStripping)
{
    // These two versions keep a stripped byte in each object record, so two objects that share a
    // type record can contradict each other.
    for (int32_t version : {15, 16})
    {
        SCOPED_TRACE(version);
        SerializedFileWriter writer(version);
        writer.SetWriteTypeTrees(false);
        const int32_t type = writer.AddType(kTestObjectClassID, nullptr);
        const ByteArray data = TestObjectBytes(1);
        writer.AddObjectData(1, type, data.data(), data.size());
        writer.AddObjectData(2, type, data.data(), data.size());
        ByteArray bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        OpenValid(bytes);
        // The stripped byte closes the last object record.
        bytes[MetadataEnd(bytes) - kTailAfterObjects - 1] = 1;
        LogCapture log;
        int32_t result = kSerializedFileOpened;
        Open(bytes, result);
        EXPECT_EQ(result, kSerializedFileInvalid);
        EXPECT_TRUE(log.Contains("Invalid serialized file. File: \"test.asset\""));
    }
}

TEST_F(SerializedFileTest, SizeMismatchesNameTheClass)
{
    struct Case
    {
        int32_t classID;
        const char* message;
    };
    ByteArray data = TestObjectBytes(2);
    // Taken before the four extra bytes are added, so the messages must say that this many bytes
    // were read and four more expected.
    const int read = int(data.size());
    for (int i = 0; i < 4; ++i)
        data.push_back(0);
    // The wording depends on the class ID stored in the file: a registered class is named, 7777 is
    // given by number, -1 has no usable number, and 114 gets the text for script behaviours.
    const Case cases[] = {
        {kTestObjectClassID, "Mismatched serialization in the builtin class 'SerializedFileTestObject'. (Read %d bytes "
                             "but expected %d bytes)"},
        {7777, "Mismatched serialization in the unknown class with type id '7777'. (Read %d bytes but expected %d "
               "bytes)"},
        {-1, "Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)"},
        {114, "A script behaviour (script unknown or not yet loaded) has a different serialization layout when "
              "loading. (Read %d bytes but expected %d bytes)\nDid you #ifdef ORVIX_EDITOR a section of your "
              "serialized properties in any of your scripts?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        // A wrong object size does not stop the file from opening; it is noticed only when the
        // object is read.
        SerializedFile* file = OpenValid(SingleObjectFile(c.classID, &data));
        LogCapture log;
        SerializedFileTestObject* object = Read(*file, 9);
        EXPECT_TRUE(log.Contains(FormatString(c.message, read, read + 4).c_str()));
        // What was read stays.
        SerializedFileTestObject expected(kMemBaseObject, kCreateObjectDefault);
        expected.Fill(2);
        EXPECT_TRUE(object->SameFields(expected));
    }
}

TEST_F(SerializedFileTest, ShortObjectsReadAsZerosAndAreReported)
{
    ByteArray data = TestObjectBytes(2);
    // Ten bytes still hold m_Value whole, which is 1002 for seed 2. The fields beyond the cut come
    // out empty or zero, and the object is returned all the same.
    data.resize(10);
    SerializedFile* file = OpenValid(SingleObjectFile(kTestObjectClassID, &data));
    LogCapture log;
    SerializedFileTestObject* object = Read(*file, 9);
    EXPECT_TRUE(log.Contains("'MemoryStream' is corrupted"));
    EXPECT_EQ(object->m_Value, 1002);
    EXPECT_TRUE(object->m_Name.empty());
    EXPECT_EQ(object->m_Big, 0);
}

TEST_F(SerializedFileTest, SourcesOf4GiBOrMoreAreTooLarge)
{
    // Only the reported length is faked, as 5 * 2^30 = 5368709120 bytes, so the limit can be
    // tested without a file of that size. The bytes behind it are an ordinary valid file.
    class HugeSource : public MemoryCacheReader
    {
    public:
        explicit HugeSource(dynamic_array<uint8_t>& data) : MemoryCacheReader(data) {}
        uint64_t GetLength() const override { return 5ull << 30; }
    };
    ByteArray bytes = WriteSampleFile(17, false);
    HugeSource source(bytes);
    LogCapture log;
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    EXPECT_EQ(file->InitializeReadFromSource(&source, core::string("huge.asset"), 0), kSerializedFileTooLarge);
    // This file is made directly and not through the fixture's Open, so the test releases it
    // itself, while the source it was given is still alive.
    file->Release();
    EXPECT_TRUE(log.Contains("Serialized file size of 5.00 GB (5368709120 bytes) exceeds maximum. File name: "
                             "huge.asset.  Serialized files over 4.00 GB (4294967295 bytes) cannot be loaded by the "
                             "player."));
}

TEST_F(SerializedFileTest, ObjectTablesOutOfOrderAreSorted)
{
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    const int32_t type = writer.AddType(kTestObjectClassID, nullptr);
    for (int seed : {1, 2})
    {
        const ByteArray data = TestObjectBytes(seed);
        writer.AddObjectData(seed, type, data.data(), data.size());
    }
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    // Each record: path ID (8), start, size and type index (4 each); the second ends before the tail.
    const size_t second = MetadataEnd(bytes) - kTailAfterObjects - 20;
    const size_t first = second - 20;
    // Confirms that both offsets land on the low bytes of the path IDs before anything is changed,
    // so a shift in the layout fails here.
    ASSERT_EQ(bytes[first], 1);
    ASSERT_EQ(bytes[second], 2);
    // Swaps just the path IDs; start, size and type index stay where they are. ID 2 now comes
    // first and points at the data of seed 1.
    std::swap(bytes[first], bytes[second]);

    SerializedFile* file = OpenValid(bytes);
    EXPECT_EQ(file->GetObjects()[0].pathID, 1);
    EXPECT_EQ(file->GetObjects()[1].pathID, 2);
    // Sorting has to move whole records. ID 1 therefore reads seed 2's value 1002 and ID 2 reads
    // 1001, the reverse of what was written.
    EXPECT_EQ(Read(*file, 1)->m_Value, 1002);
    EXPECT_EQ(Read(*file, 2)->m_Value, 1001);
    // Looks below and above the stored IDs, and at the 64-bit limits, where a comparison by
    // subtraction could overflow: INT64_MIN - 1 does not fit.
    for (int64_t absent : {int64_t(0), int64_t(3), int64_t(-1), INT64_MIN, INT64_MAX})
        EXPECT_FALSE(file->IsAvailable(absent)) << absent;
}
