// References in streams: the 12-byte form with and without file references,
// the type tree, converting reads of older or foreign layouts, remapping, and
// the class-checked resolve of a reference just read.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// Translates between instance IDs and file references through a fixed table.
class FileTablePersistence : public FakePersistence
{
public:
    struct Entry
    {
        int32_t instanceID;
        int32_t fileID;
        int64_t pathID;
    };

    int32_t LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID) override
    {
        for (const Entry& entry : table)
            if (entry.fileID == fileID && entry.pathID == pathID)
                return entry.instanceID;
        return 0;
    }
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override
    {
        for (const Entry& entry : table)
            if (entry.instanceID == instanceID)
                return {entry.fileID, entry.pathID};
        return {0, 0};
    }

    std::vector<Entry> table;
};

class PPtrTransferTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Persistence.table = {{4100, 1, 0x0102030405060708}, {4102, 0, 9}};
        m_Previous = SetObjectPersistence(&m_Persistence);
    }
    void TearDown() override
    {
        SetObjectPersistence(m_Previous);
        ObjectModelTest::TearDown();
    }

    FileTablePersistence m_Persistence;
    ObjectPersistence* m_Previous = nullptr;
};

typedef Holder<PPtr<TestObject>> TestReferenceHolder;

// An older layout that stored only the file ID of a reference.
struct FileIDOnly
{
    int32_t fileID = 0;
    static const char* GetTypeString() { return "PPtr<TestObject>"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(fileID, "m_FileID", kFieldHiddenFlag); }
};

// A reference whose file ID was stored with 16 bits.
struct ShortFileID
{
    int16_t fileID = 0;
    int64_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<TestObject>"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
    }
};

struct StrongAndWeak
{
    PPtr<Object> strong;
    PPtr<Object> weak;
    static const char* GetTypeString() { return "StrongAndWeak"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(strong, "strong", kStrongReferenceFlag);
        transfer.Transfer(weak, "weak");
    }
};

} // namespace

TEST_F(PPtrTransferTest, StreamFormsWithAndWithoutFileReferences)
{
    const struct
    {
        TransferInstructionFlags flags;
        int32_t instanceID;
        Bytes bytes;
        int32_t readBack;
    } cases[] = {
        {kTransferFileReferences, 0, Bytes(12, 0), 0},
        {kTransferFileReferences, 4100, {1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}, 4100},
        {kTransferFileReferences, 4102, {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}, 4102},
        // Not in any file: written as the null reference.
        {kTransferFileReferences, -12, Bytes(12, 0), 0},
        // In memory the file ID is the instance ID, whatever the target.
        {0, -12, {0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, -12},
        {0, 4100, {0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", instance ID " << c.instanceID);
        TestReferenceHolder written;
        written.value.SetInstanceID(c.instanceID);
        ByteArray bytes = WriteToBytes(written, c.flags);
        EXPECT_EQ(ToVector(bytes), c.bytes);

        TestReferenceHolder read;
        read.value.SetInstanceID(77);
        EXPECT_EQ(ReadFromBytes(bytes, read, c.flags), 12u);
        EXPECT_EQ(read.value.GetInstanceID(), c.readBack);
    }
}

TEST_F(PPtrTransferTest, BigEndianFileReferencesAreSwapped)
{
    ByteArray bytes = MakeBytes({0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8});
    TestReferenceHolder read;
    ReadFromBytes(bytes, read, kTransferFileReferences | kTransferSwapEndianness);
    EXPECT_EQ(read.value.GetInstanceID(), 4100);
}

TEST_F(PPtrTransferTest, TypeTreeNamesTheTargetClass)
{
    TestReferenceHolder holder;
    TypeTree tree;
    BuildTypeTree(holder, tree);
    const TypeTreeIterator reference = tree.Root().FindChild("value");
    EXPECT_STREQ(reference.Type(), "PPtr<TestObject>");
    EXPECT_EQ(reference->m_ByteSize, 12);
    ASSERT_EQ(reference.CountChildren(), 2u);
    const TypeTreeIterator fileID = reference.Children();
    const TypeTreeIterator pathID = fileID.Next();
    EXPECT_STREQ(fileID.Name(), "m_FileID");
    EXPECT_STREQ(fileID.Type(), "int");
    EXPECT_EQ(fileID->m_ByteSize, 4);
    EXPECT_EQ(fileID->m_MetaFlag, uint32_t(kFieldHiddenFlag));
    EXPECT_STREQ(pathID.Name(), "m_PathID");
    EXPECT_STREQ(pathID.Type(), "SInt64");
    EXPECT_EQ(pathID->m_ByteSize, 8);
    EXPECT_EQ(pathID->m_MetaFlag, uint32_t(kFieldHiddenFlag));

    EXPECT_STREQ(PPtr<Object>::GetTypeString(), "PPtr<Object>");
    // One lasting text per class: readers keep the pointer while they work.
    EXPECT_EQ(PPtr<TestObject>::GetTypeString(), PPtr<TestObject>::GetTypeString());
}

TEST_F(PPtrTransferTest, ConvertingReadsOfOtherLayouts)
{
    CreateTypeConversionRegistry();
    RegisterStandardTypeConversions();

    // Without a stored path ID a file reference is (file ID, 0): the null reference.
    Holder<FileIDOnly> fileIDOnly;
    fileIDOnly.value.fileID = 1;
    ByteArray bytes = WriteToBytes(fileIDOnly);
    TypeTree tree;
    BuildTypeTree(fileIDOnly, tree);
    TestReferenceHolder read;
    read.value.SetInstanceID(55);
    SafeReadFromBytes(tree, bytes, read, kTransferFileReferences);
    EXPECT_EQ(read.value.GetInstanceID(), 0);
    // In memory copies the file ID alone is the instance ID.
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(read.value.GetInstanceID(), 1);

    // A 16-bit file ID goes through the standard conversion.
    Holder<ShortFileID> shortFileID;
    shortFileID.value.fileID = 1;
    shortFileID.value.pathID = 0x0102030405060708;
    bytes = WriteToBytes(shortFileID);
    BuildTypeTree(shortFileID, tree);
    SafeReadFromBytes(tree, bytes, read, kTransferFileReferences);
    EXPECT_EQ(read.value.GetInstanceID(), 4100);

    // Stored under another target class, big-endian: the same two fields, swapped.
    Holder<FileReference> foreign;
    BuildTypeTree(foreign, tree);
    ByteArray big = MakeBytes({0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8});
    read.value.SetInstanceID(0);
    SafeReadFromBytes(tree, big, read, kTransferFileReferences | kTransferSwapEndianness);
    EXPECT_EQ(read.value.GetInstanceID(), 4100);

    DestroyTypeConversionRegistry();
}

TEST_F(PPtrTransferTest, RemapHandsEveryReferenceToTheFunctor)
{
    StrongAndWeak references;
    references.strong.SetInstanceID(-12);
    references.weak.SetInstanceID(-14);
    RecordingIDFunctor functor(-100);
    InstanceIDRemapTransfer collect(&functor, false);
    collect.TransferRoot(references, "StrongAndWeak");
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0], std::make_pair(int32_t(-12), TransferMetaFlags(kStrongReferenceFlag)));
    EXPECT_EQ(functor.seen[1], std::make_pair(int32_t(-14), TransferMetaFlags(0)));
    EXPECT_EQ(references.strong.GetInstanceID(), -12);

    InstanceIDRemapTransfer remap(&functor, true);
    remap.TransferRoot(references, "StrongAndWeak");
    EXPECT_EQ(references.strong.GetInstanceID(), -112);
    EXPECT_EQ(references.weak.GetInstanceID(), -114);
}

TEST_F(PPtrTransferTest, ResolveAfterReadChecksTheClass)
{
    Object* derived = Produce(DerivedTestObject::GetClassTypeRecord());
    Object* other = Produce(OtherTestObject::GetClassTypeRecord());
    EXPECT_EQ(PPtr<TestObject>(derived->GetInstanceID()).ResolveAfterRead(0), derived);
    EXPECT_EQ(PPtr<TestObject>(other->GetInstanceID()).ResolveAfterRead(0), nullptr);
    EXPECT_EQ(PPtr<Object>(other->GetInstanceID()).ResolveAfterRead(0), other);
    EXPECT_EQ(PPtr<TestObject>().ResolveAfterRead(kTransferThreadedLoad | kTransferFileReferences), nullptr);

    // Threaded loads of file references go through the thread-safe load.
    m_Persistence.inFile[4100] = true;
    TestObject* loaded = PPtr<TestObject>(4100).ResolveAfterRead(kTransferThreadedLoad | kTransferFileReferences);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 4100);
    EXPECT_EQ(m_Persistence.threadSafeReadCalls, 1);
    // A reference copied in memory names a live object: the ordinary resolve.
    EXPECT_EQ(PPtr<TestObject>(4100).ResolveAfterRead(kTransferThreadedLoad), loaded);
    EXPECT_EQ(m_Persistence.threadSafeReadCalls, 1);
}
