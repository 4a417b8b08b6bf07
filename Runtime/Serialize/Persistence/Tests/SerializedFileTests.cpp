// The serialized file format through the writer and the reader: round trips in
// every version and both byte orders, reads through stored type trees, the
// golden header, header and metadata checks, and the messages of failed loads.
#include <gtest/gtest.h>

#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// One parameter of the round trip: a format version and a byte order.
struct VersionCase
{
    int32_t version;
    bool bigEndian;
};

// Adds the parameter to the shared fixture, so registration and cleanup run for each case as in
// the plain tests.
class SerializedFileRoundTrip : public SerializedFileTest, public ::testing::WithParamInterface<VersionCase>
{
};

// Both ends of the range are included and each version appears twice, little-endian first. A
// raised current version is thus covered without a change here.
std::vector<VersionCase> AllVersions()
{
    std::vector<VersionCase> cases;
    for (int32_t version = kSerializedFileOldestVersion; version <= kSerializedFileCurrentVersion; ++version)
        for (bool bigEndian : {false, true})
            cases.push_back(VersionCase{version, bigEndian});
    return cases;
}
} // namespace

TEST_P(SerializedFileRoundTrip, ObjectsTablesAndReferencesSurvive)
{
    const VersionCase c = GetParam();
    // This version is expected to fail while writing, so there is no file to read back and the
    // test returns early.
    if (c.version == kSerializedFileVersionWithoutMetaFlags)
    {
        // Its trees cannot say where the test class aligns.
        LogCapture log;
        SerializedFileWriter writer(c.version, c.bigEndian);
        SerializedFileTestObject* object = NewTestObject();
        object->Fill(1);
        writer.AddObject(*object, 1);
        ByteArray bytes(kMemTempAlloc);
        EXPECT_FALSE(writer.WriteToBytes(bytes));
        EXPECT_TRUE(log.Contains("version 3 stores no meta flags"));
        return;
    }
    const ByteArray bytes = WriteSampleFile(c.version, c.bigEndian);
    SerializedFile* file = OpenValid(bytes);
    EXPECT_EQ(file->GetVersion(), c.version);
    EXPECT_EQ(file->IsBigEndian(), c.bigEndian);
    EXPECT_TRUE(file->HasTypeTrees());

    dynamic_array<int64_t> ids(kMemTempAlloc);
    file->GetAllFileIDs(ids);
    // The objects were written as 5, 1, 2, 7, so this also checks the sorting.
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), (std::vector<int64_t>{1, 2, 5, 7}));
    EXPECT_EQ(file->GetHighestLocalID(), 7);
    // 3 falls in the gap between stored IDs, so a search that settles for the nearest record would
    // fail here.
    EXPECT_FALSE(file->IsAvailable(3));
    EXPECT_EQ(file->GetTypeOfObject(2), SerializedFileTestObject::GetClassTypeRecord());
    EXPECT_EQ(file->GetTypeOfObject(7), SerializedFileOtherObject::GetClassTypeRecord());

    for (int64_t id : {1, 2, 5})
    {
        // WriteSampleFile used the path ID as the seed, and the same seed gives the expected
        // fields here.
        SerializedFileTestObject expected(kMemBaseObject, kCreateObjectDefault);
        expected.Fill(int(id));
        bool layoutChanged = true;
        SerializedFileTestObject* read = Read(*file, id, &layoutChanged);
        EXPECT_TRUE(read->SameFields(expected)) << "path ID " << id;
        EXPECT_FALSE(layoutChanged);
        // Reading is what makes the object persistent; an object whose ID is absent stays as it
        // was.
        EXPECT_TRUE(read->IsPersistent());
    }

    const SerializedFile::ExternalRefs& externals = file->GetExternalRefs();
    ASSERT_EQ(externals.size(), 1u);
    EXPECT_EQ(externals[0].pathName, core::string("library/other.asset"));
    // Earlier versions are checked for the path alone.
    if (c.version >= kSerializedFileVersionWithUserInformation)
    {
        EXPECT_EQ(externals[0].guid, GUID(1, 2, 3, 4));
        EXPECT_EQ(externals[0].type, 3);
    }
    // Earlier versions are not checked for the script reference that WriteSampleFile adds.
    if (c.version >= kSerializedFileVersionWithScriptReferences)
    {
        ASSERT_EQ(file->GetScriptTypes().size(), 1u);
        EXPECT_EQ(file->GetScriptTypes()[0].fileIndex, 1);
        EXPECT_EQ(file->GetScriptTypes()[0].pathID, 11);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, SerializedFileRoundTrip, ::testing::ValuesIn(AllVersions()),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             // Builds names such as V17BigEndian. The test framework needs them
                             // unique and made of letters, digits or underscores, which the pair
                             // of version and byte order ensures.
                             return "V" + std::to_string(info.param.version) +
                                    (info.param.bigEndian ? "BigEndian" : "LittleEndian");
                         });

namespace
{
// A file whose one object (path ID 3) is stored in the older layout.
ByteArray WriteOldLayoutFile(int32_t version, bool bigEndian)
{
    OldLayoutTestObject old;
    old.m_Name = "renamed";
    old.m_Removed = 77;
    old.m_Value = 42;
    old.m_Numbers.push_back(9);
    old.m_Numbers.push_back(8);
    TypeTree tree;
    // The tree and the bytes come from the same struct, so they agree with each other though not
    // with the running class.
    BuildTypeTree(old, tree, kTransferSerializedFile);
    ByteArray data = WriteToBytes(old);
    if (bigEndian)
    {
        // AddObjectData takes the bytes as they are, so they must already be in the byte order of
        // the file. The swap needs the tree to know where each value lies and how wide it is.
        // AddObject needs no such step.
        EXPECT_TRUE(SwapObjectBytes(tree, data.data(), data.size()));
    }
    SerializedFileWriter writer(version, bigEndian);
    // The record claims the class ID of the running class but carries the older tree, and this
    // mismatch is what the reader has to notice.
    const int32_t type = writer.AddType(kTestObjectClassID, &tree);
    writer.AddObjectData(3, type, data.data(), data.size());
    ByteArray bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return bytes;
}
} // namespace

TEST_F(SerializedFileTest, ChangedLayoutsAreReadThroughTheStoredTree)
{
    // The versions run from 5 to 17 in both byte orders, so the safe read is tried on old and new
    // forms of the stored metadata.
    const VersionCase cases[] = {{17, false}, {17, true}, {11, true}, {9, false}, {5, true}};
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        SerializedFile* file = OpenValid(WriteOldLayoutFile(c.version, c.bigEndian));
        bool layoutChanged = false;
        SerializedFileTestObject* object = Read(*file, 3, &layoutChanged);
        EXPECT_TRUE(layoutChanged);
        // The defaults are set once for the read. A second call could wipe out fields already
        // read.
        EXPECT_EQ(object->defaultsSet, 1);
        // The stored m_Removed, 77, lies just before this value and has no field to go to, so the
        // reader must skip it and match the rest by name.
        EXPECT_EQ(object->m_Value, 42);
        EXPECT_EQ(object->m_Name, core::string("renamed"));
        EXPECT_EQ(std::vector<int32_t>(object->m_Numbers.begin(), object->m_Numbers.end()),
                  (std::vector<int32_t>{9, 8}));
        // Fields the stored layout lacks keep their defaults.
        EXPECT_EQ(object->m_Scale, -1.0f);
        EXPECT_EQ(object->m_Big, -1);
        // The type record keeps the outcome of the comparison after the read.
        EXPECT_EQ(file->GetTypes()[0].layoutState, kSerializedFileLayoutChanged);
    }
}

TEST_F(SerializedFileTest, ReadObjectOfAnAbsentPathIDDoesNothing)
{
    SerializedFile* file = OpenValid(WriteSampleFile(17, false));
    SerializedFileTestObject* object = NewTestObject();
    object->m_Value = 5;
    const TypeTree* tree = nullptr;
    // Starts as true to show that ReadObject clears it even when it finds nothing.
    bool layoutChanged = true;
    // Path ID 4 lies between the stored 2 and 5.
    file->ReadObject(4, kReadObjectOnMainThread, true, tree, layoutChanged, *object);
    EXPECT_FALSE(layoutChanged);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(object->m_Value, 5);
    EXPECT_FALSE(object->IsPersistent());
}

// The whole of a file with no objects, as version 17 writes it.
TEST_F(SerializedFileTest, GoldenBytesOfAnEmptyFile)
{
    SerializedFileWriter writer;
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    // The sizes add up as 20 bytes of header, 33 of metadata and 11 of padding, 64 in all. The
    // metadata is 11 for the version string, 4 for the platform, 1 for the flag, four counts of 4
    // and 1 for the empty user information. The header words are big-endian although the file is
    // little-endian, as the platform 9, 0, 0, 0 shows.
    const std::vector<uint8_t> expected = {
        // header: metadata size 33, file size 64, version 17, data offset 64, little-endian
        0, 0, 0, 33, 0, 0, 0, 64, 0, 0, 0, 17, 0, 0, 0, 64, 0, 0, 0, 0,
        // "3016.4.1f5", platform 9, type trees on, no types, objects, scripts or externals, empty user information
        '3', '0', '1', '6', '.', '4', '.', '1', 'f', '5', 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0,
        // padding to the data offset
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ToVector(bytes), expected);

    SerializedFile* file = OpenValid(bytes);
    EXPECT_EQ(file->GetEngineVersion(), core::string("3016.4.1f5"));
    EXPECT_EQ(file->GetTargetPlatform(), 9);
    // With no objects the highest ID is 0.
    EXPECT_EQ(file->GetHighestLocalID(), 0);
}

TEST_F(SerializedFileTest, OldVersionsKeepTheMetadataAtTheEnd)
{
    const ByteArray bytes = WriteSampleFile(8, false);
    // Both sizes come from the big-endian header. Their difference is where the metadata starts,
    // since it runs to the end of the file.
    const uint32_t metadataSize = ReadBigEndianWord(bytes, 0);
    const uint32_t fileSize = ReadBigEndianWord(bytes, 4);
    EXPECT_EQ(fileSize, bytes.size());
    // The byte-order byte opens the metadata and is counted in its size.
    EXPECT_EQ(bytes[fileSize - metadataSize], 0);
    // Eleven bytes are compared, so the zero that ends the string is checked too.
    EXPECT_EQ(memcmp(&bytes[fileSize - metadataSize + 1], "3016.4.1f5", 11), 0);
    OpenValid(bytes);
}

TEST_F(SerializedFileTest, WidePathIDsArePaddedFromVersion14)
{
    // With a 3-character engine version the first path ID would start at an odd offset.
    for (int32_t version : {13, 14})
    {
        SerializedFileWriter writer(version);
        writer.SetEngineVersion("1.0");
        writer.SetWriteTypeTrees(false);
        // The null tree is accepted because trees were turned off above.
        const int32_t type = writer.AddType(kTestObjectClassID, nullptr);
        const uint8_t data[4] = {1, 2, 3, 4};
        // The ID needs five bytes, one more than version 13 has room for.
        writer.AddObjectData(0x1122334455ll, type, data, 4);
        ByteArray bytes(kMemTempAlloc);
        if (version == 13)
        {
            // 32-bit path IDs cannot hold it.
            LogCapture log;
            EXPECT_FALSE(writer.WriteToBytes(bytes));
            continue;
        }
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        // metadata: "1.0\0" 4, platform 4, flag 1, type count 4, class 4, hash 16, object count 4 = 37
        const size_t pathID = kSerializedFileHeaderSize + 40;
        // This is the first padding byte. Without padding the ID would start here and the byte
        // would be 0x55.
        EXPECT_EQ(bytes[pathID - 3], 0);
        // The file is little-endian, so the lowest byte of the ID comes first.
        EXPECT_EQ(bytes[pathID], 0x55);
        int32_t result = 0;
        SerializedFile* file = Open(bytes, result, kTransferBuiltinResources);
        EXPECT_EQ(result, kSerializedFileOpened);
        EXPECT_TRUE(file->IsAvailable(0x1122334455ll));
    }
}

TEST_F(SerializedFileTest, WriterRefusesWhatTheVersionCannotHold)
{
    TypeTree tree;
    BuildTestObjectTree(tree);
    const ByteArray data = TestObjectBytes(1);
    struct Case
    {
        const char* message;
        int32_t version;
        // A plain function pointer, so the lambdas below cannot capture and get the tree and the
        // data as arguments.
        void (*fill)(SerializedFileWriter& writer, const TypeTree& tree, const ByteArray& data);
    };
    // The versions matter: a case about a narrow field or a missing feature uses a version that
    // still has that limit, and the first three break rules that hold in version 17.
    const Case cases[] = {
        {"two objects share a path ID", 17,
         [](SerializedFileWriter& w, const TypeTree& t, const ByteArray& d)
         {
             // One type record is enough, since the clash is in the path ID 4 used twice.
             const int32_t type = w.AddType(kTestObjectClassID, &t);
             w.AddObjectData(4, type, d.data(), d.size());
             w.AddObjectData(4, type, d.data(), d.size());
         }},
        {"an object names no type record", 17,
         [](SerializedFileWriter& w, const TypeTree&, const ByteArray& d)
         { w.AddObjectData(1, 3, d.data(), d.size()); }},
        {"a type record has no type tree", 17,
         [](SerializedFileWriter& w, const TypeTree&, const ByteArray&) { w.AddType(kTestObjectClassID, nullptr); }},
        {"two type records share a class ID before version 16", 15,
         [](SerializedFileWriter& w, const TypeTree& t, const ByteArray&)
         {
             w.AddType(kTestObjectClassID, &t);
             // The two records have the same class and tree and differ just in the third argument.
             w.AddType(kTestObjectClassID, &t, true);
         }},
        {"a class ID does not fit in 16 bits", 12,
         [](SerializedFileWriter& w, const TypeTree& t, const ByteArray&) { w.AddType(70000, &t); }},
        {"a script path ID does not fit in 32 bits", 13,
         [](SerializedFileWriter& w, const TypeTree&, const ByteArray&) { w.AddScriptReference(1, 1ll << 40); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        SerializedFileWriter writer(c.version);
        c.fill(writer, tree, data);
        // The capture starts after the writer is filled, so the message has to come from
        // WriteToBytes. The Add calls accept the bad input without a result to check.
        LogCapture log;
        ByteArray bytes(kMemTempAlloc);
        EXPECT_FALSE(writer.WriteToBytes(bytes));
        EXPECT_TRUE(log.Contains(c.message));
    }
}
