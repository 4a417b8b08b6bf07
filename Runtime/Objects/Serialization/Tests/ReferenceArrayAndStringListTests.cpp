// Arrays of references and lists of names in streams: their binary forms, type
// trees, converting reads (in place or element by element) and remapping.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Serialization/StringListTransfer.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
typedef std::vector<uint8_t> Bytes;
typedef dynamic_array<PPtr<Object>> ReferenceArray;

ReferenceArray MakeReferences(std::initializer_list<int32_t> ids)
{
    ReferenceArray references(kMemTempAlloc);
    for (int32_t id : ids)
        references.push_back(PPtr<Object>(id));
    return references;
}

std::vector<int32_t> IDsOf(const ReferenceArray& references)
{
    std::vector<int32_t> ids;
    for (const PPtr<Object>& reference : references)
        ids.push_back(reference.GetInstanceID());
    return ids;
}

StringList MakeNames(std::initializer_list<const char*> texts)
{
    StringList names(kMemTempAlloc);
    for (const char* text : texts)
        names.push_back(InternedString(text, kMemTempAlloc));
    return names;
}

struct ReferenceArrayHolder
{
    ReferenceArray value = ReferenceArray(kMemTempAlloc);
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value", kStrongReferenceFlag); }
};

// The same array written under another element type name.
struct OtherElementHolder
{
    dynamic_array<PPtr<OtherTestObject>> value = dynamic_array<PPtr<OtherTestObject>>(kMemTempAlloc);
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

struct StringListHolder
{
    StringList value = StringList(kMemTempAlloc);
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

static bool ConvertOtherReference(void* data, SafeReadTransfer& transfer)
{
    // Reads the stored reference's fields and marks the result, so that the
    // test sees the conversion ran for each element.
    int32_t fileID = 0;
    transfer.Transfer(fileID, "m_FileID");
    static_cast<PPtr<Object>*>(data)->SetInstanceID(fileID + 1000);
    return true;
}

class ReferenceArrayTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        CreateTypeConversionRegistry();
    }
    void TearDown() override
    {
        DestroyTypeConversionRegistry();
        ObjectModelTest::TearDown();
    }
};
} // namespace

TEST_F(ReferenceArrayTest, BinaryFormsOfEmptyAndFilledArrays)
{
    ReferenceArrayHolder empty;
    EXPECT_EQ(ToVector(WriteToBytes(empty)), Bytes(4, 0));
    StringListHolder noNames;
    EXPECT_EQ(ToVector(WriteToBytes(noNames)), Bytes(4, 0));

    // Count, then 12 bytes per reference; no padding.
    ReferenceArrayHolder two;
    two.value = MakeReferences({-12, 0});
    EXPECT_EQ(ToVector(WriteToBytes(two)),
              (Bytes{2, 0, 0, 0, 0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    StringListHolder names;
    names.value = MakeNames({"ab", ""});
    EXPECT_EQ(ToVector(WriteToBytes(names)), (Bytes{2, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0}));
}

TEST_F(ReferenceArrayTest, BinaryReadResizesToTheStoredCount)
{
    ReferenceArrayHolder three;
    three.value = MakeReferences({-12, -14, -16});
    ByteArray bytes = WriteToBytes(three);
    ReferenceArrayHolder read;
    read.value = MakeReferences({1, 2, 3, 4, 5});
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(IDsOf(read.value), (std::vector<int32_t>{-12, -14, -16}));

    StringListHolder names;
    names.value = MakeNames({"m_Name", "Level 3 Boss"});
    bytes = WriteToBytes(names);
    StringListHolder readNames;
    readNames.value = MakeNames({"a", "b", "c"});
    ReadFromBytes(bytes, readNames);
    ASSERT_EQ(readNames.value.size(), 2u);
    EXPECT_STREQ(readNames.value[0].c_str(), "m_Name");
    EXPECT_TRUE(readNames.value[0].IsCommonName());
    EXPECT_STREQ(readNames.value[1].c_str(), "Level 3 Boss");

    // A count the stream cannot hold allocates nothing.
    LogCapture log;
    ByteArray corrupt = MakeBytes({0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3, 4});
    ReadFromBytes(corrupt, read);
    EXPECT_TRUE(read.value.empty());
    EXPECT_FALSE(log.Messages().empty());
}

TEST_F(ReferenceArrayTest, TypeTrees)
{
    ReferenceArrayHolder references;
    TypeTree tree;
    BuildTypeTree(references, tree);
    const TypeTreeIterator field = tree.Root().FindChild("value");
    EXPECT_STREQ(field.Type(), "vector");
    EXPECT_EQ(field->m_MetaFlag, uint32_t(kStrongReferenceFlag));
    const TypeTreeIterator array = field.Children();
    EXPECT_STREQ(array.Name(), "Array");
    EXPECT_TRUE(array->IsArray());
    EXPECT_EQ(array->m_MetaFlag & kAlignBytesFlag, 0u); // no alignment after the references
    const TypeTreeIterator element = FindNodeByPath(field, "Array.data");
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ(element.Type(), "PPtr<Object>");
    EXPECT_EQ(element->m_ByteSize, 12);

    StringListHolder names;
    BuildTypeTree(names, tree);
    const TypeTreeIterator list = tree.Root().FindChild("value");
    EXPECT_STREQ(list.Type(), "vector");
    // The list's array and each string's characters are followed by alignment.
    EXPECT_EQ(list.Children()->m_MetaFlag & (kFieldHiddenFlag | kAlignBytesFlag), uint32_t(kAlignBytesFlag));
    const TypeTreeIterator name = FindNodeByPath(list, "Array.data");
    EXPECT_STREQ(name.Type(), "string");
    EXPECT_EQ(name->m_MetaFlag & kFieldHiddenFlag, 0u);
    const TypeTreeIterator characters = name.Children();
    EXPECT_EQ(characters->m_MetaFlag, uint32_t(kFieldHiddenFlag | kAlignBytesFlag));
    EXPECT_STREQ(FindNodeByPath(characters, "data").Type(), "char");
}

TEST_F(ReferenceArrayTest, ConvertingReadsInPlaceOrElementByElement)
{
    // Same element type: read in place, resized to the stored count.
    ReferenceArrayHolder stored;
    stored.value = MakeReferences({-12, -14, -16});
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReferenceArrayHolder read;
    read.value = MakeReferences({1, 2, 3, 4, 5});
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(IDsOf(read.value), (std::vector<int32_t>{-12, -14, -16}));

    // Another element type without a conversion: resized, elements unread.
    OtherElementHolder other;
    other.value.push_back(PPtr<OtherTestObject>(-20));
    other.value.push_back(PPtr<OtherTestObject>(-22));
    bytes = WriteToBytes(other);
    BuildTypeTree(other, tree);
    read.value = MakeReferences({1, 2, 3});
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(IDsOf(read.value), (std::vector<int32_t>{1, 2}));

    // With a registered conversion each element goes through it.
    RegisterTypeConversion("PPtr<OtherTestObject>", "PPtr<Object>", &ConvertOtherReference);
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(IDsOf(read.value), (std::vector<int32_t>{980, 978}));

    // Names of another layout are looked up per element; absent lists stay.
    StringListHolder names;
    names.value = MakeNames({"one", "two"});
    bytes = WriteToBytes(names);
    BuildTypeTree(names, tree);
    StringListHolder readNames;
    SafeReadFromBytes(tree, bytes, readNames);
    ASSERT_EQ(readNames.value.size(), 2u);
    EXPECT_STREQ(readNames.value[1].c_str(), "two");
    Holder<int32_t> unrelated;
    bytes = WriteToBytes(unrelated);
    BuildTypeTree(unrelated, tree);
    SafeReadFromBytes(tree, bytes, readNames);
    EXPECT_EQ(readNames.value.size(), 2u);
}

TEST_F(ReferenceArrayTest, RemapVisitsEveryElementWithTheFieldFlags)
{
    ReferenceArrayHolder references;
    references.value = MakeReferences({-12, 0, -16});
    RecordingIDFunctor functor(-100);
    InstanceIDRemapTransfer remap(&functor, true);
    remap.TransferRoot(references, "Holder");
    EXPECT_EQ(IDsOf(references.value), (std::vector<int32_t>{-112, -100, -116}));
    const TransferMetaFlags strong = kStrongReferenceFlag;
    EXPECT_EQ(functor.seen,
              (std::vector<std::pair<int32_t, TransferMetaFlags>>{{-12, strong}, {0, strong}, {-16, strong}}));
    EXPECT_EQ(remap.GetMetaFlags(), 0u);
}
