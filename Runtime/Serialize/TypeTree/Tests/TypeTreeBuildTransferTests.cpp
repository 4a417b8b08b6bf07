// Type trees built from transfer functions: names, sizes, flags, versions,
// indices and byte offsets, and the comparisons made on them.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Names/CommonNames.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"

namespace
{
struct Nested
{
    IntBoolAligned inner;
    float after = 0;
    static const char* GetTypeString() { return "Nested"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(inner, "inner", kFieldHiddenFlag);
        transfer.Transfer(after, "after", kOmitIndexFlag);
    }
};

struct Shape
{
    Rectf rect;
    Vector3f position;
    PackedColorRGBA color;
    core::string name;
    static const char* GetTypeString() { return "Shape"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(rect, "rect");
        transfer.Transfer(position, "position");
        transfer.Transfer(color, "color");
        transfer.Transfer(name, "m_Name");
    }
};

struct MaskHolder
{
    BitField mask{0x20};
    static const char* GetTypeString() { return "MaskHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(mask, "mask"); }
};

struct NodeExpectation
{
    int level;
    const char* name;
    const char* type;
    int32_t byteSize;
    uint32_t metaFlags;
    int version;
    bool isArray;
};

void ExpectNodes(const TypeTree& tree, std::initializer_list<NodeExpectation> expected)
{
    ASSERT_EQ(tree.GetNodes().size(), expected.size());
    size_t i = 0;
    for (const NodeExpectation& e : expected)
    {
        TypeTreeIterator node(&tree, i++);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(node->m_Level, e.level);
        EXPECT_STREQ(node.Name(), e.name);
        EXPECT_STREQ(node.Type(), e.type);
        EXPECT_EQ(node->m_ByteSize, e.byteSize);
        EXPECT_EQ(node->m_MetaFlag, e.metaFlags);
        EXPECT_EQ(node->m_Version, e.version);
        EXPECT_EQ(node->IsArray(), e.isArray);
    }
}
} // namespace

// Engine objects' layer masks describe their bits with no flags; only managed fields add them.
TEST(TypeTreeBuild, NativeLayerMaskBitsCarryNoFlags)
{
    MaskHolder value;
    TypeTree tree;
    BuildTypeTree(value, tree);
    ExpectNodes(tree, {{0, "Base", "MaskHolder", 4, 0, 1, false},
                       {1, "mask", "BitField", 4, 0, 2, false},
                       {2, "m_Bits", "unsigned int", 4, 0, 1, false}});
}

TEST(TypeTreeBuild, AlignmentFlagsAndUnpaddedSizes)
{
    IntBoolAligned value;
    TypeTree tree;
    BuildTypeTree(value, tree);
    ExpectNodes(tree, {{0, "Base", "IntBoolAligned", 5, kAnyChildAlignsFlag, 1, false},
                       {1, "number", "int", 4, 0, 1, false},
                       {1, "flag", "bool", 1, kAlignBytesFlag, 1, false}});
}

TEST(TypeTreeBuild, ArraysAndStringsMakeEnclosingSizesVariable)
{
    Holder<dynamic_array<int32_t>> ints;
    TypeTree tree;
    BuildTypeTree(ints, tree);
    ExpectNodes(tree, {{0, "Base", "Holder", -1, kAnyChildAlignsFlag, 1, false},
                       {1, "value", "vector", -1, kAnyChildAlignsFlag, 1, false},
                       {2, "Array", "Array", -1, kAlignBytesFlag, 1, true},
                       {3, "size", "int", 4, 0, 1, false},
                       {3, "data", "int", 4, 0, 1, false}});

    Holder<core::string> text;
    BuildTypeTree(text, tree);
    ExpectNodes(tree, {{0, "Base", "Holder", -1, kAnyChildAlignsFlag, 1, false},
                       {1, "value", "string", -1, kAnyChildAlignsFlag, 1, false},
                       {2, "Array", "Array", -1, kFieldHiddenFlag | kAlignBytesFlag, 1, true},
                       {3, "size", "int", 4, kFieldHiddenFlag, 1, false},
                       {3, "data", "char", 1, kFieldHiddenFlag, 1, false}});
}

TEST(TypeTreeBuild, MetaFlagsInheritExceptTheAlignmentMark)
{
    Nested value;
    TypeTree tree;
    BuildTypeTree(value, tree);
    ExpectNodes(tree, {{0, "Base", "Nested", 9, kAnyChildAlignsFlag, 1, false},
                       {1, "inner", "IntBoolAligned", 5, kFieldHiddenFlag | kAnyChildAlignsFlag, 1, false},
                       {2, "number", "int", 4, kFieldHiddenFlag, 1, false},
                       {2, "flag", "bool", 1, kFieldHiddenFlag | kAlignBytesFlag, 1, false},
                       {1, "after", "float", 4, kOmitIndexFlag, 1, false}});
}

TEST(TypeTreeBuild, IndicesAndOmittedIndices)
{
    Nested value;
    TypeTree tree;
    BuildTypeTree(value, tree);
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    EXPECT_EQ(nodes[0].m_Index, -1);
    EXPECT_EQ(nodes[1].m_Index, 0);
    EXPECT_EQ(nodes[3].m_Index, 2);
    EXPECT_EQ(nodes[4].m_Index, 3);

    BuildTypeTree(value, tree, kTransferOmitFlaggedIndices);
    EXPECT_EQ(tree.GetNodes()[4].m_Index, -1);
}

TEST(TypeTreeBuild, ValueTypeVersionsAndFlags)
{
    Shape shape;
    TypeTree tree;
    BuildTypeTree(shape, tree);
    const TypeTreeIterator root = tree.Root();
    const TypeTreeIterator rect = root.FindChild("rect");
    EXPECT_EQ(rect->m_Version, 2);
    EXPECT_EQ(rect->m_ByteSize, 16);
    EXPECT_EQ(rect.CountChildren(), 4u);
    const TypeTreeIterator position = root.FindChild("position");
    EXPECT_EQ(position->m_MetaFlag, uint32_t(kSmallFixedVectorFlag));
    EXPECT_EQ(position.FindChild("z")->m_MetaFlag, uint32_t(kSmallFixedVectorFlag));
    const TypeTreeIterator color = root.FindChild("color");
    EXPECT_STREQ(color.Type(), "ColorRGBA");
    EXPECT_EQ(color->m_Version, 2);
    EXPECT_STREQ(color.Children().Type(), "unsigned int");

    Holder<Hash128> hash;
    BuildTypeTree(hash, tree);
    const TypeTreeIterator value = tree.Root().Children();
    EXPECT_EQ(value->m_ByteSize, 16);
    ASSERT_EQ(value.CountChildren(), 16u);
    EXPECT_STREQ(value.Children().Name(), "bytes[0]");
    EXPECT_STREQ(value.Last().Name(), "bytes[15]");
    EXPECT_STREQ(value.Last().Type(), "UInt8");
}

TEST(TypeTreeBuild, TypelessDataDescribesAByteArray)
{
    TypelessHolder holder;
    TypeTree tree;
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree);
    transfer.BeginTransfer("Base", "TypelessHolder", &holder, 0);
    uint32_t size = 0;
    transfer.TransferTypelessData(size, "m_Data", kFieldHiddenFlag);
    EXPECT_TRUE(transfer.IsInTypelessData());
    transfer.TransferTypelessDataBytes(0, nullptr);
    EXPECT_FALSE(transfer.IsInTypelessData());
    transfer.EndTransfer();
    ExpectNodes(tree, {{0, "Base", "TypelessHolder", -1, kAnyChildAlignsFlag, 1, false},
                       {1, "m_Data", "TypelessData", -1, kFieldHiddenFlag | kAlignBytesFlag, 1, true},
                       {2, "size", "int", 4, kFieldHiddenFlag, 1, false},
                       {2, "data", "UInt8", 1, kFieldHiddenFlag, 1, false}});
}

TEST(TypeTreeBuild, ByteOffsetsOfFieldsInsideTheObject)
{
    Shape shape;
    TypeTree tree;
    BuildTypeTree(shape, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.GetByteOffset(), 0u);
    EXPECT_EQ(root.FindChild("position").GetByteOffset(), uint32_t(offsetof(Shape, position)));
    EXPECT_EQ(FindNodeByPath(root, "position.y").GetByteOffset(), uint32_t(offsetof(Shape, position) + 4));
    // Array contents lie outside the object.
    EXPECT_EQ(FindNodeByPath(root, "m_Name.Array.data").GetByteOffset(), TypeTree::kUnknownByteOffset);
}

TEST(TypeTreeBuild, NamesUseTheCommonBufferOrTheTreeBuffer)
{
    Shape shape;
    TypeTree tree;
    BuildTypeTree(shape, tree);
    const TypeTreeNode& rect = tree.Root().FindChild("rect").GetNode();
    EXPECT_EQ(rect.m_TypeStrOffset, uint32_t(GetCommonNameOffset("Rectf")) | TypeTreeNode::kCommonStringBit);
    EXPECT_EQ(rect.m_NameStrOffset & TypeTreeNode::kCommonStringBit, 0u);
    // "x" appears under both rect and position but is stored once.
    const TypeTreeIterator x1 = FindNodeByPath(tree.Root(), "rect.x");
    const TypeTreeIterator x2 = FindNodeByPath(tree.Root(), "position.x");
    EXPECT_EQ(x1->m_NameStrOffset, x2->m_NameStrOffset);
}

TEST(TypeTreeUtility, EqualityLooksAtLayoutOnly)
{
    IntBoolAligned value;
    TypeTree a;
    TypeTree b;
    BuildTypeTree(value, a);
    BuildTypeTree(value, b);
    EXPECT_TRUE(TypeTreesEqual(a, b));

    b.GetNodes()[1].m_Index = 7;
    b.GetNodes()[1].m_MetaFlag |= kFieldHiddenFlag;
    EXPECT_TRUE(TypeTreesEqual(a, b));

    b.GetNodes()[2].m_MetaFlag &= ~kAlignBytesFlag;
    EXPECT_FALSE(TypeTreesEqual(a, b));

    TypeTree c(a);
    c.GetNodes()[1].m_ByteSize = 8;
    EXPECT_FALSE(TypeTreesEqual(a, c));
    TypeTree d(a);
    d.GetNodes().pop_back();
    EXPECT_FALSE(TypeTreesEqual(a, d));
}

TEST(TypeTreeUtility, FindNodeByPathFollowsExactNames)
{
    Nested value;
    TypeTree tree;
    BuildTypeTree(value, tree);
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "inner.flag").Type(), "bool");
    EXPECT_TRUE(FindNodeByPath(tree.Root(), "inner.fla").IsNull());
    EXPECT_TRUE(FindNodeByPath(tree.Root(), "inner.flag.x").IsNull());
    EXPECT_TRUE(FindNodeByPath(tree.Root(), "missing.flag").IsNull());
    EXPECT_EQ(FindNodeByPath(tree.Root(), "after").Parent(), tree.Root());
}
