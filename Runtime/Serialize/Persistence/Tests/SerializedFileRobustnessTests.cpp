// Damaged files: every truncation and every single-byte change of valid files
// must be refused or read without reading or allocating out of bounds (the
// sanitizer build checks the "without"), and stored type trees of absurd shape
// are refused with the format's message.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// One variant of the sample file: the format version and the byte order that WriteSampleFile is
// asked for.
struct SampleCase
{
    int32_t version;
    bool bigEndian;
};
// Version 8 keeps its metadata at the end of the file while the others have it right behind the
// header, so truncation and byte changes hit the parts of the file in a different order.
const SampleCase kSamples[] = {{17, false}, {17, true}, {11, true}, {8, false}};

// A tree of the given shape: a root, then `width` children, each `depth` levels deep.
TypeTree MakeTree(int width, int depth)
{
    // A new tree already holds its root. The node is taken as a copy and serves as the template
    // for the children, because a reference into the node array could dangle once push_back grows
    // it. The result has 1 + width * depth nodes: width 2 and depth 3 give 7, with levels 0, 1, 2,
    // 3, 1, 2, 3.
    TypeTree tree;
    TypeTreeNode node = tree.GetNodes()[0];
    node.m_TypeStrOffset = tree.StoreString("Shape");
    node.m_NameStrOffset = tree.StoreString("Base");
    tree.GetNodes()[0] = node;
    for (int i = 0; i < width; ++i)
        for (int level = 1; level <= depth; ++level)
        {
            node.m_Level = uint8_t(level);
            node.m_ByteSize = 0;
            node.m_TypeStrOffset = tree.StoreString("int");
            node.m_NameStrOffset = tree.StoreString("x");
            tree.GetNodes().push_back(node);
        }
    return tree;
}

// Inputs the fuzzer found, kept as files.
std::string FuzzFixture(const char* name)
{
    // The environment variable names the source root for builds that run elsewhere. Without it the
    // folder is cut from this source's own path as the compiler saw it, so "a/Tests/x.cpp" gives
    // "a/Tests".
    const char* root = getenv("ENGINE_TEST_FIXTURES");
    std::string folder = root != nullptr ? std::string(root) + "/Runtime/Serialize/Persistence/Tests"
                                         : std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/'));
    return folder + "/Fixtures/SerializedFileFuzz/" + name;
}

// A file that cannot be opened fails the test and yields an empty array, so a caller has to check
// for empty bytes before it uses them.
ByteArray ReadFixture(const char* name)
{
    ByteArray bytes(kMemTempAlloc);
    FILE* file = fopen(FuzzFixture(name).c_str(), "rb");
    EXPECT_NE(file, nullptr) << name;
    if (file == nullptr)
        return bytes;
    // An int keeps the byte 0xFF, which arrives as 255, apart from the negative EOF. A narrower
    // type could end the read at the first such byte.
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back(uint8_t(c));
    fclose(file);
    return bytes;
}

// Writes a file with one type record and no objects, so the tree is what decides whether the
// reader accepts it. The writer itself must accept the tree, even a misshapen one.
ByteArray WriteWithTree(int32_t version, const TypeTree& tree)
{
    SerializedFileWriter writer(version);
    writer.AddType(kTestObjectClassID, &tree);
    ByteArray bytes(kMemTempAlloc);
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    return bytes;
}
} // namespace

TEST_F(SerializedFileTest, EveryTruncationIsRefused)
{
    for (const SampleCase& sample : kSamples)
    {
        SCOPED_TRACE(sample.version);
        const ByteArray valid = WriteSampleFile(sample.version, sample.bigEndian);
        LogCapture log;
        // The full length is left out, since that file is valid. Open keeps a copy of its input
        // until TearDown, so memory grows with the square of the file size: 1000 bytes cost about
        // 500 KB per sample.
        for (size_t length = 0; length < valid.size(); ++length)
        {
            ByteArray bytes(valid.begin(), valid.begin() + length, kMemTempAlloc);
            int32_t result = kSerializedFileOpened;
            Open(bytes, result);
            // The assertion ends the test at the first bad length instead of reporting a long run
            // of similar failures.
            ASSERT_EQ(result, kSerializedFileInvalid) << "length " << length;
        }
    }
}

TEST_F(SerializedFileTest, EverySingleByteChangeIsSurvived)
{
    for (const SampleCase& sample : kSamples)
    {
        SCOPED_TRACE(sample.version);
        const ByteArray valid = WriteSampleFile(sample.version, sample.bigEndian);
        LogCapture log;
        int opened = 0;
        for (size_t at = 0; at < valid.size(); ++at)
            for (uint8_t pattern : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)})
            {
                ByteArray bytes(valid.begin(), valid.end(), kMemTempAlloc);
                bytes[at] ^= pattern;
                int32_t result = kSerializedFileInvalid;
                SerializedFile* file = Open(bytes, result);
                if (result != kSerializedFileOpened)
                    continue;
                ++opened;
                // A file that opens may still hold damaged offsets, sizes or trees, which come
                // into play when objects are read. The results are not compared, because changed
                // data may well give other values.
                for (const FileObjectRecord& object : file->GetObjects())
                    Read(*file, object.pathID);
            }
        // Changes inside object data leave the file readable.
        EXPECT_GT(opened, 0);
    }
}

TEST_F(SerializedFileTest, NestedTreesOfAbsurdShapeAreRefused)
{
    struct Case
    {
        int width;
        int depth;
        bool opens;
    };
    // The cases sit on both sides of two limits. A root may have 5000 children but not 5001, and a
    // chain may go down to level 49 but not 50. The refused chain has just 51 nodes, so its depth
    // is what counts there.
    const Case cases[] = {{5000, 1, true}, {5001, 1, false}, {1, 49, true}, {1, 50, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.depth);
        LogCapture log;
        int32_t result = kSerializedFileInvalid;
        Open(WriteWithTree(11, MakeTree(c.width, c.depth)), result);
        EXPECT_EQ(result, c.opens ? kSerializedFileOpened : kSerializedFileInvalid);
        // The message must be logged exactly when the file is refused.
        EXPECT_EQ(log.Contains("Fatal error while reading file. Header is invalid!"), !c.opens);
    }
}

TEST_F(SerializedFileTest, FlatTreesMustBeShapedLikeTrees)
{
    struct Case
    {
        const char* name;
        uint8_t rootLevel;
        uint8_t childLevel;
    };
    const Case cases[] = {{"root below level 0", 1, 2}, {"a level skipped", 0, 2}, {"a second root", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One child of depth 1 gives two nodes, whose levels the case then overwrites.
        TypeTree tree = MakeTree(1, 1);
        tree.GetNodes()[0].m_Level = c.rootLevel;
        tree.GetNodes()[1].m_Level = c.childLevel;
        int32_t result = kSerializedFileOpened;
        // Open returns the file even when it was refused, and the fixture keeps it alive, so its
        // reason can still be asked for.
        SerializedFile* file = Open(WriteWithTree(17, tree), result);
        EXPECT_EQ(result, kSerializedFileInvalid);
        EXPECT_TRUE(ReasonContains(*file, "a type tree is not shaped like a tree"));
    }

    // A node count no metadata could hold is refused before anything is allocated for it.
    ByteArray bytes = WriteWithTree(17, MakeTree(1, 1));
    // The first 16 bytes are the engine version with its zero (11), the platform (4) and the type
    // tree flag (1). The type count and the class ID take 4 each, and the rest of the type record
    // comes before the tree. That makes 43 bytes past the header.
    const size_t nodeCount = kSerializedFileHeaderSize + 16 + 4 + 4 + 1 + 2 + 16;
    // The tree has two nodes, so the low byte of the count must be 2. If the layout moves, the
    // test stops here instead of damaging some other field.
    ASSERT_EQ(bytes[nodeCount], 2);
    WriteLittleEndianWord(bytes, nodeCount, 0x7FFFFFFF);
    int32_t result = kSerializedFileOpened;
    SerializedFile* file = Open(bytes, result);
    EXPECT_EQ(result, kSerializedFileInvalid);
    EXPECT_TRUE(ReasonContains(*file, "a type tree is unreadable"));
}

TEST_F(SerializedFileTest, ScriptTypeIndicesOutOfRangeNameNoScript)
{
    SerializedFileWriter writer;
    // Trees are off because the writer refuses a type record that has none.
    writer.SetWriteTypeTrees(false);
    // The record carries script index 40, but no script reference is added, so the index lies
    // beyond the empty table.
    const int32_t type = writer.AddType(114, nullptr, false, 40);
    const ByteArray data = TestObjectBytes(1);
    writer.AddObjectData(1, type, data.data(), data.size());
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    SerializedFile* file = OpenValid(bytes);
    const ObjectTypeInfo* objectType = nullptr;
    // The odd start values show that GetProduceData itself writes the -1 and 0 expected below.
    ScriptTypeRef script{5, 5};
    MemoryLabel label = kMemDefault;
    ASSERT_TRUE(file->GetProduceData(1, objectType, script, label));
    EXPECT_EQ(script.fileIndex, -1);
    EXPECT_EQ(script.pathID, 0);
}

// One case per finding of the fuzzer; each input must be refused or read
// without faults (the sanitizer build checks that).
TEST_F(SerializedFileTest, FuzzFindingsAreSurvived)
{
    struct Finding
    {
        const char* file;
        const char* what;
        int32_t result;
    };
    const Finding findings[] = {
        {"empty-metadata.asset", "metadata of size 0: the string search ran on no buffer", kSerializedFileInvalid},
    };
    for (const Finding& finding : findings)
    {
        SCOPED_TRACE(finding.what);
        const ByteArray bytes = ReadFixture(finding.file);
        // A missing fixture would otherwise pass for a refused empty file.
        ASSERT_FALSE(bytes.empty());
        LogCapture log;
        int32_t result = kSerializedFileOpened;
        SerializedFile* file = Open(bytes, result);
        EXPECT_EQ(result, finding.result);
        // The loop runs for refused files too, over whatever records they hold.
        for (const FileObjectRecord& object : file->GetObjects())
            Read(*file, object.pathID);
    }
}
