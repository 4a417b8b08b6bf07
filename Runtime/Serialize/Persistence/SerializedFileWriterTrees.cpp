// Stored type trees and byte-order conversion of object data, for the writer.
#include "Runtime/Serialize/Persistence/SerializedFileWriterTrees.h"

#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeIO.h"

// Stores a type tree in a file's metadata and converts an object's bytes in place to the other
// byte order. WriteStoredTypeTree picks the form from the file version: the flat form is two
// counts, the nodes and then the string buffer, while the nested form recurses from the root.
// SwapObjectBytes moves a single position through the data in tree order, so the tree must
// describe exactly the layout in which the bytes were written.
static void WriteFlatTypeTree(const TypeTree& tree, MetadataWriter& writer)
{
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    writer.Write(uint32_t(nodes.size()));
    writer.Write(uint32_t(strings.size()));
    for (const TypeTreeNode& node : nodes)
    {
        writer.Write(node.m_Version);
        writer.Write(node.m_Level);
        writer.Write(node.m_TypeFlags);
        writer.Write(node.m_TypeStrOffset);
        writer.Write(node.m_NameStrOffset);
        writer.Write(node.m_ByteSize);
        writer.Write(node.m_Index);
        writer.Write(node.m_MetaFlag);
    }
    writer.WriteBytes(strings.data(), strings.size());
}

static void WriteNestedNode(const TypeTreeIterator& node, int32_t fileVersion, MetadataWriter& writer)
{
    const TypeTreeNode& stored = node.GetNode();
    writer.WriteString(node.Type());
    writer.WriteString(node.Name());
    writer.Write(stored.m_ByteSize);
    if (fileVersion == kSerializedFileOldestVersion)
        writer.Write(int32_t(0));
    // A field that a version lacks is left out altogether, not written as zero. Index and meta
    // flag share this test, so one missing the other would shift everything that follows.
    if (fileVersion != kSerializedFileVersionWithoutMetaFlags)
        writer.Write(stored.m_Index);
    writer.Write(int32_t(stored.m_TypeFlags));
    writer.Write(int32_t(stored.m_Version));
    if (fileVersion != kSerializedFileVersionWithoutMetaFlags)
        writer.Write(stored.m_MetaFlag);
    // Nested nodes store no level, so this count is what tells how many of the following subtrees
    // belong to this node.
    writer.Write(int32_t(node.CountChildren()));
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        WriteNestedNode(child, fileVersion, writer);
}

void WriteStoredTypeTree(const TypeTree& tree, int32_t fileVersion, MetadataWriter& writer)
{
    if (IsFlatTypeTreeVersion(fileVersion))
        WriteFlatTypeTree(tree, writer);
    else
        WriteNestedNode(tree.Root(), fileVersion, writer);
}

namespace
{
// Walks object bytes along a tree, reversing every value wider than a byte.
struct ObjectByteSwapper
{
    uint8_t* data;
    size_t size;
    size_t position;

    // position never passes size, so the subtraction cannot wrap, whereas position + n could for a
    // huge n.
    bool Has(size_t n) const { return n <= size - position; }

    bool SwapNode(const TypeTreeIterator& node)
    {
        const TypeTreeNode& stored = node.GetNode();
        bool ok = true;
        // Tested before the children, because an array node has children too: the plain walk would
        // convert the count and just one element.
        if (stored.IsArray())
            ok = SwapArray(node);
        else if (!node.Children().IsNull())
        {
            for (TypeTreeIterator child = node.Children(); ok && !child.IsNull(); child = child.Next())
                ok = SwapNode(child);
        }
        else if (stored.m_ByteSize >= 0)
        {
            const size_t width = size_t(stored.m_ByteSize);
            if (!Has(width))
                return false;
            // The leaf is reversed as one value of its width, so the bytes 01 00 00 00 become 00
            // 00 00 01.
            if (width == 2 || width == 4 || width == 8)
                SwapEndianArray(data + position, 1, width);
            position += width;
        }
        else
            return false;
        if (ok && (stored.m_MetaFlag & kAlignBytesFlag))
            position = position + 3 <= size ? (position + 3) & ~size_t(3) : size;
        return ok;
    }

    bool SwapArray(const TypeTreeIterator& node)
    {
        // The count is read in the running byte order, before it is swapped.
        int32_t count = 0;
        if (!Has(4))
            return false;
        memcpy(&count, data + position, 4);
        SwapEndianArray(data + position, 1, 4);
        position += 4;
        // The first child is the count, already converted above; the second describes an element.
        const TypeTreeIterator element = node.Children().Next();
        // Elements take a byte each at least; a larger count does not describe these bytes.
        if (count < 0 || uint64_t(count) > size - position || (count > 0 && element.IsNull()))
            return false;
        // One element node serves for the whole array, walked count times while position carries
        // on from element to element.
        for (int32_t i = 0; i < count; ++i)
            if (!SwapNode(element))
                return false;
        return true;
    }
};
} // namespace

bool SwapObjectBytes(const TypeTree& tree, uint8_t* data, size_t size)
{
    ObjectByteSwapper swapper{data, size, 0};
    // The root stands for the object; its fields are what the bytes hold.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        if (!swapper.SwapNode(child))
            return false;
    return swapper.position <= size;
}
