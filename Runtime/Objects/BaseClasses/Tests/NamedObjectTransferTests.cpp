// The serialized name of named objects: its binary form, its type tree under
// the class's root, reads (binary and through a stored tree) and remapping.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

class NamedObjectTransferTest : public ObjectModelTest
{
protected:
    NamedObject* NewNamed(const char* name)
    {
        NamedObject* named = static_cast<NamedObject*>(Produce(TestNamedObject::GetClassTypeRecord()));
        named->SetName(name);
        return named;
    }
};

} // namespace

TEST_F(NamedObjectTransferTest, NameIsALengthPrefixedPaddedString)
{
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"", {0, 0, 0, 0}},
        {"ab", {2, 0, 0, 0, 'a', 'b', 0, 0}},
        {"Ship", {4, 0, 0, 0, 'S', 'h', 'i', 'p'}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NamedObject* source = NewNamed(c.name);
        ByteArray bytes = WriteObjectBytes(*source);
        EXPECT_EQ(ToVector(bytes), c.bytes);

        NamedObject* destination = NewNamed("before");
        ReadObjectBytes(*destination, bytes);
        EXPECT_STREQ(destination->GetName(), c.name);
    }
}

TEST_F(NamedObjectTransferTest, ReadNamesAreInterned)
{
    NamedObject* source = NewNamed("m_Name");
    ByteArray bytes = WriteObjectBytes(*source);
    NamedObject* destination = NewNamed("");
    ReadObjectBytes(*destination, bytes);
    EXPECT_TRUE(destination->GetInternedName().IsCommonName());

    source->SetName("Asteroid Field 12");
    bytes = WriteObjectBytes(*source);
    ReadObjectBytes(*destination, bytes);
    EXPECT_STREQ(destination->GetName(), "Asteroid Field 12");
    EXPECT_EQ(destination->GetInternedName().GetRefCount(), 1);
}

TEST_F(NamedObjectTransferTest, TypeTreeUnderTheClassRoot)
{
    NamedObject* named = NewNamed("x");
    TypeTree tree;
    BuildObjectTypeTree(*named, tree);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "TestNamedObject");
    ASSERT_EQ(tree.Root().CountChildren(), 1u);
    const TypeTreeIterator name = tree.Root().Children();
    EXPECT_STREQ(name.Name(), "m_Name");
    EXPECT_STREQ(name.Type(), "string");
    EXPECT_EQ(name->m_MetaFlag, uint32_t(kFieldHiddenFlag | kAnyChildAlignsFlag));
    // The characters are followed by the alignment.
    const TypeTreeIterator characters = name.Children();
    EXPECT_TRUE(characters->IsArray());
    EXPECT_EQ(characters->m_MetaFlag, uint32_t(kFieldHiddenFlag | kAlignBytesFlag));
    EXPECT_STREQ(FindNodeByPath(characters, "data").Type(), "char");
}

TEST_F(NamedObjectTransferTest, SafeReadTakesTheStoredNameOrKeepsTheCurrentOne)
{
    NamedObject* source = NewNamed("Stored Name");
    ByteArray bytes = WriteObjectBytes(*source);
    TypeTree tree;
    BuildObjectTypeTree(*source, tree);

    NamedObject* destination = NewNamed("Current");
    SafeReadObjectBytes(*destination, tree, bytes);
    EXPECT_STREQ(destination->GetName(), "Stored Name");

    // An older layout without a name.
    Holder<int32_t> older;
    ByteArray olderBytes = WriteToBytes(older);
    TypeTree olderTree;
    BuildTypeTree(older, olderTree);
    SafeReadObjectBytes(*destination, olderTree, olderBytes);
    EXPECT_STREQ(destination->GetName(), "Stored Name");
}

TEST_F(NamedObjectTransferTest, RemapHasNothingToVisit)
{
    NamedObject* named = NewNamed("refs?");
    RecordingIDFunctor functor;
    InstanceIDRemapTransfer remap(&functor, true);
    named->TransferInstanceIDRemap(remap);
    EXPECT_TRUE(functor.seen.empty());
}
