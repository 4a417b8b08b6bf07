// Reading and writing stored type trees.
#include "Runtime/Serialize/TypeTree/TypeTreeIO.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Names/CommonNames.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"

static const char* const kInvalidHeaderMessage = "Fatal error while reading file. Header is invalid!";
static const uint32_t kMaxNestedChildCount = 5000;
static const int kMaxNestedLevel = 50;

namespace
{
struct StoredTreeReader
{
    const uint8_t* cursor;
    const uint8_t* end;
    bool swap;

    template <class T> bool Read(T& value)
    {
        if (static_cast<size_t>(end - cursor) < sizeof(T))
            return false;
        memcpy(&value, cursor, sizeof(T));
        cursor += sizeof(T);
        if (swap)
            SwapEndianBytes(value);
        return true;
    }
    bool Skip(size_t n)
    {
        if (static_cast<size_t>(end - cursor) < n)
            return false;
        cursor += n;
        return true;
    }
    // Up to the NUL or the end of the data.
    const char* ReadString(size_t& length)
    {
        const char* start = reinterpret_cast<const char*>(cursor);
        const void* nul = memchr(cursor, 0, end - cursor);
        length = nul ? static_cast<const uint8_t*>(nul) - cursor : end - cursor;
        cursor += nul ? length + 1 : length;
        return start;
    }
};
} // namespace

static bool ReadFlatTypeTree(TypeTree& tree, StoredTreeReader& reader)
{
    uint32_t nodeCount = 0;
    uint32_t stringSize = 0;
    if (!reader.Read(nodeCount) || !reader.Read(stringSize))
        return false;
    // 64-bit arithmetic: 24 × a corrupt count must not wrap around.
    const uint64_t needed = uint64_t(nodeCount) * sizeof(TypeTreeNode) + stringSize;
    if (uint64_t(reader.end - reader.cursor) < needed)
        return false;

    dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    nodes.resize(nodeCount);
    if (nodeCount != 0)
        memcpy(nodes.data(), reader.cursor, size_t(nodeCount) * sizeof(TypeTreeNode));
    reader.cursor += size_t(nodeCount) * sizeof(TypeTreeNode);
    if (reader.swap)
    {
        for (TypeTreeNode& node : nodes)
        {
            SwapEndianBytes(node.m_Version);
            SwapEndianBytes(node.m_TypeStrOffset);
            SwapEndianBytes(node.m_NameStrOffset);
            SwapEndianBytes(node.m_ByteSize);
            SwapEndianBytes(node.m_Index);
            SwapEndianBytes(node.m_MetaFlag);
        }
    }
    dynamic_array<char>& strings = tree.GetStringBuffer();
    strings.resize(stringSize);
    if (stringSize != 0)
        memcpy(strings.data(), reader.cursor, stringSize);
    reader.cursor += stringSize;
    tree.GetByteOffsets().clear();
    return true;
}

static uint32_t StoreNestedString(TypeTree& tree, const char* text, size_t length)
{
    core::string copy(text, length);
    return tree.StoreString(copy.c_str());
}

static bool ReadNestedNode(TypeTree& tree, StoredTreeReader& reader, int32_t version, int level)
{
    if (level >= kMaxNestedLevel)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }
    TypeTreeNode node;
    memset(&node, 0, sizeof(node));
    node.m_Level = static_cast<uint8_t>(level);
    node.m_Index = -1;

    size_t typeLength = 0;
    size_t nameLength = 0;
    const char* type = reader.ReadString(typeLength);
    const uint32_t typeOffset = StoreNestedString(tree, type, typeLength);
    const char* name = reader.ReadString(nameLength);
    node.m_NameStrOffset = StoreNestedString(tree, name, nameLength);

    // Old files name 32-bit integers by their width; the running system by C name.
    const uint32_t sint32 = uint32_t(GetCommonNameOffset("SInt32")) | TypeTreeNode::kCommonStringBit;
    const uint32_t uint32 = uint32_t(GetCommonNameOffset("UInt32")) | TypeTreeNode::kCommonStringBit;
    if (typeOffset == sint32)
        node.m_TypeStrOffset = uint32_t(GetCommonNameOffset("int")) | TypeTreeNode::kCommonStringBit;
    else if (typeOffset == uint32)
        node.m_TypeStrOffset = uint32_t(GetCommonNameOffset("unsigned int")) | TypeTreeNode::kCommonStringBit;
    else
        node.m_TypeStrOffset = typeOffset;

    int32_t isArray = 0;
    int32_t nodeVersion = 0;
    uint32_t childCount = 0;
    if (!reader.Read(node.m_ByteSize))
        return false;
    if (version != 3)
    {
        if (version == 2 && !reader.Skip(4))
            return false;
        if (!reader.Read(node.m_Index))
            return false;
    }
    if (!reader.Read(isArray) || !reader.Read(nodeVersion))
        return false;
    node.m_TypeFlags = static_cast<uint8_t>(isArray);
    node.m_Version = static_cast<int16_t>(nodeVersion);
    if (version != 3 && !reader.Read(node.m_MetaFlag))
        return false;
    if (!reader.Read(childCount))
        return false;
    if (childCount > kMaxNestedChildCount)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }

    tree.GetNodes().push_back(node);
    for (uint32_t i = 0; i < childCount; ++i)
        if (!ReadNestedNode(tree, reader, version, level + 1))
            return false;
    return true;
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swapEndian)
{
    StoredTreeReader reader{cursor, end, swapEndian};
    bool ok;
    if (IsFlatTypeTreeVersion(fileVersion))
        ok = ReadFlatTypeTree(tree, reader);
    else
    {
        tree.GetNodes().clear();
        tree.GetStringBuffer().clear();
        tree.GetByteOffsets().clear();
        ok = ReadNestedNode(tree, reader, fileVersion, 0);
    }
    cursor = reader.cursor;
    return ok;
}

void WriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& out)
{
    const uint32_t nodeCount = static_cast<uint32_t>(tree.GetNodes().size());
    const uint32_t stringSize = static_cast<uint32_t>(tree.GetStringBuffer().size());
    const size_t start = out.size();
    const size_t nodeBytes = size_t(nodeCount) * sizeof(TypeTreeNode);
    out.resize(start + 8 + nodeBytes + stringSize);
    uint8_t* p = out.data() + start;
    memcpy(p, &nodeCount, 4);
    memcpy(p + 4, &stringSize, 4);
    if (nodeBytes != 0)
        memcpy(p + 8, tree.GetNodes().data(), nodeBytes);
    if (stringSize != 0)
        memcpy(p + 8 + nodeBytes, tree.GetStringBuffer().data(), stringSize);
}
