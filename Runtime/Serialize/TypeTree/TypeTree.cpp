// Type tree storage, names and navigation.
#include "Runtime/Serialize/TypeTree/TypeTree.h"

#include <cstring>

#include "Runtime/Core/Names/CommonNames.h"

TypeTree::TypeTree(MemoryLabel label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label), m_Label(label)
{
    Reset();
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.m_Label), m_StringBuffer(other.m_Label), m_ByteOffsets(other.m_Label), m_Label(other.m_Label)
{
    *this = other;
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this != &other)
    {
        m_Nodes.assign(other.m_Nodes.begin(), other.m_Nodes.end());
        m_StringBuffer.assign(other.m_StringBuffer.begin(), other.m_StringBuffer.end());
        m_ByteOffsets.assign(other.m_ByteOffsets.begin(), other.m_ByteOffsets.end());
    }
    return *this;
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    TypeTreeNode root;
    root.m_Version = 1;
    root.m_Level = 0;
    root.m_TypeFlags = 0;
    root.m_TypeStrOffset = 0;
    root.m_NameStrOffset = 0;
    root.m_ByteSize = -1;
    root.m_Index = -1;
    root.m_MetaFlag = 0;
    m_Nodes.push_back(root);
}

TypeTreeIterator TypeTree::Root() const
{
    return TypeTreeIterator(this, m_Nodes.empty() ? TypeTreeIterator::kNull : 0);
}

const char* TypeTree::GetString(uint32_t offset) const
{
    if (offset & TypeTreeNode::kCommonStringBit)
    {
        const char* common = GetCommonNameAtOffset(static_cast<int32_t>(offset & ~TypeTreeNode::kCommonStringBit));
        return common ? common : "";
    }
    const size_t size = m_StringBuffer.size();
    if (offset >= size)
        return "";
    const char* text = m_StringBuffer.data() + offset;
    // A buffer ending in NUL terminates every string inside it (the usual case,
    // checked in constant time); a stored buffer may lack its last NUL, and then
    // only strings that end inside it count.
    if (m_StringBuffer[size - 1] != '\0' && memchr(text, 0, size - offset) == nullptr)
        return "";
    return text;
}

uint32_t TypeTree::StoreString(const char* text)
{
    const int32_t common = GetCommonNameOffset(text);
    if (common >= 0)
        return static_cast<uint32_t>(common) | TypeTreeNode::kCommonStringBit;

    const size_t length = strlen(text);
    const char* buffer = m_StringBuffer.data();
    const size_t size = m_StringBuffer.size();
    for (size_t start = 0; start < size;)
    {
        const char* s = buffer + start;
        const void* nul = memchr(s, 0, size - start);
        const size_t stringLength = nul ? static_cast<const char*>(nul) - s : size - start;
        if (stringLength == length && memcmp(s, text, length) == 0 && nul != nullptr)
            return static_cast<uint32_t>(start);
        start += stringLength + 1;
    }

    const uint32_t offset = static_cast<uint32_t>(size);
    m_StringBuffer.resize(size + length + 1);
    memcpy(m_StringBuffer.data() + offset, text, length + 1);
    return offset;
}

uint32_t TypeTree::GetByteOffset(size_t nodeIndex) const
{
    return nodeIndex < m_ByteOffsets.size() ? m_ByteOffsets[nodeIndex] : kUnknownByteOffset;
}

void TypeTree::SetByteOffset(size_t nodeIndex, uint32_t offset)
{
    if (m_ByteOffsets.size() <= nodeIndex)
        m_ByteOffsets.resize_initialized(nodeIndex + 1, kUnknownByteOffset);
    m_ByteOffsets[nodeIndex] = offset;
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const size_t next = m_Index + 1;
    if (next < nodes.size() && nodes[next].m_Level == nodes[m_Index].m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t level = nodes[m_Index].m_Level;
    for (size_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level == level)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t level = nodes[m_Index].m_Level;
    for (size_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Level + 1 == level)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator child = Children();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.Next(); !next.IsNull(); next = next.Next())
        child = next;
    return child;
}

TypeTreeIterator TypeTreeIterator::FindChild(const char* name) const
{
    for (TypeTreeIterator child = Children(); !child.IsNull(); child = child.Next())
        if (strcmp(child.Name(), name) == 0)
            return child;
    return TypeTreeIterator();
}

size_t TypeTreeIterator::CountChildren() const
{
    size_t count = 0;
    for (TypeTreeIterator child = Children(); !child.IsNull(); child = child.Next())
        ++count;
    return count;
}
